#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/report/reportdocument.h"

namespace vl {

// Page margins in millimetres.
struct ReportMargins
{
    double top = 10.0;
    double left = 10.0;
    double bottom = 10.0;
    double right = 10.0;
    bool operator==(const ReportMargins&) const = default;
};

enum class ElementKind
{
    Label,
    DataText,
    SystemData,
    Shape,
    Picture
};

enum class SystemData
{
    PageNumber,
    DateTime,
    Date,
    Time
};

// How an element's rectangle sits in the band across its width:
// Left: rect.x from the band's left edge; Right: rect.x is the gap between the element's right
// edge and the band's right edge; Stretch: from rect.x to the band's right edge less rect.width.
enum class HorizontalAnchor
{
    Left,
    Right,
    Stretch
};

// One printable thing of a band: a label, a data-bound text, a system value (page number, print
// date and time), a shape or a picture. Its text is data: it is printed as it stands.
struct ReportElement
{
    QString name;
    ElementKind kind = ElementKind::Label;
    QRectF rect; // millimetres within the band
    HorizontalAnchor anchor = HorizontalAnchor::Left;
    bool visible = true;

    QString text;  // Label: the caption; SystemData: the text put before the value ("Page ")
    QString field; // DataText: the field of the current record, or empty for the current string
    SystemData system = SystemData::PageNumber;
    ReportFont font;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false;
    bool autoStretch = false; // the box, and with it the band, grows to the wrapped text
    bool autoSize = false;    // the box takes the width of its (unwrapped) text
    // The text stays on its line: one wider than the box is set smaller until it fits (a number
    // column's widest value, a column heading), never larger than the font's own size.
    bool shrinkToFit = false;
    int frames = FrameNone;
    QColor frameColor = Qt::black;
    double frameWidth = 0.2;

    ShapeKind shape = ShapeKind::Rectangle;
    QColor fill; // invalid: not filled
    QColor pen = Qt::black;
    double penWidth = 0.2;

    QImage picture;
    bool stretch = true;
};

// A band of a report: a strip of elements printed as one piece, possibly followed by child bands.
class ReportBand
{
public:
    ReportBand(BandKind kind, QString name, double height);

    BandKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    double height = 0.0;
    bool enabled = true;
    // Runs before each printing of the band; returning false skips this printing.
    std::function<bool(ReportBand&)> beforePrint;

    ReportElement& addLabel(const QString& name, const QRectF& rect, const QString& text,
                            const ReportFont& font = {});
    ReportElement& addDataText(const QString& name, const QRectF& rect, const QString& field,
                               const ReportFont& font = {});
    ReportElement& addSystemData(const QString& name, const QRectF& rect, SystemData data,
                                 const QString& prefix, const ReportFont& font = {});
    ReportElement& addShape(const QString& name, const QRectF& rect, ShapeKind shape,
                            const QColor& fill = {});
    ReportElement& addPicture(const QString& name, const QRectF& rect, const QImage& picture);

    ReportElement* element(const QString& name) const;
    const std::vector<std::unique_ptr<ReportElement>>& elements() const { return m_elements; }

    // A band printed right after this one, each time this one prints.
    ReportBand& addChild(const QString& name, double height);
    const std::vector<std::unique_ptr<ReportBand>>& children() const { return m_children; }

private:
    ReportElement& add(ReportElement element);

    BandKind m_kind;
    QString m_name;
    std::vector<std::unique_ptr<ReportElement>> m_elements;
    std::vector<std::unique_ptr<ReportBand>> m_children;
};

// A group: its header prints before the first record of each run of equal keys, its footer
// after the last one. Keys are read once the next record is current, so a footer's data texts
// show that next record; a footer that needs the ended run's values keeps them itself.
struct ReportGroup
{
    QString name;
    std::function<QString()> key;
    std::unique_ptr<ReportBand> header; // may be null
    std::unique_ptr<ReportBand> footer; // may be null
};

// A banded report over A4 pages in millimetres: page header and footer on every page, an
// optional column header at the top of each column, detail bands (with child and group bands)
// driven by a table, a list of strings or a need-data callback, flowing down one or more columns.
// generate() lays it out into a ReportDocument.
class Report
{
public:
    explicit Report(QString title = QString());
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;
    ReportOrientation orientation = ReportOrientation::Portrait;
    int columns = 1;
    double columnSpacing = 0.0;

    // Margins that leave no printable area (or are negative) fall back to the defaults.
    void setMargins(const ReportMargins& margins) { m_margins = margins; }
    ReportMargins margins() const { return m_margins; }
    ReportMargins effectiveMargins() const;
    QSizeF pageSize() const;
    double printableWidth() const;
    double columnWidth() const;
    // The height each column of a page offers its detail bands: the printable height less the
    // page header, the page footer and the column header as designed (negative when they do not
    // fit at all).
    double columnRoom() const;

    ReportBand& setPageHeader(const QString& name, double height);
    ReportBand& setPageFooter(const QString& name, double height);
    ReportBand& setColumnHeader(const QString& name, double height);
    ReportBand& setDetail(const QString& name, double height);
    ReportGroup& addGroup(const QString& name, std::function<QString()> key);
    ReportBand* pageHeader() const { return m_pageHeader.get(); }
    ReportBand* pageFooter() const { return m_pageFooter.get(); }
    ReportBand* columnHeader() const { return m_columnHeader.get(); }
    ReportBand* detail() const { return m_detail.get(); }
    ReportBand* band(const QString& name) const;
    ReportElement* element(const QString& name) const; // searched in every band

    // Data. With none, the detail band does not print (header and footer still make one page).
    // Record source: move(true) goes to the first record, move(false) to the next; each returns
    // whether a record is there. fieldText reads a field of the current record.
    void setRecordSource(std::function<bool(bool first)> move,
                         std::function<QString(const QString&)> fieldText);
    // The same, with where the source stands (its current record) saved and put back, so that a
    // ReportPager can lay a report over a long table out page by page.
    void setRecordSource(std::function<bool(bool first)> move,
                         std::function<QString(const QString&)> fieldText,
                         std::function<std::any()> savePosition,
                         std::function<void(const std::any&)> restorePosition);
    // One detail band per string; a data text without a field shows the current string.
    void setStrings(const QStringList& strings);
    // Runs before each detail band and says whether there is one more.
    void setNeedData(std::function<bool()> needData);
    // The same, with where the source stands saved and put back, so that a ReportPager can lay a
    // long report out page by page and lay any page out again from an earlier point.
    void setNeedData(std::function<bool()> needData, std::function<std::any()> savePosition,
                     std::function<void(const std::any&)> restorePosition);
    // True when a ReportPager can lay the report out a page at a time (strings, or a record
    // source or need-data with positions); otherwise it is laid out whole.
    bool canLayOutByPage() const;

    // Runs once when generation starts.
    std::function<void(Report&)> beforePrint;

    // During need-data: the next band starts in the next column (on a new page after the last).
    void newColumn();
    int pageNumber() const { return m_pageNumber; }
    const QString& currentString() const { return m_currentString; }

    // The print date and time; the clock's when not set.
    void setPrintDateTime(const QDateTime& when) { m_printed = when; }

    ReportDocument generate();

private:
    class Layout;
    friend class ReportPager;
    ReportMargins m_margins;
    std::unique_ptr<ReportBand> m_pageHeader;
    std::unique_ptr<ReportBand> m_pageFooter;
    std::unique_ptr<ReportBand> m_columnHeader;
    std::unique_ptr<ReportBand> m_detail;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    std::function<bool(bool)> m_move;
    std::function<QString(const QString&)> m_fieldText;
    QStringList m_strings;
    bool m_useStrings = false;
    std::function<bool()> m_needData;
    std::function<std::any()> m_savePosition;
    std::function<void(const std::any&)> m_restorePosition;
    QString m_currentString;
    int m_pageNumber = 0;
    int m_pendingColumns = 0;
    QDateTime m_printed;
};

// Lays a report out a page at a time, as its pages are asked for, so the first page of a long
// report shows at once and paging through it keeps only a few pages and a bounded number of
// positions in memory. The report must stay alive, unchanged, while the pager is used, and so
// must its data; a report whose data cannot say where it stands is laid out whole at the start.
class ReportPager : public ReportPages
{
public:
    explicit ReportPager(Report& report);
    ~ReportPager() override;
    ReportPager(const ReportPager&) = delete;
    ReportPager& operator=(const ReportPager&) = delete;

    QString title() const override;
    QSizeF pageSize() const override;
    std::shared_ptr<const ReportPage> page(int index) override;
    int knownPageCount() const override;
    bool complete() const override;
    bool layOutMore(int milliseconds) override;

    // What the pager keeps: positions to lay pages out again from, and laid-out pages.
    int keptPositions() const;
    int cachedPages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vl
