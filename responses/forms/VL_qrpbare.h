#pragma once

#include <memory>
#include <QString>

#include "platform/report/report.h"

namespace vl {
class ClientDataSet;
}

// The bare responses report: every answer of the open session in the answer table's current
// order, landscape, one detail band an answer. One instance lives for the whole run.
class TformQRPVLbareResponses
{
public:
    TformQRPVLbareResponses();
    ~TformQRPVLbareResponses();
    TformQRPVLbareResponses(const TformQRPVLbareResponses&) = delete;
    TformQRPVLbareResponses& operator=(const TformQRPVLbareResponses&) = delete;

    std::unique_ptr<vl::Report> QuickRepBareResponses;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportElement* QRLabelGrouping = nullptr;
    vl::ReportElement* QRLabelQuestionID = nullptr;
    vl::ReportElement* QRLabelAnswer = nullptr;
    vl::ReportElement* QRDBTextGrouping = nullptr;
    vl::ReportElement* QRDBTextQuestionID = nullptr;
    vl::ReportElement* QRDBTextAnswer = nullptr;

    void setReportTitle(const QString& title);
    // Lays the report out whole over the table from its first record, as the preview shows it;
    // the caller keeps the table's position.
    vl::ReportDocument Generate(vl::ClientDataSet& answers);
    // Previews it modally through the dialog seam, laid out page by page as its pages are asked
    // for, so a session of millions of answers shows its first page at once; the table must not
    // change while the preview is open, and the caller keeps its position.
    void Preview(vl::ClientDataSet& answers);

    void QuickRepBareResponsesBeforePrint();
};

// The one bare responses report of the program; made on first use when start-up has not made it.
extern TformQRPVLbareResponses* formQRPVLbareResponses;
TformQRPVLbareResponses& FormQRPVLbareResponses();
