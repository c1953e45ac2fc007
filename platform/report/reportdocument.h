#pragma once

#include <memory>
#include <vector>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;

namespace vl {

// A font by name and size in points, as the report forms name them.
struct ReportFont
{
    QString family = QStringLiteral("Tahoma");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

enum class ReportOrientation
{
    Portrait,
    Landscape
};

enum class BandKind
{
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    Child,
    GroupFooter,
    PageFooter
};

enum class ShapeKind
{
    Rectangle,
    HorizontalLine,
    VerticalLine,
    Ellipse
};

enum ReportFrame : int
{
    FrameNone = 0,
    FrameTop = 0x1,
    FrameBottom = 0x2,
    FrameLeft = 0x4,
    FrameRight = 0x8
};

// How an item looks: shared by every item printed from the same element with the same settings,
// so a long report's pages stay small.
struct ReportStyle
{
    ReportFont font;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    Qt::Alignment alignment = Qt::AlignLeft;
    bool clip = false; // a fixed box cuts what overflows its width
    int frames = FrameNone;
    QColor frameColor = Qt::black;
    double frameWidth = 0.2;

    ShapeKind shape = ShapeKind::Rectangle;
    QColor fill; // invalid: not filled
    QColor pen = Qt::black;
    double penWidth = 0.2; // 0: no outline

    QImage picture;
    bool stretch = true;
};

// One positioned thing on a laid-out page; positions in millimetres from the page's top left.
struct ReportItem
{
    enum class Kind
    {
        Text,
        Shape,
        Picture
    };
    Kind kind = Kind::Text;
    BandKind bandKind = BandKind::Detail;
    int bandSequence = 0; // counts printed bands through the document, for the exports
    QString name;         // the element's name, e.g. "QRLabelReportTitle"
    QString bandName;     // the band it was printed in
    QRectF rect;

    // Text: the lines as broken for the box, drawn from the top at lineHeight apart.
    QStringList lines;
    double lineHeight = 0.0;
    std::shared_ptr<const ReportStyle> style; // never null in a laid-out document

    QString text() const { return lines.join(QLatin1Char(' ')); }
    const ReportFont& font() const { return style->font; }
};

// One laid-out page: its number and its items in printing order.
struct ReportPage
{
    int number = 1;
    std::vector<ReportItem> items;

    // Items of a name, in printing order.
    std::vector<const ReportItem*> itemsNamed(const QString& name) const;
    const ReportItem* firstItem(const QString& name) const;
    // The texts of every text item, in printing order.
    QStringList texts() const;
};

// The result of laying out a report: pages of positioned items, ready to paint on screen, on a
// printer or to PDF, and to export as text, HTML or comma-separated values.
class ReportDocument
{
public:
    QString title;
    ReportOrientation orientation = ReportOrientation::Portrait;
    QSizeF pageSize{210.0, 297.0}; // millimetres, after the orientation
    QDateTime printed;
    std::vector<ReportPage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
};

// The pages of a report as the preview, the printer and the exports read them: a laid-out
// document, or a report laid out as its pages are asked for.
class ReportPages
{
public:
    virtual ~ReportPages() = default;
    virtual QString title() const = 0;
    virtual QSizeF pageSize() const = 0;
    // The page at a 0-based index, laid out when needed; null past the last page. A page stays
    // valid as long as the caller holds it.
    virtual std::shared_ptr<const ReportPage> page(int index) = 0;
    // The pages known so far, and whether that is all of them.
    virtual int knownPageCount() const = 0;
    virtual bool complete() const = 0;
    // Lays out further for about the given time, so the pages can be counted bit by bit between
    // other work; true once every page is known.
    virtual bool layOutMore(int milliseconds)
    {
        (void)milliseconds;
        return complete();
    }
    // Every page: lays out to the end.
    int pageCount();
};

// The pages of a laid-out document.
class DocumentPages : public ReportPages
{
public:
    explicit DocumentPages(ReportDocument document);
    QString title() const override { return m_document->title; }
    QSizeF pageSize() const override { return m_document->pageSize; }
    std::shared_ptr<const ReportPage> page(int index) override;
    int knownPageCount() const override { return m_document->pageCount(); }
    bool complete() const override { return true; }

private:
    std::shared_ptr<const ReportDocument> m_document;
};

// Text measurement shared by the layout and the painter, so both break lines alike: fonts are
// sized in dots of a fixed 1200-per-inch grid, whatever the device.
namespace reportunits {
constexpr double DotsPerInch = 1200.0;
constexpr double DotsPerMm = DotsPerInch / 25.4;
QFont qfont(const ReportFont& font);
double lineHeightMm(const ReportFont& font);
double textWidthMm(const ReportFont& font, const QString& text);
// Breaks the text at its line ends (CR LF, LF CR, CR or LF each make one break) and, when
// wrapping, at word boundaries (inside a word only when it is wider than the box).
QStringList breakLines(const ReportFont& font, const QString& text, double widthMm, bool wrap);
} // namespace reportunits

// Paints one page; the painter's device shows pxPerMm device pixels per millimetre.
void paintReportPage(QPainter& painter, const ReportPage& page, double pxPerMm);

// Exports. Text and HTML carry every page; the comma-separated export carries one row per
// printed data band (detail, child, group header and footer), every cell quoted.
QString reportToText(const ReportDocument& document);
QString reportToHtml(const ReportDocument& document);
QString reportToCsv(const ReportDocument& document);
QString reportToText(ReportPages& pages);
QString reportToHtml(ReportPages& pages);
QString reportToCsv(ReportPages& pages);

enum class ReportExport
{
    Text,
    Html,
    Csv
};
// Writes an export of the pages to a file as they are laid out, a page at a time, so that the
// memory it takes does not grow with the report; the file replaces an old one only when all of it
// is written, and false (old file intact) when it cannot be.
bool saveReportExport(ReportPages& pages, ReportExport format, const QString& path);

// Writes the whole file atomically; false (old file intact) when it cannot be written.
bool saveReportText(const QString& path, const QString& text);
bool saveReportPdf(const ReportDocument& document, const QString& path);
bool saveReportPdf(ReportPages& pages, const QString& path);

} // namespace vl
