#pragma once

#include <memory>
#include <QString>

#include "analysis/model/VL_ana.h"
#include "platform/report/report.h"

// The normal analysis report: one row of nine columns per grouped record, with a break row (the
// separator text in every column) before each record whose break key differs from the row before.
// One instance lives for the whole run; each analysis sets its fields and previews it.
class TformQRPVLOutputNormal
{
public:
    TformQRPVLOutputNormal();
    ~TformQRPVLOutputNormal();
    TformQRPVLOutputNormal(const TformQRPVLOutputNormal&) = delete;
    TformQRPVLOutputNormal& operator=(const TformQRPVLOutputNormal&) = delete;

    // Set before the preview; the engine is read only while the preview is shown.
    TVLAnalyse* analysis = nullptr;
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

    // Before each generation: back to the first record and its break value (a print after the
    // preview starts afresh), margins, logos and the detail font.
    void QuickRepOutputNormalBeforePrint();
    // Before each detail band: a break row, or the next record's row; false after the last.
    bool QuickRepOutputNormalNeedData();

    // The whole report laid out.
    vl::ReportDocument Generate();
    // The modal preview; pages are laid out as they are viewed.
    void Preview();

private:
    void setDetailTexts(const QString& text);
};

// The run's normal analysis report, made at first use.
TformQRPVLOutputNormal& FormQRPVLOutputNormal();
