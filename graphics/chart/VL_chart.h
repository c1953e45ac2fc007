#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QImage;
class QPainter;
class TVLGraphicRecord;
struct TChartLayout;

// The chart drawing of the chart window: series of bar, pie, line or point kind with their
// marks, a title, a legend, axes and a 3D depth, drawn with QPainter on any paint device.

enum class TSeriesKind
{
    Bar,
    Pie,
    Line,
    Point
};
enum class TLegendAlignment
{
    Left,
    Right,
    Top,
    Bottom
};
// Auto: the series titles when there is more than one series, else the points of the one series.
enum class TLegendStyle
{
    Auto,
    Series,
    Values
};
enum class TAxisLabelStyle
{
    Value,
    Text
};

// One point of a series.
struct TChartPoint
{
    qint32 value = 0;
    QString label;
    QColor color;        // invalid: the automatic colour
    qint32 position = 0; // the category the point stands at
};

// One series of the chart with its marks (the boxes that show each point's label). A series may
// leave categories without a point (a gap): a gap reads as value 0 with an empty label and
// draws nothing, so a series costs what it holds, not the categories it spans.
struct TChartSeries
{
    TSeriesKind kind = TSeriesKind::Bar;
    QString title;
    QList<TChartPoint> points; // in ascending position
    qint32 positionCount = 0;  // the categories the series spans, gaps included
    QColor color;
    bool marksVisible = true;
    int arrowLength = 20;

    // A point at the next category.
    void addPoint(qint32 value, const QString& label, const QColor& pointColor = QColor());
    // A point at a category past the last point's; the categories skipped are gaps.
    void addPointAt(qint32 position, qint32 value, const QString& label, const QColor& pointColor = QColor());
    // The value and label at a category: 0 and empty at a gap or past the series.
    qint32 valueAt(qint32 position) const;
    QString labelAt(qint32 position) const;
    // The colour point `index` of `points` is drawn with: its own, else a palette colour by its
    // category for pie slices, else the series'.
    QColor pointColor(int index) const;

private:
    const TChartPoint* pointAt(qint32 position) const;
};

// A chart: its series, title, legend, axes and 3D view, drawable on screen, paper and pictures.
class TVLChart
{
public:
    TVLChart();

    // Creates a series of the kind with its marks as the kind has them by default (bar and pie
    // shown, line and point hidden); not yet attached.
    static std::unique_ptr<TChartSeries> createSeries(TSeriesKind kind);
    // Attaches a series; one without a colour gets the automatic colour of its position.
    TChartSeries* addSeries(std::unique_ptr<TChartSeries> series);
    // Detaches a series and hands it back to the caller.
    std::unique_ptr<TChartSeries> removeSeries(TChartSeries* series);
    int seriesCount() const { return int(m_series.size()); }
    TChartSeries* seriesAt(int index) const { return m_series.at(std::size_t(index)).get(); }

    // The palette of automatic colours, by index.
    static QColor autoColor(int index);

    QStringList titleLines{QString()};
    QFont titleFont;
    QColor titleColor{128, 0, 128};

    bool legendVisible = true;
    TLegendAlignment legendAlignment = TLegendAlignment::Right;
    TLegendStyle legendStyle = TLegendStyle::Auto;

    bool view3D = true;
    int depthPercent = 15;

    TAxisLabelStyle bottomAxisLabelStyle = TAxisLabelStyle::Value;
    // Asked for the text of each bottom-axis label (value index, text in and out).
    std::function<void(int valueIndex, QString& text)> onGetAxisLabel;

    // Margins of a printed chart, in percent of the page (left, top, right, bottom).
    QMargins printMargins{10, 10, 10, 10};
    // -100 draws with the printer's own resolution, 0 as on screen (the screen drawing enlarged).
    int printResolution = -100;

    // The legend entries as drawn: colour and text.
    struct LegendItem
    {
        QColor color;
        QString text;
    };
    // At most `limit` of them: a legend shows only what fits its side.
    std::vector<LegendItem> legendItems(std::size_t limit = std::size_t(-1)) const;
    // The text of bottom-axis label i as drawn.
    QString bottomAxisLabel(int valueIndex) const;

    // Draws the whole chart into the rectangle (logical pixels of the painter); `drawn`, when
    // given, receives the layout as it was painted.
    void draw(QPainter& painter, const QRectF& rect, const QColor& background = Qt::white,
              TChartLayout* drawn = nullptr) const;
    // Draws the chart on a page: the print margins taken from the page, the print resolution
    // choosing between the page's own size and the screen size (logical pixels, 96 per inch).
    void drawPrinted(QPainter& painter, const QRectF& pageRect, double deviceDpi,
                     const QSize& screenSize) const;

    // Where the last drawing put the legend (empty when none was drawn) and the series.
    QRectF lastLegendRect() const;
    QRectF lastPlotRect() const;

    // The chart as a picture drawn on white.
    QImage toImage(const QSize& size) const;
    // Picture files, written whole; false when they cannot be written.
    bool saveBitmap(const QString& fileName, const QSize& size) const;
    bool saveSvg(const QString& fileName, const QSize& size, const QString& title = QString()) const;

private:
    std::vector<std::unique_ptr<TChartSeries>> m_series;
    mutable QRectF m_lastLegend;
    mutable QRectF m_lastPlot;
};

// Adds a graphic record's points to a series, each at its category position.
void addRecordPoints(TChartSeries& series, const TVLGraphicRecord& record);
