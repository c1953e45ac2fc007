#pragma once

#include <memory>
#include <QString>

#include "platform/report/report.h"

class TGlobalSettings;

namespace vl {
class ClientDataSet;
}

// The bare responses report: every answer of the open session in the answer table's current
// order, landscape, one detail band an answer, in the font and margins of the settings it was
// made with. One is made for each print and holds only its two titles.
class TformQRPVLbareResponses
{
public:
    explicit TformQRPVLbareResponses(const TGlobalSettings& settings);
    ~TformQRPVLbareResponses();
    TformQRPVLbareResponses(const TformQRPVLbareResponses&) = delete;
    TformQRPVLbareResponses& operator=(const TformQRPVLbareResponses&) = delete;

    // The title at the left of the page header, and the line at its right naming the session.
    void setReportTitle(const QString& title);
    void setQuestionnaireName(const QString& text);
    // Lays the report out whole over the table from its first record, as the preview shows it;
    // the caller keeps the table's position.
    vl::ReportDocument Generate(vl::ClientDataSet& answers);
    // Previews it modally through the dialog seam, laid out page by page as its pages are asked
    // for, so a session of millions of answers shows its first page at once; the table must not
    // change while the preview is open, and the caller keeps its position.
    void Preview(vl::ClientDataSet& answers);

    // The report itself: its margins and the moment it says it was printed.
    vl::Report& report() { return *QuickRepBareResponses; }

private:
    void QuickRepBareResponsesBeforePrint();

    const TGlobalSettings& m_settings;
    std::unique_ptr<vl::Report> QuickRepBareResponses;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportElement* QRLabelGrouping = nullptr;
    vl::ReportElement* QRLabelQuestionID = nullptr;
    vl::ReportElement* QRLabelAnswer = nullptr;
    vl::ReportElement* QRDBTextGrouping = nullptr;
    vl::ReportElement* QRDBTextQuestionID = nullptr;
    vl::ReportElement* QRDBTextAnswer = nullptr;
};
