#pragma once

#include <cstddef>
#include <vector>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QFontMetricsF;

// Where a chart's texts that compete for room go: the marks, kept clear of each other, and the
// category labels under the axis, given the room they need. Texts are cut only where no room
// can be found.

// A text in its box with Qt alignment flags, already cut to what fits where it is drawn. A
// turned text reads upwards: it is drawn a quarter turn anticlockwise, filling the box, the
// flags applying along the text.
struct TChartText
{
    QRectF rect;
    int flags = 0;
    QString text;
    bool turned = false;
};

// A mark: the line from a point out to the box that holds the point's label. `text` is what
// the box shows, `wholeText` the label itself (longer when the box was too narrow for it).
struct TChartMark
{
    QPointF anchor;
    QPointF tip;
    QRectF box;
    QString text;
    QString wholeText;
};

// A mark as its series asks for it: its point, the way it points, how far out and its label.
// `crowded`: the point stands closer to its neighbours in the series than a mark is high.
struct TMarkRequest
{
    std::size_t series = 0;
    QPointF anchor;
    QPointF direction;
    int arrowLength = 20;
    QString text;
    bool crowded = false;
};

// Places the marks of a chart clear of each other. A crowded point's mark is left out where it
// would cover one its series keeps, so a crowded series shows the marks that fit where they
// stand. The others are placed narrowest first, so a long text cannot keep short ones from their
// places: where a mark would cover another it is stepped out along its way (up or down) to the
// first free place within the limits; where there is none, it is shortened with an ellipsis to
// the width free beside the others and keeps its whole text; only where not even that is free
// is it left out.
class TMarkArranger
{
public:
    // The limits: a box stays between their left and right; stepping ends at their top (marks
    // pointing up) or bottom (pointing down), or where the mark's own place already lies past.
    TMarkArranger(const QFontMetricsF& fm, std::size_t seriesCount, const QRectF& limits);

    void place(const TMarkRequest& request);
    // The marks asked for since the last call, placed clear of these and of all placed before,
    // in the order they are painted: stepped marks first, the farthest from its point first, so
    // no arrow is drawn over another mark's text; then the others in the order they were asked.
    std::vector<TChartMark> takeMarks();
    // How much farther than the limits a stepped mark would have had to go to keep its whole
    // text (pointing up): the room a chart can give its marks to spare them the ellipsis.
    double overflow() const { return m_overflow; }

private:
    struct Wanted
    {
        TMarkRequest request;
        QPointF tip;
        QRectF natural;
    };
    struct Placed
    {
        TChartMark mark;
        double offset;
        std::size_t order;
    };
    void arrange(const Wanted& wanted, std::size_t order);
    bool tryWhole(const Wanted& wanted, double top, double bottom, std::size_t order);
    bool tryShortened(const Wanted& wanted, double top, double bottom, std::size_t order);
    bool clear(const QRectF& box) const;
    // The step from `offset` past the first of the placed boxes that share the band of `box`.
    double nextOffset(const QRectF& box, double offset, bool down) const;
    void add(const Wanted& wanted, const QRectF& box, const QString& text, double offset, std::size_t order);

    const QFontMetricsF& m_fm;
    std::vector<std::vector<QRectF>> m_kept; // of each series, the crowded marks kept
    QRectF m_limits;
    std::vector<Wanted> m_wanted;
    std::vector<QRectF> m_boxes; // every placed box, for the clearance checks
    std::vector<Placed> m_placed;
    double m_overflow = 0;
};

// Category labels under the axis and the height they take below their top.
struct TCategoryLabels
{
    std::vector<TChartText> labels;
    double height = 0;
};

// Label k stands under the middle of slot k, counted from `left`, its top at `top`. Side by
// side when every label shows whole and within minX to maxX; else wrapped into its slot, then
// turned, then wrapped into more lines, as long as the height stays within maxHeight; only then
// turned and cut to maxHeight; where the slots are too narrow even for turned labels, side by
// side with the ones that would run into another left out.
TCategoryLabels arrangeCategoryLabels(const QStringList& texts, double left, double slot, double top,
                                      const QFontMetricsF& fm, double maxHeight, double minX, double maxX);
