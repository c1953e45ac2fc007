// The chart drawing as it was before its geometry was computed in a step of its own: the same
// statements, reading the chart through its public interface. The picture tests draw every case
// with both and compare them pixel for pixel (and byte for byte as SVG), so a change to the
// drawing that was meant to keep the pictures shows where it does not. A deliberate change to
// the pictures replaces this copy with the drawing as it then is.
//
// Marks that covered each other, ran off the sides or were left out, and category labels that
// were cut or left out, are now arranged by the chart's label step (VL_chartlabels): the copy
// notes where its own drawing had such clashes, and draws, when asked, with only its marks, its
// category labels and the rooms above and below the plot taken from that step (the rooms as the
// chart's layout decided them), everything else as it was.
#include "tests/graphics/chart/chartreference.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "graphics/chart/VL_chartlabels.h"
#include "graphics/chart/VL_chartlayout.h"

namespace chartreference {

namespace {

// Margin around the drawing, and the space left between title, legend and plot.
constexpr double kGap = 8.0;
// Set as pixels rather than points, so the text size does not depend on the device's resolution.
constexpr int kFontPixels = 11;
// Padding inside mark boxes and around legend entries.
constexpr double kMarkPadding = 3.0;
const QColor kMarkBack(255, 255, 225);
const QColor kWallBack(Qt::white);
const QColor kWallSide(224, 224, 224);
const QColor kGrid(200, 200, 200);

QFont baseFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(kFontPixels);
    return font;
}

QString valueText(qint64 value)
{
    return QString::number(value);
}

// Round steps for the value axis: 1, 2 or 5 times a power of ten, about `target` ticks.
double niceStep(double span, int target)
{
    // A span of zero or less returns 1 before log10 is taken of a value that is not positive.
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
    // Values are whole numbers, so a step below 1 is raised to 1.
    return std::max(1.0, step * power);
}

QString markText(const TChartPoint& point)
{
    // A point's own label wins; without one, its value is shown.
    return point.label.isEmpty() ? valueText(point.value) : point.label;
}

// One drawing: how its marks and labels are placed, and the clashes of its own placing.
struct Pass
{
    Labels labels = Labels::AsBefore;
    QRectF rect;
    std::vector<QRectF> markBoxes;
    bool labelsClash = false;
};

void paintMark(QPainter& p, const QPointF& anchor, const QPointF& tip, const QRectF& box, const QString& text)
{
    // The leader line is drawn first, so the box covers its end at the tip.
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(anchor, tip);
    p.setBrush(kMarkBack);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(box);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, text);
}

// Paints marks whose positions the arranger already decided, with no checks of its own.
void paintArranged(QPainter& p, const std::vector<TChartMark>& marks)
{
    for (const TChartMark& mark : marks)
        paintMark(p, mark.anchor, mark.tip, mark.box, mark.text);
}

void paintLabel(QPainter& p, const TChartText& label)
{
    // A turned label is rotated by -90 degrees about its centre, with width and height swapped, so
    // the text reads upward and fills the same rectangle.
    if (!label.turned) {
        p.drawText(label.rect, label.flags, label.text);
        return;
    }
    p.save();
    p.translate(label.rect.center());
    p.rotate(-90);
    p.drawText(
        QRectF(-label.rect.height() / 2, -label.rect.width() / 2, label.rect.height(), label.rect.width()),
        label.flags, label.text);
    p.restore();
}

// Marks that cover each other or run off the sides of the drawing.
bool marksClash(const std::vector<QRectF>& boxes, const QRectF& rect)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Only the left and right edges count; marks may run off the top or bottom.
        if (boxes[i].left() < rect.left() || boxes[i].right() > rect.right())
            return true;
        // Each box is compared only with earlier boxes, so each pair is tested once.
        for (std::size_t j = 0; j < i; ++j) {
            if (boxes[i].intersects(boxes[j]))
                return true;
        }
    }
    return false;
}

// A mark: a light box holding the text, joined to its anchor by a line of the arrow length.
// A mark that would cover the one drawn just before it in its series is left out, so crowded
// series stay readable; lastBox is that previous mark's box.
void drawMark(QPainter& p, const QPointF& anchor, const QPointF& direction, int arrowLength,
              const QString& text, QRectF& lastBox, Pass& pass)
{
    const QFontMetricsF fm(p.font(), p.device());
    // The tip lies arrowLength pixels from the anchor along direction, which callers pass with a
    // length of 1.
    const QPointF tip = anchor + direction * double(arrowLength);
    // The previous box, grown by a pixel on each side, holding the tip means the mark is dropped
    // and a clash noted.
    if (!lastBox.isNull() && lastBox.adjusted(-1, -1, 1, 1).contains(tip)) {
        pass.labelsClash = true;
        return;
    }
    // Text width plus padding on both sides, and one line plus one padding in height.
    const QSizeF size(fm.horizontalAdvance(text) + 2 * kMarkPadding, fm.height() + kMarkPadding);
    QPointF topLeft(tip.x() - size.width() / 2, tip.y() - size.height() / 2);
    // A direction pointing mostly up puts the box above the tip and one pointing mostly down puts
    // it below, and the same holds sideways; nearer the axis than 0.3 the box is centred. Example:
    // (0, -1) gives a box centred across the tip and ending at it.
    if (direction.y() < -0.3)
        topLeft.setY(tip.y() - size.height());
    else if (direction.y() > 0.3)
        topLeft.setY(tip.y());
    if (direction.x() > 0.3)
        topLeft.setX(tip.x());
    else if (direction.x() < -0.3)
        topLeft.setX(tip.x() - size.width());
    const QRectF box(topLeft, size);
    // Even with the tip clear, a box overlapping the previous one is dropped.
    if (!lastBox.isNull() && box.intersects(lastBox)) {
        pass.labelsClash = true;
        return;
    }
    // Only drawn marks become lastBox, so the next mark is checked against the last one drawn, not
    // the last one tried.
    lastBox = box;
    pass.markBoxes.push_back(box);
    paintMark(p, anchor, tip, box, text);
}

// A box seen from the front with its top and right faces receding by (dx, -dy).
void drawBox3D(QPainter& p, const QRectF& front, double dx, double dy, const QColor& color)
{
    p.setPen(QPen(color.darker(160), 0.8));
    // Top and side faces are drawn only when there is depth; the front is drawn last so its edges
    // lie on top.
    if (dx > 0 || dy > 0) {
        QPolygonF top;
        top << front.topLeft() << front.topLeft() + QPointF(dx, -dy) << front.topRight() + QPointF(dx, -dy)
            << front.topRight();
        p.setBrush(color.lighter(130));
        p.drawPolygon(top);
        QPolygonF side;
        side << front.topRight() << front.topRight() + QPointF(dx, -dy)
             << front.bottomRight() + QPointF(dx, -dy) << front.bottomRight();
        p.setBrush(color.darker(130));
        p.drawPolygon(side);
    }
    p.setBrush(color);
    p.drawRect(front);
}

std::vector<const TChartSeries*> allSeries(const TVLChart& chart)
{
    std::vector<const TChartSeries*> all;
    for (int i = 0; i < chart.seriesCount(); ++i)
        all.push_back(chart.seriesAt(i));
    return all;
}

} // namespace

// Declared here because draw calls them and is defined before them.
void drawPies(const TVLChart& chart, QPainter& p, const QRectF& area, Pass& pass);
void drawAxesChart(const TVLChart& chart, QPainter& p, const QRectF& area, Pass& pass);

// Draws the title, then the legend, then the plot as pies or axes in what remains, and returns the
// legend and plot rectangles with the clash flag; save and restore keep the clip and render hints
// off the caller's painter.
Drawn draw(const TVLChart& chart, QPainter& p, const QRectF& rect, const QColor& background, Labels labels)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setClipRect(rect);
    p.fillRect(rect, background);

    QRectF area = rect.adjusted(kGap, kGap, -kGap, -kGap);
    Drawn drawn;
    Pass pass;
    pass.labels = labels;
    pass.rect = rect;

    // Title lines at the top, centred.
    p.setFont(chart.titleFont);
    const QFontMetricsF titleMetrics(chart.titleFont, p.device());
    double titleHeight = 0;
    for (const QString& line : chart.titleLines) {
        const QRectF lineRect(area.left(), area.top() + titleHeight, area.width(), titleMetrics.height());
        p.setPen(chart.titleColor);
        p.drawText(lineRect, Qt::AlignHCenter | Qt::AlignVCenter, line);
        titleHeight += titleMetrics.height();
    }
    // The plot area starts below the title lines, one font height each, plus half a gap.
    area.setTop(area.top() + titleHeight + kGap / 2);

    const QFont font = baseFont();
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());

    // The legend takes its side of what is left.
    // No more entries than rows (or rows times narrow columns) could ever show.
    const double legendRow = fm.height() + 2;
    // Example: an area of 300 by 200 with 15-pixel rows gives 14 rows times 10 columns, a limit of
    // 140 entries; each factor is at least 1.
    const std::size_t legendLimit = std::size_t(std::max(1.0, area.height() / legendRow + 1)) *
                                    std::size_t(std::max(1.0, area.width() / 30));
    const std::vector<TVLChart::LegendItem> items =
        chart.legendVisible ? chart.legendItems(legendLimit) : std::vector<TVLChart::LegendItem>();
    if (!items.empty()) {
        const double symbol = std::max(8.0, fm.height() - 4);
        const double rowHeight = fm.height() + 2;
        double textWidth = 0;
        for (const TVLChart::LegendItem& item : items)
            textWidth = std::max(textWidth, fm.horizontalAdvance(item.text));
        // Text wider than a third of the area is cut to that width, and the swatch and three
        // paddings are added.
        const double itemWidth = std::min(textWidth, area.width() / 3) + symbol + 3 * kMarkPadding;
        QRectF box;
        const bool vertical = chart.legendAlignment == TLegendAlignment::Left ||
                              chart.legendAlignment == TLegendAlignment::Right;
        int columns = 1;
        // A side legend is centred vertically, no taller than the area, and the area gives up its
        // width plus a gap on that side.
        if (vertical) {
            const double height =
                std::min(area.height(), rowHeight * double(items.size()) + 2 * kMarkPadding);
            box.setSize(QSizeF(itemWidth + 2 * kMarkPadding, height));
            const double top = area.top() + (area.height() - height) / 2;
            if (chart.legendAlignment == TLegendAlignment::Left) {
                box.moveTopLeft(QPointF(area.left(), top));
                area.setLeft(box.right() + kGap);
            } else {
                box.moveTopLeft(QPointF(area.right() - box.width(), top));
                area.setRight(box.left() - kGap);
            }
        } else {
            // Example: 5 entries, an area 400 wide and entries 100 wide give floor(394 / 100) = 3
            // columns and 2 rows; rows are also capped at a third of the area's height.
            columns = std::max(1, int(std::floor((area.width() - 2 * kMarkPadding) / itemWidth)));
            columns = std::min<int>(columns, int(items.size()));
            const int rows = std::min<int>(int((items.size() + columns - 1) / columns),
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
        }
        drawn.legend = box;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.save();
        p.setClipRect(box);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int column = vertical ? 0 : int(i) % columns;
            const int row = vertical ? int(i) : int(i) / columns;
            const QPointF origin(box.left() + kMarkPadding + column * itemWidth,
                                 box.top() + kMarkPadding + row * rowHeight);
            // The box may have fewer rows than entries, so drawing stops at the first entry that
            // would start below it, and the clip cuts a row that overlaps the bottom.
            if (origin.y() > box.bottom())
                break;
            const QRectF swatch(origin.x(), origin.y() + (rowHeight - symbol) / 2, symbol, symbol);
            p.setPen(QPen(Qt::black, 0.8));
            p.setBrush(items[i].color);
            p.drawRect(swatch);
            p.setPen(Qt::black);
            const QRectF textRect(swatch.right() + kMarkPadding, origin.y(),
                                  itemWidth - symbol - 2 * kMarkPadding, rowHeight);
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(items[i].text, Qt::ElideRight, textRect.width()));
        }
        p.restore();
    }

    // Whatever is left after the title and the legend is reported as the plot area.
    drawn.plot = area;
    // The first series' kind decides for the whole chart; an area of 20 pixels or less, or no
    // series, draws no plot.
    if (area.width() > 20 && area.height() > 20 && chart.seriesCount() > 0) {
        const bool pie = chart.seriesAt(0)->kind == TSeriesKind::Pie;
        if (pie)
            drawPies(chart, p, area, pass);
        else
            drawAxesChart(chart, p, area, pass);
    }
    p.restore();
    // Only the drawing's own mark placing fills markBoxes and labelsClash, so an arranged drawing
    // reports no clash.
    drawn.labelsClash = pass.labelsClash || marksClash(pass.markBoxes, rect);
    return drawn;
}

void drawPies(const TVLChart& chart, QPainter& p, const QRectF& area, Pass& pass)
{
    const QFontMetricsF fm(p.font(), p.device());
    // The arranger may use the drawing's full width, but only the height of the plot area.
    TMarkArranger arranger(fm, std::size_t(chart.seriesCount()),
                           QRectF(pass.rect.left(), area.top(), pass.rect.width(), area.height()));
    const int n = chart.seriesCount();
    // Example: 5 pies give ceil(sqrt 5) = 3 columns and 2 rows.
    const int columns = int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + columns - 1) / columns;
    const QSizeF cell(area.width() / columns, area.height() / rows);
    for (int s = 0; s < n; ++s) {
        const TChartSeries& series = *chart.seriesAt(s);
        const QRectF cellRect(area.left() + (s % columns) * cell.width(),
                              area.top() + (s / columns) * cell.height(), cell.width(), cell.height());
        // Room for the marks around the pie.
        const double reserve =
            series.marksVisible ? series.arrowLength + fm.height() + 2 * kMarkPadding : kGap;
        // Example: a 300 by 200 cell without marks reserves 8, giving min(150 - 8 - 40, 100 - 8) =
        // 92; the floor of a sixth of the smaller side, 33.3, does not apply.
        double radiusX =
            std::max(4.0, std::min(cellRect.width() / 2 - reserve - 40, cellRect.height() / 2 - reserve));
        radiusX = std::max(radiusX, std::min(cellRect.width(), cellRect.height()) / 6);
        // In 3D the pie is flattened to 70 percent, and its centre is raised by half the depth so
        // the pie and its side stay centred in the cell.
        const double radiusY = chart.view3D ? radiusX * 0.7 : radiusX;
        const double depth = chart.view3D ? radiusX * chart.depthPercent / 100.0 : 0;
        const QPointF centre = cellRect.center() - QPointF(0, depth / 2);
        // Several pies share the area: each carries its series title so they can be told apart.
        if (n > 1 && !series.title.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(
                QRectF(cellRect.left(), cellRect.bottom() - fm.height(), cellRect.width(), fm.height()),
                Qt::AlignCenter, fm.elidedText(series.title, Qt::ElideRight, cellRect.width()));
        }
        double total = 0;
        // Sizes use absolute values, so a negative point gets a slice as large as a positive one.
        for (const TChartPoint& point : series.points)
            total += std::abs(double(point.value));
        // With nothing to share out, an outline circle stands for the pie.
        if (total <= 0) {
            p.setPen(QPen(Qt::gray, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, radiusX, radiusY);
            continue;
        }
        const QRectF ellipse(centre.x() - radiusX, centre.y() - radiusY, 2 * radiusX, 2 * radiusY);
        // Qt angles are counter-clockwise in 1/16 degree; slices run clockwise from the top.
        std::vector<double> starts(std::size_t(series.points.size()));
        std::vector<double> spans(std::size_t(series.points.size()));
        double before = 0;
        for (int i = 0; i < series.points.size(); ++i) {
            const double part = std::abs(double(series.points.at(i).value));
            // Example: values 1 and 3 give a total of 4; the first slice starts at 90 with span
            // -90, and the second starts at 0 with span -270.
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
        // A run absorbs the following slices while it spans less than half a degree and keeps the
        // first slice's colour; empty slices are skipped. Example: spans -0.2, -0.2, -0.2, -10
        // form one run of -0.6 and then one of -10.
        for (int i = 0; i < series.points.size(); ++i) {
            const double span = spans[std::size_t(i)];
            if (span == 0)
                continue;
            if (!runs.empty() && runs.back().span > -0.5)
                runs.back().span += span;
            else
                runs.push_back({starts[std::size_t(i)], span, series.pointColor(i)});
        }
        // One layer per pixel of depth, drawn from the lowest up, so each darker layer and finally
        // the top face covers the one below.
        if (depth > 0) {
            const int layers = std::max(1, int(depth));
            for (int layer = layers; layer >= 1; --layer) {
                const QRectF shifted = ellipse.translated(0, layer);
                for (const Run& run : runs) {
                    const QColor side = run.color.darker(140);
                    p.setPen(QPen(side, 1));
                    p.setBrush(side);
                    // Qt takes angles in sixteenths of a degree, so start and span are scaled and
                    // rounded.
                    p.drawPie(shifted, int(std::lround(run.start * 16)), int(std::lround(run.span * 16)));
                }
            }
        }
        for (const Run& run : runs) {
            // Past 720 runs the slice outlines are left off.
            p.setPen(runs.size() > 720 ? QPen(Qt::NoPen) : QPen(Qt::black, 0.8));
            p.setBrush(run.color);
            p.drawPie(ellipse, int(std::lround(run.start * 16)), int(std::lround(run.span * 16)));
        }
        auto sliceAngles = [&](int index, double& start, double& span) {
            start = starts[std::size_t(index)];
            span = spans[std::size_t(index)];
        };
        if (series.marksVisible) {
            QRectF lastBox;
            for (int i = 0; i < series.points.size(); ++i) {
                double start = 0;
                double span = 0;
                sliceAngles(i, start, span);
                // The middle of the slice in radians; y is negated because screen y grows
                // downward.
                const double middle = (start + span / 2) * M_PI / 180.0;
                const QPointF direction(std::cos(middle), -std::sin(middle));
                const QPointF anchor(centre.x() + radiusX * direction.x(),
                                     centre.y() + radiusY * direction.y());
                // Example: a 5-degree slice at radius 50 has an arc of 4.4 pixels, shorter than a
                // text line, so it counts as crowded.
                const bool crowded =
                    std::abs(span) * M_PI / 180.0 * std::min(radiusX, radiusY) < fm.height() + kMarkPadding;
                if (pass.labels == Labels::Arranged)
                    arranger.place({std::size_t(s), anchor, direction, series.arrowLength,
                                    markText(series.points.at(i)), crowded});
                else
                    drawMark(p, anchor, direction, series.arrowLength, markText(series.points.at(i)), lastBox,
                             pass);
            }
            // The arranged marks are painted after each pie's points are placed.
            if (pass.labels == Labels::Arranged)
                paintArranged(p, arranger.takeMarks());
        }
    }
}

void drawAxesChart(const TVLChart& chart, QPainter& p, const QRectF& area, Pass& pass)
{
    const QFontMetricsF fm(p.font(), p.device());
    int pointCount = 0;
    qint64 low = 0;
    qint64 high = 0;
    // low and high start at 0, so the value range always includes zero: values 3 to 7 give 0 to 7.
    for (const TChartSeries* series : allSeries(chart)) {
        pointCount = std::max(pointCount, int(series->positionCount));
        for (const TChartPoint& point : series->points) {
            low = std::min<qint64>(low, point.value);
            high = std::max<qint64>(high, point.value);
        }
    }
    // A flat range is widened by 1, so the scale never divides by zero; all zeros give 0 to 1.
    if (high == low)
        high = low + 1;
    // Example: 300 pixels high with 15-pixel lines aims at 8 ticks; a span of 7 then gives a step
    // of 1.
    const double step = niceStep(double(high - low), std::max(2, int(area.height() / (fm.height() * 2.5))));
    // The axis ends are rounded outward to multiples of the step.
    const double axisLow = std::floor(double(low) / step) * step;
    const double axisHigh = std::ceil(double(high) / step) * step;

    double labelWidth = 0;
    // The bound of half a step past the top lets the last tick through despite rounding drift in
    // v.
    for (double v = axisLow; v <= axisHigh + step / 2; v += step)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(valueText(qint64(std::llround(v)))));

    // The marks above the highest point need room.
    bool anyMarks = false;
    int highestArrow = 0;
    for (const TChartSeries* series : allSeries(chart)) {
        if (series->marksVisible) {
            anyMarks = true;
            highestArrow = std::max(highestArrow, series->arrowLength);
        }
    }
    // Room above the plot for the highest arrow and one box, but no more than a third of the area.
    double markRoom = anyMarks ? std::min(area.height() / 3, highestArrow + fm.height() + kMarkPadding) : 0;

    double labelRoom = fm.height() + 6;
    // In arranged mode, both rooms come from the chart's layout.
    if (pass.labels == Labels::Arranged) {
        const TChartLayout now = layoutChart(chart, pass.rect, p.device(), p.font());
        if (now.axes) {
            markRoom = now.axes->markRoom;
            labelRoom = now.axes->labelRoom;
        }
    }
    // The plot leaves the widest value label plus 6 at the left, the mark room at the top and the
    // label room at the bottom.
    QRectF plot = area.adjusted(labelWidth + 6, markRoom, 0, -labelRoom);
    // The depth is a percentage of the plot's smaller side; the plot shrinks by it on the right,
    // and by three quarters of it at the top, so the receding walls fit.
    const double depth =
        chart.view3D ? std::min(plot.width(), plot.height()) * chart.depthPercent / 100.0 : 0;
    const double dx = depth;
    const double dy = depth * 0.75;
    plot.adjust(0, dy, -dx, 0);
    if (plot.width() < 4 || plot.height() < 4)
        return;

    // Example: an axis from 0 to 10 on a plot from 100 to 200 puts the value 5 at 150.
    auto yOf = [&](double value) {
        return plot.bottom() - (value - axisLow) / (axisHigh - axisLow) * plot.height();
    };

    // Walls: back, left side and floor.
    const QPointF back(dx, -dy);
    if (depth > 0) {
        QPolygonF left;
        left << plot.topLeft() << plot.topLeft() + back << plot.bottomLeft() + back << plot.bottomLeft();
        p.setPen(QPen(Qt::gray, 0.8));
        p.setBrush(kWallSide);
        p.drawPolygon(left);
        QPolygonF floor;
        floor << plot.bottomLeft() << plot.bottomLeft() + back << plot.bottomRight() + back
              << plot.bottomRight();
        p.drawPolygon(floor);
    }
    p.setPen(QPen(Qt::gray, 0.8));
    p.setBrush(kWallBack);
    p.drawRect(plot.translated(back));

    // Value axis: grid on the back wall, labels at the left.
    for (double v = axisLow; v <= axisHigh + step / 2; v += step) {
        const double y = yOf(v);
        p.setPen(QPen(kGrid, 0.8, Qt::DotLine));
        p.drawLine(QPointF(plot.left(), y) + back, QPointF(plot.right(), y) + back);
        if (depth > 0)
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.left(), y) + back);
        p.setPen(Qt::black);
        const QString text = valueText(qint64(std::llround(v)));
        p.drawText(QRectF(area.left(), y - fm.height() / 2, labelWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.topLeft(), plot.bottomLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    // With no categories, only the walls and axes are drawn.
    if (pointCount == 0)
        return;
    const double slot = plot.width() / pointCount;

    // Category labels under the points; skipped where they would run into each other.
    double lastRight = -1e9;
    // Each label is at most two slots or 60 pixels wide; one whose centre or left edge comes
    // within 2 pixels of the last label drawn is skipped, and this counts as a clash only if it
    // had text.
    for (int k = 0; k < pointCount && pass.labels == Labels::AsBefore; ++k) {
        const double x = plot.left() + slot * (k + 0.5);
        if (x < lastRight + 2) {
            pass.labelsClash = pass.labelsClash || !chart.bottomAxisLabel(k).isEmpty();
            continue;
        }
        const QString text = chart.bottomAxisLabel(k);
        const double width = std::min(fm.horizontalAdvance(text), std::max(slot * 2, 60.0));
        if (x - width / 2 < lastRight + 2) {
            pass.labelsClash = pass.labelsClash || !text.isEmpty();
            continue;
        }
        // A label that had to be cut, or that runs past the drawing's edge, is still drawn but
        // marks a clash.
        if (width < fm.horizontalAdvance(text) || x - width / 2 < pass.rect.left() ||
            x + width / 2 > pass.rect.right())
            pass.labelsClash = true;
        p.setPen(Qt::black);
        p.drawText(QRectF(x - width / 2, plot.bottom() + 3, width, fm.height()), Qt::AlignCenter,
                   fm.elidedText(text, Qt::ElideRight, width));
        lastRight = x + width / 2;
    }
    if (pass.labels == Labels::Arranged) {
        QStringList texts;
        for (int k = 0; k < pointCount; ++k)
            texts << chart.bottomAxisLabel(k);
        const TCategoryLabels arranged =
            arrangeCategoryLabels(texts, plot.left(), slot, plot.bottom() + 3, fm, labelRoom - 6,
                                  pass.rect.left(), pass.rect.right());
        for (const TChartText& label : arranged.labels) {
            p.setPen(Qt::black);
            paintLabel(p, label);
        }
    }

    // Bars grow from the zero line, whether up or down.
    const double zeroY = yOf(std::clamp(0.0, axisLow, axisHigh));
    std::vector<const TChartSeries*> bars;
    std::vector<const TChartSeries*> others;
    for (const TChartSeries* series : allSeries(chart))
        (series->kind == TSeriesKind::Bar ? bars : others).push_back(series);

    // Marks are collected while series are drawn and painted at the end, so they lie over every
    // bar and line.
    struct PendingMark
    {
        QPointF anchor;
        QPointF direction;
        int length;
        QString text;
        std::size_t owner; // which series the mark belongs to, for leaving out covered marks
    };
    std::vector<PendingMark> marks;
    // Points narrower than a pixel: no edges or smoothing that nobody could see.
    const bool crowded = pointCount > plot.width();
    if (crowded)
        p.setRenderHint(QPainter::Antialiasing, false);

    if (!bars.empty()) {
        // Example: a 50-pixel slot with 2 bar series gives a 35-pixel group, bars 17.5 wide,
        // starting 7.5 into the slot.
        const double groupWidth = slot * 0.7;
        const double barWidth = groupWidth / double(bars.size());
        // A box's depth never reaches past the next bar, so side-by-side bars stay visible.
        const double boxDx = std::min(dx * 0.8, barWidth * 0.8);
        // The box keeps the walls' slope of dy/dx, three quarters.
        const double boxDy = dx > 0 ? boxDx * dy / dx : 0;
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
        // The stable sort keeps the order of the series within a category.
        std::stable_sort(order.begin(), order.end(),
                         [](const BarPoint& x, const BarPoint& y) { return x.position < y.position; });
        for (const BarPoint& at : order) {
            const TChartSeries& series = *bars[at.bar];
            const TChartPoint& point = series.points.at(at.index);
            const double left =
                plot.left() + slot * point.position + (slot - groupWidth) / 2 + barWidth * double(at.bar);
            const double top = yOf(point.value);
            const QRectF front(QPointF(left, std::min(top, zeroY)),
                               QPointF(left + barWidth, std::max(top, zeroY)));
            // Bars narrower than 2 pixels, or a crowded plot, are filled flat without depth faces.
            if (crowded || barWidth < 2)
                p.fillRect(front, series.pointColor(at.index));
            else
                drawBox3D(p, front, boxDx, boxDy, series.pointColor(at.index));
            if (series.marksVisible) {
                const bool down = point.value < 0;
                // The anchor is the middle of the bar's top face for a positive value, or its
                // bottom for a negative one, with the arrow pointing away from the bar.
                marks.push_back(
                    {QPointF(front.center().x() + boxDx / 2, down ? front.bottom() : front.top() - boxDy / 2),
                     QPointF(0, down ? 1 : -1), series.arrowLength, markText(point), at.bar});
            }
        }
    }

    const int layers = int(others.size());
    // Series are drawn from the last to the first, so the first one, at the front, is painted
    // last.
    for (int s = layers - 1; s >= 0; --s) {
        const TChartSeries& series = *others[std::size_t(s)];
        // Each line or point series has its own slice of the depth, the first at the front.
        const double zFront = layers > 0 ? double(s) / layers : 0;
        const double zBack = layers > 0 ? double(s + 1) / layers : 0;
        const QPointF front(dx * zFront, -dy * zFront);
        const QPointF rear(dx * zBack, -dy * zBack);
        QPolygonF line;
        for (const TChartPoint& point : series.points)
            line << QPointF(plot.left() + slot * (point.position + 0.5), yOf(point.value));
        // A line joins neighbouring categories only: a gap breaks it.
        auto joined = [&](int k) {
            return series.points.at(k + 1).position == series.points.at(k).position + 1;
        };
        if (series.kind == TSeriesKind::Line) {
            // A point with gaps on both sides joins nothing: a dot keeps it in sight.
            p.setPen(Qt::NoPen);
            p.setBrush(series.color);
            for (int k = 0; k < line.size(); ++k) {
                // A point with no joined neighbour on either side gets a dot.
                if ((k == 0 || !joined(k - 1)) && (k + 1 == line.size() || !joined(k)))
                    p.drawEllipse(line[k] + (front + rear) / 2, 2.5, 2.5);
            }
            // In 3D each joined pair of points becomes a ribbon across the series' depth slice.
            if (depth > 0 && !crowded) {
                for (int k = 0; k + 1 < line.size(); ++k) {
                    if (!joined(k))
                        continue;
                    QPolygonF ribbon;
                    ribbon << line[k] + front << line[k] + rear << line[k + 1] + rear << line[k + 1] + front;
                    p.setPen(QPen(series.color.darker(150), 0.8));
                    p.setBrush(series.color);
                    p.drawPolygon(ribbon);
                }
            } else {
                p.setPen(QPen(series.color, crowded ? 0 : 2));
                p.setBrush(Qt::NoBrush);
                // The polyline is broken at gaps: positions 0, 1 and 3 give a line from 0 to 1,
                // then the single point 3.
                int start = 0;
                for (int k = 0; k < line.size(); ++k) {
                    if (k + 1 == line.size() || !joined(k)) {
                        p.drawPolyline(line.constData() + start, k + 1 - start);
                        start = k + 1;
                    }
                }
            }
        } else {
            // Squares for point series are half a sixth of a slot, kept between 3 and 6 pixels.
            const double half = std::clamp(slot / 6, 3.0, 6.0);
            for (int k = 0; k < line.size(); ++k) {
                const QPointF centre = line[k] + (front + rear) / 2;
                const QRectF face(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
                if (crowded)
                    p.fillRect(face, series.pointColor(k));
                else
                    drawBox3D(p, face, depth > 0 ? half : 0, depth > 0 ? half * 0.75 : 0,
                              series.pointColor(k));
            }
        }
        if (series.marksVisible) {
            for (int k = 0; k < line.size(); ++k) {
                const bool down = series.points.at(k).value < 0;
                // Line and point series are owned after the bar series, so owner numbers stay
                // below seriesCount.
                marks.push_back({line[k] + (front + rear) / 2, QPointF(0, down ? 1 : -1), series.arrowLength,
                                 markText(series.points.at(k)), bars.size() + std::size_t(s)});
            }
        }
    }

    p.setBrush(Qt::NoBrush);
    if (pass.labels == Labels::Arranged) {
        // Arranged marks may use the drawing's full width, from the top of the area to the bottom
        // of the plot.
        TMarkArranger arranger(
            fm, std::size_t(chart.seriesCount()),
            QRectF(QPointF(pass.rect.left(), area.top()), QPointF(pass.rect.right(), plot.bottom())));
        const bool crowded = slot < fm.height() + kMarkPadding;
        for (const PendingMark& mark : marks)
            arranger.place({mark.owner, mark.anchor, mark.direction, mark.length, mark.text, crowded});
        paintArranged(p, arranger.takeMarks());
        return;
    }
    // One previous box per series, so a mark is only checked against the mark drawn just before it
    // in its own series.
    std::vector<QRectF> lastBoxes(std::size_t(chart.seriesCount()));
    for (const PendingMark& mark : marks)
        drawMark(p, mark.anchor, mark.direction, mark.length, mark.text, lastBoxes[mark.owner], pass);
}

Drawn drawPrinted(const TVLChart& chart, QPainter& painter, const QRectF& pageRect, double deviceDpi,
                  const QSize& screenSize, Labels labels)
{
    const QMargins& printMargins = chart.printMargins;
    // The print margins are percentages of the page's width and height.
    const QRectF target = pageRect.adjusted(
        pageRect.width() * printMargins.left() / 100.0, pageRect.height() * printMargins.top() / 100.0,
        -pageRect.width() * printMargins.right() / 100.0, -pageRect.height() * printMargins.bottom() / 100.0);
    // Margins that leave no room return an empty result and draw nothing.
    if (target.width() <= 0 || target.height() <= 0)
        return {};
    // Converts device pixels to 96-dpi units: at 600 dpi, 0.16.
    const double toLogical = 96.0 / std::max(1.0, deviceDpi);
    const QSizeF pageLogical(target.width() * toLogical, target.height() * toLogical);
    // printResolution -100 or less uses the page size, 0 or more uses the screen size, and -50
    // blends them half and half.
    const double f = std::clamp((chart.printResolution + 100) / 100.0, 0.0, 1.0);
    const QSizeF screen = screenSize.isValid() && !screenSize.isEmpty() ? QSizeF(screenSize) : pageLogical;
    const QSizeF logical(pageLogical.width() * (1 - f) + screen.width() * f,
                         pageLogical.height() * (1 - f) + screen.height() * f);
    painter.save();
    painter.translate(target.topLeft());
    // The chart is drawn at the blended logical size and then scaled to fill the target.
    painter.scale(target.width() / logical.width(), target.height() / logical.height());
    const Drawn drawn = draw(chart, painter, QRectF(QPointF(0, 0), logical), Qt::white, labels);
    painter.restore();
    return drawn;
}

} // namespace chartreference
