// The answer-file editor: its states, its questions and its files.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolButton>

#include "authoring/forms/VL_answers.h"
#include "authoring_fixture.h"

namespace {

// Fixture for the answer-file editor; widgets are looked up by object name, and a null from
// findChild is dereferenced unchecked, so each name here must match the form exactly.
class AnswerEditor : public AuthoringFixture
{
protected:
    QPlainTextEdit* memo(TformMaintainAnswerFiles& form)
    {
        return form.findChild<QPlainTextEdit*>("memoAnswerFile");
    }
    // Every toolbar action of the editor is a QToolButton child, found by names such as
    // "raizeToolButtonSave" or "raizeToolButtonOpen".
    QToolButton* button(TformMaintainAnswerFiles& form, const char* name)
    {
        return form.findChild<QToolButton*>(name);
    }
};

// Without a preset file the editor starts closed: text area and word-wrap box hidden, Print and
// Font disabled, and closing it raises no message box because nothing was changed.
TEST_F(AnswerEditor, StartsClosedWithItsComponents)
{
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Maintain Answer Files");
    EXPECT_EQ(form.statusText(), " No Answer File currently opened");
    EXPECT_FALSE(memo(form)->isVisible());
    EXPECT_FALSE(form.findChild<QCheckBox*>("checkboxWordWrap")->isVisible());
    EXPECT_FALSE(button(form, "raizeToolButtonPrint")->isEnabled());
    EXPECT_FALSE(button(form, "raizeToolButtonFont")->isEnabled());
    EXPECT_EQ(button(form, "raizeToolButtonSave")->toolTip(), "Save the data");
    EXPECT_EQ(button(form, "raizeToolButtonSave")->statusTip(),
              "Save the currently displayed data into the assigned Answer File");
    form.close();
    EXPECT_TRUE(boxes.messages().empty());
}

// The path queued with answerFiles is what the scripted file dialog returns to New; the file is
// not created until Save, which writes each LF as CR LF, so "red\ngreen\nblue" becomes
// "red\r\ngreen\r\nblue" with no line end after the last line.
TEST_F(AnswerEditor, NewThenSaveWritesTheTextAsTypedWithCrLf)
{
    const QString path = answers("colours.txt");
    boxes.answerFiles(QStringList{path});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    // shown() records the file dialogs; the New dialog starts in the answer folder the fixture
    // created.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Create a new Answer File");
    EXPECT_EQ(boxes.shown()[0].text, globalSettings.folderAnswerFiles);
    EXPECT_TRUE(form.fileOpen);
    EXPECT_FALSE(form.textModified);
    EXPECT_EQ(form.statusText(), " Currently active Answer File: " + path);
    EXPECT_TRUE(memo(form)->isVisible());
    EXPECT_TRUE(form.findChild<QCheckBox*>("checkboxWordWrap")->isChecked());
    EXPECT_FALSE(QFile::exists(path)); // written at the save only

    memo(form)->insertPlainText("red\ngreen\nblue");
    // Typing is what sets textModified; New itself leaves it false.
    EXPECT_TRUE(form.textModified);
    button(form, "raizeToolButtonSave")->click();
    EXPECT_EQ(vltest::readFile(path), "red\r\ngreen\r\nblue");
    // A successful Save also closes the file and empties the text area, so the editor returns to
    // its starting state while its window stays open.
    EXPECT_FALSE(form.fileOpen);
    EXPECT_TRUE(form.answerFileName.isEmpty());
    EXPECT_TRUE(memo(form)->toPlainText().isEmpty());
    EXPECT_EQ(form.statusText(), " No Answer File currently opened");
    EXPECT_TRUE(form.isVisible()); // the free editor stays
}

// Opening a file with content sets textModified although nothing was typed, so leaving asks to
// save; an empty file leaves the flag false and leaving asks nothing.
TEST_F(AnswerEditor, LeavingAnOpenedFileAsksOnlyWhenTheFileWasNotEmpty)
{
    const QString full = answers("full.txt");
    const QString empty = answers("empty.txt");
    ASSERT_TRUE(vltest::writeFile(full, "Yes\r\nNo\r\n"));
    ASSERT_TRUE(vltest::writeFile(empty, ""));

    {
        boxes.answerFiles(QStringList{full});
        // No is queued for the save question, so the close discards the text and hides the dialog.
        boxes.answerMessage(vl::No);
        TformMaintainAnswerFiles form(globalSettings, nullptr);
        form.show();
        button(form, "raizeToolButtonOpen")->click();
        // The CR LF pairs of the file arrive as plain LF in the text area.
        EXPECT_EQ(memo(form)->toPlainText(), "Yes\nNo\n");
        EXPECT_TRUE(form.textModified);
        form.close();
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].text, "Would you like to save the modified data");
        EXPECT_EQ(boxes.messages()[0].caption, "Save Answer File");
        EXPECT_FALSE(form.isVisible());
    }
    // Clearing the record keeps the first block's message out of the second block's empty check.
    boxes.clearRecord();
    {
        boxes.answerFiles(QStringList{empty});
        TformMaintainAnswerFiles form(globalSettings, nullptr);
        form.show();
        button(form, "raizeToolButtonOpen")->click();
        EXPECT_TRUE(form.fileOpen);
        EXPECT_FALSE(form.textModified);
        form.close();
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_FALSE(form.isVisible());
    }
}

// One opened file is run through all three answers of the leave question: Cancel keeps dialog and
// text, Yes writes before hiding, No hides without writing.
TEST_F(AnswerEditor, LeaveQuestionCancelKeepsYesSavesNoDiscards)
{
    const QString path = answers("a.txt");
    ASSERT_TRUE(vltest::writeFile(path, "old"));
    boxes.answerFiles(QStringList{path});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonOpen")->click();
    memo(form)->setPlainText("new\n");

    // Cancel vetoes the close, so the window stays visible with its file and text.
    boxes.answerMessage(vl::Cancel);
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.fileOpen);
    EXPECT_EQ(memo(form)->toPlainText(), "new\n");

    boxes.answerMessage(vl::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    // Saving on leaving converts line ends exactly as the Save button does: "new\n" is written as
    // "new\r\n".
    EXPECT_EQ(vltest::readFile(path), "new\r\n");

    boxes.answerFiles(QStringList{path});
    boxes.answerMessage(vl::No);
    TformMaintainAnswerFiles again(globalSettings, nullptr);
    again.show();
    button(again, "raizeToolButtonOpen")->click();
    memo(again)->setPlainText("dropped");
    // The Exit button goes through the same question as closing the window; with No the file keeps
    // what the earlier Yes wrote.
    again.findChild<QToolButton*>("raizeToolButtonExit")->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(vltest::readFile(path), "new\r\n");
}

// The two queued paths serve the two New clicks in order; a New while a file is open writes that
// file silently and then switches to the next one with an empty text area.
TEST_F(AnswerEditor, NewWhileAFileIsOpenWritesThatFileWithoutAsking)
{
    const QString first = answers("first.txt");
    const QString second = answers("second.txt");
    boxes.answerFiles(QStringList{first});
    boxes.answerFiles(QStringList{second});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    memo(form)->insertPlainText("one");
    button(form, "raizeToolButtonNew")->click();
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(vltest::readFile(first), "one");
    EXPECT_EQ(form.answerFileName, second);
    EXPECT_TRUE(memo(form)->toPlainText().isEmpty());
}

// The file lies under folders that do not exist, so the write fails with a critical box; name and
// text are kept so a later Save can still succeed.
TEST_F(AnswerEditor, FailedSaveKeepsTheTextAndTheOpenFile)
{
    const QString path = tmp.filePath("gone/folder/a.txt");
    boxes.answerFiles(QStringList{path});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    memo(form)->insertPlainText("precious");
    button(form, "raizeToolButtonSave")->click();
    ASSERT_EQ(messageTexts(), QStringList{"The Answer File cannot be saved!"});
    EXPECT_EQ(boxes.messages()[0].icon, vl::MessageIcon::Critical);
    EXPECT_TRUE(form.fileOpen);
    EXPECT_EQ(form.answerFileName, path);
    EXPECT_EQ(memo(form)->toPlainText(), "precious");

    // Once the folder is there, the same save goes through.
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("gone/folder")));
    button(form, "raizeToolButtonSave")->click();
    EXPECT_EQ(vltest::readFile(path), "precious");
    EXPECT_FALSE(form.fileOpen);
}

// When the implicit save on New fails, the editor stays on the unwritable file with its text, and
// b.txt is never created.
TEST_F(AnswerEditor, NewAfterAFailedSaveStaysOnTheUnsavedFile)
{
    const QString unwritable = tmp.filePath("gone/a.txt");
    boxes.answerFiles(QStringList{unwritable});
    boxes.answerFiles(QStringList{answers("b.txt")});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    memo(form)->insertPlainText("unsaved");
    button(form, "raizeToolButtonNew")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The Answer File cannot be saved!"});
    EXPECT_EQ(form.answerFileName, unwritable);
    EXPECT_EQ(memo(form)->toPlainText(), "unsaved");
    EXPECT_FALSE(QFile::exists(answers("b.txt")));
}

// Yes to the leave question tries to save; the failed write vetoes the close, so both messages
// appear in order and the text survives.
TEST_F(AnswerEditor, FailedSaveOnLeavingKeepsTheDialogOpen)
{
    boxes.answerFiles(QStringList{tmp.filePath("gone/a.txt")});
    boxes.answerMessage(vl::Yes);
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    memo(form)->insertPlainText("text");
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messageTexts(),
              (QStringList{"Would you like to save the modified data", "The Answer File cannot be saved!"}));
    EXPECT_EQ(memo(form)->toPlainText(), "text");
}

// With no file open, Save and Discard each show an information box instead of acting.
TEST_F(AnswerEditor, SaveAndDiscardWithoutAFileInform)
{
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonSave")->click();
    button(form, "raizeToolButtonDiscard")->click();
    EXPECT_EQ(messageTexts(),
              (QStringList{"No Answer File is currently opened", "No Answer File is currently opened"}));
    EXPECT_EQ(boxes.messages()[0].icon, vl::MessageIcon::Information);
}

// A folder cannot be read as a file; the open is refused and the editor stays closed with its text
// area hidden.
TEST_F(AnswerEditor, UnreadableFileIsRefusedAndTheEditorStaysClosed)
{
    boxes.answerFiles(QStringList{tmp.path()}); // a folder
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonOpen")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The Answer File cannot be opened!"});
    EXPECT_FALSE(form.fileOpen);
    EXPECT_FALSE(memo(form)->isVisible());
}

// A name of 140 'x' plus ".txt" in the answer folder is too long; the refusal message contains 131
// and the editor opens nothing rather than shortening the path.
TEST_F(AnswerEditor, PathLongerThanTheNameBufferIsRefusedNotCut)
{
    const QString longPath = answers(QString(140, QLatin1Char('x')) + ".txt");
    boxes.answerFiles(QStringList{longPath});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.contains("131"));
    EXPECT_FALSE(form.fileOpen);
    EXPECT_TRUE(form.answerFileName.isEmpty());
}

// The third constructor argument presets the file, opened on show; a file that does not exist yet
// starts empty, New, Open and Exit are disabled, and Save writes it and hides the editor without
// any message.
TEST_F(AnswerEditor, PresetEditorOfAMissingFileStartsEmptyAndCreatesItOnSave)
{
    const QString path = answers("new.txt");
    TformMaintainAnswerFiles form(globalSettings, nullptr, path);
    EXPECT_TRUE(form.presetFile);
    form.show();
    EXPECT_TRUE(form.fileOpen);
    EXPECT_TRUE(memo(form)->isVisible());
    EXPECT_TRUE(memo(form)->toPlainText().isEmpty());
    EXPECT_FALSE(button(form, "raizeToolButtonNew")->isEnabled());
    EXPECT_FALSE(button(form, "raizeToolButtonOpen")->isEnabled());
    EXPECT_FALSE(button(form, "raizeToolButtonExit")->isEnabled());
    memo(form)->insertPlainText("A\nB\n");
    button(form, "raizeToolButtonSave")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(vltest::readFile(path), "A\r\nB\r\n");
    EXPECT_TRUE(boxes.messages().empty());
}

// A preset editor closed through its window neither asks nor saves: the existing file keeps its
// content and a missing preset file is not created.
TEST_F(AnswerEditor, PresetEditorClosedByTheWindowDropsChangesWithoutAsking)
{
    const QString path = answers("kept.txt");
    ASSERT_TRUE(vltest::writeFile(path, "Yes\r\nNo"));
    TformMaintainAnswerFiles form(globalSettings, nullptr, path);
    form.show();
    EXPECT_EQ(memo(form)->toPlainText(), "Yes\nNo");
    memo(form)->insertPlainText("changed");
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(vltest::readFile(path), "Yes\r\nNo");

    TformMaintainAnswerFiles missing(globalSettings, nullptr, answers("never.txt"));
    missing.show();
    missing.close();
    EXPECT_FALSE(QFile::exists(answers("never.txt")));
}

// Word wrap starts on with the horizontal scroll bar off; unchecking the box turns wrap off and
// forces the scroll bar on.
TEST_F(AnswerEditor, WordWrapFollowsTheCheckBox)
{
    boxes.answerFiles(QStringList{answers("w.txt")});
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    auto* wrap = form.findChild<QCheckBox*>("checkboxWordWrap");
    EXPECT_EQ(memo(form)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo(form)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    wrap->click();
    EXPECT_EQ(memo(form)->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo(form)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The font dialog answer is queued before the editor exists; choosing it sets fontChanged and the
// font reaches the printed lines, while the file name is printed in lower case.
TEST_F(AnswerEditor, PrintShowsTheLinesWithTitleFileNameAndChosenFont)
{
    const QString path = answers("Print.txt");
    ASSERT_TRUE(vltest::writeFile(path, "Yes\r\nNo\r\n\r\nMaybe\r\n"));
    boxes.answerFiles(QStringList{path});
    vl::FontSpec font;
    font.family = "Courier";
    font.pointSize = 14;
    boxes.answerFont(font);
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonOpen")->click();
    button(form, "raizeToolButtonFont")->click();
    EXPECT_TRUE(form.fontChanged);
    button(form, "raizeToolButtonPrint")->click();
    ASSERT_EQ(previews.size(), 1u);
    const vl::ReportPage& page = previews[0].pages.at(0);
    EXPECT_EQ(page.firstItem("QRLabelReportTitle")->text(), "Answer File");
    EXPECT_EQ(page.firstItem("QRLabelReportFileName")->text(), path.toLower());
    // "Yes\r\nNo\r\n\r\nMaybe\r\n" gives four line items, Yes, No, an empty one and Maybe; the
    // final CR LF adds no fifth.
    const auto lines = page.itemsNamed("QRExprOneLine");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->text(), "Yes");
    EXPECT_EQ(lines[2]->text(), "");
    EXPECT_EQ(lines[3]->text(), "Maybe");
    EXPECT_EQ(lines[0]->font().family, "Courier");
    EXPECT_EQ(lines[0]->font().pointSize, 14.0);
}

// With promptReportTitle set, Print first asks for a title; answering the input box with no value
// stops the print before any preview is made.
TEST_F(AnswerEditor, PrintTitlePromptCancelPrintsNothing)
{
    globalSettings.promptReportTitle = true;
    boxes.answerFiles(QStringList{answers("t.txt")});
    boxes.answerInput(std::nullopt);
    TformMaintainAnswerFiles form(globalSettings, nullptr);
    form.show();
    button(form, "raizeToolButtonNew")->click();
    button(form, "raizeToolButtonPrint")->click();
    EXPECT_TRUE(previews.empty());
}

} // namespace
