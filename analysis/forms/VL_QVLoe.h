#pragma once

#include <memory>
#include <vector>
#include <QString>

#include "analysis/model/VL_ana.h"
#include "platform/report/report.h"

class TGlobalSettings;

// The extended analysis report: one block per grouped record with the session's people, place and
// dates, the question with its type, the answer with the run's lowest and highest value, and the
// counts; no break rows. Made for one run, it keeps that run's records for as long as it lives, so
// its preview and any print from it read them safely.
class TformQRPVLOutputExtended
{
public:
    // The report of a run; without a run it prints no blocks. The settings give the margins, the
    // logo switch and the font asked for, and outlive the report.
    explicit TformQRPVLOutputExtended(const TGlobalSettings& settings,
                                      std::shared_ptr<const TVLAnalyse> run = nullptr);
    ~TformQRPVLOutputExtended();
    TformQRPVLOutputExtended(const TformQRPVLOutputExtended&) = delete;
    TformQRPVLOutputExtended& operator=(const TformQRPVLOutputExtended&) = delete;

    // The detail in the settings' font instead of the report's own.
    void setUseDefaultFont(bool use) { useDefaultFont = use; }
    // The report title, right in the page header.
    void setTitle(const QString& title);

    vl::Report& report() { return *QuickRepOutputExtended; }

    // The whole report laid out.
    vl::ReportDocument Generate();
    // The modal preview; pages are laid out as they are viewed.
    void Preview();

private:
    struct Label;
    static const std::vector<Label>& labels();

    // Before each generation: back to the first record, margins, logos and the detail fonts.
    void QuickRepOutputExtendedBeforePrint();
    // Before each detail band: the next record's block; false after the last.
    bool QuickRepOutputExtendedNeedData();

    const TGlobalSettings& settings;
    std::shared_ptr<const TVLAnalyse> analysis;
    qint32 recordIndex = 0;
    bool useDefaultFont = false;

    std::unique_ptr<vl::Report> QuickRepOutputExtended;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportBand* QRBandDetail = nullptr;
    vl::ReportElement* QRShapeBottomLine = nullptr;
    vl::ReportElement* QRLabelSessionIndicator = nullptr;
    vl::ReportElement* QRLabelLocationHeading = nullptr;
    vl::ReportElement* QRLabelLocation = nullptr;
    vl::ReportElement* QRLabelQuestioner = nullptr;
    vl::ReportElement* QRLabelTargetHeading = nullptr;
    vl::ReportElement* QRLabelTarget = nullptr;
    vl::ReportElement* QRLabelQuestionnee = nullptr;
    vl::ReportElement* QRLabelDateStartedHeading = nullptr;
    vl::ReportElement* QRLabelDateStarted = nullptr;
    vl::ReportElement* QRLabelDateStatusHeading = nullptr;
    vl::ReportElement* QRLabelDateStatus = nullptr;
    vl::ReportElement* QRLabelDateFinishedHeading = nullptr;
    vl::ReportElement* QRLabelDateFinished = nullptr;
    vl::ReportElement* QRLabelGrouping = nullptr;
    vl::ReportElement* QRLabelQuestionTypeHeading = nullptr;
    vl::ReportElement* QRLabelQuestionType = nullptr;
    vl::ReportElement* QRLabelQuestionIndicatorHeading = nullptr;
    vl::ReportElement* QRLabelQuestionIndicator = nullptr;
    vl::ReportElement* QRLabelQuestion = nullptr;
    vl::ReportElement* QRLabelAnswer = nullptr;
    vl::ReportElement* QRLabelLowHeading = nullptr;
    vl::ReportElement* QRLabelLow = nullptr;
    vl::ReportElement* QRLabelHighHeading = nullptr;
    vl::ReportElement* QRLabelHigh = nullptr;
    vl::ReportElement* QRLabelCountHeading = nullptr;
    vl::ReportElement* QRLabelCount = nullptr;
    vl::ReportElement* QRLabelTotalCountHeading = nullptr;
    vl::ReportElement* QRLabelTotalCount = nullptr;
    vl::ReportElement* QRLabelSumHeading = nullptr;
    vl::ReportElement* QRLabelSum = nullptr;
    vl::ReportElement* QRLabelAverageHeading = nullptr;
    vl::ReportElement* QRLabelAverage = nullptr;
};
