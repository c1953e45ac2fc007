#pragma once

#include <memory>
#include <QString>

#include "platform/report/report.h"

class TGlobalSettings;

namespace vl {
class ClientDataSet;
}

// The question list report: every question of a question table (the open question file's or
// the open questionnaire's), one detail band a question. It is made for one print.
class TformQRPQuestion
{
public:
    explicit TformQRPQuestion(const TGlobalSettings& settings);
    ~TformQRPQuestion();
    TformQRPQuestion(const TformQRPQuestion&) = delete;
    TformQRPQuestion& operator=(const TformQRPQuestion&) = delete;

    // Previews every record of the table from the first, under the title, with the file name at
    // the right of the page header; the caller keeps the table's position.
    void Preview(vl::ClientDataSet& table, const QString& title, const QString& fileName);

private:
    void QuickRepQuestionsBeforePrint();

    const TGlobalSettings& m_settings;
    std::unique_ptr<vl::Report> QuickRepQuestions;
    vl::ReportElement* QRDBTextQuestionID = nullptr;
    vl::ReportElement* QRDBTextQuestion = nullptr;
    vl::ReportElement* QRDBTextQuestionDescription = nullptr;
};

// Prints the questions of a question table under the title, which the user may change first
// when the settings say so (nothing is printed when the user cancels); the table's name, in
// lower case, stands at the header's right, and the table keeps its position.
void PrintQuestionList(vl::ClientDataSet& table, QString title, const TGlobalSettings& settings);
