#pragma once

#include <memory>

#include "analysis/model/VL_ana.h"
#include "platform/report/report.h"

// The extended analysis report: one block per grouped record with the session's people, place and
// dates, the question with its type, the answer with the run's lowest and highest value, and the
// counts; no break rows. One instance lives for the whole run; each analysis sets its fields and
// previews it.
class TformQRPVLOutputExtended
{
public:
    TformQRPVLOutputExtended();
    ~TformQRPVLOutputExtended();
    TformQRPVLOutputExtended(const TformQRPVLOutputExtended&) = delete;
    TformQRPVLOutputExtended& operator=(const TformQRPVLOutputExtended&) = delete;

    // Set before the preview; the engine is read only while the preview is shown.
    TVLAnalyse* analysis = nullptr;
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

    // Before each generation: back to the first record, margins, logos and the detail fonts.
    void QuickRepOutputExtendedBeforePrint();
    // Before each detail band: the next record's block; false after the last.
    bool QuickRepOutputExtendedNeedData();

    // The whole report laid out.
    vl::ReportDocument Generate();
    // The modal preview; pages are laid out as they are viewed.
    void Preview();
};

// The run's extended analysis report, made at first use.
TformQRPVLOutputExtended& FormQRPVLOutputExtended();
