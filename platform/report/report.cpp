/*
 * Lays out reports from a band model on A4 pages, with every measure in millimetres. Report holds
 * the bands, the groups and one record source: a string list, a needData callback or a move
 * callback. Layout is one run over the records: it places band instances on pages column by column
 * and hands each finished page to a callback. generate drives a Layout to the end and collects
 * every page. ReportPager drives one lazily: it keeps a few pages in a cache and saves the
 * Layout's position per page, so any page can be laid out again from the nearest earlier position.
 */
#include "platform/report/report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace vl {

namespace {
constexpr double A4Width = 210.0;
constexpr double A4Height = 297.0;
// Absorbs rounding in millimetre comparisons, so a band that exactly fills the room left is not
// pushed to the next column.
constexpr double Tolerance = 0.001;
// A column with less room than this takes an oversized band whole instead of splitting it.
constexpr double MinimumSplitRoom = 1.0;
// A text set smaller to fit its box goes down in quarter points, so a long report measures a few
// sizes only, and never below this.
constexpr double ShrinkStep = 0.25;
constexpr double SmallestShrunkSize = 1.0;

double widestLine(const ReportFont& font, const QStringList& lines)
{
    double widest = 0.0;
    for (const QString& line : lines)
        widest = std::max(widest, reportunits::textWidthMm(font, line));
    return widest;
}

// The font at the largest size, no larger than its own, at which each line of the text fits the
// width unbroken.
ReportFont fontToFit(const ReportFont& font, const QString& text, double widthMm)
{
    const QStringList lines = reportunits::breakLines(font, text, 0, false);
    const double widest = widestLine(font, lines);
    // A text whose widest line already fits keeps its own font unchanged.
    if (widest <= widthMm + Tolerance)
        return font;
    // A size of 0 is the reports' standard size.
    const double ownSize = font.pointSize > 0 ? font.pointSize : 8.0;
    ReportFont fitted = font;
    // Widths grow with the size almost in proportion: start at the proportional size, step down.
    for (double size = std::floor(ownSize * widthMm / widest / ShrinkStep) * ShrinkStep;
         size > SmallestShrunkSize; size -= ShrinkStep) {
        fitted.pointSize = size;
        if (widestLine(fitted, lines) <= widthMm + Tolerance)
            return fitted;
    }
    fitted.pointSize = SmallestShrunkSize;
    return fitted;
}
} // namespace

ReportBand::ReportBand(BandKind kind, QString name, double height)
    : height(height), m_kind(kind), m_name(std::move(name))
{
}

ReportElement& ReportBand::add(ReportElement element)
{
    // Elements are held through unique_ptr, so the returned reference stays valid while more
    // elements are added.
    m_elements.push_back(std::make_unique<ReportElement>(std::move(element)));
    return *m_elements.back();
}

ReportElement& ReportBand::addLabel(const QString& name, const QRectF& rect, const QString& text,
                                    const ReportFont& font)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::Label;
    e.rect = rect;
    e.text = text;
    e.font = font;
    return add(std::move(e));
}

ReportElement& ReportBand::addDataText(const QString& name, const QRectF& rect, const QString& field,
                                       const ReportFont& font)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::DataText;
    e.rect = rect;
    e.field = field;
    e.font = font;
    return add(std::move(e));
}

ReportElement& ReportBand::addSystemData(const QString& name, const QRectF& rect, SystemData data,
                                         const QString& prefix, const ReportFont& font)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::SystemData;
    e.rect = rect;
    e.system = data;
    e.text = prefix;
    e.font = font;
    return add(std::move(e));
}

ReportElement& ReportBand::addShape(const QString& name, const QRectF& rect, ShapeKind shape,
                                    const QColor& fill)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::Shape;
    e.rect = rect;
    e.shape = shape;
    e.fill = fill;
    return add(std::move(e));
}

ReportElement& ReportBand::addPicture(const QString& name, const QRectF& rect, const QImage& picture)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::Picture;
    e.rect = rect;
    e.picture = picture;
    return add(std::move(e));
}

ReportElement* ReportBand::element(const QString& name) const
{
    for (const auto& e : m_elements)
        if (e->name == name)
            return e.get();
    for (const auto& child : m_children)
        if (ReportElement* e = child->element(name))
            return e;
    return nullptr;
}

ReportBand& ReportBand::addChild(const QString& name, double height)
{
    // Children are held through unique_ptr too, so references returned earlier stay valid.
    m_children.push_back(std::make_unique<ReportBand>(BandKind::Child, name, height));
    return *m_children.back();
}

Report::Report(QString title) : title(std::move(title)) {}

Report::~Report() = default;

ReportMargins Report::effectiveMargins() const
{
    const QSizeF page = pageSize();
    const ReportMargins& m = m_margins;
    const bool negative = m.top < 0 || m.left < 0 || m.bottom < 0 || m.right < 0;
    // Negative margins, or margins that leave no printable width or height, are all replaced by a
    // default-constructed ReportMargins, never adjusted one by one.
    if (negative || page.width() - m.left - m.right <= 0 || page.height() - m.top - m.bottom <= 0)
        return ReportMargins{};
    return m;
}

QSizeF Report::pageSize() const
{
    return orientation == ReportOrientation::Portrait ? QSizeF(A4Width, A4Height) : QSizeF(A4Height, A4Width);
}

double Report::printableWidth() const
{
    const ReportMargins m = effectiveMargins();
    return pageSize().width() - m.left - m.right;
}

double Report::columnWidth() const
{
    const int count = std::max(1, columns);
    // Example: 190 mm printable, 3 columns, 5 mm spacing: (190 - 10) / 3 = 60 mm. A column count
    // below 1 counts as 1, and a negative result becomes 0.
    return std::max(0.0, (printableWidth() - (count - 1) * columnSpacing) / count);
}

double Report::columnRoom() const
{
    const ReportMargins m = effectiveMargins();
    double room = pageSize().height() - m.top - m.bottom;
    // Uses the bands' design heights; a header or footer that grows when laid out is not counted
    // here.
    for (const ReportBand* band : {m_pageHeader.get(), m_pageFooter.get(), m_columnHeader.get()})
        if (band != nullptr && band->enabled)
            room -= band->height;
    return room;
}

ReportBand& Report::setPageHeader(const QString& name, double height)
{
    m_pageHeader = std::make_unique<ReportBand>(BandKind::PageHeader, name, height);
    return *m_pageHeader;
}

ReportBand& Report::setPageFooter(const QString& name, double height)
{
    m_pageFooter = std::make_unique<ReportBand>(BandKind::PageFooter, name, height);
    return *m_pageFooter;
}

ReportBand& Report::setColumnHeader(const QString& name, double height)
{
    m_columnHeader = std::make_unique<ReportBand>(BandKind::ColumnHeader, name, height);
    return *m_columnHeader;
}

ReportBand& Report::setDetail(const QString& name, double height)
{
    m_detail = std::make_unique<ReportBand>(BandKind::Detail, name, height);
    return *m_detail;
}

ReportGroup& Report::addGroup(const QString& name, std::function<QString()> key)
{
    auto group = std::make_unique<ReportGroup>();
    group->name = name;
    group->key = std::move(key);
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

ReportBand* Report::band(const QString& name) const
{
    // The lambda takes itself as an argument because a lambda cannot name itself for recursion.
    // Bands are searched in this order, depth first, and the first name match wins.
    const auto search = [&](const ReportBand* b, const auto& self) -> ReportBand* {
        if (!b)
            return nullptr;
        // The tree is walked through const pointers, but callers get a band they may change.
        if (b->name() == name)
            return const_cast<ReportBand*>(b);
        for (const auto& child : b->children())
            if (ReportBand* found = self(child.get(), self))
                return found;
        return nullptr;
    };
    for (const ReportBand* b : {m_pageHeader.get(), m_columnHeader.get(), m_detail.get(), m_pageFooter.get()})
        if (ReportBand* found = search(b, search))
            return found;
    for (const auto& g : m_groups)
        for (const ReportBand* b : {g->header.get(), g->footer.get()})
            if (ReportBand* found = search(b, search))
                return found;
    return nullptr;
}

ReportElement* Report::element(const QString& name) const
{
    for (const ReportBand* b : {m_pageHeader.get(), m_columnHeader.get(), m_detail.get(), m_pageFooter.get()})
        if (b)
            if (ReportElement* e = b->element(name))
                return e;
    for (const auto& g : m_groups)
        for (const ReportBand* b : {g->header.get(), g->footer.get()})
            if (b)
                if (ReportElement* e = b->element(name))
                    return e;
    return nullptr;
}

void Report::setRecordSource(std::function<bool(bool)> move, std::function<QString(const QString&)> fieldText)
{
    setRecordSource(std::move(move), std::move(fieldText), nullptr, nullptr);
}

void Report::setRecordSource(std::function<bool(bool)> move, std::function<QString(const QString&)> fieldText,
                             std::function<std::any()> savePosition,
                             std::function<void(const std::any&)> restorePosition)
{
    m_move = std::move(move);
    m_fieldText = std::move(fieldText);
    m_savePosition = std::move(savePosition);
    m_restorePosition = std::move(restorePosition);
    // Setting one source clears the others; nextRecord checks string list, needData and move in
    // that order.
    m_useStrings = false;
    m_needData = nullptr;
}

void Report::setStrings(const QStringList& strings)
{
    m_strings = strings;
    m_useStrings = true;
    m_move = nullptr;
    m_needData = nullptr;
    m_savePosition = nullptr;
    m_restorePosition = nullptr;
}

void Report::setNeedData(std::function<bool()> needData)
{
    setNeedData(std::move(needData), nullptr, nullptr);
}

void Report::setNeedData(std::function<bool()> needData, std::function<std::any()> savePosition,
                         std::function<void(const std::any&)> restorePosition)
{
    m_needData = std::move(needData);
    m_savePosition = std::move(savePosition);
    m_restorePosition = std::move(restorePosition);
    m_move = nullptr;
    m_useStrings = false;
}

bool Report::canLayOutByPage() const
{
    // Laying out by page needs a way back to a saved point. A string list carries its index in the
    // Position; a callback source needs both save and restore callbacks.
    return m_useStrings || ((m_needData || m_move) && m_savePosition && m_restorePosition);
}

void Report::newColumn()
{
    // Only counted here; the column moves are made just before the next band is placed, in
    // applyPendingColumns.
    ++m_pendingColumns;
}

// One generation run: places bands on pages, column by column, and hands each page on as soon
// as its footer is placed. It runs a record at a time, and where it stands can be saved and put
// back, so a long report need not be laid out whole.
class Report::Layout
{
public:
    using PageDone = std::function<void(ReportPage&& page, bool hasContent)>;

    Layout(Report& report, PageDone pageDone) : r(report), onPage(std::move(pageDone)) {}

    // Starts from the first record: runs beforePrint and opens the first page.
    void begin()
    {
        r.m_pageNumber = 0;
        r.m_pendingColumns = 0;
        r.m_currentString.clear();
        if (r.beforePrint)
            r.beforePrint(r);
        // The print time is fixed once per run, so every date or time element of the report shows
        // the same moment.
        printed = r.m_printed.isValid() ? r.m_printed : QDateTime::currentDateTime();
        margins = r.effectiveMargins();
        page = r.pageSize();
        width = r.printableWidth();
        columnWidth = r.columnWidth();
        columnCount = std::max(1, r.columns);
        pageCounter = 0;
        nextSequence = 0;
        lastKeys.clear();
        haveKeys = false;
        stringIndex = 0;
        moved = false;
        ended = false;
        lastItemCount = 0;
        startPage();
    }

    // Lays out one more record; at the end of the data finishes the last page and returns false.
    bool step()
    {
        if (ended)
            return false;
        if (nextRecord())
            return true;
        groupsAtEnd();
        finishPage();
        ended = true;
        return false;
    }

    int pageNumber() const { return current.number; }
    QDateTime printedAt() const { return printed; }
    QSizeF pageSize() const { return page; }

    // Where the layout stands between two records; the items already on the open page are not
    // kept, so a layout put back here lays out correctly only the pages that begin after it.
    struct Position
    {
        std::any data;
        qsizetype stringIndex = 0;
        int pageNumber = 0;
        int column = 0;
        double y = 0.0;
        double columnTop = 0.0;
        double limit = 0.0;
        bool columnUsed = false;
        bool hasContent = false;
        int nextSequence = 0;
        std::vector<QString> lastKeys;
        bool haveKeys = false;
        int pendingColumns = 0;
        QString currentString;
        std::size_t lastItemCount = 0;
        bool moved = false; // a record source has been to its first record
    };

    Position position() const
    {
        Position p;
        // Only a callback source has outside state to save; a string list needs only stringIndex.
        if (r.m_savePosition && !r.m_useStrings)
            p.data = r.m_savePosition();
        p.stringIndex = stringIndex;
        p.pageNumber = current.number;
        p.column = column;
        p.y = y;
        p.columnTop = columnTop;
        p.limit = limit;
        p.columnUsed = columnUsed;
        p.hasContent = currentHasContent;
        p.nextSequence = nextSequence;
        p.lastKeys = lastKeys;
        p.haveKeys = haveKeys;
        p.pendingColumns = r.m_pendingColumns;
        p.currentString = r.m_currentString;
        p.lastItemCount = lastItemCount;
        p.moved = moved;
        return p;
    }

    void setPosition(const Position& p)
    {
        if (r.m_restorePosition && !r.m_useStrings)
            r.m_restorePosition(p.data);
        stringIndex = p.stringIndex;
        // The open page restarts empty under the saved number, and pageCounter is set so that the
        // next startPage numbers on from it.
        current = ReportPage();
        current.number = pageCounter = p.pageNumber;
        r.m_pageNumber = p.pageNumber;
        column = p.column;
        y = p.y;
        columnTop = p.columnTop;
        limit = p.limit;
        columnUsed = p.columnUsed;
        currentHasContent = p.hasContent;
        nextSequence = p.nextSequence;
        lastKeys = p.lastKeys;
        haveKeys = p.haveKeys;
        r.m_pendingColumns = p.pendingColumns;
        r.m_currentString = p.currentString;
        lastItemCount = p.lastItemCount;
        moved = p.moved;
        ended = false;
    }

private:
    struct Instance
    {
        std::vector<ReportItem> items; // relative to the band's top left
        double height = 0.0;
        BandKind kind = BandKind::Detail;
        QString name;
    };

    QString textOf(const ReportElement& e) const
    {
        switch (e.kind) {
        case ElementKind::Label:
            return e.text;
        case ElementKind::DataText:
            // A data text with no field shows the current string of a string-list source.
            if (e.field.isEmpty())
                return r.m_currentString;
            return r.m_fieldText ? r.m_fieldText(e.field) : QString();
        case ElementKind::SystemData:
            switch (e.system) {
            case SystemData::PageNumber:
                // Uses the number that startPage sets before it lays out the page header, so a
                // header already shows its new page's number.
                return e.text + QString::number(r.m_pageNumber);
            case SystemData::DateTime:
                return e.text + printed.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            case SystemData::Date:
                return e.text + printed.toString(QStringLiteral("dd/MM/yyyy"));
            case SystemData::Time:
                return e.text + printed.toString(QStringLiteral("hh:mm:ss"));
            }
            break;
        case ElementKind::Shape:
        case ElementKind::Picture:
            break;
        }
        return QString();
    }

    static bool sameStyle(const ReportStyle& s, const ReportElement& e, const ReportFont& font, bool clip)
    {
        return s.font == font && s.color == e.color && s.background == e.background &&
               s.alignment == e.alignment && s.clip == clip && s.frames == e.frames &&
               s.frameColor == e.frameColor && s.frameWidth == e.frameWidth && s.shape == e.shape &&
               s.fill == e.fill && s.pen == e.pen && s.penWidth == e.penWidth &&
               s.picture.cacheKey() == e.picture.cacheKey() && s.stretch == e.stretch;
    }

    // The element's style, shared with its earlier printings while its settings stay the same; a
    // text set smaller to fit its box shares it with the printings of the same size.
    std::shared_ptr<const ReportStyle> styleFor(const ReportElement& e, const ReportFont& font)
    {
        const bool isText = e.kind == ElementKind::Label || e.kind == ElementKind::DataText ||
                            e.kind == ElementKind::SystemData;
        // Only a text in a box of fixed size clips; a box that grows or shrinks to its text never
        // does.
        const bool clip = isText && !e.autoSize && !e.autoStretch;
        std::shared_ptr<const ReportStyle>& cached =
            font == e.font ? styles[&e] : shrunkStyles[std::pair(&e, font.pointSize)];
        if (cached && sameStyle(*cached, e, font, clip))
            return cached;
        auto style = std::make_shared<ReportStyle>();
        style->font = font;
        style->color = e.color;
        style->background = e.background;
        style->alignment = e.alignment;
        style->clip = clip;
        style->frames = e.frames;
        style->frameColor = e.frameColor;
        style->frameWidth = e.frameWidth;
        style->shape = e.shape;
        style->fill = e.fill;
        style->pen = e.pen;
        style->penWidth = e.penWidth;
        style->picture = e.picture;
        style->stretch = e.stretch;
        cached = std::move(style);
        return cached;
    }

    Instance layoutBand(const ReportBand& band, double bandWidth)
    {
        Instance inst;
        inst.kind = band.kind();
        inst.name = band.name();
        inst.items.reserve(band.elements().size());
        double growth = 0.0;
        for (const auto& ptr : band.elements()) {
            const ReportElement& e = *ptr;
            if (!e.visible)
                continue;
            double x = e.rect.x();
            double w = e.rect.width();
            if (e.anchor == HorizontalAnchor::Right)
                x = bandWidth - e.rect.x() - w;
            else if (e.anchor == HorizontalAnchor::Stretch)
                w = std::max(0.0, bandWidth - e.rect.x() - e.rect.width());
            ReportItem item;
            item.name = e.name;
            item.bandName = band.name();
            item.bandKind = band.kind();
            switch (e.kind) {
            case ElementKind::Label:
            case ElementKind::DataText:
            case ElementKind::SystemData: {
                item.kind = ReportItem::Kind::Text;
                const QString text = textOf(e);
                // An auto-size text grows to fit its text instead of shrinking, and a shrunk text
                // is not word-wrapped.
                const bool shrink = e.shrinkToFit && !e.autoSize;
                const ReportFont font = shrink ? fontToFit(e.font, text, w) : e.font;
                item.style = styleFor(e, font);
                item.lineHeight = reportunits::lineHeightMm(font);
                double h = e.rect.height();
                if (e.autoSize) {
                    item.lines = reportunits::breakLines(font, text, 0, false);
                    const double natural = widestLine(font, item.lines);
                    if (e.anchor == HorizontalAnchor::Right)
                        x += w - natural;
                    w = natural;
                    h = std::max(h, item.lines.size() * item.lineHeight);
                } else {
                    item.lines = reportunits::breakLines(font, text, w, e.wordWrap && !shrink);
                    const double textHeight = item.lines.size() * item.lineHeight;
                    if (e.autoStretch) {
                        if (textHeight > h) {
                            // The band grows by the largest excess of any stretching text; the
                            // elements below it are not moved down.
                            growth = std::max(growth, textHeight - h);
                            h = textHeight;
                        }
                    } else {
                        // A fixed box keeps the whole lines that fit, and always the first.
                        const auto fit = std::max<qsizetype>(
                            1, static_cast<qsizetype>(std::floor((h + Tolerance) / item.lineHeight)));
                        if (item.lines.size() > fit)
                            item.lines = item.lines.mid(0, fit);
                    }
                }
                item.rect = QRectF(x, e.rect.y(), w, h);
                break;
            }
            case ElementKind::Shape:
                item.kind = ReportItem::Kind::Shape;
                item.rect = QRectF(x, e.rect.y(), w, e.rect.height());
                item.style = styleFor(e, e.font);
                break;
            case ElementKind::Picture:
                item.kind = ReportItem::Kind::Picture;
                item.rect = QRectF(x, e.rect.y(), w, e.rect.height());
                item.style = styleFor(e, e.font);
                break;
            }
            inst.items.push_back(std::move(item));
        }
        // Only the growth of autoStretch texts is added; a taller auto-size text does not count
        // toward the band's height.
        inst.height = band.height + growth;
        return inst;
    }

    void place(Instance& inst, double x, double y)
    {
        // Every placed instance gets a new number, including each part of a split band, so items
        // can be told apart by the instance they belong to.
        const int sequence = nextSequence++;
        for (ReportItem& item : inst.items) {
            item.rect.translate(x, y);
            item.bandSequence = sequence;
            current.items.push_back(std::move(item));
        }
        inst.items.clear();
    }

    double columnLeft(int column) const { return margins.left + column * (columnWidth + r.columnSpacing); }

    void startPage()
    {
        current = ReportPage();
        current.number = ++pageCounter;
        // Pages of one report hold about as many items each; growing one by one costs moves.
        if (lastItemCount > 0)
            current.items.reserve(lastItemCount + 16);
        currentHasContent = false;
        r.m_pageNumber = current.number;
        y = margins.top;
        if (ReportBand* header = r.m_pageHeader.get();
            header && header->enabled && (!header->beforePrint || header->beforePrint(*header))) {
            Instance inst = layoutBand(*header, width);
            const double h = inst.height;
            place(inst, margins.left, y);
            y += h;
        }
        columnTop = y;
        // Column bands stop at the footer's design height; the footer is laid out later and may
        // come out taller.
        limit = page.height() - margins.bottom -
                (r.m_pageFooter && r.m_pageFooter->enabled ? r.m_pageFooter->height : 0.0);
        column = 0;
        startColumn();
    }

    void startColumn()
    {
        y = columnTop;
        columnUsed = false;
        if (ReportBand* header = r.m_columnHeader.get();
            header && header->enabled && (!header->beforePrint || header->beforePrint(*header))) {
            Instance inst = layoutBand(*header, columnWidth);
            const double h = inst.height;
            place(inst, columnLeft(column), y);
            y += h;
        }
    }

    void finishPage()
    {
        if (ReportBand* footer = r.m_pageFooter.get();
            footer && footer->enabled && (!footer->beforePrint || footer->beforePrint(*footer))) {
            Instance inst = layoutBand(*footer, width);
            // The footer sits on the bottom margin using its laid-out height, so a footer that
            // grew reaches further up the page.
            const double top = page.height() - margins.bottom - inst.height;
            place(inst, margins.left, top);
        }
        // Remembered so that the next page can reserve about this many items.
        lastItemCount = current.items.size();
        onPage(std::move(current), currentHasContent);
        current = ReportPage();
    }

    void advanceColumn()
    {
        if (column + 1 < columnCount) {
            ++column;
            startColumn();
        } else {
            // After the last column the page ends and a new page begins at column 0.
            finishPage();
            startPage();
        }
    }

    // Cuts a band that is taller than the room of an empty column: the lines of its texts that
    // fit stay here, the rest continue at the top of the next column.
    static std::pair<Instance, Instance> split(Instance& inst, double room)
    {
        Instance first;
        Instance rest;
        first.kind = rest.kind = inst.kind;
        first.name = rest.name = inst.name;
        first.height = room;
        double restBottom = 0.0;
        for (ReportItem& item : inst.items) {
            const double top = item.rect.top();
            // Items starting at or below the cut go wholly to the second part, moved up by room,
            // so they keep their spacing from one another.
            if (top >= room - Tolerance) {
                item.rect.translate(0, -room);
                restBottom = std::max(restBottom, item.rect.bottom());
                rest.items.push_back(std::move(item));
            } else if (item.kind == ReportItem::Kind::Text && item.rect.bottom() > room + Tolerance &&
                       item.lines.size() > 1) {
                const auto fit = std::clamp<qsizetype>(
                    static_cast<qsizetype>(std::floor((room - top + Tolerance) / item.lineHeight)), 1,
                    item.lines.size());
                // The item's lines all fit and only its box was taller, so the box is cut to the
                // room and the item stays whole in the first part.
                if (fit >= item.lines.size()) {
                    item.rect.setHeight(room - top);
                    first.items.push_back(std::move(item));
                    continue;
                }
                ReportItem tail = item;
                tail.lines = item.lines.mid(fit);
                tail.rect =
                    QRectF(item.rect.left(), 0.0, item.rect.width(), tail.lines.size() * item.lineHeight);
                item.lines = item.lines.mid(0, fit);
                item.rect.setHeight(fit * item.lineHeight);
                restBottom = std::max(restBottom, tail.rect.bottom());
                first.items.push_back(std::move(item));
                rest.items.push_back(std::move(tail));
            } else {
                // Shapes, pictures, one-line texts and texts ending above the cut stay whole in
                // the first part, even where they cross the cut.
                first.items.push_back(std::move(item));
            }
        }
        // The second part is only as tall as its lowest item, not the rest of the band's design
        // height.
        rest.height = restBottom;
        return {std::move(first), std::move(rest)};
    }

    void applyPendingColumns()
    {
        while (r.m_pendingColumns > 0) {
            --r.m_pendingColumns;
            advanceColumn();
        }
    }

    void placeBand(ReportBand& band)
    {
        if (!band.enabled || (band.beforePrint && !band.beforePrint(band)))
            return;
        applyPendingColumns();
        Instance inst = layoutBand(band, columnWidth);
        for (;;) {
            // A band that does not fit moves to the next column only when this column already
            // holds something; in an empty column it is split instead.
            if (y + inst.height > limit + Tolerance && columnUsed)
                advanceColumn();
            const double room = limit - y;
            // With less than 1 mm of room the band is placed whole, even though it reaches past
            // the limit.
            if (inst.height > room + Tolerance && room >= MinimumSplitRoom) {
                auto [first, rest] = split(inst, room);
                place(first, columnLeft(column), y);
                // The first part fills the column to its limit, so y ends at limit.
                y += room;
                markUsed();
                if (rest.items.empty())
                    break;
                advanceColumn();
                inst = std::move(rest);
                continue;
            }
            const double h = inst.height;
            place(inst, columnLeft(column), y);
            y += h;
            markUsed();
            break;
        }
        // Child bands follow their parent one by one, each with its own fit check, so a child may
        // land in another column.
        for (const auto& child : band.children())
            placeBand(*child);
    }

    void markUsed()
    {
        columnUsed = true;
        currentHasContent = true;
    }

    void groupsBeforeRecord()
    {
        if (r.m_groups.empty())
            return;
        std::vector<QString> keys;
        keys.reserve(r.m_groups.size());
        for (const auto& g : r.m_groups)
            keys.push_back(g->key ? g->key() : QString());
        std::size_t changed = 0;
        if (haveKeys) {
            // Finds the first group level whose key changed; every inner level counts as changed
            // too.
            while (changed < keys.size() && keys[changed] == lastKeys[changed])
                ++changed;
            if (changed == keys.size())
                return;
            // Footers close from the innermost changed group outward, then headers open from that
            // level inward. Example: keys [A,1] then [A,2] print group 1's footer and then its
            // header; the first record prints every header and no footer.
            for (std::size_t i = keys.size(); i-- > changed;)
                if (r.m_groups[i]->footer)
                    placeBand(*r.m_groups[i]->footer);
        }
        for (std::size_t i = changed; i < keys.size(); ++i)
            if (r.m_groups[i]->header)
                placeBand(*r.m_groups[i]->header);
        lastKeys = std::move(keys);
        haveKeys = true;
    }

    void groupsAtEnd()
    {
        // With no records there were no keys, so no group footer prints.
        if (!haveKeys)
            return;
        for (std::size_t i = r.m_groups.size(); i-- > 0;)
            if (r.m_groups[i]->footer)
                placeBand(*r.m_groups[i]->footer);
    }

    void record()
    {
        groupsBeforeRecord();
        placeBand(*r.m_detail);
    }

    // Lays out the next record of the data; false when there is none.
    bool nextRecord()
    {
        // Without a detail band no record is read, and the report is only its first page with
        // header and footer.
        if (!r.m_detail)
            return false;
        if (r.m_useStrings) {
            if (stringIndex >= r.m_strings.size())
                return false;
            r.m_currentString = r.m_strings.at(stringIndex++);
        } else if (r.m_needData) {
            if (!r.m_needData())
                return false;
        } else if (r.m_move) {
            // The first call passes true to go to the first record, and later calls pass false to
            // go to the next.
            const bool more = r.m_move(!moved);
            moved = true;
            if (!more)
                return false;
        } else {
            return false;
        }
        record();
        return true;
    }

    Report& r;
    PageDone onPage;
    ReportPage current;
    bool currentHasContent = false;
    int pageCounter = 0;
    std::size_t lastItemCount = 0;
    QDateTime printed;
    ReportMargins margins;
    QSizeF page;
    double width = 0.0;
    double columnWidth = 0.0;
    int columnCount = 1;
    int column = 0;
    double y = 0.0;
    double columnTop = 0.0;
    double limit = 0.0;
    bool columnUsed = false;
    int nextSequence = 0;
    std::vector<QString> lastKeys;
    bool haveKeys = false;
    qsizetype stringIndex = 0;
    bool moved = false;
    bool ended = false;
    std::unordered_map<const ReportElement*, std::shared_ptr<const ReportStyle>> styles;
    std::map<std::pair<const ReportElement*, double>, std::shared_ptr<const ReportStyle>> shrunkStyles;
};

ReportDocument Report::generate()
{
    ReportDocument doc;
    std::vector<bool> hasContent;
    // Pages and their content flags are collected in step, so the trimming below can drop a page
    // and its flag together.
    Layout layout(*this, [&](ReportPage&& page, bool content) {
        doc.pages.push_back(std::move(page));
        hasContent.push_back(content);
    });
    layout.begin();
    doc.title = title;
    doc.orientation = orientation;
    doc.pageSize = layout.pageSize();
    doc.printed = layout.printedAt();
    while (layout.step()) {
    }
    // Column moves after the last band leave no blank page behind.
    while (doc.pages.size() > 1 && !hasContent.back()) {
        doc.pages.pop_back();
        hasContent.pop_back();
    }
    return doc;
}

// ---- laying out a page at a time ------------------------------------------------------------

namespace {
// Pages kept laid out: the one shown and its neighbours.
constexpr std::size_t CachedPages = 8;
// Positions kept to lay pages out again; past this many, every other one goes and positions are
// taken half as often, so paging through any report costs a bounded amount of memory.
constexpr std::size_t MaxPositions = 1024;
} // namespace

struct ReportPager::Impl
{
    explicit Impl(Report& r) : report(r) {}

    Report& report;
    QString title;
    QSizeF pageSize;
    // A report that cannot be laid out by page is laid out whole, once.
    std::shared_ptr<ReportDocument> whole;
    std::unique_ptr<Report::Layout> layout;
    // By page number: where the layout stood at the first record boundary on that page.
    std::map<int, Report::Layout::Position> positions;
    // Positions are kept only on pages whose number is a multiple of stride.
    int stride = 1;
    int lastPositionPage = 0;
    int lastDone = 0;        // the page the live layout finished last
    int highestDone = 0;     // the highest page ever finished
    int lastContentPage = 0; // the highest finished page that holds a band
    bool ended = false;
    int total = 0;
    bool caching = true;
    // Pages up to this one were begun before the position the layout was last put back to, so
    // they lack what came before it; they are laid out again only to reach later ones.
    int partialUpTo = 0;
    std::deque<std::shared_ptr<const ReportPage>> cache;

    void pageDone(ReportPage&& page, bool hasContent)
    {
        lastDone = page.number;
        highestDone = std::max(highestDone, page.number);
        if (hasContent)
            lastContentPage = std::max(lastContentPage, page.number);
        // Pages laid out while counting are not cached, so counting does not push out the pages
        // near the one shown. Pages up to the resumed one lack the items placed before the
        // position, so they are not cached either.
        if (!caching || page.number <= partialUpTo)
            return;
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if ((*it)->number == page.number) {
                cache.erase(it);
                break;
            }
        cache.push_back(std::make_shared<const ReportPage>(std::move(page)));
        // The oldest page put in goes first, whether or not it was used recently.
        if (cache.size() > CachedPages)
            cache.pop_front();
    }

    std::shared_ptr<const ReportPage> cached(int number) const
    {
        for (const auto& p : cache)
            if (p->number == number)
                return p;
        return nullptr;
    }

    void start()
    {
        layout->begin();
        lastDone = 0;
        lastPositionPage = 0;
        partialUpTo = 0;
    }

    void resume(const std::pair<const int, Report::Layout::Position>& at)
    {
        layout->setPosition(at.second);
        lastDone = at.first - 1;
        lastPositionPage = at.first;
        partialUpTo = at.first;
    }

    void keepPosition(int number)
    {
        if (number % stride != 0 || positions.count(number) != 0)
            return;
        positions.emplace(number, layout->position());
        if (positions.size() <= MaxPositions)
            return;
        // Example: the 1025th position doubles stride to 2, and every odd page's position is
        // dropped, which leaves about 512 of them.
        stride *= 2;
        for (auto it = positions.begin(); it != positions.end();)
            it = it->first % stride == 0 ? std::next(it) : positions.erase(it);
    }

    // One record, with a position taken at the first record boundary of each page.
    bool advance()
    {
        const int number = layout->pageNumber();
        // Taken before the first step made while this page is open; the record that opened the
        // page is already placed, so a layout put back here lacks that record's items on this
        // page.
        if (number != lastPositionPage) {
            lastPositionPage = number;
            keepPosition(number);
        }
        if (layout->step())
            return true;
        ended = true;
        // Only pages holding a band count, at least one, as in generate, so blank trailing pages
        // are never shown.
        total = std::max(1, lastContentPage);
        return false;
    }

    // Puts the layout where it can lay out the page of this number next: at the last position
    // taken on an earlier page, else at the start.
    void rewindBefore(int number)
    {
        // Example: positions on pages {1, 2, 4} and page 3 wanted: lower_bound gives 4, and its
        // predecessor 2 is resumed.
        auto it = positions.lower_bound(number);
        if (it == positions.begin()) {
            start();
            return;
        }
        resume(*std::prev(it));
    }

    std::shared_ptr<const ReportPage> page(int number)
    {
        if (number < 1 || (ended && number > total))
            return nullptr;
        if (auto p = cached(number))
            return p;
        // The page was passed but is no longer cached, so the layout goes back and lays it out
        // again.
        if (number <= lastDone)
            rewindBefore(number);
        while (lastDone < number && advance()) {
        }
        // A page without bands is real only when a later page has some.
        while (!ended && lastContentPage < number && advance()) {
        }
        if (ended && number > total)
            return nullptr;
        return cached(number);
    }
};

ReportPager::ReportPager(Report& report) : d(std::make_unique<Impl>(report))
{
    if (!report.canLayOutByPage()) {
        d->whole = std::make_shared<ReportDocument>(report.generate());
        d->title = d->whole->title;
        d->pageSize = d->whole->pageSize;
        d->ended = true;
        d->total = d->whole->pageCount();
        return;
    }
    d->layout =
        std::make_unique<Report::Layout>(report, [impl = d.get()](ReportPage&& page, bool hasContent) {
            impl->pageDone(std::move(page), hasContent);
        });
    d->start();
    d->title = report.title;
    d->pageSize = d->layout->pageSize();
}

ReportPager::~ReportPager() = default;

QString ReportPager::title() const
{
    return d->title;
}

QSizeF ReportPager::pageSize() const
{
    return d->pageSize;
}

std::shared_ptr<const ReportPage> ReportPager::page(int index)
{
    if (d->whole) {
        if (index < 0 || index >= d->whole->pageCount())
            return nullptr;
        // The aliasing constructor makes the page pointer share ownership of the whole document,
        // which stays alive while any page is held.
        return std::shared_ptr<const ReportPage>(d->whole, &d->whole->pages[static_cast<std::size_t>(index)]);
    }
    // Indices start at 0 and page numbers at 1.
    return d->page(index + 1);
}

int ReportPager::knownPageCount() const
{
    // Before the end, highestDone is the number of pages counted so far.
    return d->ended ? d->total : d->highestDone;
}

bool ReportPager::complete() const
{
    return d->ended;
}

bool ReportPager::layOutMore(int milliseconds)
{
    if (d->ended)
        return true;
    // Counting goes on from the furthest point reached, not from where the last page shown was.
    if (!d->positions.empty() && d->positions.rbegin()->first > d->lastDone + 1)
        d->resume(*d->positions.rbegin());
    d->caching = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int n = 0;
    // The clock is read every 16 records only, so a call can run up to 15 records past its time.
    while (d->advance())
        if (++n % 16 == 0 && std::chrono::steady_clock::now() >= until)
            break;
    d->caching = true;
    return d->ended;
}

int ReportPager::keptPositions() const
{
    return static_cast<int>(d->positions.size());
}

int ReportPager::cachedPages() const
{
    return static_cast<int>(d->cache.size());
}

} // namespace vl
