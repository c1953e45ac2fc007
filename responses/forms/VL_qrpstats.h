#pragma once

#include <memory>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

class TGlobalSettings;
struct TKeyValueRows;

// The key/value report: one row a band, a key at the right of the left third and its value in the
// rest, under the shared page header (title at the left, a second title at the right) and footer,
// with the margins of the settings it was made with. The question and session statistics and the
// session print each make one, fill its two column lists and preview it; a preview empties the
// lists afterwards.
class TformQRPStats
{
public:
    explicit TformQRPStats(const TGlobalSettings& settings);
    ~TformQRPStats();
    TformQRPStats(const TformQRPStats&) = delete;
    TformQRPStats& operator=(const TformQRPStats&) = delete;

    // The left and the right column, row by row, for the caller to fill.
    QStringList& GetKeys() { return keyColumn; }
    QStringList& GetValues() { return valueColumn; }
    // Appends the rows to both columns.
    void AddRows(const TKeyValueRows& rows);

    void setReportTitle(const QString& title);
    void setSecondReportTitle(const QString& title);

    // Lays the report out as the preview shows it (runs the before-print set-up).
    vl::ReportDocument Generate();
    // Previews the report modally through the dialog seam, laid out page by page, then empties
    // both lists.
    void Preview();

    // The report itself: its margins and the moment it says it was printed.
    vl::Report& report() { return *QuickRepStats; }
    // The row the layout stands at: the number of rows laid out so far.
    int rowIndex() const { return m_rowIndex; }

private:
    void QuickRepStatsBeforePrint();
    bool QuickRepStatsNeedData();
    void QuickRepStatsAfterPreview();

    const TGlobalSettings& m_settings;
    std::unique_ptr<vl::Report> QuickRepStats;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelSecondReportTitle = nullptr;
    vl::ReportBand* QRBandDetails = nullptr;
    vl::ReportElement* QRLabelKey = nullptr;
    vl::ReportElement* QRLabelValue = nullptr;
    int m_rowIndex = 0;
    QStringList keyColumn;
    QStringList valueColumn;
};
