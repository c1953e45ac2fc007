// The question editor: checks, close query, answer-file buttons and the clear shape.
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QToolButton>

#include "authoring/forms/VL_answers.h"
#include "authoring/forms/VL_editq.h"
#include "authoring_fixture.h"

namespace {

// Each test starts with a question file holding Q00 and Q01 opened in the data module's questions
// table, and the teardown closes that table only when a test left it active.
class QuestionEditor : public AuthoringFixture
{
protected:
    void SetUp() override
    {
        AuthoringFixture::SetUp();
        createQuestionFile(tmp.filePath("q.cds"), 2); // Q00, Q01
        // The file is the one written just above; the name must be set before the table is opened.
        table().setFileName(tmp.filePath("q.cds"));
        table().open();
    }
    void TearDown() override
    {
        if (table().isActive())
            table().close();
        AuthoringFixture::TearDown();
    }
    // Tests and editor share the data module's table and field objects, so both always see the
    // same current record.
    vl::ClientDataSet& table() { return *data.cdsTableQuestions; }

    // Puts the table into insert state without the new-record event (the editor under test is
    // made by the test itself) and gives the record its default type, as the event does.
    void insertQuestion()
    {
        {
            const TdataMain::QuietNewRecords quiet(data);
            table().append();
        }
        data.cdsTableQuestionsQuestionType->setAsString("C");
    }

    // Sends a press at (3, 3), inside the shape, then a release at the given point, checking the
    // pressed state between them; only where the release lands then decides whether the field is
    // cleared.
    static void release(TClearShape* shape, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shape, &press);
        EXPECT_TRUE(shape->isPressed());
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(shape, &up);
        EXPECT_FALSE(shape->isPressed());
    }
};

// An append with the new-record event active opens the editor as a modal dialog, worked by the
// queued step; the record already holds type C while questionDirty stays false, and Cancel hides
// the dialog and cancels the insert, leaving two records.
TEST_F(QuestionEditor, NewRecordGetsTypeCAndTheAddCaptionWithoutCountingAsAChange)
{
    modalSteps.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add new Question");
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("dbradiogroupQuestionTypeC")->isChecked());
        EXPECT_FALSE(dataMain->questionDirty);
        dialog.findChild<QPushButton*>("buttonCancel")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    table().append();
    // modalNames records the object name of each modal dialog the runner showed.
    EXPECT_EQ(modalNames, QStringList{"formEditQuestions"});
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(table().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(table().recordCount(), 2);
}

// OK runs its checks in field order: an empty identifier is reported first and focuses its edit;
// once Q5 is set the empty question text is reported and its memo focused, still in insert state;
// a complete record posts, giving three records and clearing questionDirty.
TEST_F(QuestionEditor, ChecksFocusTheFieldAtFaultInOrder)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    editor.activateWindow();
    editor.buttonOKClick();
    EXPECT_EQ(messageTexts(), QStringList{"Please supply a value for the \"Question ID\" field"});
    EXPECT_EQ(boxes.messages()[0].icon, vl::MessageIcon::Critical);
    EXPECT_EQ(editor.focusWidget(), editor.findChild<QLineEdit*>("dbeditQuestionID"));

    data.cdsTableQuestionsQuestionIndicator->setAsString("Q5");
    editor.buttonOKClick();
    EXPECT_EQ(messageTexts().last(), "Please supply a value for the \"Question\" field");
    EXPECT_EQ(editor.focusWidget(), editor.findChild<QPlainTextEdit*>("dbmemoQuestion"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(table().state(), vl::ClientDataSet::State::Insert);

    editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText("Fifth?");
    editor.buttonOKClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(table().recordCount(), 3);
    EXPECT_FALSE(data.questionDirty);
}

// Leaving the identifier copies it into the question text only while that text is empty: "Q9"
// becomes the question "Q9", typing extends it, and the later identifier "Q9X" leaves the text
// alone.
TEST_F(QuestionEditor, LeavingTheIdentifierFillsAnEmptyQuestionText)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Q9");
    leave(editor.findChild<QLineEdit*>("dbeditQuestionID"));
    EXPECT_EQ(data.cdsTableQuestionsQuestion->asString(), "Q9");
    EXPECT_EQ(editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->toPlainText(), "Q9");
    // Typing on continues the filled-in text.
    editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText(" - how old?");
    EXPECT_EQ(data.cdsTableQuestionsQuestion->asString(), "Q9 - how old?");
    // A text already there stays.
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "X");
    leave(editor.findChild<QLineEdit*>("dbeditQuestionID"));
    EXPECT_EQ(data.cdsTableQuestionsQuestion->asString(), "Q9 - how old?");
    editor.buttonOKClick();
    EXPECT_FALSE(editor.isVisible());
}

// Q01 already exists, so the post is refused with a message, the record stays in insert and the
// count stays 2; after changing the identifier to Q02 the same OK posts.
TEST_F(QuestionEditor, DuplicateIdentifierIsRefusedAndTheEditorStaysOpen)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Q01");
    editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText("Again?");
    editor.buttonOKClick();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith("The current Question cannot be posted"));
    EXPECT_EQ(table().state(), vl::ClientDataSet::State::Insert);
    EXPECT_EQ(table().recordCount(), 2);
    editor.findChild<QLineEdit*>("dbeditQuestionID")->clear();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Q02");
    editor.buttonOKClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(table().recordCount(), 3);
}

// Only a change asks on close: editing Q00's description sets questionDirty, Cancel keeps the
// editor, No cancels the edit and restores "Description 0", and an unchanged editor adds no box to
// the two already recorded.
TEST_F(QuestionEditor, CloseQueryAsksOnlyAfterChanges)
{
    table().first();
    table().edit();
    TformEditQuestions editor(context);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), "Edit Question \"Q00\"");
    editor.findChild<QPlainTextEdit*>("dbmemoQuestionDescription")->insertPlainText(" more");
    ASSERT_TRUE(data.questionDirty);

    boxes.answerMessage(vl::Cancel);
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(boxes.messages()[0].text, "Would you like to save the modified Question");
    EXPECT_EQ(boxes.messages()[0].caption, "Save Question");

    boxes.answerMessage(vl::No);
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(table().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(data.cdsTableQuestionsQuestionDescription->asString(), "Description 0");
    EXPECT_FALSE(data.questionDirty);

    table().edit();
    TformEditQuestions unchanged(context);
    unchanged.show();
    unchanged.close();
    EXPECT_FALSE(unchanged.isVisible());
    EXPECT_EQ(boxes.messages().size(), 2u);
}

// Yes on leaving runs the same checks as OK: the missing question text keeps the editor open, and
// once it is filled the close posts the record as the third.
TEST_F(QuestionEditor, YesOnLeavingValidatesAndPosts)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Q7");
    boxes.answerMessage(vl::Yes);
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(messageTexts().last(), "Please supply a value for the \"Question\" field");

    editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText("Seven?");
    boxes.answerMessage(vl::Yes);
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(table().recordCount(), 3);
}

// Line breaks typed in the question memo are stored as single blanks, e.g. "How old\nare\nyou?" is
// stored as "How old are you?".
TEST_F(QuestionEditor, LineBreaksTypedInTheQuestionMemoAreStoredAsBlanks)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Q8");
    editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText("How old\nare\nyou?");
    editor.buttonOKClick();
    ASSERT_EQ(table().state(), vl::ClientDataSet::State::Browse);
    // findKey makes the posted record current, so the field shows what was stored.
    ASSERT_TRUE(table().findKey({QStringLiteral("Q8")}));
    EXPECT_EQ(data.cdsTableQuestionsQuestion->asString(), "How old are you?");
}

// The break counts as one character, so 150 A, one break and 49 B make 200 and pass whole with a
// blank for the break; the description's 199 D plus a final break is stored as 199 D and a blank.
TEST_F(QuestionEditor, TypedLineBreakCountsAsOneCharacterAgainstTheWidth)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Q7");
    const QString typed = QString(150, 'A') + "\n" + QString(49, 'B');
    editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->insertPlainText(typed);
    editor.findChild<QPlainTextEdit*>("dbmemoQuestionDescription")->insertPlainText(QString(199, 'D') + "\n");
    EXPECT_EQ(editor.findChild<QPlainTextEdit*>("dbmemoQuestion")->toPlainText(), typed);
    editor.buttonOKClick();
    ASSERT_TRUE(table().findKey({QStringLiteral("Q7")}));
    EXPECT_EQ(data.cdsTableQuestionsQuestion->asString(), QString(150, 'A') + " " + QString(49, 'B'));
    // A break at the last place stores a blank, never a lone CR.
    EXPECT_EQ(data.cdsTableQuestionsQuestionDescription->asString(), QString(199, 'D') + " ");
}

// tabChangesFocus is set on both memos, so a Tab key press moves focus onward and no tab character
// reaches either text.
TEST_F(QuestionEditor, TabInTheMemosMovesOnInsteadOfTypingATab)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    editor.activateWindow();
    for (QPlainTextEdit* memo : {editor.findChild<QPlainTextEdit*>("dbmemoQuestion"),
                                 editor.findChild<QPlainTextEdit*>("dbmemoQuestionDescription")}) {
        memo->setFocus();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(memo, &tab);
        EXPECT_FALSE(memo->toPlainText().contains('\t'));
        EXPECT_TRUE(memo->tabChangesFocus());
    }
}

// Q00 was written with type N, so that radio starts checked; clicking D writes "D" to the field at
// once and sets questionDirty, and OK keeps it.
TEST_F(QuestionEditor, QuestionTypeRadioStoresItsCode)
{
    table().first();
    table().edit();
    TformEditQuestions editor(context);
    editor.show();
    EXPECT_TRUE(editor.findChild<QRadioButton*>("dbradiogroupQuestionTypeN")->isChecked());
    editor.findChild<QRadioButton*>("dbradiogroupQuestionTypeD")->click();
    EXPECT_EQ(data.cdsTableQuestionsQuestionType->asString(), "D");
    EXPECT_TRUE(data.questionDirty);
    editor.buttonOKClick();
    EXPECT_EQ(data.cdsTableQuestionsQuestionType->asString(), "D");
}

// The identifier "Age, Group" is offered as the default name "age-group"; after the folder dialog,
// the answer editor opens modally on that folder plus "age-group.txt", and closing it unsaved
// creates no file and leaves the field empty.
TEST_F(QuestionEditor, NewAnswerFileProposesTheSlugAndStoresOnlyASavedFile)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    typeInto(editor.findChild<QLineEdit*>("dbeditQuestionID"), "Age, Group");
    const QString folder = globalSettings.folderAnswerFiles;

    // Left with the window's close button: nothing is created or stored.
    boxes.answerInput(QString("age-group"));
    boxes.answerFolder(folder);
    // The step runs while the answer editor is shown modally, so the dialog passed in is that
    // editor.
    modalSteps.push_back([](QDialog& dialog) {
        EXPECT_EQ(static_cast<TformMaintainAnswerFiles&>(dialog).answerFileName,
                  globalSettings.folderAnswerFiles + "/age-group.txt");
        dialog.close();
    });
    editor.findChild<QToolButton*>("speedbuttonNewAnswerFile")->click();
    ASSERT_GE(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].caption, "Please supply a filename");
    EXPECT_EQ(boxes.shown()[0].text, "Answer File:");
    EXPECT_EQ(boxes.inputDefaults, QStringList{"age-group"});
    EXPECT_EQ(boxes.shown()[1].text, folder);
    EXPECT_FALSE(QFile::exists(folder + "/age-group.txt"));
    EXPECT_TRUE(data.cdsTableQuestionsAnswerFile->asString().isEmpty());

    // Saved: the path is stored.
    boxes.answerInput(QString("age-group"));
    boxes.answerFolder(folder + "/sub");
    // The chosen subfolder does not exist; Yes to the question creates it, and only after the
    // answer editor saves is the path written to the field and shown in its edit.
    boxes.answerMessage(vl::Yes); // create the folder
    modalSteps.push_back([](QDialog& dialog) {
        auto& answers = static_cast<TformMaintainAnswerFiles&>(dialog);
        answers.findChild<QPlainTextEdit*>("memoAnswerFile")->insertPlainText("0-17\n18-64\n65+");
        answers.findChild<QToolButton*>("raizeToolButtonSave")->click();
    });
    editor.findChild<QToolButton*>("speedbuttonNewAnswerFile")->click();
    const QString path = folder + "/sub/age-group.txt";
    EXPECT_EQ(vltest::readFile(path), "0-17\r\n18-64\r\n65+");
    EXPECT_EQ(data.cdsTableQuestionsAnswerFile->asString(), path);
    EXPECT_EQ(editor.findChild<QLineEdit*>("dbeditAnswerFile")->text(), path);
    EXPECT_EQ(messageTexts(), QStringList{"The specified directory does not exist. Create it?"});
}

// "../escape" is refused as an answer-file name with a message, before any answer editor opens.
TEST_F(QuestionEditor, TypedAnswerFileNameThatIsNoFileNameIsRefused)
{
    insertQuestion();
    TformEditQuestions editor(context);
    editor.show();
    boxes.answerInput(QString("../escape"));
    editor.findChild<QToolButton*>("speedbuttonNewAnswerFile")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The name of the Answer File is not valid!"});
    EXPECT_TRUE(modalNames.isEmpty());
}

// A chosen path enters the AnswerFile field only if it fits: 130 'n' plus ".txt" in the answer
// folder is refused with a message containing 128, and the earlier path stays.
TEST_F(QuestionEditor, ChosenAnswerFileLongerThanTheFieldIsRefusedNotCut)
{
    table().first();
    table().edit();
    TformEditQuestions editor(context);
    editor.show();
    const QString shortPath = answers("yes-no.txt");
    boxes.answerFiles(QStringList{shortPath});
    editor.findChild<QToolButton*>("speedbuttonOpenAnswerFile")->click();
    EXPECT_EQ(data.cdsTableQuestionsAnswerFile->asString(), shortPath);
    EXPECT_EQ(boxes.shown()[0].caption, "Open an existing Answer File");
    EXPECT_EQ(boxes.shown()[0].filter, "Text Files (*.txt);;All Files (*.*)");

    const QString longPath = answers(QString(130, QLatin1Char('n')) + ".txt");
    boxes.answerFiles(QStringList{longPath});
    editor.findChild<QToolButton*>("speedbuttonOpenAnswerFile")->click();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.contains("128"));
    EXPECT_EQ(data.cdsTableQuestionsAnswerFile->asString(), shortPath);
    editor.buttonOKClick();
}

// Both open dialogs are cancelled by the std::nullopt answers, so the stored path stays; only the
// start place differs, the answer folder while the file is missing.
TEST_F(QuestionEditor, OpenAnswerFileDialogStartsAtTheStoredFileWhenItExists)
{
    table().first();
    table().edit();
    TformEditQuestions editor(context);
    editor.show();
    const QString path = tmp.filePath("elsewhere/yes-no.txt");
    data.cdsTableQuestionsAnswerFile->setAsString(path);
    boxes.answerFiles(std::nullopt);
    editor.findChild<QToolButton*>("speedbuttonOpenAnswerFile")->click();
    ASSERT_TRUE(vltest::writeFile(path, "Yes\r\nNo"));
    boxes.answerFiles(std::nullopt);
    editor.findChild<QToolButton*>("speedbuttonOpenAnswerFile")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, globalSettings.folderAnswerFiles); // missing: the answer folder
    EXPECT_EQ(boxes.shown()[1].text, QString());                        // present: the file's own place
    EXPECT_EQ(data.cdsTableQuestionsAnswerFile->asString(), path);

    // The answer-file screen leaves the question's file alone.
    editor.findChild<QToolButton*>("SpeedButtonStartAnswerForm")->click();
    // No step is queued for the answer-file screen, so the fixture's runner hides it again;
    // opening it does not touch the question's file.
    EXPECT_EQ(modalNames, QStringList{"formMaintainAnswerFiles"});
    EXPECT_EQ(data.cdsTableQuestionsAnswerFile->asString(), path);
    editor.buttonOKClick();
    EXPECT_FALSE(editor.isVisible());
}

// The release at (20, 5) falls outside the shape and leaves the path, the fill still red; the
// release at (7, 20) falls inside and clears the field.
TEST_F(QuestionEditor, ClearShapeClearsOnlyOnAReleaseInsideIt)
{
    table().first();
    table().edit();
    data.cdsTableQuestionsAnswerFile->setAsString("/data/a.txt");
    TformEditQuestions editor(context);
    editor.show();
    release(editor.findChild<TClearShape*>("ShapeClearAnswerFile"), QPoint(20, 5));
    EXPECT_EQ(data.cdsTableQuestionsAnswerFile->asString(), "/data/a.txt");
    EXPECT_EQ(editor.findChild<TClearShape*>("ShapeClearAnswerFile")->fillColor(), QColor(Qt::red));
    release(editor.findChild<TClearShape*>("ShapeClearAnswerFile"), QPoint(7, 20));
    EXPECT_TRUE(data.cdsTableQuestionsAnswerFile->asString().isEmpty());
    // No is queued for the save question the close may raise, so the edited record is not posted.
    boxes.answerMessage(vl::No);
    editor.close();
}

} // namespace
