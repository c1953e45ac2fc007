/*
 * Builds the two blank input-form reports and the entry points that print them. The public form
 * (TformQRPVLfew) puts a question and a block of empty answer rows in each column of a 3- or
 * 5-column page, one band at a time, from NeedData. The personal form prints one band per
 * question, with a question cell and an answer cell cut to the lines a page holds. Both apply the
 * global report settings and then shrink their designed label rectangles to the actual column
 * width. Both reset their running state before printing and give the report callbacks that save
 * and restore that state. The caller must set the question list, the copy count and (for the
 * public form) the answer lines before Preview, which clears the list afterwards.
 */
#include "authoring/forms/VL_qrpinputforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "frame/base/VL_reportsettings.h"
#include "frame/base/VL_messages.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"

namespace {

const vl::ReportFont kTen{QStringLiteral("Tahoma"), 10.0};
const vl::ReportFont kEight{QStringLiteral("Tahoma"), 8.0};
// The tolerance keeps rounding error from costing a row when the room is an exact multiple of the
// band height.
constexpr double kTolerance = 0.001;
// The widths the forms are designed for: a column of the public forms at the default margins, and
// the printable width of the personal form's A4 page at the default margins.
constexpr double kPortraitColumnWidth = 63.2;
constexpr double kLandscapeColumnWidth = 55.3;
constexpr double kPersonalWidth = 190.0;

// A label's designed rectangle in a column narrower than designed: its place and width shrink in
// proportion, its height stays.
QRectF narrowed(const QRectF& design, double scale)
{
    // Example at scale 0.9: x 2.1 → 1.89 and width 59.5 → 53.55, while y and height stay as
    // designed.
    return QRectF(design.x() * scale, design.y(), design.width() * scale, design.height());
}

vl::StandardPageBands inputFormBands(double headerHeight)
{
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Questionnaire");
    bands.rightLabelName = QStringLiteral("QRLabelReportQuestionnaireName");
    // The personal form's header is taller (28.3) because its column labels sit at 23.3 with
    // height 4.5, ending at 27.8.
    bands.headerHeight = headerHeight;
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    return bands;
}

void setTitles(vl::Report& report, vl::ReportElement* title, vl::ReportElement* name,
               const QString& titleText, const QString& questionnaireName)
{
    title->text = titleText;
    report.title = titleText;
    // The questionnaire name prints between double quotes.
    name->text = QLatin1Char('"') + questionnaireName + QLatin1Char('"');
}

const QString kNoQuestions = QStringLiteral("The Questionnaire holds no Questions to print!");
const QString kNoRoom = QStringLiteral("The report margins leave no room on a page for a question and its "
                                       "answers.\nPlease choose smaller margins in the Global Options.");

// Names the questions that a page cannot hold whole, before they are printed cut.
void tellCutQuestions(const QStringList& cut)
{
    // When no question is cut, no message appears.
    if (cut.isEmpty())
        return;
    constexpr qsizetype kNamed = 10;
    QString text = QStringLiteral("With the report margins, a page cannot hold the whole of the following "
                                  "question(s); each is printed cut to one page:");
    // At most ten are named: with 13 cut, ten names are listed, followed by "... and 3 more".
    for (qsizetype i = 0; i < std::min(kNamed, cut.size()); ++i)
        text += QStringLiteral("\n") + cut.at(i);
    if (cut.size() > kNamed)
        text += QStringLiteral("\n... and %1 more").arg(cut.size() - kNamed);
    ShowInformation(text);
}

} // namespace

// Landscape has 5 columns with a 55.3 mm design width; portrait has 3 columns with 63.2 mm.
TformQRPVLfew::TformQRPVLfew(bool landscape, const TGlobalSettings& settings)
    : m_settings(settings), m_columns(landscape ? 5 : 3),
      m_designColumnWidth(landscape ? kLandscapeColumnWidth : kPortraitColumnWidth)
{
    report = std::make_unique<vl::Report>(QStringLiteral("Questionnaire"));
    report->orientation = landscape ? vl::ReportOrientation::Landscape : vl::ReportOrientation::Portrait;
    report->columns = m_columns;
    vl::addStandardPageBands(*report, inputFormBands(24.1));
    QRLabelReportTitle = report->element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report->element(QStringLiteral("QRLabelReportQuestionnaireName"));
    report->setColumnHeader(QStringLiteral("QRBandColumnHeader"), 6.4)
        .addLabel(QStringLiteral("QRLabelQuestion"), QRectF(2.1, 1.0, 59.5, 4.5),
                  QStringLiteral("Question and Answers"), kTen);
    vl::ReportBand& detail = report->setDetail(QStringLiteral("QRBandDetails"), 19.05);
    QRLabelQuestionData =
        &detail.addLabel(QStringLiteral("QRLabelQuestionData"),
                         QRectF(2.1, 2.1, landscape ? 52.1 : 59.5, 16.1), QString(), kEight);
    QRLabelQuestionData->wordWrap = true;
    // The design rectangles are kept unscaled, so fitToPage always scales from the design and
    // never from an earlier scaling.
    m_designQuestionHeader = report->element(QStringLiteral("QRLabelQuestion"))->rect;
    m_designQuestionData = QRLabelQuestionData->rect;
    report->beforePrint = [this](vl::Report&) { BeforePrint(); };
    // The running state is where the form stands, so many copies are laid out page by page.
    report->setNeedData(
        [this] { return NeedData(); },
        [this] {
            // The position is copyNo, nextQuestion, rowInBlock and copyComplete as 0/1; the
            // restore lambda reads the same order.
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
    // Each layout pass starts at the first question of the first copy.
    copyNo = 0;
    nextQuestion = 0;
    rowInBlock = 0;
    copyComplete = false;
    // The rows carry an angle of two lines, under the row and at its right.
    QRLabelQuestionData->frames = drawLines ? (vl::FrameBottom | vl::FrameRight) : vl::FrameNone;
    const int fit = AnswerRowsThatFit();
    // answerLines is capped by what fits: with 5 asked and 3 fitting, each question gets 3 rows.
    // When no row fits, -1 makes NeedData print nothing.
    m_answerRows = fit > 0 ? std::min(answerLines, fit) : -1;
}

void TformQRPVLfew::fitToPage()
{
    // The settings' margins must be in place before the column width and room are measured.
    ApplyGlobalReportSettings(*report, m_settings);
    // Wide side margins make the columns narrower than designed: the labels narrow with them, so
    // a row never reaches into the next column.
    const double scale = std::min(1.0, report->columnWidth() / m_designColumnWidth);
    report->element(QStringLiteral("QRLabelQuestion"))->rect = narrowed(m_designQuestionHeader, scale);
    QRLabelQuestionData->rect = narrowed(m_designQuestionData, scale);
}

int TformQRPVLfew::AnswerRowsThatFit()
{
    fitToPage();
    // Room of 250 mm over 19.05 mm bands gives floor(250.001 / 19.05) = 13 bands; one is the
    // question, so 12 answer rows fit. The result is 0 when a column holds the question band or
    // less.
    const int rows = int(std::floor((report->columnRoom() + kTolerance) / report->detail()->height));
    return std::max(0, rows - 1);
}

bool TformQRPVLfew::NeedData()
{
    const int count = int(questionList.size());
    // A page without room for a question and a row prints no question at all.
    if (copyNo >= copyCount || count == 0 || m_answerRows < 0)
        return false;
    // A copy ends after its last question's block is full. Example: 7 questions in 3 columns
    // leaves 7 % 3 = 1, so 2 padding columns are added before the next copy.
    if (copyComplete && rowInBlock >= m_answerRows + 1) {
        ++copyNo;
        if (count % m_columns != 0)
            for (int pad = 0; pad < m_columns - count % m_columns; ++pad)
                report->newColumn();
        // After the last copy, the extra column for a new copy is not started.
        if (copyNo >= copyCount)
            return false;
        copyComplete = false;
        // The next copy begins on a new page.
        report->newColumn();
        nextQuestion = 0;
        rowInBlock = 0;
    }
    // A block is the question band plus m_answerRows rows; with 3 rows, the fifth band would begin
    // a new column, so each question starts at the top of a column.
    if (rowInBlock >= m_answerRows + 1) {
        report->newColumn();
        rowInBlock = 0;
    }
    // Only a block's first band carries the question text; the following bands print empty as
    // answer rows.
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
    // Clearing the list after a preview means a later preview prints nothing until a new list is
    // set.
    questionList.clear();
}

vl::ReportDocument TformQRPVLfew::Generate(const QString& title, const QString& questionnaireName)
{
    setTitles(*report, QRLabelReportTitle, QRLabelReportQuestionnaireName, title, questionnaireName);
    return report->generate();
}

void TformQRPVLfew::Preview(const QString& title, const QString& questionnaireName)
{
    // The destructor runs AfterPreview when Preview returns or throws.
    struct Empty
    {
        TformQRPVLfew* form;
        ~Empty() { form->AfterPreview(); }
    } empty{this};
    setTitles(*report, QRLabelReportTitle, QRLabelReportQuestionnaireName, title, questionnaireName);
    vl::previewReport(*report);
}

TformQRPVLportraitPersonal::TformQRPVLportraitPersonal(const TGlobalSettings& settings) : m_settings(settings)
{
    report = std::make_unique<vl::Report>(QStringLiteral("Questionnaire"));
    vl::addStandardPageBands(*report, inputFormBands(28.3));
    QRLabelReportTitle = report->element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report->element(QStringLiteral("QRLabelReportQuestionnaireName"));
    vl::ReportBand& header = *report->pageHeader();
    header.addLabel(QStringLiteral("QRLabelQuestion"), QRectF(2.1, 23.3, 78.6, 4.5),
                    QStringLiteral("Question"), kTen);
    header.addLabel(QStringLiteral("QRLabelAnswer"), QRectF(82.6, 23.3, 106.1, 4.5), QStringLiteral("Answer"),
                    kTen);
    vl::ReportBand& detail = report->setDetail(QStringLiteral("QRBandDetails"), 7.4);
    QRLabelQuestionData =
        &detail.addLabel(QStringLiteral("QRLabelQuestionData"), QRectF(2.1, 1.0, 78.6, 5.4), QString(), kTen);
    QRLabelAnswerData =
        &detail.addLabel(QStringLiteral("QRLabelAnswerData"), QRectF(82.6, 1.0, 106.1, 5.4), QString(), kTen);
    // Both cells wrap and grow their band, so a long question or answer takes several lines.
    for (vl::ReportElement* label : {QRLabelQuestionData, QRLabelAnswerData}) {
        label->wordWrap = true;
        label->autoStretch = true;
    }
    // m_scaled and m_designRects are parallel lists: entry i of m_designRects is the design
    // rectangle of m_scaled[i].
    m_scaled = {QRLabelQuestionData, QRLabelAnswerData, header.element(QStringLiteral("QRLabelQuestion")),
                header.element(QStringLiteral("QRLabelAnswer"))};
    for (const vl::ReportElement* label : std::as_const(m_scaled))
        m_designRects << label->rect;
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
    // m_textLines is recomputed with the current margins on each layout pass.
    m_textLines = TextLinesThatFit();
}

void TformQRPVLportraitPersonal::fitToPage()
{
    ApplyGlobalReportSettings(*report, m_settings);
    // Wide side margins narrow the question and answer columns in proportion, so the answers
    // never reach past the page's right margin.
    const double scale = std::min(1.0, report->columnWidth() / kPersonalWidth);
    for (qsizetype i = 0; i < m_scaled.size(); ++i)
        m_scaled[i]->rect = narrowed(m_designRects[i], scale);
}

int TformQRPVLportraitPersonal::TextLinesThatFit()
{
    fitToPage();
    const double room = report->columnRoom();
    const vl::ReportBand& band = *report->detail();
    // If a page cannot hold even the designed band, no text line fits.
    if (room + kTolerance < band.height)
        return 0;
    // A cell grows its band by what its lines take beyond the cell's designed height.
    int lines = std::numeric_limits<int>::max();
    for (const vl::ReportElement* cell : {QRLabelQuestionData, QRLabelAnswerData}) {
        // Example: room 250, band 7.4 and cell 5.4 give a cell room of 248; with 4 mm lines that
        // is floor(248.001 / 4) = 62 lines. The smaller count of the two cells wins.
        const double cellRoom = room - band.height + cell->rect.height();
        const double lineHeight = vl::reportunits::lineHeightMm(cell->font);
        lines = std::min(lines, int(std::floor((cellRoom + kTolerance) / lineHeight)));
    }
    // Once the band fits, at least one line is allowed.
    return std::max(1, lines);
}

QString TformQRPVLportraitPersonal::cutToPage(const vl::ReportElement& cell, const QString& text) const
{
    // Text that already fits is returned unchanged, which lets QuestionsCutToThePage detect a cut
    // by comparing strings.
    const QStringList lines = vl::reportunits::breakLines(cell.font, text, cell.rect.width(), cell.wordWrap);
    if (lines.size() <= m_textLines)
        return text;
    return lines.mid(0, m_textLines).join(QLatin1Char('\n'));
}

QStringList TformQRPVLportraitPersonal::QuestionsCutToThePage()
{
    m_textLines = TextLinesThatFit();
    QStringList cut;
    // With no room, nothing is reported as cut; PrintInputForms has already stopped in that case.
    if (m_textLines == 0)
        return cut;
    for (const TInputQuestion& question : std::as_const(questionList))
        if (cutToPage(*QRLabelQuestionData, question.text) != question.text ||
            cutToPage(*QRLabelAnswerData, PersonalAnswerCell(question)) != PersonalAnswerCell(question))
            cut << question.text;
    return cut;
}

bool TformQRPVLportraitPersonal::QuickRepVLportraitPersonalNeedData()
{
    // A page without room for a question prints none: each stays whole on one page.
    if (copyNo >= copyCount || questionList.isEmpty() || m_textLines == 0)
        return false;
    if (copyComplete) {
        ++copyNo;
        if (copyNo >= copyCount)
            return false;
        copyComplete = false;
        // The next copy begins on a new column of the report.
        report->newColumn();
        nextQuestion = 0;
    }
    const TInputQuestion& question = questionList.at(nextQuestion);
    QRLabelQuestionData->text = cutToPage(*QRLabelQuestionData, question.text);
    QRLabelAnswerData->text = cutToPage(*QRLabelAnswerData, PersonalAnswerCell(question));
    ++nextQuestion;
    // After the last question the copy is marked complete; the next call moves to the next copy.
    if (nextQuestion >= questionList.size())
        copyComplete = true;
    return true;
}

void TformQRPVLportraitPersonal::QuickRepVLportraitPersonalAfterPreview()
{
    // Clears the questions after a preview, as in the public form.
    questionList.clear();
}

vl::ReportDocument TformQRPVLportraitPersonal::Generate(const QString& title,
                                                        const QString& questionnaireName)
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

std::optional<QList<TInputQuestion>> InputFormQuestions(vl::ClientDataSet& questionnaire, bool personal)
{
    QList<TInputQuestion> questions;
    try {
        // InputFormError is reported and yields no list; other exceptions pass to the caller.
        questions = CollectQuestions(questionnaire, personal);
    } catch (const InputFormError& error) {
        ShowError(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (questions.isEmpty()) {
        // Possible with a hand-made or imported questionnaire: there is nothing to lay out.
        ShowInformation(kNoQuestions);
        return std::nullopt;
    }
    return questions;
}

bool PrintInputForms(const TInputFormRequest& request, vl::ClientDataSet& questionnaire,
                     const TGlobalSettings& settings)
{
    const std::optional<QList<TInputQuestion>> questions =
        InputFormQuestions(questionnaire, request.personal);
    if (!questions)
        return false;
    // A question stays whole in one column of a page; margins that leave no room for one print
    // nothing.
    if (request.personal) {
        TformQRPVLportraitPersonal form(settings);
        // The room check runs before any questions are set, since it depends only on the margins
        // and the band layout.
        if (form.TextLinesThatFit() == 0) {
            ShowInformation(kNoRoom);
            return false;
        }
        form.GetQuestionList() = *questions;
        form.copyCount = request.copies;
        // QuestionsCutToThePage recomputes the line count, then the cut questions are named before
        // the preview.
        tellCutQuestions(form.QuestionsCutToThePage());
        form.Preview(request.title, request.questionnaireName);
        return true;
    }
    TformQRPVLfew form(request.landscape, settings);
    // Zero means a column holds the question band but no answer row.
    if (form.AnswerRowsThatFit() == 0) {
        ShowInformation(kNoRoom);
        return false;
    }
    form.GetQuestionList() = *questions;
    form.copyCount = request.copies;
    // The answer lines and the lines setting must be set before Preview, because BeforePrint reads
    // them.
    form.answerLines = request.answerLines;
    form.drawLines = request.angledLines;
    form.Preview(request.title, request.questionnaireName);
    return true;
}
