#pragma once

#include <memory>
#include <QString>

#include "platform/report/report.h"

namespace vl {
class ClientDataSet;
}

// The question list report: every question of the open question file (mode 0) or of the open
// questionnaire (mode 1), one detail band a question. One instance lives for the whole run.
class TformQRPQuestion
{
public:
    TformQRPQuestion();
    ~TformQRPQuestion();
    TformQRPQuestion(const TformQRPQuestion&) = delete;
    TformQRPQuestion& operator=(const TformQRPQuestion&) = delete;

    // Prints cdsTableQuestions (0) or cdsTableQuestionnaire (1); the caller sets the file-name
    // label first and keeps the table's position.
    void PrintQuestions(int mode);

    std::unique_ptr<vl::Report> QuickRepQuestions;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportFileName = nullptr;
    vl::ReportElement* QRDBTextQuestionID = nullptr;
    vl::ReportElement* QRDBTextQuestion = nullptr;
    vl::ReportElement* QRDBTextQuestionDescription = nullptr;
    vl::ReportElement* QRDBTextQuestionTypeFull = nullptr;
    vl::ReportElement* QRDBTextAnswerFile = nullptr;

    void QuickRepQuestionsBeforePrint();

private:
    vl::ClientDataSet* m_table = nullptr;
};

// The one question list report of the program; made on first use when start-up has not made it.
extern TformQRPQuestion* formQRPQuestion;
TformQRPQuestion& FormQRPQuestion();
