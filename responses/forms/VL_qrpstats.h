#pragma once

#include <memory>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

struct TKeyValueRows;

// The key/value report: one row a band, a key at the right of the left third and its value in the
// rest, under the shared page header (title at the left, a second title at the right) and footer.
// The question and session statistics and the session print fill its two column lists and preview
// it; every preview empties the lists afterwards. One instance lives for the whole run.
class TformQRPStats
{
public:
    TformQRPStats();
    ~TformQRPStats();
    TformQRPStats(const TformQRPStats&) = delete;
    TformQRPStats& operator=(const TformQRPStats&) = delete;

    // The left and the right column, row by row, for the caller to fill.
    QStringList& GetKeys() { return keyColumn; }
    QStringList& GetValues() { return valueColumn; }
    // Appends the rows to both columns.
    void AddRows(const TKeyValueRows& rows);

    // Lays the report out as the preview shows it (runs the before-print set-up).
    vl::ReportDocument Generate();
    // Previews the report modally through the dialog seam, laid out page by page, then empties
    // both lists.
    void Preview();

    std::unique_ptr<vl::Report> QuickRepStats;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelSecondReportTitle = nullptr;
    vl::ReportBand* QRBandDetails = nullptr;
    vl::ReportElement* QRLabelKey = nullptr;
    vl::ReportElement* QRLabelValue = nullptr;
    vl::ReportElement* QRlabelKorvane = nullptr;

    void setReportTitle(const QString& title);
    void setSecondReportTitle(const QString& title);

    void QuickRepStatsBeforePrint();
    bool QuickRepStatsNeedData();
    void QuickRepStatsAfterPreview();

    int rowIndex = 0;

private:
    QStringList keyColumn;
    QStringList valueColumn;
};

// The one key/value report of the program; made on first use when start-up has not made it.
extern TformQRPStats* formQRPStats;
TformQRPStats& FormQRPStats();
