// Every kind of chart drawn by the chart and by the reference drawing (chartreference.cpp) on
// each kind of device the program draws on: the same pixels on screen-sized and printer-sized
// pictures, the same SVG bytes and the same recorded painter commands. Where the reference's own
// marks covered each other or ran off the sides, or its category labels were cut, the chart is
// compared with the reference drawn with its marks and labels arranged by the label step.
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include "graphics/chart/VL_chart.h"
#include "tests/graphics/chart/chartreference.h"
#include "tests/support/testsupport.h"

namespace {

using Draw = std::function<void(QPainter&)>;

QImage rendered(const QSize& size, int dotsPerInch, const Draw& draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

QByteArray svg(const QSize& size, const Draw& draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(QString());
    QPainter painter(&generator);
    draw(painter);
    painter.end();
    return buffer.data();
}

// The painter's commands as a picture records them, state changes included.
QByteArray commands(const Draw& draw)
{
    QPicture picture;
    QPainter painter(&picture);
    draw(painter);
    painter.end();
    return QByteArray(picture.data(), qsizetype(picture.size()));
}

// The first pixel where two pictures differ, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y);
    return "none";
}

// The picture as it was where its marks and labels did not clash, else as it was with them
// arranged.
void expectPicture(const QImage& after, const QImage& before, const chartreference::Drawn& drawn,
                   const std::function<QImage()>& arranged)
{
    if (!drawn.labelsClash) {
        EXPECT_TRUE(before == after) << firstDifference(before, after);
        return;
    }
    const QImage expected = arranged();
    EXPECT_TRUE(expected == after) << "arranged, " << firstDifference(expected, after);
}

TChartSeries* addSeries(TVLChart& chart, TSeriesKind kind, const QList<qint32>& values, const QString& title)
{
    auto series = TVLChart::createSeries(kind);
    series->title = title;
    for (qsizetype i = 0; i < values.size(); ++i)
        series->addPoint(values.at(i), QString(QChar(u'A' + int(i % 26))) + QString::number(i / 26));
    return chart.addSeries(std::move(series));
}

struct PictureCase
{
    std::string name;
    TSeriesKind kind;
    bool view3D;
    std::function<void(TVLChart&, TSeriesKind)> make;
};

void oneSeries(TVLChart& chart, TSeriesKind kind)
{
    chart.titleLines = {QStringLiteral("Visits per day")};
    addSeries(chart, kind, {3, 5, 2, 8, 1}, QStringLiteral("Visits"));
}

// Negative values, a gap, several arrow lengths, two title lines and the legend on top.
void threeSeries(TVLChart& chart, TSeriesKind kind)
{
    chart.titleLines = {QStringLiteral("First line"), QStringLiteral("Second line")};
    chart.legendAlignment = TLegendAlignment::Top;
    chart.legendStyle = TLegendStyle::Series;
    addSeries(chart, kind, {4, -3, 7, 0, 12}, QStringLiteral("North"))->arrowLength = 10;
    TChartSeries* gapped = addSeries(chart, kind, {6, 2}, QStringLiteral("South"));
    gapped->addPointAt(4, -8, QStringLiteral("late"));
    gapped->arrowLength = 35;
    addSeries(chart, kind, {1, 1, 9, 3, 5, 2}, QString());
    for (int i = 0; i < chart.seriesCount(); ++i)
        chart.seriesAt(i)->marksVisible = true;
}

// More points than the plot has pixels, with marks, the legend below.
void crowded(TVLChart& chart, TSeriesKind kind)
{
    chart.legendAlignment = TLegendAlignment::Bottom;
    QList<qint32> values;
    // A pie gets many thin slices between a few wide ones, which it draws in runs.
    for (int i = 0; i < 1500; ++i)
        values << (kind != TSeriesKind::Pie ? (i * 7) % 37 - 5 : i % 50 == 0 ? 200 : 1);
    addSeries(chart, kind, values, QStringLiteral("Many"))->marksVisible = true;
}

// The legend at the left showing values, text labels on the bottom axis through the hook, marks
// hidden.
void textAxis(TVLChart& chart, TSeriesKind kind)
{
    chart.legendAlignment = TLegendAlignment::Left;
    chart.legendStyle = TLegendStyle::Values;
    chart.bottomAxisLabelStyle = TAxisLabelStyle::Text;
    chart.onGetAxisLabel = [](int index, QString& text) {
        if (index == 1)
            text = QStringLiteral("A very long label for the second category");
    };
    addSeries(chart, kind, {20, 40, 10}, QStringLiteral("One"))->marksVisible = false;
    addSeries(chart, kind, {15, 5, 30}, QStringLiteral("Two"))->marksVisible = false;
}

// More legend entries than the side can hold, the legend at the right.
void longLegend(TVLChart& chart, TSeriesKind kind)
{
    for (int s = 0; s < 40; ++s)
        addSeries(chart, kind, {s + 1, 40 - s}, QStringLiteral("Series number %1").arg(s + 1));
}

// Bars, lines and points in one chart; all values equal.
void mixed(TVLChart& chart, TSeriesKind)
{
    addSeries(chart, TSeriesKind::Bar, {5, 5, 5}, QStringLiteral("Bars"));
    addSeries(chart, TSeriesKind::Line, {5, 5, 5}, QStringLiteral("Line"))->marksVisible = true;
    addSeries(chart, TSeriesKind::Point, {5, 5, 5}, QStringLiteral("Points"))->marksVisible = true;
    addSeries(chart, TSeriesKind::Line, {5}, QStringLiteral("Lone point"));
}

void nothing(TVLChart&, TSeriesKind) {}

void zeros(TVLChart& chart, TSeriesKind kind)
{
    addSeries(chart, kind, {0, 0, 0}, QStringLiteral("Zeros"));
    addSeries(chart, kind, {0, 2}, QStringLiteral("Some"));
}

void legendHidden(TVLChart& chart, TSeriesKind kind)
{
    chart.legendVisible = false;
    chart.depthPercent = 40;
    addSeries(chart, kind, {-4, -9, -1}, QStringLiteral("Below"))->marksVisible = true;
}

std::vector<PictureCase> cases()
{
    const std::pair<const char*, TSeriesKind> kinds[] = {{"Bar", TSeriesKind::Bar},
                                                         {"Pie", TSeriesKind::Pie},
                                                         {"Line", TSeriesKind::Line},
                                                         {"Point", TSeriesKind::Point}};
    const std::pair<const char*, void (*)(TVLChart&, TSeriesKind)> makers[] = {
        {"OneSeries", oneSeries},      {"ThreeSeries", threeSeries}, {"Crowded", crowded},
        {"TextAxis", textAxis},        {"LongLegend", longLegend},   {"Zeros", zeros},
        {"LegendHidden", legendHidden}};
    std::vector<PictureCase> all;
    for (const auto& [kindName, kind] : kinds) {
        for (const auto& [makerName, maker] : makers) {
            for (bool threeD : {true, false}) {
                all.push_back(
                    {std::string(kindName) + makerName + (threeD ? "3D" : "Flat"), kind, threeD, maker});
            }
        }
    }
    all.push_back({"Mixed3D", TSeriesKind::Bar, true, mixed});
    all.push_back({"MixedFlat", TSeriesKind::Bar, false, mixed});
    all.push_back({"NoSeries", TSeriesKind::Bar, true, nothing});
    return all;
}

class ChartPicturesUnchanged : public ::testing::TestWithParam<PictureCase>
{
protected:
    void SetUp() override
    {
        chart.view3D = GetParam().view3D;
        GetParam().make(chart, GetParam().kind);
    }
    TVLChart chart;
};

TEST_P(ChartPicturesUnchanged, OnScreen)
{
    for (const QSize size : {QSize(696, 480), QSize(320, 200), QSize(1280, 900), QSize(120, 90)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QRectF rect(QPointF(0, 0), QSizeF(size));
        chartreference::Drawn drawn;
        const QImage before = rendered(size, 96, [&](QPainter& p) {
            drawn = chartreference::draw(chart, p, rect, QColor(240, 240, 240));
        });
        const QImage after =
            rendered(size, 96, [&](QPainter& p) { chart.draw(p, rect, QColor(240, 240, 240)); });
        expectPicture(after, before, drawn, [&] {
            return rendered(size, 96, [&](QPainter& p) {
                chartreference::draw(chart, p, rect, QColor(240, 240, 240), chartreference::Labels::Arranged);
            });
        });
        // At the chart window's size only these cases had marks that clashed: crowded ones, and
        // those of many series (line and point series hide their marks).
        if (size == QSize(696, 480)) {
            const std::string& name = GetParam().name;
            const bool clashing = name.find("Crowded") != std::string::npos ||
                                  name.rfind("BarLongLegend", 0) == 0 ||
                                  name.rfind("PieLongLegend", 0) == 0 || name.rfind("Mixed", 0) == 0;
            EXPECT_EQ(drawn.labelsClash, clashing);
        }
        EXPECT_EQ(chart.lastLegendRect(), drawn.legend);
        EXPECT_EQ(chart.lastPlotRect(), drawn.plot);
    }
    const QRectF rect(0, 0, 500, 350);
    chartreference::Drawn drawn;
    const QImage before = rendered(
        QSize(500, 350), 96, [&](QPainter& p) { drawn = chartreference::draw(chart, p, rect, Qt::white); });
    expectPicture(chart.toImage(QSize(500, 350)), before, drawn, [&] {
        return rendered(QSize(500, 350), 96, [&](QPainter& p) {
            chartreference::draw(chart, p, rect, Qt::white, chartreference::Labels::Arranged);
        });
    });
}

TEST_P(ChartPicturesUnchanged, OnPaper)
{
    chart.printMargins = QMargins(10, 12, 8, 5);
    const QSize page(1100, 850); // a landscape letter page at 100 dots per inch
    for (int resolution : {-100, -50, 0}) {
        SCOPED_TRACE(resolution);
        chart.printResolution = resolution;
        const QRectF pageRect(QPointF(0, 0), QSizeF(page));
        chartreference::Drawn drawn;
        const QImage before = rendered(page, 100, [&](QPainter& p) {
            drawn = chartreference::drawPrinted(chart, p, pageRect, 100, QSize(696, 420));
        });
        const QImage after =
            rendered(page, 100, [&](QPainter& p) { chart.drawPrinted(p, pageRect, 100, QSize(696, 420)); });
        expectPicture(after, before, drawn, [&] {
            return rendered(page, 100, [&](QPainter& p) {
                chartreference::drawPrinted(chart, p, pageRect, 100, QSize(696, 420),
                                            chartreference::Labels::Arranged);
            });
        });
    }
}

TEST_P(ChartPicturesUnchanged, AsSvgAndAsPainterCommands)
{
    const QSize size(640, 400);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    vltest::TempDir dir;
    const QString path = dir.filePath("chart.svg");
    ASSERT_TRUE(chart.saveSvg(path, size));
    chartreference::Drawn drawn;
    const QByteArray before =
        svg(size, [&](QPainter& p) { drawn = chartreference::draw(chart, p, rect, Qt::white); });
    const chartreference::Labels labels =
        drawn.labelsClash ? chartreference::Labels::Arranged : chartreference::Labels::AsBefore;
    EXPECT_EQ(vltest::readFile(path),
              labels == chartreference::Labels::AsBefore ? before : svg(size, [&](QPainter& p) {
                  chartreference::draw(chart, p, rect, Qt::white, labels);
              }));
    EXPECT_EQ(commands([&](QPainter& p) { chart.draw(p, rect, Qt::white); }),
              commands([&](QPainter& p) { chartreference::draw(chart, p, rect, Qt::white, labels); }));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ChartPicturesUnchanged, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

} // namespace
