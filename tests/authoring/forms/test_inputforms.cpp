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
    QList<TInputQuestion> questions;
    for (int i = 1; i <= count; ++i)
        questions << TInputQuestion{QStringLiteral("Question %1").arg(i), std::nullopt};
    return questions;
}

// Per page, the texts of the question rows in printing order and the columns that hold any row.
struct PageContent
{
    QStringList questions;
    int columns = 0;
    int rows = 0;
};

std::vector<PageContent> publicPages(const vl::ReportDocument& document)
{
    std::vector<PageContent> pages;
    for (const vl::ReportPage& page : document.pages) {
        PageContent content;
        QList<double> lefts;
        for (const vl::ReportItem* item : page.itemsNamed("QRLabelQuestionData")) {
            ++content.rows;
            if (!item->text().isEmpty())
                content.questions << item->text();
            if (!lefts.contains(item->rect.left()))
                lefts << item->rect.left();
        }
        content.columns = int(lefts.size());
        pages.push_back(content);
    }
    return pages;
}

vl::ReportDocument printPublic(TformQRPVLfew& form, int questions, int copies, int lines, bool drawLines = true)
{
    form.GetQuestionList() = numbered(questions);
    form.copyCount = copies;
    form.answerLines = lines;
    form.drawLines = drawLines;
    vl::ReportDocument document = form.Generate("Questionnaire", "Survey");
    form.AfterPreview();
    return document;
}

TEST(InputFormReports, PortraitFormFillsThreeColumnsAPageAndStartsEveryCopyOnANewPage)
{
    TformQRPVLportraitFew form;
    const auto pages = publicPages(printPublic(form, 4, 2, 4));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].questions, (QStringList{"Question 1", "Question 2", "Question 3"}));
    EXPECT_EQ(pages[1].questions, QStringList{"Question 4"});
    EXPECT_EQ(pages[2].questions, (QStringList{"Question 1", "Question 2", "Question 3"}));
    EXPECT_EQ(pages[3].questions, QStringList{"Question 4"});
    // Each question fills one column: its row and four empty rows.
    EXPECT_EQ(pages[0].rows, 15);
    EXPECT_EQ(pages[0].columns, 3);
    EXPECT_EQ(pages[1].rows, 5);
    EXPECT_TRUE(form.questionList.isEmpty());
}

TEST(InputFormReports, PagesAndColumnsForOneToSevenQuestions)
{
    struct Case
    {
        bool landscape;
        int questions;
        int copies;
        std::vector<int> questionsPerPage;
    };
    const Case cases[] = {
        {false, 1, 2, {1, 1}},          {false, 3, 2, {3, 3}},       {false, 5, 2, {3, 2, 3, 2}},
        {false, 7, 1, {3, 3, 1}},       {true, 1, 1, {1}},           {true, 5, 2, {5, 5}},
        {true, 6, 1, {5, 1}},           {true, 7, 2, {5, 2, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.landscape ? "landscape " : "portrait ") << c.questions << " x"
                                        << c.copies);
        std::unique_ptr<TformQRPVLfew> form;
        if (c.landscape)
            form = std::make_unique<TformQRPVLlandscapeFew>();
        else
            form = std::make_unique<TformQRPVLportraitFew>();
        const vl::ReportDocument document = printPublic(*form, c.questions, c.copies, 6);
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
    TformQRPVLlandscapeFew form;
    const vl::ReportDocument document = printPublic(form, 1, 1, 6, false);
    const auto rows = document.pages.at(0).itemsNamed("QRLabelQuestionData");
    ASSERT_EQ(rows.size(), 7u);
    for (const vl::ReportItem* row : rows)
        EXPECT_EQ(row->style->frames, int(vl::FrameNone));
    const vl::ReportDocument lined = printPublic(form, 1, 1, 6, true);
    EXPECT_EQ(lined.pages.at(0).itemsNamed("QRLabelQuestionData").at(1)->style->frames,
              int(vl::FrameBottom | vl::FrameRight));
}

TEST(InputFormReports, PersonalFormShowsTickBoxesOrALineAndStartsEachCopyOnANewPage)
{
    TformQRPVLportraitPersonal form;
    form.GetQuestionList() = {{"Happy?", QStringList{"Yes", "No"}}, {"Name?", std::nullopt}, {"Empty?", QStringList{}}};
    form.copyCount = 3;
    const vl::ReportDocument document = form.Generate("Questionnaire", "Survey");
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
    EXPECT_EQ(document.pages[0].firstItem("QRLabelReportQuestionnaireName")->text(), "\"Survey\"");
    EXPECT_EQ(document.pages[0].firstItem("QRLabelReportTitle")->text(), "Questionnaire");
}

TEST(InputFormReports, ThePreviewLaysTheFormsOutPageByPage)
{
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped(boxes);
    const QDateTime when(QDate(2026, 12, 12), QTime(9, 30));
    vl::ReportDocument whole;
    int previews = 0;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        ++previews;
        EXPECT_FALSE(pages.complete());
        vltest::expectPagesOfWholeLayout(pages, whole);
    };

    TformQRPVLportraitFew portrait;
    TformQRPVLlandscapeFew landscape;
    for (TformQRPVLfew* form :
         {static_cast<TformQRPVLfew*>(&portrait), static_cast<TformQRPVLfew*>(&landscape)}) {
        form->report->setPrintDateTime(when);
        whole = printPublic(*form, 7, 4, 6);
        ASSERT_GT(whole.pageCount(), 7);
        form->GetQuestionList() = numbered(7);
        form->copyCount = 4;
        form->Preview("Questionnaire", "Survey");
        EXPECT_TRUE(form->questionList.isEmpty());
    }

    TformQRPVLportraitPersonal personal;
    personal.report->setPrintDateTime(when);
    QList<TInputQuestion> questions;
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
    EXPECT_EQ(previews, 3);
}

class PrintQuestionnaire : public AuthoringFixture
{
protected:
    void SetUp() override
    {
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
        if (currentQuestionnaire.IsOpen())
            currentQuestionnaire.Discard();
        AuthoringFixture::TearDown();
    }
};

TEST_F(PrintQuestionnaire, PrintPreviewsTheChosenFormAndClosesWhenAsked)
{
    TformPrintQuestionnaire dialog;
    dialog.show();
    dialog.RadioGroupTypeInputForm->button(1)->click();
    dialog.RzSpinnerNumberOfCopies->setValue(2);
    dialog.ButtonPrintClick();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].pageCount(), 2);
    EXPECT_EQ(previews[0].pages[0].itemsNamed("QRLabelAnswerData")[0]->lines, (QStringList{"[  ] Yes", "[  ] No"}));
    EXPECT_EQ(previews[0].pages[0].firstItem("QRLabelReportQuestionnaireName")->text(), "\"Survey\"");
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(FormQRPVLportraitPersonal().questionList.isEmpty());
}

TEST_F(PrintQuestionnaire, UnreadableAnswerFileShowsOneMessageAndKeepsTheDialogOpen)
{
    QFile::remove(answers("yesno.txt"));
    TformPrintQuestionnaire dialog;
    dialog.show();
    ASSERT_TRUE(dialog.CheckBoxCloseAfterPrint->isChecked());
    dialog.RadioGroupTypeInputForm->button(1)->click();
    dialog.ButtonPrintClick();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messageTexts(), QStringList{"An error has occured resolving the data to be printed!"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // Edit does not open the editor either.
    dialog.RzBitBtnEditClick();
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(modalNames.isEmpty());
}

TEST_F(PrintQuestionnaire, QuestionnaireWithoutQuestionsPrintsNothingAndSaysSo)
{
    {
        vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
        table.first();
        while (!table.isEmpty())
            table.deleteRecord();
    }
    TformPrintQuestionnaire dialog;
    dialog.show();
    dialog.ButtonPrintClick();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messageTexts(), QStringList{"The Questionnaire holds no Questions to print!"});
}

TEST_F(PrintQuestionnaire, EditorLaysTheFormOutWithTheDialogsChoicesAndSavesIt)
{
    QString laidOut;
    modalSteps.push_back([&](QDialog& shown) {
        auto& editor = static_cast<TformEditQuestionnaire&>(shown);
        EXPECT_EQ(shown.objectName(), "formEditQuestionnaire");
        EXPECT_FALSE(editor.RzSpinnerAnswerWidth->isEnabled());
        editor.RzSpinnerLineWidth->setValue(10);
        editor.RzSpinnerSpaces->setValue(2);
        editor.RzBitBtnCreateClick();
        laidOut = editor.MemoEdit->toPlainText();
        boxes.answerFiles(QStringList{tmp.filePath("output/form.txt")});
        editor.RzBitBtnSaveClick();
        editor.accept();
    });
    TformPrintQuestionnaire dialog;
    dialog.RzSpinnerNumberOfLines->setValue(2);
    dialog.RzBitBtnEditClick();
    EXPECT_EQ(modalNames, QStringList{"formEditQuestionnaire"});
    const QString header = "Happy?" + QString(4, ' ') + "  " + "Age?" + QString(6, ' ') + "  ";
    const QString row = "__________  __________  ";
    EXPECT_EQ(laidOut, header + "\n" + row + "\n" + row);
    EXPECT_EQ(vltest::readFile(tmp.filePath("output/form.txt")), (header + "\r\n" + row + "\r\n" + row).toUtf8());
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, globalSettings.folderOutputFiles);
}

TEST_F(PrintQuestionnaire, EditorThatCannotSaveKeepsItsTextAndSaysSo)
{
    TformEditQuestionnaire editor(nullptr, true);
    editor.questionList = {{"Happy?", QStringList{"Yes", "No"}}};
    editor.show();
    editor.MemoEdit->appendPlainText("typed by hand");
    boxes.answerFiles(QStringList{tmp.filePath("no-such-folder/form.txt")});
    editor.RzBitBtnSaveClick();
    EXPECT_EQ(messageTexts(), QStringList{"The contents of the Questionnaire Input Form cannot be saved!"});
    EXPECT_TRUE(editor.MemoEdit->toPlainText().endsWith("typed by hand"));
    EXPECT_TRUE(editor.RzSpinnerAnswerWidth->isEnabled());
}

} // namespace
