#pragma once

#include <memory>
#include <vector>
#include <QString>

#include "analysis/model/VL_ana.h"
#include "platform/report/report.h"

class TGlobalSettings;

// The normal analysis report: one row of nine columns per grouped record, with a break row (the
// separator text in every column) before each record whose break key differs from the row before.
// Made for one run, it keeps that run's records for as long as it lives, so its preview and any
// print from it read them safely.
class TformQRPVLOutputNormal
{
public:
    // The report of a run whose break mode is set; without a run it prints no rows. The settings
    // give the margins, the logo switch and the font asked for, and outlive the report.
    explicit TformQRPVLOutputNormal(const TGlobalSettings& settings,
                                    std::shared_ptr<const TVLAnalyse> run = nullptr);
    ~TformQRPVLOutputNormal();
    TformQRPVLOutputNormal(const TformQRPVLOutputNormal&) = delete;
    TformQRPVLOutputNormal& operator=(const TformQRPVLOutputNormal&) = delete;

    // The detail in the settings' font instead of the report's own.
    void setUseDefaultFont(bool use) { useDefaultFont = use; }
    // The text of every column of a break row.
    void setSeparator(const QString& text) { separatorText = text; }
    // The report title, right in the page header.
    void setTitle(const QString& title);

    vl::Report& report() { return *QuickRepOutputNormal; }

    // The whole report laid out.
    vl::ReportDocument Generate();
    // The modal preview; pages are laid out as they are viewed.
    void Preview();

private:
    struct Column;
    static const std::vector<Column>& columns();

    // Before each generation: back to the first record and its break value (a print after the
    // preview starts afresh), margins, logos and the detail font.
    void QuickRepOutputNormalBeforePrint();
    // Before each detail band: a break row, or the next record's row; false after the last.
    bool QuickRepOutputNormalNeedData();
    void setDetailTexts(const QString& text);

    const TGlobalSettings& settings;
    std::shared_ptr<const TVLAnalyse> analysis;
    qint32 recordIndex = 0;
    bool useDefaultFont = false;
    TBreakValue previousBreakValue;
    QString separatorText;

    std::unique_ptr<vl::Report> QuickRepOutputNormal;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportBand* QRBandDetails = nullptr;
    vl::ReportElement* QRLabelSessionIndicator = nullptr;
    vl::ReportElement* QRLabelGrouping = nullptr;
    vl::ReportElement* QRLabelQuestionIndicator = nullptr;
    vl::ReportElement* QRLabelQuestion = nullptr;
    vl::ReportElement* QRLabelAnswer = nullptr;
    vl::ReportElement* QRLabelCount = nullptr;
    vl::ReportElement* QRLabelTotalCount = nullptr;
    vl::ReportElement* QRLabelSum = nullptr;
    vl::ReportElement* QRLabelAverage = nullptr;
};
