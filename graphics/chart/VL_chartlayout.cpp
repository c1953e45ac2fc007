#include "graphics/chart/VL_chartlayout.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>

namespace {

constexpr double kGap = 8.0;
constexpr int kFontPixels = 11;
constexpr double kMarkPadding = 3.0;

QString valueText(qint64 value)
{
    return QString::number(value);
}

QString markText(const TChartPoint& point)
{
    return point.label.isEmpty() ? valueText(point.value) : point.label;
}

// Round steps for the value axis: 1, 2 or 5 times a power of ten, about `target` ticks.
double niceStep(double span, int target)
{
    if (span <= 0)
        return 1;
    const double raw = span / std::max(1, target);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double unit = raw / power;
    double step = 10;
    if (unit <= 1)
        step = 1;
    else if (unit <= 2)
        step = 2;
    else if (unit <= 5)
        step = 5;
    return std::max(1.0, step * power);
}

// A box seen from the front with its top and right faces receding by (dx, -dy).
TChartBox box3D(const QRectF& front, double dx, double dy, const QColor& color)
{
    TChartBox box{front, {}, {}, color, false};
    if (dx > 0 || dy > 0) {
        box.top << front.topLeft() << front.topLeft() + QPointF(dx, -dy)
                << front.topRight() + QPointF(dx, -dy) << front.topRight();
        box.side << front.topRight() << front.topRight() + QPointF(dx, -dy)
                 << front.bottomRight() + QPointF(dx, -dy) << front.bottomRight();
    }
    return box;
}

TChartBox solidBox(const QRectF& front, const QColor& color)
{
    return TChartBox{front, {}, {}, color, true};
}

// ---- title and legend -------------------------------------------------------------------

// Title lines at the top, centred; the area below them is what remains.
void layoutTitle(const TVLChart& chart, const QPaintDevice* device, QRectF& area, TChartLayout& layout)
{
    const QFontMetricsF titleMetrics(chart.titleFont, device);
    double titleHeight = 0;
    for (const QString& line : chart.titleLines) {
        const QRectF lineRect(area.left(), area.top() + titleHeight, area.width(), titleMetrics.height());
        layout.titleLines.push_back({lineRect, Qt::AlignHCenter | Qt::AlignVCenter, line});
        titleHeight += titleMetrics.height();
    }
    area.setTop(area.top() + titleHeight + kGap / 2);
}

// The legend box on its side of the area, which gives up that side to it. `columns` comes back
// as the number of columns the entries are set in.
QRectF placeLegendBox(const TVLChart& chart, std::size_t itemCount, double itemWidth, double rowHeight,
                      QRectF& area, int& columns)
{
    QRectF box;
    columns = 1;
    if (chart.legendAlignment == TLegendAlignment::Left || chart.legendAlignment == TLegendAlignment::Right) {
        const double height = std::min(area.height(), rowHeight * double(itemCount) + 2 * kMarkPadding);
        box.setSize(QSizeF(itemWidth + 2 * kMarkPadding, height));
        const double top = area.top() + (area.height() - height) / 2;
        if (chart.legendAlignment == TLegendAlignment::Left) {
            box.moveTopLeft(QPointF(area.left(), top));
            area.setLeft(box.right() + kGap);
        } else {
            box.moveTopLeft(QPointF(area.right() - box.width(), top));
            area.setRight(box.left() - kGap);
        }
        return box;
    }
    columns = std::max(1, int(std::floor((area.width() - 2 * kMarkPadding) / itemWidth)));
    columns = std::min<int>(columns, int(itemCount));
    const int rows = std::min<int>(int((itemCount + columns - 1) / columns),
                                   std::max(1, int(area.height() / 3 / rowHeight)));
    box.setSize(QSizeF(columns * itemWidth + 2 * kMarkPadding, rows * rowHeight + 2 * kMarkPadding));
    const double left = area.left() + (area.width() - box.width()) / 2;
    if (chart.legendAlignment == TLegendAlignment::Top) {
        box.moveTopLeft(QPointF(left, area.top()));
        area.setTop(box.bottom() + kGap);
    } else {
        box.moveTopLeft(QPointF(left, area.bottom() - box.height()));
        area.setBottom(box.top() - kGap);
    }
    return box;
}

// The legend takes its side of what is left.
std::optional<TChartLegendLayout> layoutLegend(const TVLChart& chart, const QFontMetricsF& fm, QRectF& area)
{
    // No more entries than rows (or rows times narrow columns) could ever show.
    const double legendRow = fm.height() + 2;
    const std::size_t legendLimit = std::size_t(std::max(1.0, area.height() / legendRow + 1)) *
                                    std::size_t(std::max(1.0, area.width() / 30));
    const std::vector<TVLChart::LegendItem> items =
        chart.legendVisible ? chart.legendItems(legendLimit) : std::vector<TVLChart::LegendItem>();
    if (items.empty())
        return std::nullopt;
    const double symbol = std::max(8.0, fm.height() - 4);
    const double rowHeight = fm.height() + 2;
    double textWidth = 0;
    for (const TVLChart::LegendItem& item : items)
        textWidth = std::max(textWidth, fm.horizontalAdvance(item.text));
    const double itemWidth = std::min(textWidth, area.width() / 3) + symbol + 3 * kMarkPadding;
    const bool vertical =
        chart.legendAlignment == TLegendAlignment::Left || chart.legendAlignment == TLegendAlignment::Right;
    int columns = 1;
    TChartLegendLayout legend;
    legend.box = placeLegendBox(chart, items.size(), itemWidth, rowHeight, area, columns);
    const QRectF& box = legend.box;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int column = vertical ? 0 : int(i) % columns;
        const int row = vertical ? int(i) : int(i) / columns;
        const QPointF origin(box.left() + kMarkPadding + column * itemWidth,
                             box.top() + kMarkPadding + row * rowHeight);
        if (origin.y() > box.bottom())
            break;
        const QRectF swatch(origin.x(), origin.y() + (rowHeight - symbol) / 2, symbol, symbol);
        const QRectF textRect(swatch.right() + kMarkPadding, origin.y(),
                              itemWidth - symbol - 2 * kMarkPadding, rowHeight);
        legend.entries.push_back({swatch,
                                  items[i].color,
                                  {textRect, Qt::AlignLeft | Qt::AlignVCenter,
                                   fm.elidedText(items[i].text, Qt::ElideRight, textRect.width())}});
    }
    return legend;
}

// ---- pies -------------------------------------------------------------------------------

// The slices of a pie with a positive total, and its marks.
void layoutSlices(const TChartSeries& series, std::size_t owner, double total, TChartPieLayout& pie,
                  const QFontMetricsF& fm, TMarkArranger& marks)
{
    // Qt angles are counter-clockwise in 1/16 degree; slices run clockwise from the top.
    std::vector<double> starts(std::size_t(series.points.size()));
    std::vector<double> spans(std::size_t(series.points.size()));
    double before = 0;
    for (int i = 0; i < series.points.size(); ++i) {
        const double part = std::abs(double(series.points.at(i).value));
        starts[std::size_t(i)] = 90.0 - before / total * 360.0;
        spans[std::size_t(i)] = -part / total * 360.0;
        before += part;
    }
    // Slices too thin to see are drawn together with their neighbours in runs of at least
    // half a degree, so a pie of very many points costs no more than one of a few hundred.
    struct Run
    {
        double start;
        double span;
        QColor color;
    };
    std::vector<Run> runs;
    for (int i = 0; i < series.points.size(); ++i) {
        const double span = spans[std::size_t(i)];
        if (span == 0)
            continue;
        if (!runs.empty() && runs.back().span > -0.5)
            runs.back().span += span;
        else
            runs.push_back({starts[std::size_t(i)], span, series.pointColor(i)});
    }
    pie.slices.reserve(runs.size());
    for (const Run& run : runs)
        pie.slices.push_back({int(std::lround(run.start * 16)), int(std::lround(run.span * 16)), run.color});
    pie.outlined = runs.size() <= 720;
    if (!series.marksVisible)
        return;
    for (int i = 0; i < series.points.size(); ++i) {
        const double start = starts[std::size_t(i)];
        const double span = spans[std::size_t(i)];
        const double middle = (start + span / 2) * M_PI / 180.0;
        const QPointF direction(std::cos(middle), -std::sin(middle));
        const QPointF anchor(pie.centre.x() + pie.radiusX * direction.x(),
                             pie.centre.y() + pie.radiusY * direction.y());
        // A slice narrower at the rim than a mark is high crowds its neighbours.
        const bool crowded =
            std::abs(span) * M_PI / 180.0 * std::min(pie.radiusX, pie.radiusY) < fm.height() + kMarkPadding;
        marks.place({owner, anchor, direction, series.arrowLength, markText(series.points.at(i)), crowded});
    }
    pie.marks = marks.takeMarks();
}

// One pie in its cell of the area; several pies carry their series titles.
TChartPieLayout layoutPie(const TVLChart& chart, int index, const QRectF& cellRect, const QFontMetricsF& fm,
                          TMarkArranger& marks)
{
    const TChartSeries& series = *chart.seriesAt(index);
    const bool titled = chart.seriesCount() > 1;
    TChartPieLayout pie;
    // Room for the marks around the pie.
    const double reserve = series.marksVisible ? series.arrowLength + fm.height() + 2 * kMarkPadding : kGap;
    double radiusX =
        std::max(4.0, std::min(cellRect.width() / 2 - reserve - 40, cellRect.height() / 2 - reserve));
    radiusX = std::max(radiusX, std::min(cellRect.width(), cellRect.height()) / 6);
    pie.radiusX = radiusX;
    pie.radiusY = chart.view3D ? radiusX * 0.7 : radiusX;
    const double depth = chart.view3D ? radiusX * chart.depthPercent / 100.0 : 0;
    pie.centre = cellRect.center() - QPointF(0, depth / 2);
    // Several pies share the area: each carries its series title so they can be told apart.
    if (titled && !series.title.isEmpty())
        pie.title = TChartText{
            QRectF(cellRect.left(), cellRect.bottom() - fm.height(), cellRect.width(), fm.height()),
            Qt::AlignCenter, fm.elidedText(series.title, Qt::ElideRight, cellRect.width())};
    double total = 0;
    for (const TChartPoint& point : series.points)
        total += std::abs(double(point.value));
    if (total <= 0) {
        pie.empty = true;
        return pie;
    }
    pie.ellipse =
        QRectF(pie.centre.x() - radiusX, pie.centre.y() - pie.radiusY, 2 * radiusX, 2 * pie.radiusY);
    pie.depthLayers = depth > 0 ? std::max(1, int(depth)) : 0;
    layoutSlices(series, std::size_t(index), total, pie, fm, marks);
    return pie;
}

// One pie per series in a grid of cells as near square as the count allows; the marks of all
// pies kept clear of each other within the chart's sides.
std::vector<TChartPieLayout> layoutPies(const TVLChart& chart, const QFontMetricsF& fm, const QRectF& area,
                                        const QRectF& rect)
{
    TMarkArranger marks(fm, std::size_t(chart.seriesCount()),
                        QRectF(rect.left(), area.top(), rect.width(), area.height()));
    const int n = chart.seriesCount();
    const int columns = int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + columns - 1) / columns;
    const QSizeF cell(area.width() / columns, area.height() / rows);
    std::vector<TChartPieLayout> pies;
    pies.reserve(std::size_t(n));
    for (int s = 0; s < n; ++s) {
        const QRectF cellRect(area.left() + (s % columns) * cell.width(),
                              area.top() + (s / columns) * cell.height(), cell.width(), cell.height());
        pies.push_back(layoutPie(chart, s, cellRect, fm, marks));
    }
    return pies;
}

// ---- axes -------------------------------------------------------------------------------

// The value axis: its range in round steps and the width its labels need.
struct TValueScale
{
    int pointCount = 0;
    double step = 1;
    double axisLow = 0;
    double axisHigh = 1;
    double labelWidth = 0;
};

TValueScale valueScale(const TVLChart& chart, const QFontMetricsF& fm, const QRectF& area)
{
    TValueScale scale;
    qint64 low = 0;
    qint64 high = 0;
    for (int s = 0; s < chart.seriesCount(); ++s) {
        const TChartSeries& series = *chart.seriesAt(s);
        scale.pointCount = std::max(scale.pointCount, int(series.positionCount));
        for (const TChartPoint& point : series.points) {
            low = std::min<qint64>(low, point.value);
            high = std::max<qint64>(high, point.value);
        }
    }
    if (high == low)
        high = low + 1;
    scale.step = niceStep(double(high - low), std::max(2, int(area.height() / (fm.height() * 2.5))));
    scale.axisLow = std::floor(double(low) / scale.step) * scale.step;
    scale.axisHigh = std::ceil(double(high) / scale.step) * scale.step;
    for (double v = scale.axisLow; v <= scale.axisHigh + scale.step / 2; v += scale.step)
        scale.labelWidth =
            std::max(scale.labelWidth, fm.horizontalAdvance(valueText(qint64(std::llround(v)))));
    return scale;
}

// The room the marks above the highest point need.
double markRoom(const TVLChart& chart, const QFontMetricsF& fm, const QRectF& area)
{
    bool anyMarks = false;
    int highestArrow = 0;
    for (int s = 0; s < chart.seriesCount(); ++s) {
        const TChartSeries& series = *chart.seriesAt(s);
        if (series.marksVisible) {
            anyMarks = true;
            highestArrow = std::max(highestArrow, series.arrowLength);
        }
    }
    return anyMarks ? std::min(area.height() / 3, highestArrow + fm.height() + kMarkPadding) : 0;
}

// The plot seen from the front, what its back wall is moved by, and where a value stands.
struct TPlotFrame
{
    QRectF plot;
    double dx = 0;
    double dy = 0;
    double depth = 0;
    double axisLow = 0;
    double axisHigh = 1;
    double slot = 0;

    QPointF back() const { return QPointF(dx, -dy); }
    double yOf(double value) const
    {
        return plot.bottom() - (value - axisLow) / (axisHigh - axisLow) * plot.height();
    }
};

// Walls (left side and floor in 3D, back always), the value axis's ticks and the two axes.
void layoutWallsAndValueAxis(const TPlotFrame& frame, const TValueScale& scale, const QFontMetricsF& fm,
                             const QRectF& area, TChartAxesLayout& axes)
{
    const QRectF& plot = frame.plot;
    const QPointF back = frame.back();
    if (frame.depth > 0) {
        QPolygonF left;
        left << plot.topLeft() << plot.topLeft() + back << plot.bottomLeft() + back << plot.bottomLeft();
        QPolygonF floor;
        floor << plot.bottomLeft() << plot.bottomLeft() + back << plot.bottomRight() + back
              << plot.bottomRight();
        axes.walls = {left, floor};
    }
    axes.backWall = plot.translated(back);
    // Value axis: grid on the back wall, labels at the left.
    for (double v = scale.axisLow; v <= scale.axisHigh + scale.step / 2; v += scale.step) {
        const double y = frame.yOf(v);
        TChartTick tick;
        tick.grid = QLineF(QPointF(plot.left(), y) + back, QPointF(plot.right(), y) + back);
        if (frame.depth > 0)
            tick.side = QLineF(QPointF(plot.left(), y), QPointF(plot.left(), y) + back);
        tick.label = {QRectF(area.left(), y - fm.height() / 2, scale.labelWidth, fm.height()),
                      Qt::AlignRight | Qt::AlignVCenter, valueText(qint64(std::llround(v)))};
        axes.ticks.push_back(std::move(tick));
    }
    axes.valueAxis = QLineF(plot.topLeft(), plot.bottomLeft());
    axes.categoryAxis = QLineF(plot.bottomLeft(), plot.bottomRight());
}

void layoutBars(const std::vector<const TChartSeries*>& bars, const TPlotFrame& frame, bool crowded,
                bool crowdedMarks, TChartAxesLayout& axes, TMarkArranger& marks)
{
    const double zeroY = frame.yOf(std::clamp(0.0, frame.axisLow, frame.axisHigh));
    const double groupWidth = frame.slot * 0.7;
    const double barWidth = groupWidth / double(bars.size());
    // A box's depth never reaches past the next bar, so side-by-side bars stay visible.
    const double boxDx = std::min(frame.dx * 0.8, barWidth * 0.8);
    const double boxDy = frame.dx > 0 ? boxDx * frame.dy / frame.dx : 0;
    // Left to right, so each bar hides the side of the one before it: the bars of all series
    // in category order, series order within a category. Only points are drawn, never gaps,
    // so series with many gaps cost what they hold.
    struct BarPoint
    {
        qint32 position;
        std::size_t bar;
        int index;
    };
    std::vector<BarPoint> order;
    std::size_t total = 0;
    for (const TChartSeries* series : bars)
        total += std::size_t(series->points.size());
    order.reserve(total);
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (int i = 0; i < bars[b]->points.size(); ++i)
            order.push_back({bars[b]->points.at(i).position, b, i});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const BarPoint& x, const BarPoint& y) { return x.position < y.position; });
    axes.bars.reserve(order.size());
    for (const BarPoint& at : order) {
        const TChartSeries& series = *bars[at.bar];
        const TChartPoint& point = series.points.at(at.index);
        const double left = frame.plot.left() + frame.slot * point.position + (frame.slot - groupWidth) / 2 +
                            barWidth * double(at.bar);
        const double top = frame.yOf(point.value);
        const QRectF front(QPointF(left, std::min(top, zeroY)),
                           QPointF(left + barWidth, std::max(top, zeroY)));
        if (crowded || barWidth < 2)
            axes.bars.push_back(solidBox(front, series.pointColor(at.index)));
        else
            axes.bars.push_back(box3D(front, boxDx, boxDy, series.pointColor(at.index)));
        if (series.marksVisible) {
            const bool down = point.value < 0;
            marks.place(
                {at.bar,
                 QPointF(front.center().x() + boxDx / 2, down ? front.bottom() : front.top() - boxDy / 2),
                 QPointF(0, down ? 1 : -1), series.arrowLength, markText(point), crowdedMarks});
        }
    }
}

// A line series: dots where a point joins nothing, then bands (3D) or polylines (flat).
void layoutLine(const TChartSeries& series, const QPolygonF& line, const QPointF& front, const QPointF& rear,
                const TPlotFrame& frame, bool crowded, TChartLineLayout& shape)
{
    // A line joins neighbouring categories only: a gap breaks it.
    auto joined = [&](int k) { return series.points.at(k + 1).position == series.points.at(k).position + 1; };
    // A point with gaps on both sides joins nothing: a dot keeps it in sight.
    for (int k = 0; k < line.size(); ++k) {
        if ((k == 0 || !joined(k - 1)) && (k + 1 == line.size() || !joined(k)))
            shape.dots.push_back(line[k] + (front + rear) / 2);
    }
    shape.bands = frame.depth > 0 && !crowded;
    if (shape.bands) {
        for (int k = 0; k + 1 < line.size(); ++k) {
            if (!joined(k))
                continue;
            QPolygonF ribbon;
            ribbon << line[k] + front << line[k] + rear << line[k + 1] + rear << line[k + 1] + front;
            shape.ribbons.push_back(std::move(ribbon));
        }
        return;
    }
    shape.penWidth = crowded ? 0 : 2;
    int start = 0;
    for (int k = 0; k < line.size(); ++k) {
        if (k + 1 == line.size() || !joined(k)) {
            shape.polylines.push_back(QPolygonF(line.mid(start, k + 1 - start)));
            start = k + 1;
        }
    }
}

// Line and point series, the last at the back; each has its own slice of the depth, the first
// at the front.
void layoutLinesAndPoints(const std::vector<const TChartSeries*>& others, std::size_t barCount,
                          const TPlotFrame& frame, bool crowded, bool crowdedMarks, TChartAxesLayout& axes,
                          TMarkArranger& marks)
{
    const int layers = int(others.size());
    for (int s = layers - 1; s >= 0; --s) {
        const TChartSeries& series = *others[std::size_t(s)];
        const double zFront = layers > 0 ? double(s) / layers : 0;
        const double zBack = layers > 0 ? double(s + 1) / layers : 0;
        const QPointF front(frame.dx * zFront, -frame.dy * zFront);
        const QPointF rear(frame.dx * zBack, -frame.dy * zBack);
        QPolygonF line;
        for (const TChartPoint& point : series.points)
            line << QPointF(frame.plot.left() + frame.slot * (point.position + 0.5), frame.yOf(point.value));
        TChartLineLayout shape;
        shape.kind = series.kind;
        shape.color = series.color;
        if (series.kind == TSeriesKind::Line) {
            layoutLine(series, line, front, rear, frame, crowded, shape);
        } else {
            const double half = std::clamp(frame.slot / 6, 3.0, 6.0);
            for (int k = 0; k < line.size(); ++k) {
                const QPointF centre = line[k] + (front + rear) / 2;
                const QRectF face(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
                if (crowded)
                    shape.squares.push_back(solidBox(face, series.pointColor(k)));
                else
                    shape.squares.push_back(box3D(face, frame.depth > 0 ? half : 0,
                                                  frame.depth > 0 ? half * 0.75 : 0, series.pointColor(k)));
            }
        }
        axes.lines.push_back(std::move(shape));
        if (series.marksVisible) {
            for (int k = 0; k < line.size(); ++k) {
                const bool down = series.points.at(k).value < 0;
                marks.place({barCount + std::size_t(s), line[k] + (front + rear) / 2,
                             QPointF(0, down ? 1 : -1), series.arrowLength, markText(series.points.at(k)),
                             crowdedMarks});
            }
        }
    }
}

// The series in the plot: bars first, then lines and points, with every mark that finds room.
void layoutSeries(const TVLChart& chart, const TPlotFrame& frame, const QFontMetricsF& fm,
                  TChartAxesLayout& axes, TMarkArranger& marks)
{
    // Categories narrower than a mark is high: each series shows the marks that fit.
    const bool crowdedMarks = frame.slot < fm.height() + kMarkPadding;
    std::vector<const TChartSeries*> bars;
    std::vector<const TChartSeries*> others;
    for (int s = 0; s < chart.seriesCount(); ++s) {
        const TChartSeries* series = chart.seriesAt(s);
        (series->kind == TSeriesKind::Bar ? bars : others).push_back(series);
    }
    if (!bars.empty())
        layoutBars(bars, frame, axes.crowded, crowdedMarks, axes, marks);
    layoutLinesAndPoints(others, bars.size(), frame, axes.crowded, crowdedMarks, axes, marks);
    axes.marks = marks.takeMarks();
}

// The plot that the rooms above and below leave, seen from the front; nothing when it would be
// too small to draw in.
std::optional<TPlotFrame> plotFrame(const TVLChart& chart, const TValueScale& scale, const QRectF& area,
                                    double above, double below)
{
    TPlotFrame frame;
    frame.plot = area.adjusted(scale.labelWidth + 6, above, 0, -below);
    frame.depth =
        chart.view3D ? std::min(frame.plot.width(), frame.plot.height()) * chart.depthPercent / 100.0 : 0;
    frame.dx = frame.depth;
    frame.dy = frame.depth * 0.75;
    frame.plot.adjust(0, frame.dy, -frame.dx, 0);
    if (frame.plot.width() < 4 || frame.plot.height() < 4)
        return std::nullopt;
    frame.axisLow = scale.axisLow;
    frame.axisHigh = scale.axisHigh;
    if (scale.pointCount > 0)
        frame.slot = frame.plot.width() / scale.pointCount;
    return frame;
}

// What the labels and marks of one try would have needed beyond the rooms they were given.
struct TAxesNeeds
{
    double labelHeight = 0;
    double markOverflow = 0;
};

TChartAxesLayout layoutAxesInFrame(const TVLChart& chart, const TValueScale& scale,
                                   const QStringList& categories, const TPlotFrame& frame,
                                   const QFontMetricsF& fm, const QRectF& area, const QRectF& rect,
                                   double labelLimit, TAxesNeeds& needs)
{
    TChartAxesLayout axes;
    axes.plot = frame.plot;
    layoutWallsAndValueAxis(frame, scale, fm, area, axes);
    if (scale.pointCount == 0)
        return axes;
    axes.hasCategories = true;
    TCategoryLabels labels =
        arrangeCategoryLabels(categories, frame.plot.left(), frame.slot, frame.plot.bottom() + 3, fm,
                              labelLimit, rect.left(), rect.right());
    axes.categoryLabels = std::move(labels.labels);
    needs.labelHeight = labels.height;
    // Points narrower than a pixel: no edges or smoothing that nobody could see.
    axes.crowded = scale.pointCount > frame.plot.width();
    // Marks step no higher than the area and no lower than the category axis.
    TMarkArranger marks(fm, std::size_t(chart.seriesCount()),
                        QRectF(QPointF(rect.left(), area.top()), QPointF(rect.right(), frame.plot.bottom())));
    layoutSeries(chart, frame, fm, axes, marks);
    needs.markOverflow = marks.overflow();
    return axes;
}

// A chart with axes; nothing when the plot would be too small to draw in. The plot first leaves
// the usual rooms for the marks and the category labels; where marks had to be shortened or the
// labels need more lines or turning, it gives up more of its height (up to a share of the area)
// and the chart is laid out again, so texts are cut only where even that room is not enough.
std::optional<TChartAxesLayout> layoutAxes(const TVLChart& chart, const QFontMetricsF& fm, const QRectF& area,
                                           const QRectF& rect)
{
    const TValueScale scale = valueScale(chart, fm, area);
    QStringList categories;
    categories.reserve(scale.pointCount);
    for (int k = 0; k < scale.pointCount; ++k)
        categories << chart.bottomAxisLabel(k);
    double above = markRoom(chart, fm, area);
    double below = fm.height() + 6;
    const double aboveLimit = std::max(above, area.height() * 0.35);
    const double belowLimit = std::max(below, area.height() * 0.4);
    double labelLimit = belowLimit - 6;
    bool last = false;
    for (int attempt = 1;; ++attempt) {
        const std::optional<TPlotFrame> frame = plotFrame(chart, scale, area, above, below);
        if (!frame)
            return std::nullopt;
        TAxesNeeds needs;
        TChartAxesLayout axes =
            layoutAxesInFrame(chart, scale, categories, *frame, fm, area, rect, labelLimit, needs);
        axes.markRoom = above;
        axes.labelRoom = below;
        const double wantAbove = std::max(above, std::min(aboveLimit, above + needs.markOverflow));
        const double wantBelow = std::max(below, std::min(belowLimit, needs.labelHeight + 6));
        if (last || (wantAbove == above && wantBelow == below))
            return axes;
        if (attempt < 3 && plotFrame(chart, scale, area, wantAbove, wantBelow)) {
            above = wantAbove;
            below = wantBelow;
        } else {
            // No more room to give: the labels are cut to the room they have.
            if (needs.labelHeight + 6 <= below)
                return axes;
            labelLimit = below - 6;
            last = true;
        }
    }
}

} // namespace

QFont chartTextFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(kFontPixels);
    return font;
}

TChartLayout layoutChart(const TVLChart& chart, const QRectF& rect, const QPaintDevice* device,
                         const QFont& paintedFont)
{
    TChartLayout layout;
    layout.titleFont = chart.titleFont;
    layout.titleColor = chart.titleColor;
    layout.font = chartTextFont();
    QRectF area = rect.adjusted(kGap, kGap, -kGap, -kGap);
    layoutTitle(chart, device, area, layout);
    layout.legend = layoutLegend(chart, QFontMetricsF(layout.font, device), area);
    layout.plotArea = area;
    if (area.width() > 20 && area.height() > 20 && chart.seriesCount() > 0) {
        const QFontMetricsF fm(paintedFont, device);
        if (chart.seriesAt(0)->kind == TSeriesKind::Pie)
            layout.pies = layoutPies(chart, fm, area, rect);
        else
            layout.axes = layoutAxes(chart, fm, area, rect);
    }
    return layout;
}

const TChartMark* markAt(const TChartLayout& layout, const QPointF& point)
{
    auto topmost = [&point](const std::vector<TChartMark>& marks) -> const TChartMark* {
        for (auto it = marks.crbegin(); it != marks.crend(); ++it) {
            if (it->box.contains(point))
                return &*it;
        }
        return nullptr;
    };
    if (layout.axes) {
        if (const TChartMark* mark = topmost(layout.axes->marks))
            return mark;
    }
    for (auto pie = layout.pies.crbegin(); pie != layout.pies.crend(); ++pie) {
        if (const TChartMark* mark = topmost(pie->marks))
            return mark;
    }
    return nullptr;
}
