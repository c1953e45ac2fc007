// Blank input forms: the print dialog, the three report forms' pages and the plain-text editor.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "authoring/forms/VL_editquestionnaire.h"
#include "authoring/forms/VL_printq.h"
#include "authoring/forms/VL_qrpinputforms.h"
#include "authoring_fixture.h"
#include "frame/model/VL_class.h"
#include "platform/gui/radiogroup.h"

namespace {

QList<TInputQuestion> numbered(int count)
{
    // Builds questions titled "Question 1" up to "Question N", each with no answer list, so each
    // prints as a free-text question. A count of zero or less gives an empty list.
    QList<TInputQuestion> questions;
    for (int i = 1; i <= count; ++i)
        questions << TInputQuestion{QStringLiteral("Question %1").arg(i), std::nullopt};
    return questions;
}

// Per page, the texts of the question rows in printing order and the columns that hold any row.
struct PageContent
{
    // Only the non-empty row texts are kept. That is the first row of each question; its answer
    // rows have empty text and show up only in rows.
    QStringList questions;
    // The number of distinct left edges among the rows, with the doubles compared exactly.
    int columns = 0;
    // Counts every "QRLabelQuestionData" item on the page, question rows and empty answer rows
    // alike.
    int rows = 0;
};

std::vector<PageContent> publicPages(const vl::ReportDocument& document)
{
    // One entry per page, in document order, even for a page without rows. Page indexes therefore
    // match document.pages, and such a page has zero rows, zero columns and no questions.
    std::vector<PageContent> pages;
    for (const vl::ReportPage& page : document.pages) {
        PageContent content;
        QList<double> lefts;
        for (const vl::ReportItem* item : page.itemsNamed("QRLabelQuestionData")) {
            ++content.rows;
            if (!item->text().isEmpty())
                content.questions << item->text();
            // Rows sharing an x position count as one column. For example, three questions of five
            // rows each, at three x positions, give 3 columns and 15 rows.
            if (!lefts.contains(item->rect.left()))
                lefts << item->rect.left();
        }
        content.columns = int(lefts.size());
        pages.push_back(content);
    }
    return pages;
}

vl::ReportDocument printPublic(TformQRPVLfew& form, int questions, int copies, int lines,
                               bool drawLines = true)
{
    // The tests rely on this assignment reaching the form's questionList, which AfterPreview then
    // empties (checked below). Every call therefore sets the questions afresh.
    form.GetQuestionList() = numbered(questions);
    form.copyCount = copies;
    form.answerLines = lines;
    // Each call overwrites copies, answer rows per question and framing, so a reused form carries
    // nothing over from the previous call.
    form.drawLines = drawLines;
    vl::ReportDocument document = form.Generate("Questionnaire", "Survey");
    // Called after Generate so the form is left as it would be after a real preview. The document
    // is a local value returned to the caller.
    form.AfterPreview();
    return document;
}

TEST(InputFormReports, PortraitFormFillsThreeColumnsAPageAndStartsEveryCopyOnANewPage)
{
    TformQRPVLportraitFew form(globalSettings);
    const auto pages = publicPages(printPublic(form, 4, 2, 4));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].questions, (QStringList{"Question 1", "Question 2", "Question 3"}));
    EXPECT_EQ(pages[1].questions, QStringList{"Question 4"});
    EXPECT_EQ(pages[2].questions, (QStringList{"Question 1", "Question 2", "Question 3"}));
    EXPECT_EQ(pages[3].questions, QStringList{"Question 4"});
    // Each question fills one column: its row and four empty rows.
    EXPECT_EQ(pages[0].rows, 15);
    EXPECT_EQ(pages[0].columns, 3);
    // Page 2 holds Q4 alone: its question row and four answer rows.
    EXPECT_EQ(pages[1].rows, 5);
    // Once previewed, the form's questions are gone, so a reused form must be given its questions
    // again.
    EXPECT_TRUE(form.questionList.isEmpty());
}

TEST(InputFormReports, PagesAndColumnsForOneToSevenQuestions)
{
    // questionsPerPage lists how many questions each page holds, across all copies. Portrait pages
    // take three and landscape five, and every copy restarts the count. For example, portrait 5 x2
    // gives 3, 2, 3, 2.
    struct Case
    {
        bool landscape;
        int questions;
        int copies;
        std::vector<int> questionsPerPage;
    };
    const Case cases[] = {
        {false, 1, 2, {1, 1}}, {false, 3, 2, {3, 3}}, {false, 5, 2, {3, 2, 3, 2}}, {false, 7, 1, {3, 3, 1}},
        {true, 1, 1, {1}},     {true, 5, 2, {5, 5}},  {true, 6, 1, {5, 1}},        {true, 7, 2, {5, 2, 5, 2}},
    };
    for (const Case& c : cases) {
        // Names the case in any failure, for example "portrait 5 x2".
        SCOPED_TRACE(testing::Message()
                     << (c.landscape ? "landscape " : "portrait ") << c.questions << " x" << c.copies);
        // Held through the base class so one loop drives both orientations. Answer rows stay at 6
        // because only pages and orientation are checked.
        std::unique_ptr<TformQRPVLfew> form;
        if (c.landscape)
            form = std::make_unique<TformQRPVLlandscapeFew>(globalSettings);
        else
            form = std::make_unique<TformQRPVLportraitFew>(globalSettings);
        const vl::ReportDocument document = printPublic(*form, c.questions, c.copies, 6);
        // The orientation comes from the form's subclass alone; printPublic takes no orientation
        // argument.
        EXPECT_EQ(document.orientation,
                  c.landscape ? vl::ReportOrientation::Landscape : vl::ReportOrientation::Portrait);
        const auto pages = publicPages(document);
        std::vector<int> perPage;
        for (const PageContent& page : pages)
            perPage.push_back(int(page.questions.size()));
        EXPECT_EQ(perPage, c.questionsPerPage);
    }
}

TEST(InputFormReports, NoLinesPrintsUnframedRows)
{
    TformQRPVLlandscapeFew form(globalSettings);
    const vl::ReportDocument document = printPublic(form, 1, 1, 6, false);
    // One question with six answer rows and framing off.
    const auto rows = document.pages.at(0).itemsNamed("QRLabelQuestionData");
    // 1 question row + 6 answer rows = 7.
    ASSERT_EQ(rows.size(), 7u);
    for (const vl::ReportItem* row : rows)
        EXPECT_EQ(row->style->frames, int(vl::FrameNone));
    // The same form is reused; printPublic sets again the questions that AfterPreview emptied.
    const vl::ReportDocument lined = printPublic(form, 1, 1, 6, true);
    // With framing on, the first answer row (index 1) has bottom and right frames, compared as an
    // int bit mask.
    EXPECT_EQ(lined.pages.at(0).itemsNamed("QRLabelQuestionData").at(1)->style->frames,
              int(vl::FrameBottom | vl::FrameRight));
}

TEST(InputFormReports, PersonalFormShowsTickBoxesOrALineAndStartsEachCopyOnANewPage)
{
    // Three answer kinds are tested. A list gives one "[  ] " line per choice, nullopt gives a
    // line of 50 underscores, and an empty list gives empty text.
    TformQRPVLportraitPersonal form(globalSettings);
    form.GetQuestionList() = {
        {"Happy?", QStringList{"Yes", "No"}}, {"Name?", std::nullopt}, {"Empty?", QStringList{}}};
    form.copyCount = 3;
    const vl::ReportDocument document = form.Generate("Questionnaire", "Survey");
    // Each of the three copies takes exactly one page, and every page repeats all three questions
    // in order.
    ASSERT_EQ(document.pageCount(), 3);
    for (const vl::ReportPage& page : document.pages) {
        const auto questions = page.itemsNamed("QRLabelQuestionData");
        const auto answers = page.itemsNamed("QRLabelAnswerData");
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(questions[0]->text(), "Happy?");
        EXPECT_EQ(answers[0]->lines, (QStringList{"[  ] Yes", "[  ] No"}));
        EXPECT_EQ(answers[1]->text(), QString(50, '_'));
        EXPECT_EQ(answers[2]->text(), QString());
    }
    // The questionnaire name is printed inside double quotes; the title is printed as given.
    EXPECT_EQ(document.pages[0].firstItem("QRLabelReportQuestionnaireName")->text(), "\"Survey\"");
    EXPECT_EQ(document.pages[0].firstItem("QRLabelReportTitle")->text(), "Questionnaire");
}

TEST(InputFormReports, ThePreviewLaysTheFormsOutPageByPage)
{
    // Scripted dialogs stand in for the preview. The callback runs once per Preview call and gets
    // the pages as the preview lays them out.
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped(boxes);
    const QDateTime when(QDate(2026, 12, 12), QTime(9, 30));
    vl::ReportDocument whole;
    int previews = 0;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        ++previews;
        // The check expects the page set not yet complete when the callback runs.
        EXPECT_FALSE(pages.complete());
        // whole is captured by reference, so each preview is compared with the document generated
        // last before that Preview call.
        vltest::expectPagesOfWholeLayout(pages, whole);
    };

    TformQRPVLportraitFew portrait(globalSettings);
    TformQRPVLlandscapeFew landscape(globalSettings);
    for (TformQRPVLfew* form :
         {static_cast<TformQRPVLfew*>(&portrait), static_cast<TformQRPVLfew*>(&landscape)}) {
        // A fixed print time makes the date and time printed on whole and on the previewed pages
        // the same.
        form->report->setPrintDateTime(when);
        // printPublic also calls AfterPreview and empties the list, which is why questions and
        // copies are set again before Preview.
        whole = printPublic(*form, 7, 4, 6);
        // Seven questions per copy need three portrait pages (3 + 3 + 1) or two landscape ones (5
        // + 2). Four copies give 12 or 8 pages, both over seven.
        ASSERT_GT(whole.pageCount(), 7);
        form->GetQuestionList() = numbered(7);
        form->copyCount = 4;
        form->Preview("Questionnaire", "Survey");
        EXPECT_TRUE(form->questionList.isEmpty());
    }

    TformQRPVLportraitPersonal personal(globalSettings);
    personal.report->setPrintDateTime(when);
    QList<TInputQuestion> questions;
    // Every third question gets three choices and the rest a free-text line. Forty questions make
    // each copy run over several pages.
    for (int i = 1; i <= 40; ++i)
        questions << TInputQuestion{QStringLiteral("Question %1?").arg(i),
                                    i % 3 == 0 ? std::optional<QStringList>(QStringList{"Yes", "No", "Maybe"})
                                               : std::nullopt};
    personal.GetQuestionList() = questions;
    personal.copyCount = 3;
    whole = personal.Generate("Questionnaire", "Survey");
    ASSERT_GT(whole.pageCount(), 5);
    personal.Preview("Questionnaire", "Survey");
    EXPECT_TRUE(personal.questionList.isEmpty());
    // Two public previews plus one personal preview.
    EXPECT_EQ(previews, 3);
}

// The report margins of the settings for the length of a test.
class Margins
{
public:
    // Only the four margins are overwritten. m_saved is initialised before this body runs, so it
    // holds the settings as they were.
    Margins(int top, int left, int bottom, int right)
    {
        globalSettings.topMargin = top;
        globalSettings.leftMargin = left;
        globalSettings.bottomMargin = bottom;
        globalSettings.rightMargin = right;
    }
    // All settings are restored, not just the margins, so any other change a test makes to
    // globalSettings in this scope is undone too.
    ~Margins() { globalSettings = m_saved; }
    // Not copyable, so only one object restores the settings.
    Margins(const Margins&) = delete;
    Margins& operator=(const Margins&) = delete;

private:
    TGlobalSettings m_saved = globalSettings;
};

// Where the detail bands of a column may stand on an A4 page: between the page header and the
// page footer (12.7 high), inside the side margins, one column's share of the width.
QRectF columnRect(bool landscape, int columns, int column, double headerHeight)
{
    // A4 size in millimetres, with the sides swapped for landscape.
    const double width = landscape ? 297.0 : 210.0;
    const double height = landscape ? 210.0 : 297.0;
    // For example, portrait with side margins of 10 gives (210 - 20) / 3 = 63.33 mm per column.
    const double columnWidth = (width - globalSettings.leftMargin - globalSettings.rightMargin) / columns;
    // The header height is added below the top margin. Callers pass 24.1 for the public forms and
    // 28.3 for the personal form.
    const double top = globalSettings.topMargin + headerHeight;
    // The height is the page minus the bottom margin, a 12.7 footer and top. For portrait with
    // margins of 40 and a header of 24.1: 297 - 40 - 12.7 - 64.1 = 180.2 mm.
    return QRectF(globalSettings.leftMargin + column * columnWidth, top, columnWidth,
                  height - globalSettings.bottomMargin - 12.7 - top);
}

bool inside(const QRectF& outer, const QRectF& inner)
{
    // Every side is widened by 0.001 mm so a row ending exactly on an edge still counts as inside
    // despite floating-point rounding.
    return outer.adjusted(-0.001, -0.001, 0.001, 0.001).contains(inner);
}

// With top and bottom margins of 40 mm a question's rows ran on into the next column, and with
// wide side margins its label reached into the neighbouring column.
TEST(InputFormReports, EveryQuestionOfThePublicFormStaysInOneColumnWithLargeMargins)
{
    struct Case
    {
        bool landscape;
        int top, side, bottom;
        int answerRows; // what a column holds under the question
    };
    // A portrait column holds 297 - 80 - 24.1 - 12.7 - 6.4 = 173.8 mm: nine rows of 19.05, the
    // question and eight answer rows; a landscape one 210 - 80 - 43.2 = 86.8 mm: four rows.
    const Case cases[] = {{false, 40, 40, 40, 8},
                          {true, 40, 40, 40, 3},
                          {false, 40, 10, 10, 9},
                          {false, 10, 10, 10, 11},
                          {true, 10, 10, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.landscape ? "landscape" : "portrait") << " top " << c.top
                                        << " sides " << c.side << " bottom " << c.bottom);
        // The margins are restored when each iteration ends, before the next case builds its form.
        const Margins margins(c.top, c.side, c.bottom, c.side);
        std::unique_ptr<TformQRPVLfew> form;
        if (c.landscape)
            form = std::make_unique<TformQRPVLlandscapeFew>(globalSettings);
        else
            form = std::make_unique<TformQRPVLportraitFew>(globalSettings);
        // Three columns portrait and five landscape, as the page tests above show.
        const int columns = c.landscape ? 5 : 3;
        // AnswerRowsThatFit reads the margins set just above.
        EXPECT_EQ(form->AnswerRowsThatFit(), c.answerRows);
        // More answer rows are asked for than some cases fit, so each question prints 1 + min(fit,
        // asked) rows. For portrait 40/40/40 that is 1 + min(8, 11) = 9 rows.
        const vl::ReportDocument document = printPublic(*form, 7, 2, c.landscape ? 6 : 11);
        int questions = 0;
        for (const vl::ReportPage& page : document.pages) {
            // Rows before the first question of a page would belong to a question of the page before.
            std::vector<QRectF> rows;
            // Closes the question gathered in rows. It counts the question, checks its row count,
            // finds the first column whose rectangle holds the question row, and then requires
            // every row to lie in that same column.
            auto check = [&] {
                if (rows.empty())
                    return;
                ++questions;
                EXPECT_EQ(int(rows.size()), 1 + std::min(c.answerRows, c.landscape ? 6 : 11));
                int column = -1;
                for (int i = 0; i < columns && column < 0; ++i)
                    if (inside(columnRect(c.landscape, columns, i, 24.1), rows.front()))
                        column = i;
                // An ASSERT inside the lambda returns only from the lambda, so the loop goes on
                // with the next question.
                ASSERT_GE(column, 0) << "question " << questions << " is in no column";
                for (const QRectF& row : rows)
                    EXPECT_TRUE(inside(columnRect(c.landscape, columns, column, 24.1), row))
                        << "question " << questions;
            };
            bool started = false;
            for (const vl::ReportItem* item : page.itemsNamed("QRLabelQuestionData")) {
                // A row with text starts a new question and closes the one before.
                if (!item->text().isEmpty()) {
                    check();
                    rows.clear();
                    started = true;
                }
                // started stays false until the first question row on this page, so an answer row
                // above it fails here.
                EXPECT_TRUE(started) << "an answer row at the top of page " << page.number;
                rows.push_back(item->rect);
            }
            // Closes the last question on the page. rows is declared inside the loop, so nothing
            // carries over to the next page.
            check();
        }
        // Seven questions times two copies.
        EXPECT_EQ(questions, 14);
    }
}

// Margins so large that not even a question and one answer row fit: the form lays out no
// question at all (the print dialog says so before printing).
TEST(InputFormReports, MarginsThatLeaveNoRoomForAQuestionLayOutNone)
{
    // Portrait: 297 - 220 - 43.2 leaves 33.8 mm, one row; landscape: 210 - 140 - 43.2, 26.8 mm.
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // Top and bottom margins of 110 (portrait) or 70 (landscape) with sides of 10.
        const Margins margins(landscape ? 70 : 110, 10, landscape ? 70 : 110, 10);
        std::unique_ptr<TformQRPVLfew> form;
        if (landscape)
            form = std::make_unique<TformQRPVLlandscapeFew>(globalSettings);
        else
            form = std::make_unique<TformQRPVLportraitFew>(globalSettings);
        EXPECT_EQ(form->AnswerRowsThatFit(), 0);
        // Even when asked to print, no question row appears on any page.
        const vl::ReportDocument document = printPublic(*form, 3, 1, 1, false);
        for (const vl::ReportPage& page : document.pages)
            EXPECT_TRUE(page.itemsNamed("QRLabelQuestionData").empty());
    }
    // The personal form needs margins of 125 before no text line fits.
    const Margins margins(125, 10, 125, 10);
    TformQRPVLportraitPersonal personal(globalSettings);
    EXPECT_EQ(personal.TextLinesThatFit(), 0);
}

// A personal question whose answers a page cannot hold ran on over the next page; now each
// question stays whole on its page, inside the margins, and one too long is cut to the page.
TEST(InputFormReports, EveryQuestionOfThePersonalFormStaysWholeOnOnePageInsideTheMargins)
{
    const Margins margins(40, 40, 40, 40);
    // Eighty choices, more than a page with margins of 40 can hold.
    QStringList many;
    for (int i = 1; i <= 80; ++i)
        many << QStringLiteral("Answer %1").arg(i);
    TformQRPVLportraitPersonal form(globalSettings);
    form.GetQuestionList() = {{"Happy?", QStringList{"Yes", "No"}},
                              {"Which town?", many},
                              {"Name?", std::nullopt},
                              {"Colour?", QStringList{"Red", "Green", "Blue"}}};
    form.copyCount = 2;
    // Only the question with 80 choices is named, and the name is known before Generate runs.
    EXPECT_EQ(form.QuestionsCutToThePage(), QStringList{"Which town?"});
    const int lines = form.TextLinesThatFit();
    // The bounds make sure the cut is visible: more than two lines fit, but fewer than the 80
    // choices.
    ASSERT_GT(lines, 2);
    ASSERT_LT(lines, 80);
    const vl::ReportDocument document = form.Generate("Questionnaire", "Survey");
    // Called after Generate, as a preview would call it.
    form.QuickRepVLportraitPersonalAfterPreview();
    // One full-width column under the personal form's 28.3 header.
    const QRectF page = columnRect(false, 1, 0, 28.3);
    QStringList printed;
    for (const vl::ReportPage& p : document.pages) {
        const auto questions = p.itemsNamed("QRLabelQuestionData");
        const auto answers = p.itemsNamed("QRLabelAnswerData");
        // Each question item pairs with one answer item at the same index.
        ASSERT_EQ(questions.size(), answers.size());
        for (std::size_t i = 0; i < questions.size(); ++i) {
            SCOPED_TRACE(questions[i]->text().toStdString());
            // A cell without text is the rest of a question from the page before.
            EXPECT_FALSE(questions[i]->text().isEmpty());
            EXPECT_TRUE(inside(page, questions[i]->rect));
            EXPECT_TRUE(inside(page, answers[i]->rect));
            printed << questions[i]->text();
            if (questions[i]->text() == "Which town?") {
                // The cut question shows exactly the lines that fit, starting from its first
                // choice.
                EXPECT_EQ(answers[i]->lines.size(), lines);
                EXPECT_EQ(answers[i]->lines.front(), "[  ] Answer 1");
            }
        }
    }
    const QStringList copy = {"Happy?", "Which town?", "Name?", "Colour?"};
    // Two copies, each in list order, with no question lost or repeated.
    EXPECT_EQ(printed, copy + copy);
}

class PrintQuestionnaire : public AuthoringFixture
{
protected:
    void SetUp() override
    {
        // Creates an output folder under the temporary folder and a two-line answer file with CRLF
        // endings. It then opens a questionnaire with "Happy?" (type C, choices from the file) and
        // "Age?" (type N, no answer file).
        AuthoringFixture::SetUp();
        globalSettings.folderOutputFiles = tmp.filePath("output");
        QDir().mkpath(globalSettings.folderOutputFiles);
        vltest::writeFile(answers("yesno.txt"), "Yes\r\nNo\r\n");
        TQuestionnaireWizardData w = surveyWizardData();
        w.questionIndicators = QStringList{"Q1", "Q2"};
        w.chosenQuestions = QStringList{"Happy?", "Age?"};
        w.chosenDescriptions = QStringList{"", ""};
        w.chosenTypes = QStringList{"C", "N"};
        w.chosenAnswerFiles = QStringList{answers("yesno.txt"), ""};
        currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(w));
    }
    void TearDown() override
    {
        // Discards only a questionnaire that is still open, so a test that closed it does not fail
        // here.
        if (currentQuestionnaire.IsOpen())
            currentQuestionnaire.Discard();
        AuthoringFixture::TearDown();
    }
};

TEST_F(PrintQuestionnaire, PrintPreviewsTheChosenFormAndClosesWhenAsked)
{
    TformPrintQuestionnaire dialog(context, nullptr);
    dialog.show();
    // Button 1 chooses the personal form, the one printed with tick boxes. With two copies, the
    // preview has one page per copy.
    dialog.findChild<vl::RadioGroup*>("RadioGroupTypeInputForm")->button(1)->click();
    dialog.findChild<QSpinBox*>("RzSpinnerNumberOfCopies")->setValue(2);
    dialog.ButtonPrintClick();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].pageCount(), 2);
    EXPECT_EQ(previews[0].pages[0].itemsNamed("QRLabelAnswerData")[0]->lines,
              (QStringList{"[  ] Yes", "[  ] No"}));
    EXPECT_EQ(previews[0].pages[0].firstItem("QRLabelReportQuestionnaireName")->text(), "\"Survey\"");
    // The close-after-print box starts checked (asserted in a later test), so a successful print
    // accepts the dialog.
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// The print takes what the dialog asked for as a plain value, so it runs without the dialog.
TEST_F(PrintQuestionnaire, TheFormsArePrintedFromARequestValueWithoutTheDialog)
{
    TInputFormRequest request;
    request.landscape = true;
    request.answerLines = 3;
    request.copies = 2;
    request.title = "Forms of May";
    request.questionnaireName = "Survey";
    // Landscape with 3 answer rows: two questions of 1 + 3 rows fit on one page per copy, so two
    // copies make two pages.
    ASSERT_TRUE(PrintInputForms(request, *data.cdsTableQuestionnaire, globalSettings));
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].orientation, vl::ReportOrientation::Landscape);
    const auto pages = publicPages(previews[0]);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].questions, (QStringList{"Happy?", "Age?"}));
    EXPECT_EQ(pages[0].rows, 2 * (1 + 3));
    EXPECT_EQ(previews[0].pages[0].firstItem("QRLabelReportTitle")->text(), "Forms of May");
    EXPECT_EQ(previews[0].pages[0].firstItem("QRLabelReportQuestionnaireName")->text(), "\"Survey\"");

    // landscape is still true here, yet the personal form prints portrait.
    request.personal = true;
    request.copies = 1;
    ASSERT_TRUE(PrintInputForms(request, *data.cdsTableQuestionnaire, globalSettings));
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].orientation, vl::ReportOrientation::Portrait);
    EXPECT_EQ(previews[1].pages[0].itemsNamed("QRLabelAnswerData")[0]->lines,
              (QStringList{"[  ] Yes", "[  ] No"}));
    // The fixture recorded no message while printing.
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The title typed at the prompt is the title the forms are printed under.
TEST_F(PrintQuestionnaire, TheTitleTypedAtThePromptTitlesThePrintedForms)
{
    // With this setting Print asks for the title. Unchecking close-after-print keeps the dialog
    // for the second attempt.
    globalSettings.promptReportTitle = true;
    TformPrintQuestionnaire dialog(context, nullptr);
    dialog.show();
    dialog.findChild<QCheckBox*>("CheckBoxCloseAfterPrint")->setChecked(false);
    // The answer is scripted before the click that prompts for it.
    boxes.answerInput(QStringLiteral("Forms of May"));
    dialog.ButtonPrintClick();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].pages[0].firstItem("QRLabelReportTitle")->text(), "Forms of May");
    EXPECT_EQ(previews[0].pages[0].firstItem("QRLabelReportQuestionnaireName")->text(), "\"Survey\"");

    // A cancelled prompt prints nothing.
    boxes.answerInput(std::nullopt);
    dialog.ButtonPrintClick();
    EXPECT_EQ(previews.size(), 1u);
    // The dialog stays open for another attempt.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PrintQuestionnaire, UnreadableAnswerFileShowsOneMessageAndKeepsTheDialogOpen)
{
    // Without its answer file, the choice question cannot be resolved.
    QFile::remove(answers("yesno.txt"));
    TformPrintQuestionnaire dialog(context, nullptr);
    dialog.show();
    ASSERT_TRUE(dialog.findChild<QCheckBox*>("CheckBoxCloseAfterPrint")->isChecked());
    dialog.findChild<vl::RadioGroup*>("RadioGroupTypeInputForm")->button(1)->click();
    dialog.ButtonPrintClick();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messageTexts(), QStringList{"An error has occured resolving the data to be printed!"});
    EXPECT_TRUE(dialog.isVisible());
    // The result stays 0; the dialog was never accepted.
    EXPECT_EQ(dialog.result(), 0);
    // Edit does not open the editor either.
    dialog.RzBitBtnEditClick();
    // Edit adds a second message and opens no modal dialog.
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(modalNames.isEmpty());
}

TEST_F(PrintQuestionnaire, QuestionnaireWithoutQuestionsPrintsNothingAndSaysSo)
{
    {
        vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
        table.first();
        // Deletes records until none is left.
        while (!table.isEmpty())
            table.deleteRecord();
    }
    TformPrintQuestionnaire dialog(context, nullptr);
    dialog.show();
    dialog.ButtonPrintClick();
    EXPECT_TRUE(previews.empty());
    // No preview, and exactly one message.
    EXPECT_EQ(messageTexts(), QStringList{"The Questionnaire holds no Questions to print!"});
}

// Edit opened an empty plain-text editor where Print said there was nothing to print.
TEST_F(PrintQuestionnaire, EditWithoutQuestionsSaysSoInsteadOfOpeningTheEditor)
{
    {
        vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
        table.first();
        while (!table.isEmpty())
            table.deleteRecord();
    }
    TformPrintQuestionnaire dialog(context, nullptr);
    dialog.show();
    // Edit is tried with the default form type and then with button 1, the personal form.
    dialog.RzBitBtnEditClick();
    dialog.findChild<vl::RadioGroup*>("RadioGroupTypeInputForm")->button(1)->click();
    dialog.RzBitBtnEditClick();
    EXPECT_TRUE(modalNames.isEmpty());
    // The same message once per Edit.
    EXPECT_EQ(messageTexts(), QStringList(2, "The Questionnaire holds no Questions to print!"));
    EXPECT_EQ(boxes.messages().at(0).caption, "Velora Information");
}

// Margins that leave no room for a question and a row are said before anything is printed; a
// personal question that a page cannot hold whole is named before it is printed cut.
TEST_F(PrintQuestionnaire, MarginsWithoutRoomAreSaidBeforePrintingAndCutQuestionsAreNamed)
{
    const QString noRoom = "The report margins leave no room on a page for a question and its answers.\n"
                           "Please choose smaller margins in the Global Options.";
    // Top and bottom margins of 110 leave the public form no room, which is said before any print.
    globalSettings.topMargin = 110;
    globalSettings.bottomMargin = 110;
    TformPrintQuestionnaire dialog(context, nullptr);
    dialog.show();
    dialog.ButtonPrintClick();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messageTexts(), QStringList{noRoom});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);

    // The personal form needs margins of 125 before it finds no room.
    globalSettings.topMargin = 125;
    globalSettings.bottomMargin = 125;
    dialog.findChild<vl::RadioGroup*>("RadioGroupTypeInputForm")->button(1)->click();
    dialog.ButtonPrintClick();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messageTexts(), QStringList(2, noRoom));

    // Room for a few lines only: the question with two answers fits, the one of many is cut.
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("Town %1").arg(i);
    // The answer file now holds 60 towns, so "Happy?" gets 60 choices.
    ASSERT_TRUE(vltest::writeFile(answers("yesno.txt"), many.join("\r\n").toUtf8()));
    // With margins of 60 a question fits, but not all 60 choices.
    globalSettings.topMargin = 60;
    globalSettings.bottomMargin = 60;
    // Clears the recorded messages so only this print's message is compared.
    boxes.clearRecord();
    dialog.ButtonPrintClick();
    EXPECT_EQ(messageTexts(),
              QStringList{"With the report margins, a page cannot hold the whole of the following "
                          "question(s); each is printed cut to one page:\nHappy?"});
    ASSERT_EQ(previews.size(), 1u);
    // The cut question is only named, not refused: the print goes ahead and the dialog is
    // accepted.
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST_F(PrintQuestionnaire, EditorLaysTheFormOutWithTheDialogsChoicesAndSavesIt)
{
    QString laidOut;
    // Runs when the editor is shown modally. It sets a column width of 10 and 2 spaces, lays the
    // form out, saves it to the output folder and accepts.
    modalSteps.push_back([&](QDialog& shown) {
        auto& editor = static_cast<TformEditQuestionnaire&>(shown);
        EXPECT_EQ(shown.objectName(), "formEditQuestionnaire");
        // The answer width is disabled for the public layout; a later test shows it enabled for a
        // personal one.
        EXPECT_FALSE(editor.findChild<QSpinBox*>("RzSpinnerAnswerWidth")->isEnabled());
        editor.findChild<QSpinBox*>("RzSpinnerLineWidth")->setValue(10);
        editor.findChild<QSpinBox*>("RzSpinnerSpaces")->setValue(2);
        editor.RzBitBtnCreateClick();
        laidOut = editor.findChild<QPlainTextEdit*>("MemoEdit")->toPlainText();
        boxes.answerFiles(QStringList{tmp.filePath("output/form.txt")});
        editor.RzBitBtnSaveClick();
        editor.accept();
    });
    TformPrintQuestionnaire dialog(context, nullptr);
    // Two answer lines give two rows of underscores.
    dialog.findChild<QSpinBox*>("RzSpinnerNumberOfLines")->setValue(2);
    dialog.RzBitBtnEditClick();
    EXPECT_EQ(modalNames, QStringList{"formEditQuestionnaire"});
    // Each question is padded to the width of 10 and followed by 2 spaces: "Happy?" (6) + 4 spaces
    // and "Age?" (4) + 6 spaces.
    const QString header = "Happy?" + QString(4, ' ') + "  " + "Age?" + QString(6, ' ') + "  ";
    const QString row = "__________  __________  ";
    EXPECT_EQ(laidOut, header + "\n" + row + "\n" + row);
    // The saved file uses CRLF where the editor's text has LF.
    EXPECT_EQ(vltest::readFile(tmp.filePath("output/form.txt")),
              (header + "\r\n" + row + "\r\n" + row).toUtf8());
    ASSERT_FALSE(boxes.shown().empty());
    // The last message shown names the output folder.
    EXPECT_EQ(boxes.shown().back().text, globalSettings.folderOutputFiles);
}

TEST_F(PrintQuestionnaire, EditorThatCannotSaveKeepsItsTextAndSaysSo)
{
    TTextFormLayout personal;
    personal.personal = true;
    // A personal layout built directly, without the print dialog.
    TformEditQuestionnaire editor(nullptr, personal, {{"Happy?", QStringList{"Yes", "No"}}}, globalSettings);
    editor.show();
    editor.findChild<QPlainTextEdit*>("MemoEdit")->appendPlainText("typed by hand");
    // A folder that does not exist makes the save fail.
    boxes.answerFiles(QStringList{tmp.filePath("no-such-folder/form.txt")});
    editor.RzBitBtnSaveClick();
    EXPECT_EQ(messageTexts(), QStringList{"The contents of the Questionnaire Input Form cannot be saved!"});
    EXPECT_TRUE(editor.findChild<QPlainTextEdit*>("MemoEdit")->toPlainText().endsWith("typed by hand"));
    // After the failed save, the answer width is still enabled for this personal layout.
    EXPECT_TRUE(editor.findChild<QSpinBox*>("RzSpinnerAnswerWidth")->isEnabled());
}

} // namespace
