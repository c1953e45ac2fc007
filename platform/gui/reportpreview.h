#pragma once

#include <memory>
#include <QDialog>
#include <QWidget>

#include "platform/report/reportdocument.h"

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QTimer;

namespace vl {

// Paints one page of a report at a zoom factor (1.0: the page's real size on the screen).
class ReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget* parent = nullptr);
    void setPage(const ReportPage* page, QSizeF pageSizeMm);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double pixelsPerMm() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ReportPage* m_page = nullptr;
    QSizeF m_pageSize{210.0, 297.0};
    double m_zoom = 1.0;
};

// The modal preview of a report: page navigation, zoom, printing, and export to text, HTML,
// comma-separated values and PDF. Over pages laid out as they are asked for, it shows the first
// page at once and counts the rest between the user's actions.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum class Format
    {
        Text,
        Html,
        Csv,
        Pdf
    };

    explicit ReportPreview(const ReportDocument& document, QWidget* parent = nullptr);
    // Over pages that stay alive while the preview is shown.
    explicit ReportPreview(ReportPages& pages, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const { return m_current; } // 0-based
    void showPage(int index);
    double zoom() const;
    void setZoom(double zoom);

    // Writes the document in a format; false (and the error box) when the file cannot be written.
    bool exportTo(Format format, const QString& path);

private:
    void exportAsked(Format format);
    void printAsked();
    void fitWidth();
    void wholePage();
    void updateState();
    QAction* addAction(const QString& name, const QString& text, const QKeySequence& shortcut);
    void build();
    void countOn();
    int pageCount();

    std::unique_ptr<ReportPages> m_own;
    ReportPages& m_pages;
    // The page shown, held here so that laying out others never takes it away.
    std::shared_ptr<const ReportPage> m_shown;
    QTimer* m_counting = nullptr;
    int m_current = 0;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QAction* m_first = nullptr;
    QAction* m_prior = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

// Sends every page (or the printer's chosen range) to the printer; false when it cannot start.
bool printReport(const ReportDocument& document, QPrinter& printer);
bool printReport(ReportPages& pages, QPrinter& printer);

// Shows the preview modally over the active window.
void showReportPreview(const ReportDocument& document);
void showReportPreview(ReportPages& pages);

} // namespace vl
