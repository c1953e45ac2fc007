#pragma once

#include <memory>
#include <optional>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "authoring/model/VL_inputform.h"
#include "platform/report/report.h"

class TGlobalSettings;

namespace vl {
class ClientDataSet;
}

// The report forms of the blank input forms. Each is made for one print with the settings it
// lays out by; the print fills its question list, previews, and the list is emptied after the
// preview.

// The public form: every question heads a column followed by empty answer rows; three columns a
// page in portrait (TformQRPVLportraitFew), five in landscape (TformQRPVLlandscapeFew).
class TformQRPVLfew
{
public:
    TformQRPVLfew(bool landscape, const TGlobalSettings& settings);
    virtual ~TformQRPVLfew();
    TformQRPVLfew(const TformQRPVLfew&) = delete;
    TformQRPVLfew& operator=(const TformQRPVLfew&) = delete;

    QList<TInputQuestion>& GetQuestionList() { return questionList; }
    // Lays the form out for the filled list and shows the preview; the list is emptied after.
    void Preview(const QString& title, const QString& questionnaireName);
    vl::ReportDocument Generate(const QString& title, const QString& questionnaireName);
    void AfterPreview();

    // How many answer rows fit under a question in one column of a page with the configured
    // margins; 0 when not even the question and one row fit. A print shrinks answerLines to it,
    // so a question never runs on into the next column.
    int AnswerRowsThatFit();

    QList<TInputQuestion> questionList;
    int copyCount = 1;
    int answerLines = 10;
    bool drawLines = true;

    std::unique_ptr<vl::Report> report;

private:
    void BeforePrint();
    bool NeedData();
    // The configured margins, with the labels narrowed to a column narrower than designed.
    void fitToPage();

    const TGlobalSettings& m_settings;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportElement* QRLabelQuestionData = nullptr;
    int m_columns;
    double m_designColumnWidth;
    QRectF m_designQuestionHeader;
    QRectF m_designQuestionData;
    // Running state of one print.
    int copyNo = 0;
    int nextQuestion = 0;
    int rowInBlock = 0;
    bool copyComplete = false;
    int m_answerRows = 0; // answerLines, as far as a column holds them
};

class TformQRPVLportraitFew : public TformQRPVLfew
{
public:
    explicit TformQRPVLportraitFew(const TGlobalSettings& settings) : TformQRPVLfew(false, settings) {}
};

class TformQRPVLlandscapeFew : public TformQRPVLfew
{
public:
    explicit TformQRPVLlandscapeFew(const TGlobalSettings& settings) : TformQRPVLfew(true, settings) {}
};

// The personal form: one question a row beside its answers as tick boxes, or a line.
class TformQRPVLportraitPersonal
{
public:
    explicit TformQRPVLportraitPersonal(const TGlobalSettings& settings);
    ~TformQRPVLportraitPersonal();
    TformQRPVLportraitPersonal(const TformQRPVLportraitPersonal&) = delete;
    TformQRPVLportraitPersonal& operator=(const TformQRPVLportraitPersonal&) = delete;

    QList<TInputQuestion>& GetQuestionList() { return questionList; }
    void Preview(const QString& title, const QString& questionnaireName);
    vl::ReportDocument Generate(const QString& title, const QString& questionnaireName);
    void QuickRepVLportraitPersonalAfterPreview();

    // How many lines a question's text and its answers may take so that the question stays whole
    // on one page with the configured margins; 0 when not even a question of one line fits.
    int TextLinesThatFit();
    // The questions of the list that a page cannot hold whole: they are printed cut to the lines
    // that fit.
    QStringList QuestionsCutToThePage();

    QList<TInputQuestion> questionList;
    int copyCount = 1;

    std::unique_ptr<vl::Report> report;

private:
    void QuickRepVLportraitPersonalBeforePrint();
    bool QuickRepVLportraitPersonalNeedData();
    void fitToPage();
    // A cell's text cut to the lines that fit on a page.
    QString cutToPage(const vl::ReportElement& cell, const QString& text) const;

    const TGlobalSettings& m_settings;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportElement* QRLabelQuestionData = nullptr;
    vl::ReportElement* QRLabelAnswerData = nullptr;
    QList<QRectF> m_designRects; // of m_scaled, in order
    QList<vl::ReportElement*> m_scaled;
    // Running state of one print.
    int copyNo = 0;
    int nextQuestion = 0;
    bool copyComplete = false;
    int m_textLines = 0;
};

// The questions of the questionnaire table for a form of this kind, personal or public; when
// they cannot be read, or there are none, says so and gives back nothing.
std::optional<QList<TInputQuestion>> InputFormQuestions(vl::ClientDataSet& questionnaire, bool personal);

// Prints the blank input forms the request asks for from the questions of the questionnaire
// table, laid out with the settings' margins: previews them and gives back true. False, after
// saying why, when there is nothing to print or the margins leave no room for a question.
bool PrintInputForms(const TInputFormRequest& request, vl::ClientDataSet& questionnaire,
                     const TGlobalSettings& settings);
