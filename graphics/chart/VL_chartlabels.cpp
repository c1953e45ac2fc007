#include "graphics/chart/VL_chartlabels.h"

#include <algorithm>
#include <optional>
#include <QFontMetricsF>

namespace {

constexpr double kMarkPadding = 3.0;
// Between a stepped mark and the one it was stepped past.
constexpr double kMarkGap = 1.0;
// Between neighbouring category labels.
constexpr double kLabelGap = 2.0;
// Wrapping into more lines than this is tried only after turning.
constexpr int kShortWrap = 3;

// The box of a mark at the tip of its arrow: beyond the tip in the arrow's way, centred across.
QRectF markBox(const QSizeF& size, const QPointF& tip, const QPointF& direction)
{
    QPointF topLeft(tip.x() - size.width() / 2, tip.y() - size.height() / 2);
    if (direction.y() < -0.3)
        topLeft.setY(tip.y() - size.height());
    else if (direction.y() > 0.3)
        topLeft.setY(tip.y());
    if (direction.x() > 0.3)
        topLeft.setX(tip.x());
    else if (direction.x() < -0.3)
        topLeft.setX(tip.x() - size.width());
    return QRectF(topLeft, size);
}

// The text cut with an ellipsis to the width; nothing when not even one character would show.
std::optional<QString> shortened(const QFontMetricsF& fm, const QString& text, double width)
{
    if (width <= 0)
        return std::nullopt;
    const QString cut = fm.elidedText(text, Qt::ElideRight, width);
    if (cut == text)
        return cut;
    if (cut.size() < 2)
        return std::nullopt;
    return cut;
}

} // namespace

TMarkArranger::TMarkArranger(const QFontMetricsF& fm, std::size_t seriesCount, const QRectF& limits)
    : m_fm(fm), m_kept(seriesCount), m_limits(limits)
{
}

void TMarkArranger::place(const TMarkRequest& request)
{
    const QPointF tip = request.anchor + request.direction * double(request.arrowLength);
    const QSizeF size(m_fm.horizontalAdvance(request.text) + 2 * kMarkPadding, m_fm.height() + kMarkPadding);
    const QRectF natural = markBox(size, tip, request.direction);
    if (request.crowded) {
        std::vector<QRectF>& kept = m_kept[request.series];
        const bool covers = std::any_of(kept.cbegin(), kept.cend(), [&](const QRectF& other) {
            return other.adjusted(-1, -1, 1, 1).contains(tip) || natural.intersects(other);
        });
        if (covers)
            return;
        kept.push_back(natural);
    }
    m_wanted.push_back({request, tip, natural});
}

std::vector<TChartMark> TMarkArranger::takeMarks()
{
    std::vector<std::size_t> narrowFirst(m_wanted.size());
    for (std::size_t i = 0; i < narrowFirst.size(); ++i)
        narrowFirst[i] = i;
    std::stable_sort(narrowFirst.begin(), narrowFirst.end(), [this](std::size_t a, std::size_t b) {
        return m_wanted[a].natural.width() < m_wanted[b].natural.width();
    });
    for (std::size_t i : narrowFirst)
        arrange(m_wanted[i], i);
    m_wanted.clear();
    std::stable_sort(m_placed.begin(), m_placed.end(), [](const Placed& a, const Placed& b) {
        const bool aStepped = a.offset != 0;
        const bool bStepped = b.offset != 0;
        if (aStepped != bStepped)
            return aStepped;
        if (aStepped)
            return std::abs(a.offset) > std::abs(b.offset);
        return a.order < b.order;
    });
    std::vector<TChartMark> marks;
    marks.reserve(m_placed.size());
    for (Placed& placed : m_placed)
        marks.push_back(std::move(placed.mark));
    m_placed.clear();
    return marks;
}

void TMarkArranger::arrange(const Wanted& wanted, std::size_t order)
{
    // A mark may always stand where its arrow puts it; stepping ends at the limits.
    const double top = std::min(m_limits.top(), wanted.natural.top());
    const double bottom = std::max(m_limits.bottom(), wanted.natural.bottom());
    if (!tryWhole(wanted, top, bottom, order))
        tryShortened(wanted, top, bottom, order);
}

bool TMarkArranger::clear(const QRectF& box) const
{
    return std::none_of(m_boxes.cbegin(), m_boxes.cend(),
                        [&](const QRectF& other) { return box.intersects(other); });
}

double TMarkArranger::nextOffset(const QRectF& box, double offset, bool down) const
{
    const QRectF at = box.translated(0, offset);
    double next = down ? 1e300 : -1e300;
    for (const QRectF& other : m_boxes) {
        if (other.top() >= at.bottom() || at.top() >= other.bottom())
            continue;
        // The neighbour nearest along the way is the first to be cleared.
        if (down)
            next = std::min(next, other.bottom() + kMarkGap - box.top());
        else
            next = std::max(next, other.top() - kMarkGap - box.bottom());
    }
    return next;
}

// The whole text: where its arrow puts it, kept within the sides, else stepped out to the first
// free place. Stepping on past the limits tells how much room the mark lacks.
bool TMarkArranger::tryWhole(const Wanted& wanted, double top, double bottom, std::size_t order)
{
    const QRectF& natural = wanted.natural;
    if (natural.width() > m_limits.width())
        return false;
    QRectF box = natural;
    if (box.left() < m_limits.left())
        box.moveLeft(m_limits.left());
    else if (box.right() > m_limits.right())
        box.moveRight(m_limits.right());
    const bool down = wanted.request.direction.y() > 0;
    double offset = 0;
    while (!clear(box.translated(0, offset)))
        offset = nextOffset(box, offset, down);
    const QRectF at = box.translated(0, offset);
    if (at.top() >= top && at.bottom() <= bottom) {
        add(wanted, at, wanted.request.text, offset, order);
        return true;
    }
    if (!down)
        m_overflow = std::max(m_overflow, top - at.top());
    return false;
}

// The text cut to the widest gap beside the placed marks, at its own place or at one of the
// places stepping passes on the way to the limits.
bool TMarkArranger::tryShortened(const Wanted& wanted, double top, double bottom, std::size_t order)
{
    const QRectF& natural = wanted.natural;
    const QPointF& tip = wanted.tip;
    const bool down = wanted.request.direction.y() > 0;
    struct Choice
    {
        double offset;
        double left;
        double right;
        QString text;
        double width;
    };
    std::optional<Choice> best;
    for (double offset = 0;; offset = nextOffset(natural, offset, down)) {
        const QRectF band = natural.translated(0, offset);
        if (band.top() < top || band.bottom() > bottom)
            break;
        double left = m_limits.left();
        double right = m_limits.right();
        bool blocked = false;
        bool shared = false;
        for (const QRectF& other : m_boxes) {
            if (other.top() >= band.bottom() || band.top() >= other.bottom())
                continue;
            shared = true;
            if (other.left() <= tip.x() && tip.x() <= other.right())
                blocked = true;
            else if (other.right() < tip.x())
                left = std::max(left, other.right() + kMarkGap);
            else
                right = std::min(right, other.left() - kMarkGap);
        }
        if (!blocked) {
            const std::optional<QString> text =
                shortened(m_fm, wanted.request.text, right - left - 2 * kMarkPadding - 1);
            if (text) {
                const double width = m_fm.horizontalAdvance(*text) + 2 * kMarkPadding;
                if (!best || width > best->width)
                    best = Choice{offset, left, right, *text, width};
            }
        }
        if (!shared)
            break;
    }
    if (!best)
        return false;
    QRectF box(0, natural.top() + best->offset, best->width, natural.height());
    box.moveLeft(std::clamp(tip.x() - best->width / 2, best->left, best->right - best->width));
    add(wanted, box, best->text, best->offset, order);
    return true;
}

void TMarkArranger::add(const Wanted& wanted, const QRectF& box, const QString& text, double offset,
                        std::size_t order)
{
    m_boxes.push_back(box);
    const TMarkRequest& request = wanted.request;
    m_placed.push_back({TChartMark{request.anchor, wanted.tip + QPointF(0, offset), box, text, request.text},
                        offset, order});
}

namespace {

// The words of a text in lines no wider than `width`; nothing when a word is wider or more
// than `maxLines` lines would be needed.
std::optional<QStringList> wrapped(const QFontMetricsF& fm, const QString& text, double width, int maxLines)
{
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (fm.horizontalAdvance(word) > width)
            return std::nullopt;
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
        if (lines.size() > maxLines)
            return std::nullopt;
    }
    return lines;
}

double slotCentre(double left, double slot, int k)
{
    return left + slot * (k + 0.5);
}

// Side by side, centred under their slots, as wide as two slots where the neighbours leave the
// room; a label that would run into the one before it is left out. `whole` tells whether every
// label shows whole and within the sides.
TCategoryLabels sideBySide(const QStringList& texts, double left, double slot, double top,
                           const QFontMetricsF& fm, double minX, double maxX, bool& whole)
{
    TCategoryLabels result;
    result.height = fm.height();
    whole = true;
    double lastRight = -1e9;
    for (int k = 0; k < texts.size(); ++k) {
        const QString& text = texts.at(k);
        const double x = slotCentre(left, slot, k);
        const double advance = fm.horizontalAdvance(text);
        const double width = std::min(advance, std::max(slot * 2, 60.0));
        if (x < lastRight + kLabelGap || x - width / 2 < lastRight + kLabelGap) {
            whole = whole && text.isEmpty();
            continue;
        }
        if (width < advance || x - width / 2 < minX || x + width / 2 > maxX)
            whole = false;
        result.labels.push_back({QRectF(x - width / 2, top, width, fm.height()), Qt::AlignCenter,
                                 fm.elidedText(text, Qt::ElideRight, width)});
        lastRight = x + width / 2;
    }
    return result;
}

// Each label wrapped at its blanks into its own slot, in at most `maxLines` lines.
std::optional<TCategoryLabels> wrappedInSlots(const QStringList& texts, double left, double slot, double top,
                                              const QFontMetricsF& fm, int maxLines)
{
    const double width = slot - kLabelGap;
    TCategoryLabels result;
    for (int k = 0; k < texts.size(); ++k) {
        const std::optional<QStringList> lines = wrapped(fm, texts.at(k), width, maxLines);
        if (!lines)
            return std::nullopt;
        if (lines->isEmpty())
            continue;
        const double height = fm.height() * double(lines->size());
        result.height = std::max(result.height, height);
        result.labels.push_back({QRectF(slotCentre(left, slot, k) - width / 2, top, width, height),
                                 Qt::AlignHCenter | Qt::AlignTop, lines->join(QLatin1Char('\n'))});
    }
    return result;
}

// Each label turned to read upwards, ending at the axis, cut to `maxLength` when longer.
TCategoryLabels turned(const QStringList& texts, double left, double slot, double top,
                       const QFontMetricsF& fm, double maxLength)
{
    TCategoryLabels result;
    for (int k = 0; k < texts.size(); ++k) {
        if (texts.at(k).isEmpty())
            continue;
        const QString text = fm.elidedText(texts.at(k), Qt::ElideRight, maxLength);
        const double length = std::min(maxLength, fm.horizontalAdvance(text));
        result.height = std::max(result.height, length);
        result.labels.push_back(
            {QRectF(slotCentre(left, slot, k) - fm.height() / 2, top, fm.height(), length),
             Qt::AlignRight | Qt::AlignVCenter, text, true});
    }
    return result;
}

} // namespace

TCategoryLabels arrangeCategoryLabels(const QStringList& texts, double left, double slot, double top,
                                      const QFontMetricsF& fm, double maxHeight, double minX, double maxX)
{
    bool whole = true;
    TCategoryLabels side = sideBySide(texts, left, slot, top, fm, minX, maxX, whole);
    if (whole)
        return side;
    const int linesInRoom = int(maxHeight / fm.height());
    if (std::optional<TCategoryLabels> wrap =
            wrappedInSlots(texts, left, slot, top, fm, std::min(kShortWrap, linesInRoom)))
        return std::move(*wrap);
    const bool turnable = fm.height() + kLabelGap <= slot;
    double longest = 0;
    for (const QString& text : texts)
        longest = std::max(longest, fm.horizontalAdvance(text));
    if (turnable && longest <= maxHeight)
        return turned(texts, left, slot, top, fm, maxHeight);
    if (linesInRoom > kShortWrap) {
        if (std::optional<TCategoryLabels> wrap = wrappedInSlots(texts, left, slot, top, fm, linesInRoom))
            return std::move(*wrap);
    }
    if (turnable && maxHeight >= fm.height())
        return turned(texts, left, slot, top, fm, maxHeight);
    return side;
}
