/*
 * Shows a report in a modal preview dialog, one page at a time. ReportPageView paints a single
 * page scaled from millimetres to screen pixels, and ReportPreview drives it with toolbar actions
 * for paging, zoom, printing and export. Pages come from a ReportPages source: either the
 * caller's, or a DocumentPages the preview builds from a ReportDocument and owns. Pages not yet
 * laid out are counted in slices by a zero-interval timer, and any step that needs the full count
 * stops that timer. printReport paints a page range onto a QPrinter, and showReportPreview and the
 * two QtDialogs preview methods open the dialog over the active window.
 */
#include "platform/gui/reportpreview.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/modal.h"
#include "platform/gui/qtdialogs.h"
#include "platform/system/dialogs.h"

namespace vl {

namespace {
// These bounds apply to every zoom the view takes. At 1.0, a millimetre of page is a millimetre at
// the screen's logical DPI.
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;

// QPageSize takes the portrait form, so a wider-than-tall size is transposed and marked landscape.
// For example, 297 by 210 mm becomes a 210 by 297 page in landscape, with zero margins.
QPageLayout pageLayoutOf(const QSizeF& size)
{
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
} // namespace

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetPreviewPage"));
    // paintEvent fills every pixel with white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The view keeps only a raw pointer; the preview keeps the page alive in m_shown. The fixed size
// follows at once, so the scroll area's bars match the new page.
void ReportPageView::setPage(const ReportPage* page, QSizeF pageSizeMm)
{
    m_page = page;
    m_pageSize = pageSizeMm;
    setFixedSize(sizeHint());
    update();
}

void ReportPageView::setZoom(double zoom)
{
    // Clamping stops repeated zooming from running away: 8.0 * 1.25 stays at 8.0.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    setFixedSize(sizeHint());
    update();
}

double ReportPageView::pixelsPerMm() const
{
    // There are 25.4 mm to the inch: at zoom 1 and 96 DPI this gives about 3.78 pixels per
    // millimetre.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize ReportPageView::sizeHint() const
{
    // The size is rounded to the nearest pixel: a 210 mm width at 3.78 px/mm is 793.7, giving 794.
    const double px = pixelsPerMm();
    return {static_cast<int>(m_pageSize.width() * px + 0.5),
            static_cast<int>(m_pageSize.height() * px + 0.5)};
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With no page (before setPage, or for an empty report) the view stays plain white.
    painter.fillRect(rect(), Qt::white);
    if (m_page)
        paintReportPage(painter, *m_page, pixelsPerMm());
}

// m_pages refers to the DocumentPages held in m_own, which lives as long as the dialog.
ReportPreview::ReportPreview(const ReportDocument& document, QWidget* parent)
    : QDialog(parent), m_own(std::make_unique<DocumentPages>(document)), m_pages(*m_own)
{
    build();
}

// The caller's pages are used as they stand; m_own stays empty.
ReportPreview::ReportPreview(ReportPages& pages, QWidget* parent) : QDialog(parent), m_pages(pages)
{
    build();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::build()
{
    setObjectName(QStringLiteral("formReportPreview"));
    const QString title = m_pages.title();
    // A report with no title gets a generic caption.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Print Preview") : title);
    setModal(true);
    resize(900, 720);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbarPreview"));
    // Each action is also added to the dialog itself (see addAction below), so its shortcut works
    // wherever focus is in the dialog.
    m_first = addAction(QStringLiteral("actionPreviewFirst"), QStringLiteral("&First"),
                        QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_prior = addAction(QStringLiteral("actionPreviewPrior"), QStringLiteral("&Previous"),
                        QKeySequence(Qt::Key_PageUp));
    m_next = addAction(QStringLiteral("actionPreviewNext"), QStringLiteral("&Next"),
                       QKeySequence(Qt::Key_PageDown));
    m_last = addAction(QStringLiteral("actionPreviewLast"), QStringLiteral("&Last"),
                       QKeySequence(Qt::CTRL | Qt::Key_End));
    QAction* zoomIn =
        addAction(QStringLiteral("actionPreviewZoomIn"), QStringLiteral("Zoom &In"), QKeySequence::ZoomIn);
    QAction* zoomOut =
        addAction(QStringLiteral("actionPreviewZoomOut"), QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut);
    // An empty key sequence leaves the action without a shortcut.
    QAction* width = addAction(QStringLiteral("actionPreviewPageWidth"), QStringLiteral("Page &Width"), {});
    QAction* whole = addAction(QStringLiteral("actionPreviewWholePage"), QStringLiteral("&Whole Page"), {});
    QAction* print =
        addAction(QStringLiteral("actionPreviewPrint"), QStringLiteral("&Print..."), QKeySequence::Print);
    QAction* text = addAction(QStringLiteral("actionPreviewExportText"), QStringLiteral("&Text File..."), {});
    QAction* html = addAction(QStringLiteral("actionPreviewExportHtml"), QStringLiteral("&HTML File..."), {});
    QAction* csv =
        addAction(QStringLiteral("actionPreviewExportCsv"), QStringLiteral("&Comma-separated File..."), {});
    QAction* pdf = addAction(QStringLiteral("actionPreviewExportPdf"), QStringLiteral("&PDF File..."), {});
    QAction* close = addAction(QStringLiteral("actionPreviewClose"), QStringLiteral("&Close"),
                               QKeySequence(Qt::Key_Escape));
    // The page number and count stand in a line of their own below the page: their text grows
    // and shrinks as the pages are counted, and the buttons must not move under the mouse.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusbarPreview"));
    status->setSizeGripEnabled(false);
    m_pageLabel = new QLabel(status);
    m_pageLabel->setObjectName(QStringLiteral("labelPreviewPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    status->addWidget(m_pageLabel);
    bar->addAction(m_first);
    bar->addAction(m_prior);
    bar->addAction(m_next);
    bar->addAction(m_last);
    bar->addSeparator();
    for (QAction* a : {zoomIn, zoomOut, width, whole})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(print);
    // The four export formats share one drop-down button.
    auto* saveMenu = new QMenu(this);
    saveMenu->setObjectName(QStringLiteral("menuPreviewSave"));
    for (QAction* a : {text, html, csv, pdf})
        saveMenu->addAction(a);
    auto* save = new QToolButton(this);
    save->setObjectName(QStringLiteral("buttonPreviewSave"));
    save->setText(QStringLiteral("&Save as"));
    save->setMenu(saveMenu);
    save->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(save);
    bar->addSeparator();
    bar->addAction(close);

    // The view is created without a parent; setWidget makes the scroll area its owner.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollareaPreview"));
    // A page narrower than the viewport sits centred at the top, on the dark background.
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);
    layout->addWidget(status);

    connect(m_first, &QAction::triggered, this, [this] { showPage(0); });
    // Indices are passed unchecked: showPage turns -1 into 0 and an index past the end into the
    // last page.
    connect(m_prior, &QAction::triggered, this, [this] { showPage(m_current - 1); });
    connect(m_next, &QAction::triggered, this, [this] { showPage(m_current + 1); });
    // pageCount finishes the counting first, so Last can wait for the whole report.
    connect(m_last, &QAction::triggered, this, [this] { showPage(pageCount() - 1); });
    // Each step multiplies or divides by 1.25: two zoom-ins from 1.0 give 1.5625.
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(zoom() * 1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(zoom() / 1.25); });
    connect(width, &QAction::triggered, this, [this] { fitWidth(); });
    connect(whole, &QAction::triggered, this, [this] { wholePage(); });
    connect(print, &QAction::triggered, this, [this] { printAsked(); });
    connect(text, &QAction::triggered, this, [this] { exportAsked(Format::Text); });
    connect(html, &QAction::triggered, this, [this] { exportAsked(Format::Html); });
    connect(csv, &QAction::triggered, this, [this] { exportAsked(Format::Csv); });
    connect(pdf, &QAction::triggered, this, [this] { exportAsked(Format::Pdf); });
    connect(close, &QAction::triggered, this, [this] { accept(); });

    // The pages not yet laid out are counted a slice at a time while the preview waits for the user.
    m_counting = new QTimer(this);
    // With a zero interval, the timeout fires whenever the event loop is idle, so counting
    // interleaves with user input.
    m_counting->setInterval(0);
    connect(m_counting, &QTimer::timeout, this, [this] { countOn(); });
    // The first page is shown before counting starts; a source that is already complete never
    // starts the timer.
    showPage(0);
    if (!m_pages.complete())
        m_counting->start();
}

void ReportPreview::countOn()
{
    // A true result stops the timer. The label and the Next/Last buttons are refreshed after every
    // slice either way.
    if (m_pages.layOutMore(40))
        m_counting->stop();
    updateState();
}

int ReportPreview::pageCount()
{
    // While the source is incomplete, its pageCount is called under an hourglass cursor and the
    // slice timer is stopped; the answer is then read from knownPageCount.
    if (!m_pages.complete()) {
        HourglassCursor hourglass;
        m_pages.pageCount();
        m_counting->stop();
    }
    return m_pages.knownPageCount();
}

// This hides QWidget::addAction, hence the qualified call below.
QAction* ReportPreview::addAction(const QString& name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    QWidget::addAction(action);
    return action;
}

void ReportPreview::showPage(int index)
{
    // A page far from those laid out (the first of a long report among them) takes a moment.
    const HourglassCursor hourglass;
    // A negative index asks for the first page. A null page means the index lies past the end of
    // the report.
    std::shared_ptr<const ReportPage> page = m_pages.page(std::max(0, index));
    if (page) {
        m_current = std::max(0, index);
    } else {
        // Past the end: the last page.
        const int count = pageCount();
        // Index 12 of a 10-page report shows index 9. An empty report leaves m_current at 0 with
        // no page.
        m_current = count == 0 ? 0 : std::clamp(index, 0, count - 1);
        page = count == 0 ? nullptr : m_pages.page(m_current);
    }
    // Holding the shared page here keeps the view's raw pointer valid until the next page replaces
    // it.
    m_shown = std::move(page);
    m_view->setPage(m_shown.get(), m_pages.pageSize());
    updateState();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    m_view->setZoom(zoom);
}

void ReportPreview::fitWidth()
{
    // The 20 pixels leave a margin, and the floor of 50 keeps the zoom positive in a tiny
    // viewport. For example, an 814-pixel viewport and a 210 mm page at 96 DPI (793.7 px at zoom
    // 1) give 794 / 793.7, about 1.0.
    const double available = std::max(50, m_scroll->viewport()->width() - 20);
    setZoom(available / (m_pages.pageSize().width() * m_view->logicalDpiX() / 25.4));
}

void ReportPreview::wholePage()
{
    // The smaller of the width and height ratios is used, so the whole page fits both ways. Both
    // axes use the horizontal DPI.
    const double w = std::max(50, m_scroll->viewport()->width() - 20);
    const double h = std::max(50, m_scroll->viewport()->height() - 20);
    const double perMm = m_view->logicalDpiX() / 25.4;
    setZoom(std::min(w / (m_pages.pageSize().width() * perMm), h / (m_pages.pageSize().height() * perMm)));
}

void ReportPreview::updateState()
{
    const int count = m_pages.knownPageCount();
    const bool complete = m_pages.complete();
    // shown is 0 when there is no page. While counting, the total shown is at least the current
    // page number, since a page reached directly can lie beyond the known count.
    const int shown = m_shown ? m_current + 1 : 0;
    m_pageLabel->setText(
        complete ? QStringLiteral("Page %1 of %2").arg(shown).arg(count)
                 : QStringLiteral("Page %1 of %2 (counting)").arg(shown).arg(std::max(count, shown)));
    m_first->setEnabled(m_current > 0);
    m_prior->setEnabled(m_current > 0);
    // While counting, Next and Last stay on because more pages may follow; showPage clamps if none
    // do.
    m_next->setEnabled(!complete || m_current + 1 < count);
    m_last->setEnabled(!complete || m_current + 1 < count);
}

bool ReportPreview::exportTo(Format format, const QString& path)
{
    // The hourglass scope closes before the error box, so the message appears with the normal
    // cursor.
    bool ok = false;
    {
        // Every page is laid out and written in turn, one at a time.
        const HourglassCursor hourglass;
        switch (format) {
        case Format::Text:
            ok = saveReportExport(m_pages, ReportExport::Text, path);
            break;
        case Format::Html:
            ok = saveReportExport(m_pages, ReportExport::Html, path);
            break;
        case Format::Csv:
            ok = saveReportExport(m_pages, ReportExport::Csv, path);
            break;
        case Format::Pdf:
            ok = saveReportPdf(m_pages, path);
            break;
        }
    }
    // On failure the user sees the path, and the caller still gets false.
    if (!ok) {
        MessageRequest box;
        box.caption = QStringLiteral("Velora Error");
        box.text = QStringLiteral("The Report cannot be saved to the file \"%1\"!").arg(path);
        box.icon = MessageIcon::Critical;
        box.beep = true;
        dialogs().message(box);
    }
    return ok;
}

void ReportPreview::exportAsked(Format format)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.overwritePrompt = true;
    switch (format) {
    case Format::Text:
        request.caption = QStringLiteral("Save the Report as Text");
        request.filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
        request.defaultSuffix = QStringLiteral("txt");
        break;
    case Format::Html:
        request.caption = QStringLiteral("Save the Report as HTML");
        request.filter = QStringLiteral("HTML Files (*.html *.htm);;All Files (*)");
        request.defaultSuffix = QStringLiteral("html");
        break;
    case Format::Csv:
        request.caption = QStringLiteral("Save the Report as Comma-separated Values");
        request.filter = QStringLiteral("Comma-separated Files (*.csv);;All Files (*)");
        request.defaultSuffix = QStringLiteral("csv");
        break;
    case Format::Pdf:
        request.caption = QStringLiteral("Save the Report as PDF");
        request.filter = QStringLiteral("PDF Files (*.pdf);;All Files (*)");
        request.defaultSuffix = QStringLiteral("pdf");
        break;
    }
    // If the dialog is cancelled, nothing is exported and no message is shown.
    const std::optional<QString> chosen = chooseFile(request);
    if (!chosen)
        return;
    exportTo(format, *chosen);
}

void ReportPreview::printAsked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(m_pages.pageSize()));
    printer.setDocName(m_pages.title());
    // A range of 0 to 0 opens the dialog with no range chosen. printReport reads a fromPage of 0
    // as all pages.
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dialogPreviewPrint"));
    // The page limit needs the full count, so opening the dialog finishes the counting. A floor of
    // 1 keeps the range valid for an empty report.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool printed = false;
    {
        // The cursor is restored before any error box appears.
        const HourglassCursor hourglass;
        printed = printReport(m_pages, printer);
    }
    if (!printed) {
        MessageRequest box;
        box.caption = QStringLiteral("Velora Error");
        box.text = QStringLiteral("The Report cannot be printed!");
        box.icon = MessageIcon::Critical;
        box.beep = true;
        dialogs().message(box);
    }
}

// A DocumentPages is built for this one print and destroyed on return.
bool printReport(const ReportDocument& document, QPrinter& printer)
{
    DocumentPages pages(document);
    return printReport(pages, printer);
}

bool printReport(ReportPages& pages, QPrinter& printer)
{
    // With a full page, the painter's origin is the paper corner, so the report's millimetre
    // positions map onto the sheet with no margin shift.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(pages.pageSize()));
    const int count = pages.pageCount();
    int from = 1;
    int to = count;
    // The printer's range is 1-based and only used when a start was chosen. For example, 3 to 0 on
    // a 5-page report prints 3 to 5, and an end past the count is cut back.
    if (printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Device pixels per millimetre: a 1200 dpi printer gives about 47.2.
    const double pxPerMm = printer.resolution() / 25.4;
    for (int n = from; n <= to; ++n) {
        // A new sheet is started before every page but the first. If that fails, the painter is
        // ended and false is returned.
        if (n > from && !printer.newPage()) {
            painter.end();
            return false;
        }
        const std::shared_ptr<const ReportPage> page = pages.page(n - 1);
        // A page the source cannot give still takes its sheet, left blank.
        if (page)
            paintReportPage(painter, *page, pxPerMm);
    }
    // Ending the painter flushes the job, and its result is the overall success.
    return painter.end();
}

void showReportPreview(const ReportDocument& document)
{
    // The dialog lives on the stack and is destroyed when this function returns.
    ReportPreview preview(document, dialogParent());
    showModal(preview);
}

void showReportPreview(ReportPages& pages)
{
    ReportPreview preview(pages, dialogParent());
    showModal(preview);
}

// Both QtDialogs preview methods simply forward to showReportPreview.
void QtDialogs::previewReport(const ReportDocument& document)
{
    showReportPreview(document);
}

void QtDialogs::previewReportPages(ReportPages& pages)
{
    showReportPreview(pages);
}

} // namespace vl
