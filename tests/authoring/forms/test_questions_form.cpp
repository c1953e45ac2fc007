// The question-file dialog: files, sorting, searching, adding and printing.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "authoring/forms/VL_editq.h"
#include "authoring/forms/VL_questions.h"
#include "authoring_fixture.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbnavigator.h"
#include "tests/support/killedchild.h"

namespace {

class QuestionDialog : public AuthoringFixture
{
protected:
    // findChild returns null if no tool button has that name, so a wrong name crashes at the click
    // rather than failing an expectation.
    QToolButton* button(QWidget& form, const char* name) { return form.findChild<QToolButton*>(name); }
    vl::ClientDataSet& table() { return *data.cdsTableQuestions; }

    // Opens a question file of n questions in the dialog.
    void openWith(TformMaintainQuestions& form, const QString& path, int questions)
    {
        createQuestionFile(path, questions);
        // Queues the path the file dialog will return, before the Open button asks for it.
        boxes.answerFiles(QStringList{path});
        form.show();
        button(form, "raizeToolButtonOpen")->click();
        // The ASSERT returns only from openWith(). The calling test continues with a closed file.
        ASSERT_TRUE(form.fileOpen);
    }

    // The step for the editor: types an identifier and a text and presses OK.
    static std::function<void(QDialog&)> editorTyping(const QString& id, const QString& text)
    {
        // Captures id and text by value, because the step runs later, when the editor opens.
        return [id, text](QDialog& dialog) {
            typeInto(dialog.findChild<QLineEdit*>("dbeditQuestionID"), id);
            dialog.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText(text);
            dialog.findChild<QPushButton*>("buttonOK")->click();
        };
    }
};

TEST_F(QuestionDialog, NewCreatesTheFileAtCloseAndCloseWithoutAFileInforms)
{
    const QString path = tmp.filePath("questions/library.cds");
    boxes.answerFiles(QStringList{path});
    TformMaintainQuestions form(context, nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Maintain Questions");
    // With no file open, Print is disabled and the grid is hidden.
    EXPECT_EQ(form.statusText(), " No Question File currently opened");
    EXPECT_FALSE(button(form, "raizeToolButtonPrint")->isEnabled());
    EXPECT_FALSE(form.findChild<vl::DbGrid*>("dbgridQuestion")->isVisible());

    button(form, "raizeToolButtonNew")->click();
    EXPECT_EQ(boxes.shown()[0].caption, "Create a new Question File");
    EXPECT_EQ(boxes.shown()[0].filter, "Question Files (*.cds);;All Files (*.*)");
    // New opens the file at once, with change logging off.
    EXPECT_TRUE(form.fileOpen);
    EXPECT_TRUE(table().isActive());
    EXPECT_FALSE(table().logChanges());
    EXPECT_EQ(form.statusText(), " Currently active Question File: " + path);
    EXPECT_TRUE(form.findChild<vl::DbGrid*>("dbgridQuestion")->isVisible());
    EXPECT_TRUE(button(form, "raizeToolButtonSearch")->isEnabled());

    modalSteps.push_back(editorTyping("Q1", "First?"));
    // The queued editor step answers the editor this action opens, and the accepted question is
    // one record.
    form.findChild<QAction*>("menuitemAddQuestion")->trigger();
    EXPECT_EQ(modalNames, QStringList{"formEditQuestions"});
    EXPECT_EQ(table().recordCount(), 1);

    // Closing resets the table: no file name, and the index back to QuestionIndicator_asc. The
    // file on disk exists from here.
    button(form, "raizeToolButtonClose")->click();
    EXPECT_FALSE(form.fileOpen);
    EXPECT_FALSE(table().isActive());
    EXPECT_TRUE(table().fileName().isEmpty());
    EXPECT_EQ(table().indexName(), "QuestionIndicator_asc");
    EXPECT_TRUE(QFile::exists(path));

    // A second Close has no file to close and only informs.
    button(form, "raizeToolButtonClose")->click();
    EXPECT_EQ(messageTexts(), QStringList{"No Question File is currently opened"});
}

TEST_F(QuestionDialog, NewFileClosedWithoutQuestionsIsWrittenAndNewOverAFileEmptiesIt)
{
    const QString path = tmp.filePath("questions/empty.cds");
    TformMaintainQuestions form(context, nullptr);
    form.show();
    boxes.answerFiles(QStringList{path});
    button(form, "raizeToolButtonNew")->click();
    // Closed with no questions at all, the new file is still written.
    button(form, "raizeToolButtonClose")->click();
    // The new file is there, so the wizard lists it.
    ASSERT_TRUE(QFile::exists(path));

    createQuestionFile(path, 3);
    boxes.answerFiles(QStringList{path});
    // New aimed at an existing three-question file starts with no records, and Close overwrites
    // the file.
    button(form, "raizeToolButtonNew")->click();
    EXPECT_EQ(table().recordCount(), 0);
    button(form, "raizeToolButtonClose")->click();
    // What the dialog showed is what the disk holds: no question of the old file is left.
    table().setFileName(path);
    table().open();
    EXPECT_EQ(table().recordCount(), 0);
    table().close();
    table().setFileName(QString());
}

TEST_F(QuestionDialog, FailedCloseKeepsTheFileOpenWithItsQuestions)
{
    const QString path = tmp.filePath("missing/folder/q.cds");
    boxes.answerFiles(QStringList{path});
    TformMaintainQuestions form(context, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    modalSteps.push_back(editorTyping("Q1", "Kept?"));
    form.findChild<QAction*>("menuitemAddQuestion")->trigger();
    // The accepted question could not reach the disk: said at once, and kept in the table.
    EXPECT_EQ(messageTexts(), QStringList{"The Question File cannot be saved!"});

    // A close that cannot save is refused: the window stays visible, the same error is shown
    // again, and the question stays in the table.
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messageTexts(),
              (QStringList{"The Question File cannot be saved!", "The Question File cannot be saved!"}));
    EXPECT_TRUE(form.fileOpen);
    ASSERT_TRUE(table().isActive());
    EXPECT_EQ(table().recordCount(), 1);

    ASSERT_TRUE(QDir().mkpath(tmp.filePath("missing/folder")));
    // Once the folder exists the same close succeeds and writes the file.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(QuestionDialog, APostedQuestionIsOnDiskWhenTheProgramIsKilled)
{
    // In the child process the test only opens a two-question file, adds Q9 and waits. The parent
    // side below reads the file.
    if (vltest::inKilledChild()) {
        const QString path = tmp.filePath("library.cds");
        TformMaintainQuestions form(context, nullptr);
        openWith(form, path, 2);
        modalSteps.push_back(editorTyping("Q9", "Kept?"));
        form.findChild<QAction*>("menuitemAddQuestion")->trigger();
        vltest::waitToBeKilled(path);
    }
    vltest::KilledChild child;
    // run() returns the path of the file the child was working on, or an empty string on failure.
    const QString killed = child.run();
    ASSERT_FALSE(killed.isEmpty());
    table().setFileName(killed);
    table().open();
    QStringList found;
    for (table().first(); !table().eof(); table().next())
        found << data.cdsTableQuestionsQuestionIndicator->asString() + "|" +
                     data.cdsTableQuestionsQuestion->asString();
    table().close();
    table().setFileName(QString());
    // Q9 is on disk although the child never closed the file, so the add wrote it as soon as it
    // was posted.
    EXPECT_EQ(found, (QStringList{"Q00|Question number 0", "Q01|Question number 1", "Q9|Kept?"}));
}

TEST_F(QuestionDialog, UnreadableFileShowsTheOpenErrorAndStaysClosed)
{
    const QString path = tmp.filePath("broken.cds");
    // The content is not a table, so opening it fails.
    ASSERT_TRUE(vltest::writeFile(path, "not a table"));
    boxes.answerFiles(QStringList{path});
    TformMaintainQuestions form(context, nullptr);
    form.show();
    button(form, "raizeToolButtonOpen")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The Question File cannot be opened!"});
    // The failure leaves no half-open state: no file flag, an inactive table and no file name.
    EXPECT_FALSE(form.fileOpen);
    EXPECT_FALSE(table().isActive());
    EXPECT_TRUE(table().fileName().isEmpty());
}

TEST_F(QuestionDialog, PresetFileOpensOnShowWithNewOpenAndCloseDisabled)
{
    const QString path = tmp.filePath("preset.cds");
    createQuestionFile(path, 3);
    // The third argument names a file that opens when the dialog is shown, without a file box.
    TformMaintainQuestions form(context, nullptr, path);
    form.show();
    EXPECT_TRUE(form.fileOpen);
    EXPECT_EQ(table().recordCount(), 3);
    EXPECT_FALSE(button(form, "raizeToolButtonNew")->isEnabled());
    EXPECT_FALSE(button(form, "raizeToolButtonOpen")->isEnabled());
    EXPECT_FALSE(button(form, "raizeToolButtonClose")->isEnabled());
    // Closing the dialog also closes the preset file.
    form.close();
    EXPECT_FALSE(table().isActive());
}

TEST_F(QuestionDialog, TitleClicksSortAndMarkTheColumns)
{
    TformMaintainQuestions form(context, nullptr);
    openWith(form, tmp.filePath("s.cds"), 3);
    auto* titles = form.findChild<TTitleHeader*>("dbgridQuestionTitles");
    const QColor maroon(0x80, 0, 0);
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    // In the starting state the identifier column is marked.
    EXPECT_EQ(titles->titleBackground(0), maroon);

    // A first click on the sorted column turns it descending and appends "  \/" to its caption.
    // Among Q00, Q01 and Q02, Q02 is then first.
    form.dbgridQuestionTitleClick(0);
    EXPECT_EQ(form.columnCaption(0), "Question ID  \\/");
    EXPECT_EQ(table().indexName(), "QuestionIndicator_desc");
    table().first();
    EXPECT_EQ(data.cdsTableQuestionsQuestionIndicator->asString(), "Q02");
    form.dbgridQuestionTitleClick(0);
    EXPECT_EQ(form.columnCaption(0), "Question ID");
    EXPECT_EQ(table().indexName(), "QuestionIndicator_asc");

    // A click on another column sorts it ascending and swaps the colours: the sorted title gets a
    // maroon background with money-green text, and the others get the reverse.
    form.dbgridQuestionTitleClick(1);
    EXPECT_EQ(table().indexName(), "Question_asc");
    EXPECT_EQ(titles->titleBackground(1), maroon);
    EXPECT_EQ(titles->titleText(1), moneyGreen);
    EXPECT_EQ(titles->titleBackground(0), moneyGreen);
    EXPECT_EQ(titles->titleText(0), maroon);
    EXPECT_EQ(form.columnCaption(0), "Question ID");

    // Column 3 has no index: the click only informs and keeps the previous sort.
    form.dbgridQuestionTitleClick(3);
    EXPECT_EQ(messageTexts(), QStringList{"No index available for this column"});
    EXPECT_EQ(table().indexName(), "Question_asc");
}

TEST_F(QuestionDialog, SortStateSurvivesTheDialogButANewDialogShowsDesignColours)
{
    {
        TformMaintainQuestions form(context, nullptr);
        openWith(form, tmp.filePath("a.cds"), 2);
        form.dbgridQuestionTitleClick(1);
        form.close();
    }
    EXPECT_EQ(table().indexName(), "QuestionIndicator_asc");
    TformMaintainQuestions form(context, nullptr);
    openWith(form, tmp.filePath("b.cds"), 2);
    auto* titles = form.findChild<TTitleHeader*>("dbgridQuestionTitles");
    // The colours are not kept: the new dialog again marks column 0.
    EXPECT_EQ(titles->titleBackground(0), QColor(0x80, 0, 0));
    EXPECT_EQ(form.columnCaption(1), "Question");
    // The remembered column is Question, ascending: the next click on it turns it descending.
    form.dbgridQuestionTitleClick(1);
    EXPECT_EQ(form.columnCaption(1), "Question  \\/");
    EXPECT_EQ(table().indexName(), "Question_desc");
}

TEST_F(QuestionDialog, SearchGoesToTheNearestRecordOfTheSortColumn)
{
    TformMaintainQuestions form(context, nullptr);
    // Identifiers Q00 to Q19, sorted by identifier, so the search asks for a Question ID.
    openWith(form, tmp.filePath("find.cds"), 20);
    boxes.answerInput(QString("Q07"));
    button(form, "raizeToolButtonSearch")->click();
    auto inputs = boxes.shown();
    const auto& prompt = inputs.back();
    EXPECT_EQ(prompt.caption, "Search for a Question");
    EXPECT_EQ(prompt.text, "Question ID:");
    EXPECT_EQ(data.cdsTableQuestionsQuestionIndicator->asString(), "Q07");

    // Cancel gives the remembered text back, which is searched again.
    table().first();
    // std::nullopt stands for Cancel on the input box.
    boxes.answerInput(std::nullopt);
    button(form, "raizeToolButtonSearch")->click();
    EXPECT_EQ(data.cdsTableQuestionsQuestionIndicator->asString(), "Q07");
    // The prompt's default is empty the first time, then the last searched text.
    EXPECT_EQ(boxes.inputDefaults, (QStringList{"", "Q07"}));

    // Between keys: the next one after it.
    boxes.answerInput(QString("Q075"));
    button(form, "raizeToolButtonSearch")->click();
    EXPECT_EQ(data.cdsTableQuestionsQuestionIndicator->asString(), "Q08");

    // After sorting by Question the prompt asks for a Question, and the search uses that index.
    form.dbgridQuestionTitleClick(1);
    boxes.answerInput(QString("Question number 12"));
    button(form, "raizeToolButtonSearch")->click();
    EXPECT_EQ(boxes.shown().back().text, "Question:");
    EXPECT_EQ(data.cdsTableQuestionsQuestionIndicator->asString(), "Q12");
    // No message when a match is found.
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(QuestionDialog, EditOnAnEmptyFileAddsAndOnARecordEditsIt)
{
    TformMaintainQuestions form(context, nullptr);
    openWith(form, tmp.filePath("e.cds"), 0);
    modalSteps.push_back(editorTyping("Age", "How old?"));
    // With no record, editing adds one, and the new question defaults to type C.
    form.EditQuestion();
    ASSERT_EQ(table().recordCount(), 1);
    EXPECT_EQ(data.cdsTableQuestionsQuestionType->asString(), "C");

    modalSteps.push_back([](QDialog& dialog) {
        // On a record the editor's title quotes its identifier.
        EXPECT_EQ(dialog.windowTitle(), "Edit Question \"Age\"");
        dialog.findChild<QPlainTextEdit*>("dbmemoQuestionDescription")->insertPlainText("In years");
        dialog.findChild<QPushButton*>("buttonOK")->click();
    });
    form.findChild<QAction*>("menuitemEditQuestion")->trigger();
    EXPECT_EQ(modalNames, (QStringList{"formEditQuestions", "formEditQuestions"}));
    EXPECT_EQ(table().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(data.cdsTableQuestionsQuestionDescription->asString(), "In years");
}

TEST_F(QuestionDialog, PrintListsEveryQuestionOverPagesAndKeepsThePosition)
{
    TformMaintainQuestions form(context, nullptr);
    const QString path = tmp.filePath("Print.cds");
    // With 30 records and nine a page, four pages: 9, 9, 9 and 3.
    openWith(form, path, 30);
    table().setRecNo(17);
    button(form, "raizeToolButtonPrint")->click();
    ASSERT_EQ(previews.size(), 1u);
    const vl::ReportDocument& doc = previews[0];
    // 277 mm less header and footer leaves 236 mm: nine questions of 25.4 mm a page.
    ASSERT_EQ(doc.pageCount(), 4);
    EXPECT_EQ(doc.pages[0].firstItem("QRLabelReportTitle")->text(), "Questions");
    // The report shows the file name in lower case.
    EXPECT_EQ(doc.pages[0].firstItem("QRLabelReportFileName")->text(), path.toLower());
    EXPECT_EQ(doc.pages[0].firstItem("QRLabelQuestionID")->text(), "Question ID");
    QStringList ids;
    for (const vl::ReportPage& page : doc.pages)
        for (const vl::ReportItem* item : page.itemsNamed("QRDBTextQuestionID"))
            ids << item->text();
    ASSERT_EQ(ids.size(), 30);
    EXPECT_EQ(ids.front(), "Q00");
    EXPECT_EQ(ids.back(), "Q29");
    EXPECT_EQ(doc.pages[0].firstItem("QRDBTextQuestionTypeFull")->text(), "Numeric");
    EXPECT_EQ(doc.pages[0].firstItem("QRLabelAnswerFile")->text(), "Assigned Answer File: ");
    EXPECT_EQ(doc.pages[3].firstItem("QRExprPageNumber")->text(), "Page 4");
    // The cursor returns to record 17, and the controls are enabled again after the print.
    EXPECT_EQ(table().recNo(), 17);
    EXPECT_FALSE(table().controlsDisabled());
}

TEST_F(QuestionDialog, PrintCancelledAtTheTitlePromptPrintsNothingAndKeepsThePosition)
{
    // With the title prompt on, Print asks for a title first.
    globalSettings.promptReportTitle = true;
    TformMaintainQuestions form(context, nullptr);
    openWith(form, tmp.filePath("p.cds"), 5);
    table().setRecNo(3);
    // Cancelling the title prompt stops the print before any preview.
    boxes.answerInput(std::nullopt);
    button(form, "raizeToolButtonPrint")->click();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(table().recNo(), 3);
    // The cursor and the controls are as they were before Print.
    EXPECT_FALSE(table().controlsDisabled());
}

} // namespace
