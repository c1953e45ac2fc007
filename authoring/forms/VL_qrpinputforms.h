#pragma once

#include <memory>
#include <QList>
#include <QString>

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

private:
    int m_columns;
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
};

// The three report forms of the run, made at first use.
TformQRPVLportraitFew& FormQRPVLportraitFew();
TformQRPVLlandscapeFew& FormQRPVLlandscapeFew();
TformQRPVLportraitPersonal& FormQRPVLportraitPersonal();
