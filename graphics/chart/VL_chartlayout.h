#pragma once

#include <optional>
#include <vector>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include "graphics/chart/VL_chart.h"
#include "graphics/chart/VL_chartlabels.h"

class QPaintDevice;

// Where one drawing of a chart puts everything, worked out before anything is painted: plain
// values in the painter's logical pixels, each list in the order it is painted, so painting is
// a walk over the layout and the layout can be checked without a picture.

// A bar, or the square of a point: its front face and, seen in 3D, its top and right faces.
// A solid box is one filled rectangle without edges, for boxes too small to show more.
struct TChartBox
{
    QRectF front;
    QPolygonF top;  // empty: no depth
    QPolygonF side; // empty: no depth
    QColor color;
    bool solid = false;
};

struct TChartLegendEntry
{
    QRectF swatch;
    QColor color;
    TChartText text;
};

// The legend box and the entries that fit in it.
struct TChartLegendLayout
{
    QRectF box;
    std::vector<TChartLegendEntry> entries;
};

// One step of the value axis: its grid line on the back wall, its line across the left wall
// (only in 3D) and its label.
struct TChartTick
{
    QLineF grid;
    std::optional<QLineF> side;
    TChartText label;
};

// A line or point series, in its slice of the depth.
struct TChartLineLayout
{
    TSeriesKind kind = TSeriesKind::Line;
    QColor color;
    // Line: the points that join no neighbour, drawn as dots of this radius.
    std::vector<QPointF> dots;
    double dotRadius = 2.5;
    // Line in 3D: one band from each point to the next; flat or crowded: the runs of joined
    // points as polylines of this pen width (0: one device pixel).
    bool bands = false;
    std::vector<QPolygonF> ribbons;
    std::vector<QPolygonF> polylines;
    double penWidth = 2;
    // Point: the points' squares.
    std::vector<TChartBox> squares;
};

// A chart with axes: walls, value axis, category labels, bars, line and point series, marks.
struct TChartAxesLayout
{
    QRectF plot;
    std::vector<QPolygonF> walls; // the left wall and the floor, in 3D only
    QRectF backWall;
    std::vector<TChartTick> ticks;
    QLineF valueAxis;
    QLineF categoryAxis;
    // False when no series has a category: nothing is drawn past the axes.
    bool hasCategories = false;
    std::vector<TChartText> categoryLabels;
    // The room kept above the plot for the marks and below it for the category labels.
    double markRoom = 0;
    double labelRoom = 0;
    // More categories than the plot has pixels: drawn without smoothing.
    bool crowded = false;
    std::vector<TChartBox> bars;         // left to right
    std::vector<TChartLineLayout> lines; // back to front
    std::vector<TChartMark> marks;
};

// One pie in its cell.
struct TChartPieLayout
{
    std::optional<TChartText> title;
    QPointF centre;
    double radiusX = 0;
    double radiusY = 0;
    // Nothing to share out: only the pie's outline is drawn.
    bool empty = false;
    QRectF ellipse;
    // Qt pie angles in sixteenths of a degree.
    struct Slice
    {
        int start = 0;
        int span = 0;
        QColor color;
    };
    std::vector<Slice> slices;
    // The 3D rim: the slices repeated this many pixels below the pie, one pixel apart.
    int depthLayers = 0;
    bool outlined = true;
    std::vector<TChartMark> marks;
};

struct TChartLayout
{
    QFont titleFont;
    QColor titleColor;
    std::vector<TChartText> titleLines;
    // The font of everything else.
    QFont font;
    std::optional<TChartLegendLayout> legend;
    // What the title and the legend leave for the series.
    QRectF plotArea;
    std::optional<TChartAxesLayout> axes;
    std::vector<TChartPieLayout> pies;
};

// The chart's text font below the title.
QFont chartTextFont();

// The layout of the chart drawn into the rectangle on the device. `paintedFont` is
// chartTextFont() as a painter on the device holds it (QPainter::font() after setting it): the
// series are measured with it, the title and the legend with the fonts as they are.
TChartLayout layoutChart(const TVLChart& chart, const QRectF& rect, const QPaintDevice* device,
                         const QFont& paintedFont);

// The mark whose box holds the point, of those last painted the topmost; null where none is.
const TChartMark* markAt(const TChartLayout& layout, const QPointF& point);
