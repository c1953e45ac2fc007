#pragma once

#include <memory>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "authoring/model/VL_inputform.h"
#include "platform/report/report.h"

// The report forms of the blank input forms. One instance of each lives for the whole run; a
// print fills its question list, previews, and the list is emptied after the preview.

// The public form: every question heads a column followed by empty answer rows; three columns a
// page in portrait (TformQRPVLportraitFew), five in landscape (TformQRPVLlandscapeFew).
class TformQRPVLfew
{
public:
    TformQRPVLfew(bool landscape);
    virtual ~TformQRPVLfew();
    TformQRPVLfew(const TformQRPVLfew&) = delete;
    TformQRPVLfew& operator=(const TformQRPVLfew&) = delete;

    QList<TInputQuestion>& GetQuestionList() { return questionList; }
    // Lays the form out for the filled list and shows the preview; the list is emptied after.
    void Preview(const QString& title, const QString& questionnaireName);
    vl::ReportDocument Generate(const QString& title, const QString& questionnaireName);

    QList<TInputQuestion> questionList;
    int copyCount = 1;
    int answerLines = 10;
    bool drawLines = true;
    // Running state of one print.
    int copyNo = 0;
    int nextQuestion = 0;
    int rowInBlock = 0;
    bool copyComplete = false;

    std::unique_ptr<vl::Report> report;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportElement* QRLabelQuestionData = nullptr;

    void BeforePrint();
    bool NeedData();
    void AfterPreview();

    // How many answer rows fit under a question in one column of a page with the configured
    // margins; 0 when not even the question and one row fit. A print shrinks answerLines to it,
    // so a question never runs on into the next column.
    int AnswerRowsThatFit();

private:
    // The configured margins, with the labels narrowed to a column narrower than designed.
    void fitToPage();

    int m_columns;
    double m_designColumnWidth;
    QRectF m_designQuestionHeader;
    QRectF m_designQuestionData;
    int m_answerRows = 0; // answerLines, as far as a column holds them
};

class TformQRPVLportraitFew : public TformQRPVLfew
{
public:
    TformQRPVLportraitFew() : TformQRPVLfew(false) {}
};

class TformQRPVLlandscapeFew : public TformQRPVLfew
{
public:
    TformQRPVLlandscapeFew() : TformQRPVLfew(true) {}
};

// The personal form: one question a row beside its answers as tick boxes, or a line.
class TformQRPVLportraitPersonal
{
public:
    TformQRPVLportraitPersonal();
    ~TformQRPVLportraitPersonal();
    TformQRPVLportraitPersonal(const TformQRPVLportraitPersonal&) = delete;
    TformQRPVLportraitPersonal& operator=(const TformQRPVLportraitPersonal&) = delete;

    QList<TInputQuestion>& GetQuestionList() { return questionList; }
    void Preview(const QString& title, const QString& questionnaireName);
    vl::ReportDocument Generate(const QString& title, const QString& questionnaireName);

    QList<TInputQuestion> questionList;
    int copyCount = 1;
    int copyNo = 0;
    int nextQuestion = 0;
    bool copyComplete = false;

    std::unique_ptr<vl::Report> report;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportQuestionnaireName = nullptr;
    vl::ReportElement* QRLabelQuestionData = nullptr;
    vl::ReportElement* QRLabelAnswerData = nullptr;

    void QuickRepVLportraitPersonalBeforePrint();
    bool QuickRepVLportraitPersonalNeedData();
    void QuickRepVLportraitPersonalAfterPreview();

    // How many lines a question's text and its answers may take so that the question stays whole
    // on one page with the configured margins; 0 when not even a question of one line fits.
    int TextLinesThatFit();
    // The questions of the list that a page cannot hold whole: they are printed cut to the lines
    // that fit.
    QStringList QuestionsCutToThePage();

private:
    void fitToPage();
    // A cell's text cut to the lines that fit on a page.
    QString cutToPage(const vl::ReportElement& cell, const QString& text) const;

    QList<QRectF> m_designRects; // of m_scaled, in order
    QList<vl::ReportElement*> m_scaled;
    int m_textLines = 0;
};

// The three report forms of the run, made at first use.
TformQRPVLportraitFew& FormQRPVLportraitFew();
TformQRPVLlandscapeFew& FormQRPVLlandscapeFew();
TformQRPVLportraitPersonal& FormQRPVLportraitPersonal();
