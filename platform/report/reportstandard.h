#pragma once

#include <QImage>
#include <QString>

#include "platform/report/report.h"

namespace vl {

class ClientDataSet;

// The report settings every report form applies before printing (the caller copies them from
// the global settings, so this layer depends on no frame code).
struct ReportSettings
{
    ReportMargins margins;
    bool dontPrintImages = false;
    QString fontName = QStringLiteral("Tahoma");
    int fontSize = 8;
    ReportFont font() const { return ReportFont{fontName, double(fontSize)}; }
};

// What the shared page header and footer of the report forms show.
struct StandardPageBands
{
    QString title;     // QRLabelReportTitle
    QString rightText; // the 10-point label at the right edge
    QString rightLabelName = QStringLiteral("QRLabelReportFileName");
    double headerHeight = 28.3;
    double footerHeight = 12.7;
    ReportFont titleFont{QStringLiteral("Tahoma"), 14.0};
    ReportFont rightFont{QStringLiteral("Tahoma"), 10.0};
    ReportFont footerFont{QStringLiteral("Tahoma"), 8.0};
    QImage productLogo; // quickreportimageVelora
    QImage makerLogo;   // quickreportimageKorvane
    QString makerText = QStringLiteral("Korvane");
};

namespace reportcolors {
inline const QColor Grey = QColor(0xDD, 0xDD, 0xDD); // 14540253
inline const QColor Navy = QColor(0x00, 0x00, 0x80);
inline const QColor SkyBlue = QColor(0xA6, 0xCA, 0xF0);
} // namespace reportcolors

// Adds the page header (grey rectangle, product logo at the left, maker logo at the right, title,
// right-hand label) and the page footer (grey rectangle, maker label, "Page n" in the centre, print
// date and time at the right) that every report form of the program shares.
void addStandardPageBands(Report& report, const StandardPageBands& bands);

// Applies the settings' margins and hides both logos when dontPrintImages is on.
void applyReportSettings(Report& report, const ReportSettings& settings);

// Shows the report in the modal preview of the dialog seam, laid out page by page as the preview,
// the printer and the exports ask for its pages (whole when its data cannot be paged); returns
// when the preview is closed, and keeps none of its pages.
void previewReport(Report& report);

// Drives the report's detail band over every record of a table, from the first, leaving the
// cursor after the last; the caller keeps and restores its position. The report can be laid out
// page by page (ReportPager) while the table stays unchanged, as it does under the modal preview.
void bindDataSet(Report& report, ClientDataSet& table);

} // namespace vl
