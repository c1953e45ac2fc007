#include "authoring/forms/VL_qrpinputforms.h"

#include <array>

#include "frame/base/VL_reportsettings.h"
#include "frame/model/VL_pool.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"

namespace {

const vl::ReportFont kTen{QStringLiteral("Tahoma"), 10.0};
const vl::ReportFont kEight{QStringLiteral("Tahoma"), 8.0};

vl::StandardPageBands inputFormBands(double headerHeight)
{
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Questionnaire");
    bands.rightLabelName = QStringLiteral("QRLabelReportQuestionnaireName");
    bands.headerHeight = headerHeight;
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    return bands;
}

void setTitles(vl::Report& report, vl::ReportElement* title, vl::ReportElement* name, const QString& titleText,
               const QString& questionnaireName)
{
    title->text = titleText;
    report.title = titleText;
    name->text = QLatin1Char('"') + questionnaireName + QLatin1Char('"');
}

} // namespace

TformQRPVLfew::TformQRPVLfew(bool landscape) : m_columns(landscape ? 5 : 3)
{
    report = std::make_unique<vl::Report>(QStringLiteral("Questionnaire"));
    report->orientation = landscape ? vl::ReportOrientation::Landscape : vl::ReportOrientation::Portrait;
    report->columns = m_columns;
    vl::addStandardPageBands(*report, inputFormBands(24.1));
    QRLabelReportTitle = report->element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report->element(QStringLiteral("QRLabelReportQuestionnaireName"));
    report->setColumnHeader(QStringLiteral("QRBandColumnHeader"), 6.4)
        .addLabel(QStringLiteral("QRLabelQuestion"), QRectF(2.1, 1.0, 59.5, 4.5), QStringLiteral("Question and Answers"),
                  kTen);
    vl::ReportBand& detail = report->setDetail(QStringLiteral("QRBandDetails"), 19.05);
    QRLabelQuestionData = &detail.addLabel(QStringLiteral("QRLabelQuestionData"),
                                           QRectF(2.1, 2.1, landscape ? 52.1 : 59.5, 16.1), QString(), kEight);
    QRLabelQuestionData->wordWrap = true;
    report->beforePrint = [this](vl::Report&) { BeforePrint(); };
    // The running state is where the form stands, so many copies are laid out page by page.
    report->setNeedData(
        [this] { return NeedData(); },
        [this] {
            return std::any(std::array<int, 4>{copyNo, nextQuestion, rowInBlock, int(copyComplete)});
        },
        [this](const std::any& position) {
            const auto& at = std::any_cast<const std::array<int, 4>&>(position);
            copyNo = at[0];
            nextQuestion = at[1];
            rowInBlock = at[2];
            copyComplete = at[3] != 0;
        });
}

TformQRPVLfew::~TformQRPVLfew() = default;

void TformQRPVLfew::BeforePrint()
{
    copyNo = 0;
    nextQuestion = 0;
    rowInBlock = 0;
    copyComplete = false;
    // The rows carry an angle of two lines, under the row and at its right.
    QRLabelQuestionData->frames = drawLines ? (vl::FrameBottom | vl::FrameRight) : vl::FrameNone;
    ApplyGlobalReportSettings(*report);
}

bool TformQRPVLfew::NeedData()
{
    const int count = int(questionList.size());
    if (copyNo >= copyCount || count == 0)
        return false;
    if (copyComplete && rowInBlock >= answerLines + 1) {
        ++copyNo;
        if (count % m_columns != 0)
            for (int pad = 0; pad < m_columns - count % m_columns; ++pad)
                report->newColumn();
        if (copyNo >= copyCount)
            return false;
        copyComplete = false;
        // The next copy begins on a new page.
        report->newColumn();
        nextQuestion = 0;
        rowInBlock = 0;
    }
    if (rowInBlock >= answerLines + 1) {
        report->newColumn();
        rowInBlock = 0;
    }
    if (rowInBlock == 0) {
        QRLabelQuestionData->text = questionList.at(nextQuestion).text;
        ++nextQuestion;
        if (nextQuestion >= count)
            copyComplete = true;
    } else {
        QRLabelQuestionData->text.clear();
    }
    ++rowInBlock;
    return true;
}

void TformQRPVLfew::AfterPreview()
{
    questionList.clear();
}

vl::ReportDocument TformQRPVLfew::Generate(const QString& title, const QString& questionnaireName)
{
    setTitles(*report, QRLabelReportTitle, QRLabelReportQuestionnaireName, title, questionnaireName);
    return report->generate();
}

void TformQRPVLfew::Preview(const QString& title, const QString& questionnaireName)
{
    struct Empty
    {
        TformQRPVLfew* form;
        ~Empty() { form->AfterPreview(); }
    } empty{this};
    setTitles(*report, QRLabelReportTitle, QRLabelReportQuestionnaireName, title, questionnaireName);
    vl::previewReport(*report);
}

TformQRPVLportraitPersonal::TformQRPVLportraitPersonal()
{
    report = std::make_unique<vl::Report>(QStringLiteral("Questionnaire"));
    vl::addStandardPageBands(*report, inputFormBands(28.3));
    QRLabelReportTitle = report->element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report->element(QStringLiteral("QRLabelReportQuestionnaireName"));
    vl::ReportBand& header = *report->pageHeader();
    header.addLabel(QStringLiteral("QRLabelQuestion"), QRectF(2.1, 23.3, 78.6, 4.5), QStringLiteral("Question"), kTen);
    header.addLabel(QStringLiteral("QRLabelAnswer"), QRectF(82.6, 23.3, 106.1, 4.5), QStringLiteral("Answer"), kTen);
    vl::ReportBand& detail = report->setDetail(QStringLiteral("QRBandDetails"), 7.4);
    QRLabelQuestionData = &detail.addLabel(QStringLiteral("QRLabelQuestionData"), QRectF(2.1, 1.0, 78.6, 5.4), QString(), kTen);
    QRLabelAnswerData = &detail.addLabel(QStringLiteral("QRLabelAnswerData"), QRectF(82.6, 1.0, 106.1, 5.4), QString(), kTen);
    for (vl::ReportElement* label : {QRLabelQuestionData, QRLabelAnswerData}) {
        label->wordWrap = true;
        label->autoStretch = true;
    }
    report->beforePrint = [this](vl::Report&) { QuickRepVLportraitPersonalBeforePrint(); };
    report->setNeedData([this] { return QuickRepVLportraitPersonalNeedData(); },
                        [this] {
                            return std::any(std::array<int, 3>{copyNo, nextQuestion, int(copyComplete)});
                        },
                        [this](const std::any& position) {
                            const auto& at = std::any_cast<const std::array<int, 3>&>(position);
                            copyNo = at[0];
                            nextQuestion = at[1];
                            copyComplete = at[2] != 0;
                        });
}

TformQRPVLportraitPersonal::~TformQRPVLportraitPersonal() = default;

void TformQRPVLportraitPersonal::QuickRepVLportraitPersonalBeforePrint()
{
    copyNo = 0;
    nextQuestion = 0;
    copyComplete = false;
    ApplyGlobalReportSettings(*report);
}

bool TformQRPVLportraitPersonal::QuickRepVLportraitPersonalNeedData()
{
    if (copyNo >= copyCount || questionList.isEmpty())
        return false;
    if (copyComplete) {
        ++copyNo;
        if (copyNo >= copyCount)
            return false;
        copyComplete = false;
        report->newColumn();
        nextQuestion = 0;
    }
    const TInputQuestion& question = questionList.at(nextQuestion);
    QRLabelQuestionData->text = question.text;
    QRLabelAnswerData->text = PersonalAnswerCell(question);
    ++nextQuestion;
    if (nextQuestion >= questionList.size())
        copyComplete = true;
    return true;
}

void TformQRPVLportraitPersonal::QuickRepVLportraitPersonalAfterPreview()
{
    questionList.clear();
}

vl::ReportDocument TformQRPVLportraitPersonal::Generate(const QString& title, const QString& questionnaireName)
{
    setTitles(*report, QRLabelReportTitle, QRLabelReportQuestionnaireName, title, questionnaireName);
    return report->generate();
}

void TformQRPVLportraitPersonal::Preview(const QString& title, const QString& questionnaireName)
{
    struct Empty
    {
        TformQRPVLportraitPersonal* form;
        ~Empty() { form->QuickRepVLportraitPersonalAfterPreview(); }
    } empty{this};
    setTitles(*report, QRLabelReportTitle, QRLabelReportQuestionnaireName, title, questionnaireName);
    vl::previewReport(*report);
}

TformQRPVLportraitFew& FormQRPVLportraitFew()
{
    static TformQRPVLportraitFew form;
    return form;
}

TformQRPVLlandscapeFew& FormQRPVLlandscapeFew()
{
    static TformQRPVLlandscapeFew form;
    return form;
}

TformQRPVLportraitPersonal& FormQRPVLportraitPersonal()
{
    static TformQRPVLportraitPersonal form;
    return form;
}
