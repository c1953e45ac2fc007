#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "graphics/chart/VL_chart.h"
#include "graphics/model/VL_grecord.h"
#include "tests/support/testsupport.h"

namespace {

TEST(MakeGraphicRecord, ValuesAreTheLeadingWholeNumbers)
{
    const QStringList labels{"a", "b", "c", "d", "e", "f", "g", "h"};
    const QStringList counts{"7 apples", "", "word", "12abc", "-3", "  4", "99999999999", "+8"};
    const TVLGraphicRecord record = makeGraphicRecord("S1", "Q7", labels, counts);
    EXPECT_EQ(record.Name, "S1");
    EXPECT_EQ(record.Legend, "Q7");
    EXPECT_EQ(record.Labels, labels);
    EXPECT_EQ(record.Values, (QList<qint32>{7, 0, 0, 12, -3, 4, 2147483647, 8}));
}

TEST(MakeGraphicRecord, CopiesAreIndependent)
{
    QStringList labels{"x"};
    TVLGraphicRecord first = makeGraphicRecord("", "L", labels, {"1"});
    labels.append("y");
    TVLGraphicRecord second = first;
    second.Labels.append("z");
    second.Values.append(2);
    EXPECT_EQ(first.Labels, QStringList{"x"});
    EXPECT_EQ(first.Values.size(), 1);
}

// A chart with the given series, each with values 3, 5, 2 under labels A, B, C.
void fill(TVLChart& chart, TSeriesKind kind, int seriesCount)
{
    for (int s = 0; s < seriesCount; ++s) {
        auto series = TVLChart::createSeries(kind);
        series->title = QStringLiteral("Series %1").arg(s + 1);
        series->addPoint(3 + s, "A");
        series->addPoint(5, "B");
        series->addPoint(2 - s, "C");
        chart.addSeries(std::move(series));
    }
}

int countColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

TEST(Chart, LegendItemsFollowTheStyle)
{
    TVLChart one;
    fill(one, TSeriesKind::Bar, 1);
    std::vector<TVLChart::LegendItem> items = one.legendItems();
    ASSERT_EQ(items.size(), 3u); // one series: its points
    EXPECT_EQ(items[1].text, "5 B");

    TVLChart two;
    fill(two, TSeriesKind::Line, 2);
    items = two.legendItems();
    ASSERT_EQ(items.size(), 2u); // several series: their titles
    EXPECT_EQ(items[1].text, "Series 2");
    EXPECT_EQ(items[1].color, two.seriesAt(1)->color);
    two.legendStyle = TLegendStyle::Values;
    EXPECT_EQ(two.legendItems().size(), 3u);
    one.legendStyle = TLegendStyle::Series;
    EXPECT_EQ(one.legendItems().size(), 1u);
}

TEST(Chart, BottomAxisLabelsAreIndexesOrTextsThroughTheHook)
{
    TVLChart chart;
    fill(chart, TSeriesKind::Bar, 1);
    EXPECT_EQ(chart.bottomAxisLabel(1), "1");
    chart.bottomAxisLabelStyle = TAxisLabelStyle::Text;
    EXPECT_EQ(chart.bottomAxisLabel(1), "B");
    chart.onGetAxisLabel = [](int index, QString& text) {
        if (index == 0)
            text = "first";
    };
    EXPECT_EQ(chart.bottomAxisLabel(0), "first");
    EXPECT_EQ(chart.bottomAxisLabel(2), "C");
}

TEST(Chart, GapsReadAsZeroWithoutLabelAndHoldNothing)
{
    TVLChart chart;
    auto series = TVLChart::createSeries(TSeriesKind::Bar);
    series->addPoint(3, "A");
    series->addPointAt(3, 4, "D");
    series->positionCount = 6;
    TChartSeries* bars = chart.addSeries(std::move(series));
    EXPECT_EQ(bars->points.size(), 2);
    EXPECT_EQ(bars->valueAt(0), 3);
    EXPECT_EQ(bars->valueAt(1), 0);
    EXPECT_EQ(bars->labelAt(2), QString());
    EXPECT_EQ(bars->valueAt(3), 4);
    EXPECT_EQ(bars->labelAt(3), "D");
    EXPECT_EQ(bars->valueAt(5), 0);
    EXPECT_EQ(bars->valueAt(-1), 0);

    chart.bottomAxisLabelStyle = TAxisLabelStyle::Text;
    EXPECT_EQ(chart.bottomAxisLabel(3), "D");
    EXPECT_EQ(chart.bottomAxisLabel(1), QString());
    EXPECT_EQ(chart.legendItems().size(), 2u); // the points, not the gaps

    // A pie colours its slices by category, so a gap does not shift the colours after it.
    auto pie = TVLChart::createSeries(TSeriesKind::Pie);
    pie->addPoint(1, "x");
    pie->addPointAt(2, 1, "z");
    EXPECT_EQ(pie->pointColor(1), TVLChart::autoColor(2));
}

TEST(Chart, GapBreaksALineAndDrawsNoBar)
{
    auto drawnPixels = [](TSeriesKind kind, const QList<qint32>& positions) {
        TVLChart chart;
        chart.view3D = false;
        auto series = TVLChart::createSeries(kind);
        series->marksVisible = false;
        for (qint32 position : positions)
            series->addPointAt(position, 5, "p");
        series->positionCount = 5;
        const QColor colour = chart.addSeries(std::move(series))->color;
        return countColour(chart.toImage(QSize(600, 300)), colour);
    };
    const int whole = drawnPixels(TSeriesKind::Line, {0, 1, 2, 3, 4});
    const int broken = drawnPixels(TSeriesKind::Line, {0, 1, 3, 4});
    EXPECT_GT(broken, 0);
    // Two of the four segments are gone: nothing is drawn through or down to the gap.
    EXPECT_LT(broken, whole * 3 / 4);
    const int bars = drawnPixels(TSeriesKind::Bar, {0, 1, 2, 3, 4});
    const int gapped = drawnPixels(TSeriesKind::Bar, {0, 1, 3, 4});
    EXPECT_NEAR(double(gapped), bars * 0.8, bars * 0.05);
}

struct KindCase
{
    TSeriesKind kind;
    bool view3D;
    int series;
};

class ChartDrawing : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ChartDrawing, DrawsEverySeriesInItsColour)
{
    TVLChart chart;
    chart.view3D = GetParam().view3D;
    chart.titleLines = {"Title"};
    fill(chart, GetParam().kind, GetParam().series);
    // Line and point series hide their marks by default; show them so they are drawn too.
    for (int i = 0; i < chart.seriesCount(); ++i)
        chart.seriesAt(i)->marksVisible = true;
    const QImage image = chart.toImage(QSize(640, 400));
    ASSERT_EQ(image.size(), QSize(640, 400));
    if (GetParam().kind == TSeriesKind::Pie) {
        for (int p = 0; p < 3; ++p)
            EXPECT_GT(countColour(image, chart.seriesAt(0)->pointColor(p)), 50) << "slice " << p;
    } else {
        for (int s = 0; s < chart.seriesCount(); ++s)
            EXPECT_GT(countColour(image, chart.seriesAt(s)->color), 20) << "series " << s;
    }
    EXPECT_GT(countColour(image, QColor(255, 255, 225)), 50); // the marks' boxes
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChartDrawing,
    ::testing::Values(KindCase{TSeriesKind::Bar, true, 1}, KindCase{TSeriesKind::Bar, false, 3},
                      KindCase{TSeriesKind::Pie, true, 1}, KindCase{TSeriesKind::Pie, false, 2},
                      KindCase{TSeriesKind::Line, true, 2}, KindCase{TSeriesKind::Line, false, 1},
                      KindCase{TSeriesKind::Point, true, 2}, KindCase{TSeriesKind::Point, false, 1}));

TEST(Chart, HiddenMarksAreNotDrawn)
{
    TVLChart chart;
    fill(chart, TSeriesKind::Bar, 1);
    chart.seriesAt(0)->marksVisible = false;
    EXPECT_EQ(countColour(chart.toImage(QSize(500, 300)), QColor(255, 255, 225)), 0);
}

TEST(Chart, LegendTakesItsSideOrNone)
{
    TVLChart chart;
    fill(chart, TSeriesKind::Bar, 2);
    QImage image(600, 400, QImage::Format_RGB32);
    auto drawn = [&] {
        QPainter painter(&image);
        chart.draw(painter, QRectF(0, 0, 600, 400));
    };
    chart.legendAlignment = TLegendAlignment::Right;
    drawn();
    EXPECT_GE(chart.lastLegendRect().left(), chart.lastPlotRect().right());
    chart.legendAlignment = TLegendAlignment::Left;
    drawn();
    EXPECT_LE(chart.lastLegendRect().right(), chart.lastPlotRect().left());
    chart.legendAlignment = TLegendAlignment::Top;
    drawn();
    EXPECT_LE(chart.lastLegendRect().bottom(), chart.lastPlotRect().top());
    chart.legendAlignment = TLegendAlignment::Bottom;
    drawn();
    EXPECT_GE(chart.lastLegendRect().top(), chart.lastPlotRect().bottom());
    chart.legendVisible = false;
    drawn();
    EXPECT_TRUE(chart.lastLegendRect().isNull());
}

TEST(ChartPictures, BitmapIsABmpOfTheSizeAndNotBlank)
{
    vltest::TempDir dir;
    TVLChart chart;
    fill(chart, TSeriesKind::Bar, 2);
    const QString path = dir.filePath("chart.bmp");
    ASSERT_TRUE(chart.saveBitmap(path, QSize(420, 300)));
    EXPECT_TRUE(vltest::readFile(path).startsWith("BM"));
    QImage image;
    ASSERT_TRUE(image.load(path, "BMP"));
    EXPECT_EQ(image.size(), QSize(420, 300));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)); // drawn on white
    EXPECT_GT(countColour(image, chart.seriesAt(0)->color), 100);
    EXPECT_FALSE(chart.saveBitmap(dir.filePath("missing/chart.bmp"), QSize(100, 100)));
}

TEST(ChartPictures, SvgParsesAndRendersAtTheSize)
{
    vltest::TempDir dir;
    TVLChart chart;
    fill(chart, TSeriesKind::Pie, 1);
    const QString path = dir.filePath("chart.svg");
    ASSERT_TRUE(chart.saveSvg(path, QSize(500, 350), "My chart"));
    const QByteArray bytes = vltest::readFile(path);
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 500, 350));
    QImage image(500, 350, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    EXPECT_GT(countColour(image, chart.seriesAt(0)->pointColor(1)), 100);
}

TEST(ChartPrinting, MarginsStayBlankAndTheResolutionScalesTheDrawing)
{
    TVLChart chart;
    fill(chart, TSeriesKind::Bar, 1);
    chart.printMargins = QMargins(10, 20, 10, 5);
    QImage page(1000, 800, QImage::Format_RGB32);
    auto print = [&](int resolution) {
        page.fill(Qt::white);
        chart.printResolution = resolution;
        QPainter painter(&page);
        chart.drawPrinted(painter, QRectF(0, 0, 1000, 800), 192, QSize(200, 150));
    };
    print(-100);
    for (int x = 0; x < 1000; x += 7)
        EXPECT_EQ(page.pixelColor(x, 150), QColor(Qt::white)) << "top margin at " << x;
    for (int y = 0; y < 800; y += 7)
        EXPECT_EQ(page.pixelColor(95, y), QColor(Qt::white)) << "left margin at " << y;
    const int fine = countColour(page, QColor(255, 255, 225));
    print(0);
    const int coarse = countColour(page, QColor(255, 255, 225));
    EXPECT_GT(fine, 0);
    // At screen resolution the drawing of a 200 by 150 screen fills the page: larger marks.
    EXPECT_GT(coarse, fine);
}

} // namespace
