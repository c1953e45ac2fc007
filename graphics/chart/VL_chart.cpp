/*
 * Turns a chart's series into painted output: layoutChart computes every rectangle, polygon and
 * text, and the paint helpers here only draw that layout, in a fixed back-to-front order.
 * TChartSeries keeps its points in strictly rising category positions, which pointAt's binary
 * search and the drawing depend on. TVLChart owns its series, and each output path (image, BMP,
 * SVG, printed page) goes through draw. After each draw, draw stores the legend box and plot area
 * for lastLegendRect and lastPlotRect.
 */
#include "graphics/chart/VL_chart.h"

#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>
#include <QSvgGenerator>

#include "graphics/chart/VL_chartlayout.h"
#include "graphics/model/VL_grecord.h"

namespace {

// The fill of value-mark boxes, then the plot's back wall, its side walls, and the dotted grid
// lines.
const QColor kMarkBack(255, 255, 225);
const QColor kWallBack(Qt::white);
const QColor kWallSide(224, 224, 224);
const QColor kGrid(200, 200, 200);

QString valueText(qint64 value)
{
    return QString::number(value);
}

// Turned text is rotated -90 degrees about the rect's centre and drawn in a rect with width and
// height swapped, so it reads bottom to top and fills the original rect.
void paintText(QPainter& p, const TChartText& text)
{
    if (!text.turned) {
        p.drawText(text.rect, text.flags, text.text);
        return;
    }
    p.save();
    p.translate(text.rect.center());
    p.rotate(-90);
    // For a rect 20 wide and 100 high, this is a 100 by 20 rect centred on the origin, which the
    // rotation stands upright over the original.
    p.drawText(QRectF(-text.rect.height() / 2, -text.rect.width() / 2, text.rect.height(), text.rect.width()),
               text.flags, text.text);
    p.restore();
}

void paintMark(QPainter& p, const TChartMark& mark)
{
    p.setPen(QPen(Qt::darkGray, 1));
    // The leader line is drawn before the box so the box covers its end at the tip.
    p.drawLine(mark.anchor, mark.tip);
    p.setBrush(kMarkBack);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(mark.box);
    p.setPen(Qt::black);
    p.drawText(mark.box, Qt::AlignCenter, mark.text);
}

void paintBox(QPainter& p, const TChartBox& box)
{
    // Solid boxes are a plain fill with no outline; other boxes get top and side faces only when
    // the top polygon is non-empty, and the front is drawn last over their edges.
    if (box.solid) {
        p.fillRect(box.front, box.color);
        return;
    }
    p.setPen(QPen(box.color.darker(160), 0.8));
    if (!box.top.isEmpty()) {
        p.setBrush(box.color.lighter(130));
        p.drawPolygon(box.top);
        p.setBrush(box.color.darker(130));
        p.drawPolygon(box.side);
    }
    p.setBrush(box.color);
    p.drawRect(box.front);
}

void paintLegend(QPainter& p, const TChartLegendLayout& legend)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(legend.box);
    p.save();
    p.setClipRect(legend.box);
    for (const TChartLegendEntry& entry : legend.entries) {
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(entry.color);
        p.drawRect(entry.swatch);
        p.setPen(Qt::black);
        paintText(p, entry.text);
    }
    p.restore();
}

void paintPie(QPainter& p, const TChartPieLayout& pie)
{
    if (pie.title) {
        p.setPen(Qt::black);
        paintText(p, *pie.title);
    }
    // An empty pie is only a grey outline, with no slices, depth or marks.
    if (pie.empty) {
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(pie.centre, pie.radiusX, pie.radiusY);
        return;
    }
    // Depth is painted from the deepest layer up, each a copy of the ellipse shifted one unit
    // lower in a darker colour, so with 3 layers the shifts are 3, 2, 1 and the top face drawn
    // next covers all but a rim.
    for (int layer = pie.depthLayers; layer >= 1; --layer) {
        const QRectF shifted = pie.ellipse.translated(0, layer);
        for (const TChartPieLayout::Slice& slice : pie.slices) {
            const QColor side = slice.color.darker(140);
            p.setPen(QPen(side, 1));
            p.setBrush(side);
            p.drawPie(shifted, slice.start, slice.span);
        }
    }
    for (const TChartPieLayout::Slice& slice : pie.slices) {
        p.setPen(pie.outlined ? QPen(Qt::black, 0.8) : QPen(Qt::NoPen));
        p.setBrush(slice.color);
        p.drawPie(pie.ellipse, slice.start, slice.span);
    }
    for (const TChartMark& mark : pie.marks)
        paintMark(p, mark);
}

void paintLineSeries(QPainter& p, const TChartLineLayout& line)
{
    // Any kind other than Line paints its squares and nothing else.
    if (line.kind != TSeriesKind::Line) {
        for (const TChartBox& square : line.squares)
            paintBox(p, square);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(line.color);
    for (const QPointF& dot : line.dots)
        p.drawEllipse(dot, line.dotRadius, line.dotRadius);
    // Band series fill their ribbons and return, so their polylines are never drawn.
    if (line.bands) {
        for (const QPolygonF& ribbon : line.ribbons) {
            p.setPen(QPen(line.color.darker(150), 0.8));
            p.setBrush(line.color);
            p.drawPolygon(ribbon);
        }
        return;
    }
    p.setPen(QPen(line.color, line.penWidth));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF& run : line.polylines)
        p.drawPolyline(run);
}

// The order is back to front: walls, back wall, grid and tick labels, the two axis lines, then
// category labels, bars, line series and marks.
void paintAxes(QPainter& p, const TChartAxesLayout& axes)
{
    if (!axes.walls.empty()) {
        p.setPen(QPen(Qt::gray, 0.8));
        p.setBrush(kWallSide);
        for (const QPolygonF& wall : axes.walls)
            p.drawPolygon(wall);
    }
    p.setPen(QPen(Qt::gray, 0.8));
    p.setBrush(kWallBack);
    p.drawRect(axes.backWall);
    for (const TChartTick& tick : axes.ticks) {
        p.setPen(QPen(kGrid, 0.8, Qt::DotLine));
        p.drawLine(tick.grid);
        if (tick.side)
            p.drawLine(*tick.side);
        p.setPen(Qt::black);
        paintText(p, tick.label);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(axes.valueAxis);
    p.drawLine(axes.categoryAxis);
    // Without categories nothing past the two axis lines is painted.
    if (!axes.hasCategories)
        return;
    for (const TChartText& label : axes.categoryLabels) {
        p.setPen(Qt::black);
        paintText(p, label);
    }
    // The hint is not restored here, so it stays off for the lines and marks too, until draw
    // restores the painter.
    if (axes.crowded)
        p.setRenderHint(QPainter::Antialiasing, false);
    for (const TChartBox& bar : axes.bars)
        paintBox(p, bar);
    for (const TChartLineLayout& line : axes.lines)
        paintLineSeries(p, line);
    p.setBrush(Qt::NoBrush);
    for (const TChartMark& mark : axes.marks)
        paintMark(p, mark);
}

// Paints a layout on the painter as it stands; the painter's state is the caller's to keep.
void paintLayout(QPainter& p, const TChartLayout& layout)
{
    p.setFont(layout.titleFont);
    for (const TChartText& line : layout.titleLines) {
        p.setPen(layout.titleColor);
        paintText(p, line);
    }
    // The title font covers only the title lines; the legend, pies and axes use the chart's text
    // font.
    p.setFont(layout.font);
    if (layout.legend)
        paintLegend(p, *layout.legend);
    for (const TChartPieLayout& pie : layout.pies)
        paintPie(p, pie);
    if (layout.axes)
        paintAxes(p, *layout.axes);
}

} // namespace

void TChartSeries::addPoint(qint32 value, const QString& label, const QColor& pointColorValue)
{
    addPointAt(positionCount, value, label, pointColorValue);
}

void TChartSeries::addPointAt(qint32 position, qint32 value, const QString& label,
                              const QColor& pointColorValue)
{
    // Points stay in category order, which the look-ups and the drawing rely on.
    if (!points.isEmpty() && position <= points.constLast().position)
        position = points.constLast().position + 1;
    position = std::max<qint32>(position, 0);
    points.append(TChartPoint{value, label, pointColorValue, position});
    positionCount = std::max(positionCount, position + 1);
}

const TChartPoint* TChartSeries::pointAt(qint32 position) const
{
    // A series without gaps finds its point at its own index.
    if (position >= 0 && position < points.size() && points.at(position).position == position)
        return &points.at(position);
    const auto it = std::lower_bound(points.cbegin(), points.cend(), position,
                                     [](const TChartPoint& point, qint32 p) { return point.position < p; });
    return it != points.cend() && it->position == position ? &*it : nullptr;
}

qint32 TChartSeries::valueAt(qint32 position) const
{
    // A gap reads as value 0, and in labelAt as an empty label.
    const TChartPoint* point = pointAt(position);
    return point ? point->value : 0;
}

QString TChartSeries::labelAt(qint32 position) const
{
    const TChartPoint* point = pointAt(position);
    return point ? point->label : QString();
}

// index indexes points and must be in range. A point's own colour wins; a pie slice otherwise
// takes the palette colour of its position, and other kinds the series colour or the first palette
// colour.
QColor TChartSeries::pointColor(int index) const
{
    const TChartPoint& point = points.at(index);
    if (point.color.isValid())
        return point.color;
    if (kind == TSeriesKind::Pie)
        return TVLChart::autoColor(point.position);
    return color.isValid() ? color : TVLChart::autoColor(0);
}

TVLChart::TVLChart() : titleFont(QStringLiteral("Tahoma"))
{
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
}

std::unique_ptr<TChartSeries> TVLChart::createSeries(TSeriesKind kind)
{
    auto series = std::make_unique<TChartSeries>();
    series->kind = kind;
    // Value marks start visible only for bar and pie series.
    series->marksVisible = kind == TSeriesKind::Bar || kind == TSeriesKind::Pie;
    series->arrowLength = 20;
    return series;
}

TChartSeries* TVLChart::addSeries(std::unique_ptr<TChartSeries> series)
{
    // A series without a colour gets the palette entry for seriesCount() taken before it is added.
    // The chart keeps ownership; the returned pointer is only a handle.
    if (!series->color.isValid())
        series->color = autoColor(seriesCount());
    m_series.push_back(std::move(series));
    return m_series.back().get();
}

// Hands ownership back to the caller, or returns nullptr when the chart does not hold this series.
std::unique_ptr<TChartSeries> TVLChart::removeSeries(TChartSeries* series)
{
    for (auto it = m_series.begin(); it != m_series.end(); ++it) {
        if (it->get() == series) {
            std::unique_ptr<TChartSeries> taken = std::move(*it);
            m_series.erase(it);
            return taken;
        }
    }
    return nullptr;
}

QColor TVLChart::autoColor(int index)
{
    static const QColor palette[] = {
        QColor(255, 0, 0),     QColor(0, 128, 0),   QColor(255, 255, 0), QColor(0, 0, 255),
        QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128), QColor(0, 0, 128),
        QColor(128, 0, 0),     QColor(0, 255, 0),   QColor(128, 128, 0), QColor(128, 0, 128),
        QColor(192, 192, 192), QColor(0, 255, 255),
    };
    constexpr int count = int(sizeof(palette) / sizeof(palette[0]));
    // The palette has 14 colours and wraps both ways: index 15 gives entry 1, and -1 gives ((-1 %
    // 14) + 14) % 14 = 13.
    return palette[((index % count) + count) % count];
}

std::vector<TVLChart::LegendItem> TVLChart::legendItems(std::size_t limit) const
{
    std::vector<LegendItem> items;
    if (m_series.empty())
        return items;
    TLegendStyle style = legendStyle;
    // Auto lists the series when there is more than one, otherwise the points of the only series;
    // limit caps the entries either way.
    if (style == TLegendStyle::Auto)
        style = m_series.size() > 1 ? TLegendStyle::Series : TLegendStyle::Values;
    if (style == TLegendStyle::Series) {
        for (std::size_t i = 0; i < m_series.size() && i < limit; ++i)
            items.push_back({m_series[i]->color, m_series[i]->title});
    } else {
        const TChartSeries& series = *m_series.front();
        for (int i = 0; i < series.points.size() && std::size_t(i) < limit; ++i) {
            const TChartPoint& point = series.points.at(i);
            // A value entry reads as the value, followed by a space and the label when there is a
            // label.
            const QString text = point.label.isEmpty()
                                     ? valueText(point.value)
                                     : valueText(point.value) + QLatin1Char(' ') + point.label;
            items.push_back({series.pointColor(i), text});
        }
    }
    return items;
}

QString TVLChart::bottomAxisLabel(int valueIndex) const
{
    // The label is the index by default; Text style takes the label of the first series whose
    // positionCount exceeds the index, leaving it empty if there is none or if that series has a
    // gap there. The callback may rewrite either result.
    QString text = QString::number(valueIndex);
    if (bottomAxisLabelStyle == TAxisLabelStyle::Text) {
        text.clear();
        for (const auto& series : m_series) {
            if (valueIndex < series->positionCount) {
                text = series->labelAt(valueIndex);
                break;
            }
        }
    }
    if (onGetAxisLabel)
        onGetAxisLabel(valueIndex, text);
    return text;
}

void TVLChart::draw(QPainter& p, const QRectF& rect, const QColor& background, TChartLayout* drawn) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setClipRect(rect);
    p.fillRect(rect, background);
    // The series are measured in the text font as this painter holds it on its device.
    p.setFont(chartTextFont());
    const TChartLayout layout = layoutChart(*this, rect, p.device(), p.font());
    // An empty rect is stored when there is no legend.
    m_lastLegend = layout.legend ? layout.legend->box : QRectF();
    m_lastPlot = layout.plotArea;
    paintLayout(p, layout);
    p.restore();
    // The caller may receive a copy of the layout that was painted.
    if (drawn)
        *drawn = layout;
}

QRectF TVLChart::lastLegendRect() const
{
    return m_lastLegend;
}

QRectF TVLChart::lastPlotRect() const
{
    return m_lastPlot;
}

void TVLChart::drawPrinted(QPainter& painter, const QRectF& pageRect, double deviceDpi,
                           const QSize& screenSize) const
{
    // Margins are percentages of the page on each side; nothing is drawn if they leave no area.
    const QRectF target = pageRect.adjusted(
        pageRect.width() * printMargins.left() / 100.0, pageRect.height() * printMargins.top() / 100.0,
        -pageRect.width() * printMargins.right() / 100.0, -pageRect.height() * printMargins.bottom() / 100.0);
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // Device pixels become 96-dpi units; the max keeps a zero or negative dpi from dividing by
    // zero or flipping the size.
    const double toLogical = 96.0 / std::max(1.0, deviceDpi);
    const QSizeF pageLogical(target.width() * toLogical, target.height() * toLogical);
    // printResolution -100 or less lays out at the page's own size, 0 or more at the screen size,
    // and values between blend the two: -50 on a 400-unit page with a 600-pixel screen gives 500
    // units, then scaled to fill the target.
    const double f = std::clamp((printResolution + 100) / 100.0, 0.0, 1.0);
    const QSizeF screen = screenSize.isValid() && !screenSize.isEmpty() ? QSizeF(screenSize) : pageLogical;
    const QSizeF logical(pageLogical.width() * (1 - f) + screen.width() * f,
                         pageLogical.height() * (1 - f) + screen.height() * f);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / logical.width(), target.height() / logical.height());
    draw(painter, QRectF(QPointF(0, 0), logical), Qt::white);
    painter.restore();
}

QImage TVLChart::toImage(const QSize& size) const
{
    // Each dimension is at least 1, so an empty size still gives a drawable image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), Qt::white);
    painter.end();
    return image;
}

bool TVLChart::saveBitmap(const QString& fileName, const QSize& size) const
{
    const QImage image = toImage(size);
    // QSaveFile replaces the file only on commit, so any failure before it leaves an existing file
    // as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "BMP"))
        return false;
    return file.commit();
}

bool TVLChart::saveSvg(const QString& fileName, const QSize& size, const QString& title) const
{
    // The SVG is rendered into memory first, so the file is opened only once drawing has begun,
    // and a short write returns before commit.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
    painter.end();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(buffer.data()) != buffer.data().size())
        return false;
    return file.commit();
}

void addRecordPoints(TChartSeries& series, const TVLGraphicRecord& record)
{
    // The labels set the point count; a missing value counts as 0, and points past the end of
    // Positions follow on with addPoint.
    const qsizetype points = record.Labels.size();
    series.points.reserve(series.points.size() + points);
    const bool placed = !record.Positions.isEmpty();
    for (qsizetype k = 0; k < points; ++k) {
        const qint32 value = k < record.Values.size() ? record.Values.at(k) : 0;
        if (placed && k < record.Positions.size())
            series.addPointAt(record.Positions.at(k), value, record.Labels.at(k));
        else
            series.addPoint(value, record.Labels.at(k));
    }
    // The record's PositionCount can widen the categories past the last point, keeping trailing
    // empty categories.
    series.positionCount = std::max(series.positionCount, record.PositionCount);
}
