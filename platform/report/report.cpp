#include "platform/report/report.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vl {

namespace {
constexpr double A4Width = 210.0;
constexpr double A4Height = 297.0;
constexpr double Tolerance = 0.001;
// A column with less room than this takes an oversized band whole instead of splitting it.
constexpr double MinimumSplitRoom = 1.0;
} // namespace

ReportBand::ReportBand(BandKind kind, QString name, double height) : height(height), m_kind(kind), m_name(std::move(name)) {}

ReportElement& ReportBand::add(ReportElement element)
{
    m_elements.push_back(std::make_unique<ReportElement>(std::move(element)));
    return *m_elements.back();
}

ReportElement& ReportBand::addLabel(const QString& name, const QRectF& rect, const QString& text, const ReportFont& font)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::Label;
    e.rect = rect;
    e.text = text;
    e.font = font;
    return add(std::move(e));
}

ReportElement& ReportBand::addDataText(const QString& name, const QRectF& rect, const QString& field, const ReportFont& font)
{
    ReportElement e;
    e.name = name;
    e.kind = ElementKind::DataText;
    e.rect = rect;
    e.field = field;
    e.font = font;
    return add(std::move(e));
}

ReportElement& ReportBand::addSystemData(const QString& name, const QRectF& rect, SystemData data, const QString& prefix,
                                         const ReportFont& font)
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

ReportElement& ReportBand::addShape(const QString& name, const QRectF& rect, ShapeKind shape, const QColor& fill)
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
    return std::max(0.0, (printableWidth() - (count - 1) * columnSpacing) / count);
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
    const auto search = [&](const ReportBand* b, const auto& self) -> ReportBand* {
        if (!b)
            return nullptr;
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
    m_move = std::move(move);
    m_fieldText = std::move(fieldText);
    m_useStrings = false;
    m_needData = nullptr;
}

void Report::setStrings(const QStringList& strings)
{
    m_strings = strings;
    m_useStrings = true;
    m_move = nullptr;
    m_needData = nullptr;
}

void Report::setNeedData(std::function<bool()> needData)
{
    m_needData = std::move(needData);
    m_move = nullptr;
    m_useStrings = false;
}

void Report::newColumn()
{
    ++m_pendingColumns;
}

// One generation run: places bands on pages, column by column.
class Report::Layout
{
public:
    explicit Layout(Report& report) : r(report) {}

    ReportDocument run()
    {
        r.m_pageNumber = 0;
        r.m_pendingColumns = 0;
        r.m_currentString.clear();
        if (r.beforePrint)
            r.beforePrint(r);
        printed = r.m_printed.isValid() ? r.m_printed : QDateTime::currentDateTime();
        margins = r.effectiveMargins();
        page = r.pageSize();
        width = r.printableWidth();
        columnWidth = r.columnWidth();
        columnCount = std::max(1, r.columns);
        doc.title = r.title;
        doc.orientation = r.orientation;
        doc.pageSize = page;
        doc.printed = printed;

        startPage();
        runData();
        finishPage();
        // Column moves after the last band leave no blank page behind.
        while (doc.pages.size() > 1 && !hasContent.back()) {
            doc.pages.pop_back();
            hasContent.pop_back();
        }
        return std::move(doc);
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
            if (e.field.isEmpty())
                return r.m_currentString;
            return r.m_fieldText ? r.m_fieldText(e.field) : QString();
        case ElementKind::SystemData:
            switch (e.system) {
            case SystemData::PageNumber:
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

    static bool sameStyle(const ReportStyle& s, const ReportElement& e, bool clip)
    {
        return s.font == e.font && s.color == e.color && s.background == e.background && s.alignment == e.alignment
               && s.clip == clip && s.frames == e.frames && s.frameColor == e.frameColor && s.frameWidth == e.frameWidth
               && s.shape == e.shape && s.fill == e.fill && s.pen == e.pen && s.penWidth == e.penWidth
               && s.picture.cacheKey() == e.picture.cacheKey() && s.stretch == e.stretch;
    }

    // The element's style, shared with its earlier printings while its settings stay the same.
    std::shared_ptr<const ReportStyle> styleFor(const ReportElement& e)
    {
        const bool isText = e.kind == ElementKind::Label || e.kind == ElementKind::DataText || e.kind == ElementKind::SystemData;
        const bool clip = isText && !e.autoSize && !e.autoStretch;
        std::shared_ptr<const ReportStyle>& cached = styles[&e];
        if (cached && sameStyle(*cached, e, clip))
            return cached;
        auto style = std::make_shared<ReportStyle>();
        style->font = e.font;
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
                item.style = styleFor(e);
                item.lineHeight = reportunits::lineHeightMm(e.font);
                const QString text = textOf(e);
                double h = e.rect.height();
                if (e.autoSize) {
                    item.lines = reportunits::breakLines(e.font, text, 0, false);
                    double natural = 0.0;
                    for (const QString& line : std::as_const(item.lines))
                        natural = std::max(natural, reportunits::textWidthMm(e.font, line));
                    if (e.anchor == HorizontalAnchor::Right)
                        x += w - natural;
                    w = natural;
                    h = std::max(h, item.lines.size() * item.lineHeight);
                } else {
                    item.lines = reportunits::breakLines(e.font, text, w, e.wordWrap);
                    const double textHeight = item.lines.size() * item.lineHeight;
                    if (e.autoStretch) {
                        if (textHeight > h) {
                            growth = std::max(growth, textHeight - h);
                            h = textHeight;
                        }
                    } else {
                        // A fixed box keeps the whole lines that fit, and always the first.
                        const auto fit = std::max<qsizetype>(1, static_cast<qsizetype>(std::floor((h + Tolerance) / item.lineHeight)));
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
                item.style = styleFor(e);
                break;
            case ElementKind::Picture:
                item.kind = ReportItem::Kind::Picture;
                item.rect = QRectF(x, e.rect.y(), w, e.rect.height());
                item.style = styleFor(e);
                break;
            }
            inst.items.push_back(std::move(item));
        }
        inst.height = band.height + growth;
        return inst;
    }

    void place(Instance& inst, double x, double y)
    {
        const int sequence = nextSequence++;
        ReportPage& p = doc.pages.back();
        for (ReportItem& item : inst.items) {
            item.rect.translate(x, y);
            item.bandSequence = sequence;
            p.items.push_back(std::move(item));
        }
        inst.items.clear();
    }

    double columnLeft(int column) const { return margins.left + column * (columnWidth + r.columnSpacing); }

    void startPage()
    {
        ReportPage p;
        p.number = static_cast<int>(doc.pages.size()) + 1;
        // Pages of one report hold about as many items each; growing one by one costs moves.
        if (!doc.pages.empty())
            p.items.reserve(doc.pages.back().items.size() + 16);
        doc.pages.push_back(std::move(p));
        hasContent.push_back(false);
        r.m_pageNumber = doc.pages.back().number;
        y = margins.top;
        if (ReportBand* header = r.m_pageHeader.get(); header && header->enabled && (!header->beforePrint || header->beforePrint(*header))) {
            Instance inst = layoutBand(*header, width);
            const double h = inst.height;
            place(inst, margins.left, y);
            y += h;
        }
        columnTop = y;
        limit = page.height() - margins.bottom - (r.m_pageFooter && r.m_pageFooter->enabled ? r.m_pageFooter->height : 0.0);
        column = 0;
        startColumn();
    }

    void startColumn()
    {
        y = columnTop;
        columnUsed = false;
        if (ReportBand* header = r.m_columnHeader.get(); header && header->enabled && (!header->beforePrint || header->beforePrint(*header))) {
            Instance inst = layoutBand(*header, columnWidth);
            const double h = inst.height;
            place(inst, columnLeft(column), y);
            y += h;
        }
    }

    void finishPage()
    {
        if (ReportBand* footer = r.m_pageFooter.get(); footer && footer->enabled && (!footer->beforePrint || footer->beforePrint(*footer))) {
            Instance inst = layoutBand(*footer, width);
            const double top = page.height() - margins.bottom - inst.height;
            place(inst, margins.left, top);
        }
    }

    void advanceColumn()
    {
        if (column + 1 < columnCount) {
            ++column;
            startColumn();
        } else {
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
            if (top >= room - Tolerance) {
                item.rect.translate(0, -room);
                restBottom = std::max(restBottom, item.rect.bottom());
                rest.items.push_back(std::move(item));
            } else if (item.kind == ReportItem::Kind::Text && item.rect.bottom() > room + Tolerance && item.lines.size() > 1) {
                const auto fit = std::clamp<qsizetype>(static_cast<qsizetype>(std::floor((room - top + Tolerance) / item.lineHeight)),
                                                       1, item.lines.size());
                if (fit >= item.lines.size()) {
                    item.rect.setHeight(room - top);
                    first.items.push_back(std::move(item));
                    continue;
                }
                ReportItem tail = item;
                tail.lines = item.lines.mid(fit);
                tail.rect = QRectF(item.rect.left(), 0.0, item.rect.width(), tail.lines.size() * item.lineHeight);
                item.lines = item.lines.mid(0, fit);
                item.rect.setHeight(fit * item.lineHeight);
                restBottom = std::max(restBottom, tail.rect.bottom());
                first.items.push_back(std::move(item));
                rest.items.push_back(std::move(tail));
            } else {
                first.items.push_back(std::move(item));
            }
        }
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
            if (y + inst.height > limit + Tolerance && columnUsed)
                advanceColumn();
            const double room = limit - y;
            if (inst.height > room + Tolerance && room >= MinimumSplitRoom) {
                auto [first, rest] = split(inst, room);
                place(first, columnLeft(column), y);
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
        for (const auto& child : band.children())
            placeBand(*child);
    }

    void markUsed()
    {
        columnUsed = true;
        hasContent.back() = true;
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
            while (changed < keys.size() && keys[changed] == lastKeys[changed])
                ++changed;
            if (changed == keys.size())
                return;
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

    void runData()
    {
        if (!r.m_detail)
            return;
        if (r.m_useStrings) {
            for (const QString& s : std::as_const(r.m_strings)) {
                r.m_currentString = s;
                record();
            }
        } else if (r.m_needData) {
            while (r.m_needData())
                record();
        } else if (r.m_move) {
            for (bool more = r.m_move(true); more; more = r.m_move(false))
                record();
        }
        groupsAtEnd();
    }

    Report& r;
    ReportDocument doc;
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
    std::vector<bool> hasContent;
    int nextSequence = 0;
    std::vector<QString> lastKeys;
    bool haveKeys = false;
    std::unordered_map<const ReportElement*, std::shared_ptr<const ReportStyle>> styles;
};

ReportDocument Report::generate()
{
    Layout layout(*this);
    return layout.run();
}

} // namespace vl
