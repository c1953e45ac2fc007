#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "graphics/chart/VL_chart.h"
#include "graphics/chart/VL_chartlayout.h"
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

// ---- marks and category labels ----------------------------------------------------------

const QStringList kGroupLegends{"Greeting at the front desk on arrival",
                                "Black or white coffee after the meal", "lead and follow in the dance class"};
const QString kLongAnswer = QStringLiteral("Great service, café était très bon");

// Three groups of four pillars, as a graphic file of three blocks with four answers each draws
// them: a series for each answer position, its marks showing the answers, the block legends
// under the groups.
void threeGroupsOfFour(TVLChart& chart)
{
    chart.titleLines = {QStringLiteral("Three groups of four")};
    chart.legendVisible = false;
    chart.bottomAxisLabelStyle = TAxisLabelStyle::Text;
    chart.onGetAxisLabel = [](int index, QString& text) {
        if (index >= 0 && index < kGroupLegends.size())
            text = kGroupLegends.at(index);
    };
    const std::pair<QString, qint32> pillars[4][3] = {
        {{"a", 3}, {kLongAnswer, 4}, {"lead", 2}},
        {{"12/11/1985", 3}, {"yes", 4}, {"follow", 2}},
        {{"29", 2}, {"no", 4}, {kLongAnswer, 2}},
        {{"31/02/1990", 2}, {"29", 1}, {"31/02/1990", 2}},
    };
    for (const auto& pillar : pillars) {
        auto series = TVLChart::createSeries(TSeriesKind::Bar);
        for (const auto& [answer, count] : pillar)
            series->addPoint(count, answer);
        chart.addSeries(std::move(series));
    }
}

// The layout as the chart draws it on a picture of the size.
TChartLayout laidOut(const TVLChart& chart, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(chartTextFont());
    return layoutChart(chart, QRectF(QPointF(0, 0), QSizeF(size)), &image, painter.font());
}

// The chart window's chart at its first size, and as the window is made smaller.
const QSize kWindowSizes[] = {QSize(688, 399), QSize(552, 319), QSize(432, 239), QSize(352, 219)};

std::string sizeName(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Lays the chart out at each of the window's sizes and hands the size and the axes to the check;
// a fatal failure at one size ends the walk.
template <typename Check> void atEveryWindowSize(const TVLChart& chart, Check check)
{
    for (const QSize& size : kWindowSizes) {
        SCOPED_TRACE(sizeName(size));
        const TChartLayout layout = laidOut(chart, size);
        ASSERT_TRUE(layout.axes);
        check(size, *layout.axes);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The marks of neighbouring pillars at the same height were drawn over each other, and a long
// answer ran over two more; they run over nothing now, and stay within the chart's sides.
TEST(ChartLabels, MarksOfNeighbouringPillarsCoveredEachOther)
{
    TVLChart chart;
    threeGroupsOfFour(chart);
    ASSERT_NO_FATAL_FAILURE(atEveryWindowSize(chart, [](const QSize& size, const TChartAxesLayout& axes) {
        const std::vector<TChartMark>& marks = axes.marks;
        EXPECT_EQ(marks.size(), 12u);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_GE(marks[i].box.left(), 0) << marks[i].text.toStdString();
            EXPECT_LE(marks[i].box.right(), size.width()) << marks[i].text.toStdString();
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(marks[i].box.intersects(marks[j].box))
                    << marks[i].text.toStdString() << " covers " << marks[j].text.toStdString();
        }
    }));
    // At the window's first size every mark has room for its whole answer.
    const TChartLayout first = laidOut(chart, kWindowSizes[0]);
    QStringList shown;
    for (const TChartMark& mark : first.axes->marks)
        shown << mark.text;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"12/11/1985", "29", "29", "31/02/1990", "31/02/1990", kLongAnswer,
                                  kLongAnswer, "a", "follow", "lead", "no", "yes"}));
}

// The block legends under the axis were cut ("Gre", "Bla", "lead an"): each is shown whole now,
// wrapped into its group's width, below the plot, within the chart and clear of the others.
TEST(ChartLabels, CategoryLabelsUnderTheAxisWereCut)
{
    TVLChart chart;
    threeGroupsOfFour(chart);
    atEveryWindowSize(chart, [](const QSize& size, const TChartAxesLayout& axes) {
        const std::vector<TChartText>& labels = axes.categoryLabels;
        ASSERT_EQ(labels.size(), 3u);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(QString(labels[k].text).replace('\n', ' '), kGroupLegends.at(qsizetype(k)));
            EXPECT_GE(labels[k].rect.left(), 0);
            EXPECT_LE(labels[k].rect.right(), size.width());
            EXPECT_LE(labels[k].rect.bottom(), size.height());
            EXPECT_GE(labels[k].rect.top(), axes.plot.bottom());
            if (k > 0) {
                EXPECT_FALSE(labels[k].rect.intersects(labels[k - 1].rect));
            }
        }
    });
}

// Labels too long for their categories' width, with words too long to wrap: turned to read
// upwards, whole, each in its category's width, the plot giving up the height they need.
TEST(ChartLabels, LabelsThatCannotWrapAreTurned)
{
    TVLChart chart;
    chart.legendVisible = false;
    chart.bottomAxisLabelStyle = TAxisLabelStyle::Text;
    auto series = TVLChart::createSeries(TSeriesKind::Line);
    QStringList texts;
    for (int k = 0; k < 8; ++k) {
        texts << QStringLiteral("%1/11/1985-31/12/1990").arg(k + 10);
        series->addPoint(k + 1, texts.last());
    }
    chart.addSeries(std::move(series));
    const QSize size(420, 400);
    const TChartLayout layout = laidOut(chart, size);
    ASSERT_TRUE(layout.axes);
    const std::vector<TChartText>& labels = layout.axes->categoryLabels;
    ASSERT_EQ(labels.size(), 8u);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_TRUE(labels[k].turned);
        EXPECT_EQ(labels[k].text, texts.at(qsizetype(k)));
        EXPECT_LT(labels[k].rect.width(), labels[k].rect.height());
        EXPECT_GE(labels[k].rect.top(), layout.axes->plot.bottom());
        EXPECT_LE(labels[k].rect.bottom(), size.height());
        if (k > 0) {
            EXPECT_FALSE(labels[k].rect.intersects(labels[k - 1].rect));
        }
    }
    EXPECT_GE(layout.axes->labelRoom, labels[0].rect.height());
}

// Where a category is too narrow for even a turned label, the labels stand side by side and
// those that would run into the one before are left out, as in a crowded chart.
TEST(ChartLabels, CrowdedCategoriesLeaveLabelsOut)
{
    TVLChart chart;
    auto series = TVLChart::createSeries(TSeriesKind::Bar);
    for (int k = 0; k < 300; ++k)
        series->addPoint(k % 7, QString());
    series->marksVisible = false;
    chart.addSeries(std::move(series));
    const TChartLayout layout = laidOut(chart, QSize(500, 300));
    ASSERT_TRUE(layout.axes);
    const std::vector<TChartText>& labels = layout.axes->categoryLabels;
    EXPECT_GT(labels.size(), 5u);
    EXPECT_LT(labels.size(), 300u);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_FALSE(labels[k].turned);
        if (k > 0) {
            EXPECT_FALSE(labels[k].rect.intersects(labels[k - 1].rect));
        }
    }
}

// Six long answers at the same height on a small chart: what cannot be stepped clear within
// the chart is shortened with an ellipsis to the width beside the others, keeping its whole
// text for the tool tip; nothing covers anything.
TEST(ChartLabels, ShortenedMarkKeepsItsWholeText)
{
    TVLChart chart;
    chart.legendVisible = false;
    QStringList answers;
    for (int s = 0; s < 6; ++s) {
        auto series = TVLChart::createSeries(TSeriesKind::Bar);
        answers << QStringLiteral("Answer %1: %2").arg(s + 1).arg(kLongAnswer);
        series->addPoint(5, answers.last());
        chart.addSeries(std::move(series));
    }
    const QSize size(360, 220);
    const TChartLayout layout = laidOut(chart, size);
    ASSERT_TRUE(layout.axes);
    const std::vector<TChartMark>& marks = layout.axes->marks;
    ASSERT_FALSE(marks.empty());
    int shortened = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const TChartMark& mark = marks[i];
        EXPECT_TRUE(answers.contains(mark.wholeText));
        if (mark.text != mark.wholeText) {
            ++shortened;
            EXPECT_TRUE(mark.text.endsWith(QChar(0x2026))) << mark.text.toStdString();
            EXPECT_TRUE(mark.wholeText.startsWith(mark.text.chopped(1))) << mark.text.toStdString();
        }
        EXPECT_GE(mark.box.left(), 0);
        EXPECT_LE(mark.box.right(), size.width());
        EXPECT_GE(mark.box.top(), 0);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(mark.box.intersects(marks[j].box));
        EXPECT_EQ(markAt(layout, mark.box.center()), &mark);
    }
    EXPECT_GT(shortened, 0);
    EXPECT_EQ(markAt(layout, QPointF(-5, -5)), nullptr);
}

// A crowded series shows the marks that fit where they stand, none covering another.
TEST(ChartLabels, CrowdedSeriesShowTheMarksThatFit)
{
    TVLChart chart;
    auto series = TVLChart::createSeries(TSeriesKind::Bar);
    for (int k = 0; k < 600; ++k)
        series->addPoint((k * 7) % 37, QStringLiteral("P%1").arg(k));
    chart.addSeries(std::move(series));
    const TChartLayout layout = laidOut(chart, QSize(600, 400));
    ASSERT_TRUE(layout.axes);
    const std::vector<TChartMark>& marks = layout.axes->marks;
    EXPECT_GT(marks.size(), 20u);
    EXPECT_LT(marks.size(), 600u);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].text, marks[i].wholeText);
        for (std::size_t j = 0; j < i; ++j)
            ASSERT_FALSE(marks[i].box.intersects(marks[j].box));
    }
}

// The picture as saved: no mark's box covers another's and every block legend is written
// whole within the picture, in the SVG as on the screen it is drawn from.
TEST(ChartPictures, ThreeGroupsOfFourKeepTheirLabelsWholeAndApart)
{
    vltest::TempDir dir;
    TVLChart chart;
    threeGroupsOfFour(chart);
    for (const QSize& size : {kWindowSizes[0], kWindowSizes[3]}) {
        SCOPED_TRACE(sizeName(size));
        const QString path = dir.filePath("chart.svg");
        ASSERT_TRUE(chart.saveSvg(path, size));
        QXmlStreamReader xml(vltest::readFile(path));
        std::vector<QRectF> markBoxes;
        QStringList texts;
        std::vector<QString> fills{QString()};
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("g"))
                fills.pop_back();
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("g")) {
                fills.push_back(attributes.value("fill").toString());
            } else if (xml.name() == QLatin1String("rect") && fills.back() == QLatin1String("#ffffe1")) {
                markBoxes.emplace_back(attributes.value("x").toDouble(), attributes.value("y").toDouble(),
                                       attributes.value("width").toDouble(),
                                       attributes.value("height").toDouble());
            } else if (xml.name() == QLatin1String("text")) {
                EXPECT_GE(attributes.value("x").toDouble(), 0);
                texts << xml.readElementText();
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(markBoxes.size(), 12u);
        for (std::size_t i = 0; i < markBoxes.size(); ++i) {
            EXPECT_GE(markBoxes[i].left(), 0);
            EXPECT_LE(markBoxes[i].right(), size.width());
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(markBoxes[i].intersects(markBoxes[j]));
        }
        const QString written = texts.join(QLatin1Char(' '));
        for (const QString& legend : kGroupLegends)
            EXPECT_TRUE(written.contains(legend)) << legend.toStdString();
    }
}

} // namespace
