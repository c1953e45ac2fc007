/*
 * Measures and breaks text for the report layout, paints laid-out pages onto a QPainter, and
 * exports them as plain text, CSV, HTML or PDF. Text measuring goes through a per-font cache of
 * Measure objects, reached through lineHeightMm, textWidthMm and breakLines. Each export is a
 * template over a page visitor and a sink. The visitor walks either a whole ReportDocument or a
 * ReportPages that lays pages out as they are asked for. The sink either gathers a string or
 * streams into a file. Item rectangles are in millimetres, layout metrics in dots, and
 * paintReportPage scales the painter from dots to the device's pixels.
 */
#include "platform/report/reportdocument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

namespace vl {

// Returns every item with this name, in page order, or an empty vector when none has it; the
// pointers point into items, so they hold only while that vector is not changed.
std::vector<const ReportItem*> ReportPage::itemsNamed(const QString& name) const
{
    std::vector<const ReportItem*> found;
    for (const ReportItem& item : items)
        if (item.name == name)
            found.push_back(&item);
    return found;
}

// Returns the first item with this name in page order, or nullptr when there is none.
const ReportItem* ReportPage::firstItem(const QString& name) const
{
    for (const ReportItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// Only text items count; shapes and pictures are skipped, and the texts keep page order.
QStringList ReportPage::texts() const
{
    QStringList result;
    for (const ReportItem& item : items)
        if (item.kind == ReportItem::Kind::Text)
            result.append(item.text());
    return result;
}

namespace reportunits {

// Sizes the font in pixels at DotsPerInch rather than in points, so that its metrics come out in
// layout dots and divide by DotsPerMm into millimetres.
QFont qfont(const ReportFont& font)
{
    QFont f(font.family);
    // A size of 0 (the options allow it) takes the reports' standard size instead of vanishing.
    constexpr double kStandardPointSize = 8.0;
    const double pointSize = font.pointSize > 0 ? font.pointSize : kStandardPointSize;
    // The max keeps a tiny size from rounding down to a pixel size of zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * DotsPerInch / 72.0))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Without hinting the widths scale evenly, so lines broken here fit on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Measure::width relies on this: with kerning on, the sum of single-character advances would
    // differ from the shaped width.
    f.setKerning(false);
    return f;
}

namespace {
// Measuring is the hot path of a long report: fonts and their metrics are made once per font.
struct Measure
{
    // lineHeight is the font's line spacing converted from dots to millimetres; a -1 in latin
    // marks an advance not yet measured.
    explicit Measure(const ReportFont& f)
        : font(qfont(f)), metrics(font), lineHeight(metrics.lineSpacing() / DotsPerMm)
    {
        latin.fill(-1.0);
    }

    // Width in dots. Latin-1 text is summed from cached advances (kerning is off, so the sum is
    // the shaped width) and spares a text shaping per item; anything else is shaped.
    double width(const QString& text)
    {
        double sum = 0.0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // The 256-entry table covers U+0020 to U+00FF; a control character or anything above
            // drops the partial sum and shapes the whole text at once.
            if (u >= latin.size() || u < 0x20)
                return metrics.horizontalAdvance(text);
            // A reference into the table, so the first measurement of a character is stored for
            // every later call.
            double& advance = latin[u];
            if (advance < 0)
                advance = metrics.horizontalAdvance(c);
            sum += advance;
        }
        return sum;
    }

    // The same test as width, so that wrapLatin can index latin without a bounds check; an empty
    // text counts as Latin.
    bool isLatin(const QString& text) const
    {
        for (const QChar c : text)
            if (c.unicode() >= latin.size() || c.unicode() < 0x20)
                return false;
        return true;
    }

    // Greedy breaking of Latin-1 text at blanks, inside a word only when it alone is too wide;
    // blanks at a break hang off the line's end.
    void wrapLatin(const QString& para, double widthDots, QStringList& lines)
    {
        const qsizetype n = para.size();
        qsizetype pos = 0;
        // Each pass makes one line starting at pos: breakAt keeps the last blank seen, used the
        // width so far. Example at 100 dots wide with every character 30 dots: "ab cd" reaches 90
        // after the blank, 'c' would make 120, so the line ends at that blank as "ab" and the next
        // starts at "cd".
        while (pos < n) {
            const qsizetype start = pos;
            qsizetype breakAt = -1;
            double used = 0.0;
            qsizetype i = start;
            qsizetype end = n;
            qsizetype next = n;
            for (; i < n; ++i) {
                const QChar c = para.at(i);
                const bool blank = c == QLatin1Char(' ');
                if (blank)
                    breakAt = i;
                double& advance = latin[c.unicode()];
                if (advance < 0)
                    advance = metrics.horizontalAdvance(c);
                // A blank is never the character that overflows: it is added even past the width,
                // so blanks hang off the line's end.
                if (!blank && used + advance > widthDots) {
                    if (breakAt > start) {
                        end = breakAt;
                        next = breakAt;
                    } else {
                        // When no blank follows the line's start, the word is cut at i, but after
                        // at least one character, so a character wider than the box still moves
                        // pos forward and the loop ends.
                        end = std::max(i, start + 1);
                        next = end;
                    }
                    break;
                }
                used += advance;
            }
            QString line = para.mid(start, end - start);
            // A paragraph of blanks alone comes out as one empty line.
            while (!line.isEmpty() && line.back() == QLatin1Char(' '))
                line.chop(1);
            lines.append(line);
            pos = next;
            // Blanks after a break are skipped so no later line starts with one; leading blanks of
            // the paragraph stay on its first line.
            while (pos < n && para.at(pos) == QLatin1Char(' '))
                ++pos;
        }
    }

    QFont font;
    QFontMetricsF metrics;
    double lineHeight;
    // Advances in dots, indexed by UTF-16 code unit.
    std::array<double, 256> latin;
};

// Reports are laid out on the window thread only, so the cache needs no lock.
Measure& measure(const ReportFont& font)
{
    using Key = std::tuple<QString, double, bool, bool, bool>;
    // Entries are only ever added, never removed, so a returned Measure stays valid for the rest
    // of the program.
    static std::map<Key, std::unique_ptr<Measure>> cache;
    static ReportFont lastFont;
    static Measure* lastMeasure = nullptr;
    // The one-entry memo spares building the key and searching the map while calls keep asking for
    // one font.
    if (lastMeasure && lastFont == font)
        return *lastMeasure;
    Key key{font.family, font.pointSize, font.bold, font.italic, font.underline};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(std::move(key), std::make_unique<Measure>(font)).first;
    lastFont = font;
    lastMeasure = it->second.get();
    return *lastMeasure;
}
} // namespace

double lineHeightMm(const ReportFont& font)
{
    return measure(font).lineHeight;
}

double textWidthMm(const ReportFont& font, const QString& text)
{
    return measure(font).width(text) / DotsPerMm;
}

namespace {
// Splits at CR and LF. A CR LF or LF CR pair ends one line, but CR CR or LF LF end two. Example:
// "a\r\n\nb" gives "a", "" and "b". A text ending in a line end gives a trailing empty paragraph,
// and a text without any is returned as it stands.
QStringList paragraphs(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return {text};
    QStringList result;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result.append(current);
            current.clear();
            // A CR LF or LF CR pair is one line end.
            if (i + 1 < text.size()) {
                const QChar d = text.at(i + 1);
                if ((d == QLatin1Char('\r') || d == QLatin1Char('\n')) && d != c)
                    ++i;
            }
        } else {
            current.append(c);
        }
    }
    result.append(current);
    return result;
}
} // namespace

// Without wrap, each paragraph is one line however wide. With wrap, an empty paragraph stays an
// empty line. A Latin-1 paragraph goes through the cached greedy breaker, and anything else goes
// through QTextLayout, breaking at word boundaries or, failing that, anywhere.
QStringList breakLines(const ReportFont& font, const QString& text, double widthMm, bool wrap)
{
    const QStringList paras = paragraphs(text);
    if (!wrap)
        return paras;
    Measure& m = measure(font);
    // The floor of one dot keeps a zero or negative width from stalling the breaking; every
    // character then gets a line of its own.
    const double widthDots = std::max(1.0, widthMm * DotsPerMm);
    // A single paragraph that already fits is returned without any breaking.
    if (paras.size() == 1 && m.width(paras.front()) <= widthDots)
        return paras;
    const QFont& f = m.font;
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& para : paras) {
        if (para.isEmpty()) {
            lines.append(QString());
            continue;
        }
        if (m.isLatin(para)) {
            m.wrapLatin(para, widthDots, lines);
            continue;
        }
        QTextLayout layout(para, f);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Every line takes the full width; textStart and textLength tell which part of the
            // paragraph landed on it, and trailing whitespace is trimmed off like the Latin path's
            // blanks.
            line.setLineWidth(widthDots);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace reportunits

using reportunits::DotsPerMm;

namespace {

// Converts a rectangle from millimetres to layout dots.
QRectF dots(const QRectF& mm)
{
    return {mm.x() * DotsPerMm, mm.y() * DotsPerMm, mm.width() * DotsPerMm, mm.height() * DotsPerMm};
}

// The background is filled before save, and the frame is drawn after restore, so neither is
// clipped.
void paintText(QPainter& p, const ReportItem& item)
{
    const QRectF box = dots(item.rect);
    if (item.style->background.isValid())
        p.fillRect(box, item.style->background);
    p.save();
    if (item.style->clip) {
        // A fixed box cuts across; downwards it already holds only the lines that fit, and a
        // first line taller than the box is shown whole rather than cut through its letters.
        QRectF area = box;
        // Example: a box 4 mm tall holding one line of 5 mm gets a clip area 5 mm tall, so that
        // line is not cut through its letters.
        area.setHeight(std::max(box.height(), item.lines.size() * item.lineHeight * DotsPerMm));
        p.setClipRect(area, Qt::IntersectClip);
    }
    p.setFont(reportunits::qfont(item.style->font));
    p.setPen(item.style->color);
    const double lineDots = item.lineHeight * DotsPerMm;
    for (int i = 0; i < item.lines.size(); ++i) {
        // Each line sits in its own box one line height tall, always at its top; only the
        // horizontal part of the alignment is used.
        const QRectF lineBox(box.x(), box.y() + i * lineDots, box.width(), lineDots);
        const Qt::Alignment horizontal = item.style->alignment & Qt::AlignHorizontal_Mask;
        p.drawText(lineBox, int(horizontal | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine),
                   item.lines.at(i));
    }
    p.restore();
    if (item.style->frames != FrameNone) {
        p.save();
        QPen pen(item.style->frameColor);
        pen.setWidthF(item.style->frameWidth * DotsPerMm);
        p.setPen(pen);
        // Each flagged edge is drawn on its own, so any mix of the four sides is possible.
        if (item.style->frames & FrameTop)
            p.drawLine(box.topLeft(), box.topRight());
        if (item.style->frames & FrameBottom)
            p.drawLine(box.bottomLeft(), box.bottomRight());
        if (item.style->frames & FrameLeft)
            p.drawLine(box.topLeft(), box.bottomLeft());
        if (item.style->frames & FrameRight)
            p.drawLine(box.topRight(), box.bottomRight());
        p.restore();
    }
}

// A pen width of zero or less leaves rectangles and ellipses without an outline.
void paintShape(QPainter& p, const ReportItem& item)
{
    const QRectF box = dots(item.rect);
    p.save();
    QPen pen(item.style->pen);
    pen.setWidthF(item.style->penWidth * DotsPerMm);
    p.setPen(item.style->penWidth > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(item.style->fill.isValid() ? QBrush(item.style->fill) : QBrush(Qt::NoBrush));
    switch (item.style->shape) {
    case ShapeKind::Rectangle:
        p.drawRect(box);
        break;
    case ShapeKind::Ellipse:
        p.drawEllipse(box);
        break;
    case ShapeKind::HorizontalLine: {
        // A line with no pen width is drawn as thick as its box is tall (and, for a vertical line,
        // as its box is wide), so it fills the box.
        if (item.style->penWidth <= 0)
            p.setPen(QPen(item.style->pen, box.height()));
        const double y = box.center().y();
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        break;
    }
    case ShapeKind::VerticalLine: {
        if (item.style->penWidth <= 0)
            p.setPen(QPen(item.style->pen, box.width()));
        const double x = box.center().x();
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        break;
    }
    }
    p.restore();
}

// A null picture draws nothing. A stretched one fills the box. Otherwise, for example, an image
// 200 by 100 in a box 50 by 50 is drawn 50 by 25 at the box's top left.
void paintPicture(QPainter& p, const ReportItem& item)
{
    if (item.style->picture.isNull())
        return;
    QRectF box = dots(item.rect);
    if (!item.style->stretch) {
        // Unstretched pictures keep their proportions inside the box, at its top left.
        QSizeF size = item.style->picture.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        box.setSize(size);
    }
    p.drawImage(box, item.style->picture);
}

// Every cell is quoted and inner quotes are doubled: a"b becomes "a""b". Line breaks inside a text
// stay within the quotes.
QString csvCell(const QString& text)
{
    QString cell = text;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString htmlEscape(const QString& text)
{
    return text.toHtmlEscaped(); // & < > and " : what a quoted attribute and a text node need
}

QString cssColor(const QColor& color)
{
    // Gives #rrggbb; alpha is dropped.
    return color.name(QColor::HexRgb);
}

QString mm(double value)
{
    // Two decimals and the unit: 12.5 gives "12.50mm".
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// The text items of each printed band, grouped by band, in printing order.
std::vector<std::vector<const ReportItem*>> bandsOf(const ReportPage& page)
{
    // A new group starts whenever bandSequence differs from the previous text item's, so each
    // group holds at least one item. Shapes and pictures are skipped without splitting a group. A
    // page without text gives no groups.
    std::vector<std::vector<const ReportItem*>> bands;
    int current = -1;
    for (const ReportItem& item : page.items) {
        if (item.kind != ReportItem::Kind::Text)
            continue;
        if (bands.empty() || item.bandSequence != current) {
            bands.emplace_back();
            current = item.bandSequence;
        }
        bands.back().push_back(&item);
    }
    return bands;
}

// Rows of one band: items whose tops lie within a millimetre share a row, ordered left to right.
std::vector<std::vector<const ReportItem*>> rowsOf(std::vector<const ReportItem*> items)
{
    // The stable sort keeps page order among items with equal tops.
    std::stable_sort(items.begin(), items.end(),
                     [](const ReportItem* a, const ReportItem* b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const ReportItem*>> rows;
    double rowTop = 0;
    for (const ReportItem* item : items) {
        // A row is measured from its first item's top, not the previous item's. Example: tops
        // 10.0, 10.8 and 11.5 give one row of the first two, because 11.5 lies 1.5 mm below 10.0.
        if (rows.empty() || item->rect.top() - rowTop > 1.0) {
            rows.emplace_back();
            rowTop = item->rect.top();
        }
        rows.back().push_back(item);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const ReportItem* a, const ReportItem* b) {
            return a->rect.left() < b->rect.left();
        });
    return rows;
}

} // namespace

// Items are painted in page order, so later items cover earlier ones; save and restore leave the
// caller's painter as it was.
void paintReportPage(QPainter& painter, const ReportPage& page, double pxPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double scale = pxPerMm / DotsPerMm;
    painter.scale(scale, scale);
    for (const ReportItem& item : page.items) {
        switch (item.kind) {
        case ReportItem::Kind::Text:
            paintText(painter, item);
            break;
        case ReportItem::Kind::Shape:
            paintShape(painter, item);
            break;
        case ReportItem::Kind::Picture:
            paintPicture(painter, item);
            break;
        }
    }
    painter.restore();
}

namespace {

// Calls visit(page) for every page of a document, in order.
auto eachPageOf(const ReportDocument& document)
{
    return [&document](const auto& visit) {
        for (const ReportPage& page : document.pages)
            visit(page);
    };
}

// The same for pages laid out as they are asked for: one page is held at a time.
auto eachPageOf(ReportPages& pages)
{
    // Stops at the first index for which page returns null. Each page's pointer is dropped after
    // its visit, so this loop holds at most one page.
    return [&pages](const auto& visit) {
        for (int i = 0;; ++i) {
            const std::shared_ptr<const ReportPage> page = pages.page(i);
            if (!page)
                break;
            visit(*page);
        }
    };
}

// The exports hand their text on piece by piece to a sink, a callable taking a QString: a string
// that gathers it, or a file that writes it as it comes, so an export of a long report keeps no
// more than a page of it.

template <typename EachPage, typename Sink> void textOf(const EachPage& eachPage, Sink& sink)
{
    // A character grid of 2.54 mm (ten characters an inch) keeps the columns of the page.
    constexpr double CharMm = 2.54;
    // Every line ends in a line break, a blank line parts two pages, and an export without a line
    // is one line break.
    bool anyLine = false;
    // first puts the blank line between pages rather than before the first one.
    bool first = true;
    QString line;
    eachPage([&](const ReportPage& page) {
        if (!first) {
            sink(QStringLiteral("\n"));
            anyLine = true;
        }
        first = false;
        for (const auto& band : bandsOf(page)) {
            for (const auto& row : rowsOf(band)) {
                // A row runs as many text lines as its tallest item; line l takes each item's l-th
                // line, if it has one.
                qsizetype lineCount = 0;
                for (const ReportItem* item : row)
                    lineCount = std::max(lineCount, item->lines.size());
                for (qsizetype l = 0; l < lineCount; ++l) {
                    line.clear();
                    for (const ReportItem* item : row) {
                        if (l >= item->lines.size())
                            continue;
                        const QString& piece = item->lines.at(l);
                        if (piece.isEmpty())
                            continue;
                        // Example: an item with its left edge at 25.4 mm starts in column 10. A
                        // right-aligned piece of 5 characters ending at 50.8 mm ends at column 20,
                        // so it starts at column 15.
                        qsizetype column = static_cast<qsizetype>(std::lround(item->rect.left() / CharMm));
                        if (item->style->alignment & Qt::AlignRight)
                            column = std::max<qsizetype>(
                                0, static_cast<qsizetype>(std::lround(item->rect.right() / CharMm)) -
                                       piece.size());
                        // A piece that would overlap the line so far is pushed to one blank after
                        // it, so no text is overwritten.
                        if (!line.isEmpty())
                            column = std::max(column, line.size() + 1);
                        line += QString(std::max<qsizetype>(0, column - line.size()), QLatin1Char(' '));
                        line += piece;
                    }
                    // A row line whose pieces are all empty still comes out as a bare line break.
                    while (!line.isEmpty() && line.back() == QLatin1Char(' '))
                        line.chop(1);
                    line += QLatin1Char('\n');
                    sink(line);
                    anyLine = true;
                }
            }
        }
    });
    // Gives the single line break when no page produced a line.
    if (!anyLine)
        sink(QStringLiteral("\n"));
}

template <typename EachPage, typename Sink> void csvOf(const EachPage& eachPage, Sink& sink)
{
    eachPage([&](const ReportPage& page) {
        for (const auto& band : bandsOf(page)) {
            // Each band becomes one CSV record, its cells in row order and left to right within a
            // row. Page headers, page footers and column headers are skipped, so they do not
            // repeat on every page.
            const BandKind kind = band.front()->bandKind;
            if (kind == BandKind::PageHeader || kind == BandKind::PageFooter ||
                kind == BandKind::ColumnHeader)
                continue;
            QStringList cells;
            for (const auto& row : rowsOf(band))
                for (const ReportItem* item : row)
                    cells.append(csvCell(item->text()));
            sink(cells.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
        }
    });
}

// One text of a page as a positioned box of the HTML export.
QString htmlText(const ReportItem& item, const QString& box)
{
    // The font's point size is written as it stands, and the line height in millimetres, so lines
    // stand as far apart as on the page.
    QString style = box + QStringLiteral("font-family: '") + htmlEscape(item.style->font.family) +
                    QStringLiteral("'; font-size: ") + QString::number(item.style->font.pointSize) +
                    QStringLiteral("pt; line-height: ") + mm(item.lineHeight) + QStringLiteral("; color: ") +
                    cssColor(item.style->color) + QStringLiteral("; ");
    if (item.style->font.bold)
        style += QStringLiteral("font-weight: bold; ");
    if (item.style->font.italic)
        style += QStringLiteral("font-style: italic; ");
    if (item.style->font.underline)
        style += QStringLiteral("text-decoration: underline; ");
    if (item.style->background.isValid())
        style += QStringLiteral("background: ") + cssColor(item.style->background) + QStringLiteral("; ");
    if (item.style->alignment & Qt::AlignRight)
        style += QStringLiteral("text-align: right; ");
    else if (item.style->alignment & Qt::AlignHCenter)
        style += QStringLiteral("text-align: center; ");
    // A clipped item hides what spills out of its box, as the painted page does.
    if (!item.style->clip)
        style += QStringLiteral("overflow: visible; ");
    else
        style += QStringLiteral("overflow: hidden; ");
    const QString border = mm(item.style->frameWidth) + QStringLiteral(" solid ") +
                           cssColor(item.style->frameColor) + QStringLiteral("; ");
    if (item.style->frames & FrameTop)
        style += QStringLiteral("border-top: ") + border;
    if (item.style->frames & FrameBottom)
        style += QStringLiteral("border-bottom: ") + border;
    if (item.style->frames & FrameLeft)
        style += QStringLiteral("border-left: ") + border;
    if (item.style->frames & FrameRight)
        style += QStringLiteral("border-right: ") + border;
    // Lines are joined with <br>; the stylesheet's white-space: pre keeps their blanks.
    QStringList escaped;
    for (const QString& line : item.lines)
        escaped.append(htmlEscape(line));
    return QStringLiteral("<div class=\"t\" style=\"") + style + QStringLiteral("\">") +
           escaped.join(QStringLiteral("<br>")) + QStringLiteral("</div>\n");
}

// One line, frame or ellipse of a page as a positioned box of the HTML export.
QString htmlShape(const ReportItem& item, const QString& box)
{
    QString style = box;
    // A line is drawn as its box filled with the pen colour, the box itself being the line's
    // thickness; rectangles and ellipses get a fill and a border instead.
    if (item.style->shape == ShapeKind::HorizontalLine || item.style->shape == ShapeKind::VerticalLine) {
        style += QStringLiteral("background: ") + cssColor(item.style->pen) + QStringLiteral("; ");
    } else {
        if (item.style->fill.isValid())
            style += QStringLiteral("background: ") + cssColor(item.style->fill) + QStringLiteral("; ");
        if (item.style->penWidth > 0)
            style += QStringLiteral("border: ") + mm(item.style->penWidth) + QStringLiteral(" solid ") +
                     cssColor(item.style->pen) + QStringLiteral("; ");
        if (item.style->shape == ShapeKind::Ellipse)
            style += QStringLiteral("border-radius: 50%; ");
    }
    return QStringLiteral("<div style=\"") + style + QStringLiteral("\"></div>\n");
}

// One picture of a page as an image of the HTML export; each picture is encoded once.
QString htmlPicture(const ReportItem& item, const QString& box, std::map<qint64, QString>& encoded)
{
    const QImage& picture = item.style->picture;
    if (picture.isNull())
        return QString();
    // Keyed by QImage::cacheKey, so copies sharing one image's data share one entry; the reference
    // is filled on first use, and an empty string means not yet encoded.
    QString& png = encoded[picture.cacheKey()];
    if (png.isEmpty()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        png = QString::fromLatin1(bytes.toBase64());
    }
    QString style = box;
    // Mirrors paintPicture: an unstretched picture keeps its proportions at the box's top left.
    if (!item.style->stretch)
        style += QStringLiteral("object-fit: contain; object-position: left top; ");
    return QStringLiteral("<img alt=\"\" style=\"") + style +
           QStringLiteral("\" src=\"data:image/png;base64,") + png + QStringLiteral("\">\n");
}

template <typename EachPage, typename Sink>
void htmlOf(const QString& title, const QSizeF& pageSize, const EachPage& eachPage, Sink& sink)
{
    // The stylesheet is written once, before any page: each page is a white box of the page's
    // size, and items are placed absolutely in millimetres inside it.
    sink(
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        htmlEscape(title) + QStringLiteral("</title>\n<style>\n") +
        QStringLiteral("body { background: #808080; margin: 0; }\n") +
        QStringLiteral(
            ".page { position: relative; background: #ffffff; margin: 10mm auto; overflow: hidden; width: ") +
        mm(pageSize.width()) + QStringLiteral("; height: ") + mm(pageSize.height()) +
        QStringLiteral("; }\n.page div, .page img { position: absolute; box-sizing: border-box; }\n") +
        QStringLiteral(".page div.t { white-space: pre; }\n</style>\n</head>\n<body>\n"));
    // The same pictures (the logos) come back on every page: each is encoded once.
    std::map<qint64, QString> encoded;
    // out is refilled for each page and handed on whole, so a file sink never holds more than one
    // page's HTML besides its buffer.
    QString out;
    eachPage([&](const ReportPage& page) {
        out.clear();
        out += QStringLiteral("<div class=\"page\" id=\"page") + QString::number(page.number) +
               QStringLiteral("\">\n");
        for (const ReportItem& item : page.items) {
            const QString box = QStringLiteral("left: ") + mm(item.rect.left()) + QStringLiteral("; top: ") +
                                mm(item.rect.top()) + QStringLiteral("; width: ") + mm(item.rect.width()) +
                                QStringLiteral("; height: ") + mm(item.rect.height()) + QStringLiteral("; ");
            switch (item.kind) {
            case ReportItem::Kind::Text:
                out += htmlText(item, box);
                break;
            case ReportItem::Kind::Shape:
                out += htmlShape(item, box);
                break;
            case ReportItem::Kind::Picture:
                out += htmlPicture(item, box, encoded);
                break;
            }
        }
        out += QStringLiteral("</div>\n");
        sink(out);
    });
    sink(QStringLiteral("</body>\n</html>\n"));
}

// Gathers an export into one string.
struct StringSink
{
    QString text;
    void operator()(const QString& piece) { text += piece; }
};

// Writes an export into a file as it is made, in UTF-8, through a buffer of about a megabyte;
// the file takes the place of an old one only when all of it is written.
class FileSink
{
public:
    // If the file cannot be opened, m_ok stays false, every later piece is dropped and commit
    // cancels.
    explicit FileSink(const QString& path) : m_file(path) { m_ok = m_file.open(QIODevice::WriteOnly); }

    void operator()(const QString& piece)
    {
        if (!m_ok)
            return;
        // Pieces are gathered as UTF-8 and written once the buffer reaches FlushSize bytes.
        m_buffer += piece.toUtf8();
        if (m_buffer.size() >= FlushSize)
            flush();
    }

    bool commit()
    {
        // The last partial buffer is written before success is judged, so a failing final write
        // still cancels the file.
        flush();
        if (!m_ok) {
            m_file.cancelWriting();
            return false;
        }
        return m_file.commit();
    }

private:
    static constexpr qsizetype FlushSize = 1 << 20;

    void flush()
    {
        // A short write marks failure; later pieces are then dropped rather than written after a
        // gap.
        if (m_ok && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
    }

    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_ok = false;
};

template <typename EachPage>
bool pdfOf(const QString& title, const QSizeF& size, const EachPage& eachPage, const QString& path)
{
    // A QSaveFile, so a failed export leaves any existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(reportunits::DotsPerInch));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velora"));
        // The page size is given upright and the orientation apart: a 297 by 210 page becomes a
        // 210 by 297 size in landscape.
        const bool landscape = size.width() > size.height();
        const QSizeF portrait = landscape ? size.transposed() : size;
        const QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter),
                                 landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return false;
        }
        // Pixels per millimetre of the writer's own resolution, which paintReportPage converts
        // from layout dots.
        const double pxPerMm = writer.resolution() / 25.4;
        bool first = true;
        eachPage([&](const ReportPage& page) {
            // The writer already starts on a page, so a new one is opened only before each later
            // page.
            if (!first)
                writer.newPage();
            first = false;
            paintReportPage(painter, page, pxPerMm);
        });
        painter.end();
    }
    // The writer's scope has closed by now, so nothing writes to the file after it is committed.
    return file.commit();
}

} // namespace

int ReportPages::pageCount()
{
    // Calls layOutMore(1000) until it returns true, so this blocks until the pager reports it is
    // done, then counts the pages.
    while (!layOutMore(1000)) {
    }
    return knownPageCount();
}

// The document moves into a shared pointer, so pages handed out can share its ownership.
DocumentPages::DocumentPages(ReportDocument document)
    : m_document(std::make_shared<const ReportDocument>(std::move(document)))
{
}

std::shared_ptr<const ReportPage> DocumentPages::page(int index)
{
    if (index < 0 || index >= m_document->pageCount())
        return nullptr;
    // The aliasing constructor makes the page keep the whole document alive, even after this
    // object is gone. An index out of range gives null, which ends the page walk of the exports.
    return std::shared_ptr<const ReportPage>(m_document, &m_document->pages[static_cast<std::size_t>(index)]);
}

// The string exports gather their whole output in memory; the ReportPages overloads lay pages out
// as the walk reaches them.
QString reportToText(const ReportDocument& document)
{
    StringSink sink;
    textOf(eachPageOf(document), sink);
    return sink.text;
}

QString reportToText(ReportPages& pages)
{
    StringSink sink;
    textOf(eachPageOf(pages), sink);
    return sink.text;
}

QString reportToCsv(const ReportDocument& document)
{
    StringSink sink;
    csvOf(eachPageOf(document), sink);
    return sink.text;
}

QString reportToCsv(ReportPages& pages)
{
    StringSink sink;
    csvOf(eachPageOf(pages), sink);
    return sink.text;
}

QString reportToHtml(const ReportDocument& document)
{
    StringSink sink;
    htmlOf(document.title, document.pageSize, eachPageOf(document), sink);
    return sink.text;
}

QString reportToHtml(ReportPages& pages)
{
    StringSink sink;
    htmlOf(pages.title(), pages.pageSize(), eachPageOf(pages), sink);
    return sink.text;
}

// Streams the export into the file page by page, and the file takes the place of an old one only
// when commit succeeds.
bool saveReportExport(ReportPages& pages, ReportExport format, const QString& path)
{
    FileSink sink(path);
    switch (format) {
    case ReportExport::Text:
        textOf(eachPageOf(pages), sink);
        break;
    case ReportExport::Html:
        htmlOf(pages.title(), pages.pageSize(), eachPageOf(pages), sink);
        break;
    case ReportExport::Csv:
        csvOf(eachPageOf(pages), sink);
        break;
    }
    return sink.commit();
}

bool saveReportText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The whole text is written at once as UTF-8; a short write cancels the file rather than
    // leaving part of it.
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool saveReportPdf(const ReportDocument& document, const QString& path)
{
    return pdfOf(document.title, document.pageSize, eachPageOf(document), path);
}

// Pages are laid out and painted one at a time as the walk asks for them.
bool saveReportPdf(ReportPages& pages, const QString& path)
{
    return pdfOf(pages.title(), pages.pageSize(), eachPageOf(pages), path);
}

} // namespace vl
