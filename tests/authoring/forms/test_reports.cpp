// The main window's print entries: the open questionnaire's question list and its context and goal.
#include <QFont>

#include "authoring/forms/VL_qrpquestion.h"
#include "authoring_fixture.h"
#include "frame/model/VL_class.h"

namespace {

// Fixture that opens a three-question questionnaire before each test and discards it after. The
// tests expect it to be named "Survey", and that name comes from surveyWizardData(), since it is
// not set here.
class OpenQuestionnaire : public AuthoringFixture
{
protected:
    void SetUp() override
    {
        AuthoringFixture::SetUp();
        // The wizard's default data is changed only where the reports show it. The question lists
        // that follow are parallel: entry i of each describes question i.
        TQuestionnaireWizardData w = surveyWizardData();
        w.contextText = "Why we ask";
        w.goalText = "What we learn";
        w.questionIndicators = QStringList{"Q1", "Q2", "Q3"};
        w.chosenQuestions = QStringList{"How old are you?", "Where do you live?", "Since when?"};
        w.chosenDescriptions = QStringList{"Age", "Town", "Date"};
        w.chosenTypes = QStringList{"N", "C", "D"};
        // Only the second question has an answer file, so the print must place it on the second
        // row and leave the first and third empty.
        w.chosenAnswerFiles = QStringList{"", "/answers/towns.txt", ""};
        // The questionnaire is opened for every test. TearDown discards it before the base
        // fixture's TearDown, the reverse of the order used in SetUp.
        openQuestionnaire(w);
    }

    void TearDown() override
    {
        discardQuestionnaire();
        AuthoringFixture::TearDown();
    }
};

TEST_F(OpenQuestionnaire, QuestionListPrintIsTitledWithTheQuestionnaireName)
{
    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
    ASSERT_TRUE(table.isActive());
    // The cursor is moved to the second record before printing, so the last check can show that
    // printing every row leaves the table on the record it started on.
    table.setRecNo(2);
    actionVLprintQuestionsExecute(context);
    ASSERT_EQ(previews.size(), 1u);
    const vl::ReportPage& page = previews[0].pages.at(0);
    EXPECT_EQ(page.firstItem("QRLabelReportTitle")->text(), "Survey");
    // The file-name label shows the table's file name in lower case, not as it is stored.
    EXPECT_EQ(page.firstItem("QRLabelReportFileName")->text(), table.fileName().toLower());
    const auto ids = page.itemsNamed("QRDBTextQuestionID");
    // The question list prints one identifier item per record, and all three fit on the first
    // page.
    ASSERT_EQ(ids.size(), 3u);
    const auto types = page.itemsNamed("QRDBTextQuestionTypeFull");
    EXPECT_EQ(types[2]->text(), "Date");
    EXPECT_EQ(page.itemsNamed("QRDBTextAnswerFile")[1]->text(), "/answers/towns.txt");
    EXPECT_EQ(table.recNo(), 2);
}

TEST_F(OpenQuestionnaire, ContextAndGoalPrintTheirLinesUnderTheQuestionnaireTitle)
{
    // The trailing newline adds no empty line, so the check below counts two lines. With false and
    // a default QFont, the lines use globalSettings.fontName; with true, the given memo font is
    // used, as the goal print shows with Courier 12.
    RzToolbarButtonContextPrintClick(context, "Why we ask\nSecond line\n", false, QFont());
    QFont memoFont("Courier", 12);
    RzToolbarButtonGoalPrintClick(context, "What we learn", true, memoFont);
    ASSERT_EQ(previews.size(), 2u);

    // This page reference hides the fixture's context argument used above, for the rest of the
    // test.
    const vl::ReportPage& context = previews[0].pages.at(0);
    EXPECT_EQ(context.firstItem("QRLabelReportTitle")->text(), "Questionnaire 'Survey'");
    EXPECT_EQ(context.firstItem("QRLabelReportFileName")->text(), "Context of this Questionnaire");
    const auto lines = context.itemsNamed("QRExprOneLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->text(), "Second line");
    EXPECT_EQ(lines[0]->font().family, globalSettings.fontName);

    const vl::ReportPage& goal = previews[1].pages.at(0);
    EXPECT_EQ(goal.firstItem("QRLabelReportFileName")->text(), "Goal of this Questionnaire");
    EXPECT_EQ(goal.firstItem("QRExprOneLine")->font().family, "Courier");
    EXPECT_EQ(goal.firstItem("QRExprOneLine")->font().pointSize, 12.0);
}

TEST_F(OpenQuestionnaire, ReportsFollowTheMarginAndPictureSettings)
{
    // Both settings are changed before the print, so the report is laid out with them.
    globalSettings.dontPrintImages = true;
    globalSettings.leftMargin = 25;
    RzToolbarButtonContextPrintClick(context, "x", false, QFont());
    ASSERT_EQ(previews.size(), 1u);
    const vl::ReportPage& page = previews[0].pages.at(0);
    EXPECT_EQ(page.firstItem("quickreportimageVelora"), nullptr);
    EXPECT_EQ(page.firstItem("quickreportimageKorvane"), nullptr);
    // The title's left edge follows leftMargin, with 2.1 beyond it as the test expects.
    EXPECT_NEAR(page.firstItem("QRLabelReportTitle")->rect.left(), 25 + 2.1, 0.01);
}

TEST_F(OpenQuestionnaire, TheQuestionListAndTheContextArePreviewedPageByPage)
{
    std::vector<bool> laidOutBeforeShown;
    std::vector<int> knownAfterTheFirst;
    // The hook replaces the fixture's usual recording. When the preview is handed over, it notes
    // whether layout had finished and how many pages were known. It then lays out the whole
    // document so that the checks below can read every page.
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        laidOutBeforeShown.push_back(pages.complete());
        ASSERT_TRUE(pages.page(0));
        knownAfterTheFirst.push_back(pages.knownPageCount());
        previews.push_back(vltest::wholeDocument(pages));
    };
    actionVLprintQuestionsExecute(context);
    QStringList lines;
    // 300 context lines are enough to run past three pages, so the line check below crosses page
    // breaks.
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Line %1 of the context").arg(i);
    RzToolbarButtonContextPrintClick(context, lines.join(QLatin1Char('\n')), false, QFont());

    // Both reports reach the preview after only their first page is laid out, with the rest still
    // pending.
    EXPECT_EQ(laidOutBeforeShown, (std::vector<bool>{false, false}));
    EXPECT_EQ(knownAfterTheFirst, (std::vector<int>{1, 1}));
    ASSERT_EQ(previews.size(), 2u);
    QStringList ids;
    for (const vl::ReportItem* item : previews[0].pages.at(0).itemsNamed("QRDBTextQuestionID"))
        ids << item->text();
    EXPECT_EQ(ids, (QStringList{"Q1", "Q2", "Q3"}));
    EXPECT_GT(previews[1].pageCount(), 3);
    QStringList printed;
    for (const vl::ReportPage& page : previews[1].pages)
        for (const vl::ReportItem* item : page.itemsNamed("QRExprOneLine"))
            printed << item->text();
    // Every context line is printed once, in order, across all pages, with none lost or repeated
    // at a page break.
    EXPECT_EQ(printed, lines);
}

} // namespace
