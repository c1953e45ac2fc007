// Inserting questions into the open questionnaire and viewing one of them from the Questions tab.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "authoring/forms/VL_insertq.h"
#include "authoring/forms/VL_questionnairequestions.h"
#include "authoring/forms/VL_showq.h"
#include "authoring/model/VL_answerfile.h"
#include "authoring/model/VL_questionnairequestions.h"
#include "authoring_fixture.h"
#include "frame/model/VL_class.h"
#include "platform/system/errors.h"
#include "resources/pictures.h"
#include "tests/frame/support/testcontext.h"

namespace {

using Icon = vl::MessageIcon;

// Every test starts from a questionnaire holding Q1, Q2 and Q3 in that order, where only Q2 has an
// answer file. Appends are checked against these three identifiers, and the view tests use Q2
// because it has a type of C and a linked file.
class QuestionnaireQuestions : public AuthoringFixture
{
protected:
    void SetUp() override
    {
        AuthoringFixture::SetUp();
        // The five lists are parallel by index, so row i takes the i-th entry of each: Q1 is "How
        // old are you?", "Age", type N, with an empty answer file entry.
        TQuestionnaireWizardData w = surveyWizardData();
        w.questionIndicators = QStringList{"Q1", "Q2", "Q3"};
        w.chosenQuestions = QStringList{"How old are you?", "Where do you live?", "Since when?"};
        w.chosenDescriptions = QStringList{"Age", "Town", "Date"};
        w.chosenTypes = QStringList{"N", "C", "D"};
        w.chosenAnswerFiles = QStringList{"", answers("towns.txt"), ""};
        // ASSERT_NO_FATAL_FAILURE returns from SetUp when opening fails, so the connect step below
        // only runs on an opened questionnaire.
        ASSERT_NO_FATAL_FAILURE(openQuestionnaire(w));
        ConnectQuestionnaireQuestions(context);
    }

    void TearDown() override
    {
        // Runs in the reverse order of SetUp, so the questionnaire is discarded while the base
        // fixture's state still exists.
        discardQuestionnaire();
        AuthoringFixture::TearDown();
    }

    // Tests read and move this table's cursor directly, so a setRecNo before view() decides which
    // question the dialog shows.
    vl::ClientDataSet& questionnaire() { return *data.cdsTableQuestionnaire; }

    // The questionnaire's identifiers in table order.
    QStringList indicators()
    {
        // Collects row by row from 0 to recordCount() - 1, which gives the order the appends left
        // in the table.
        QStringList ids;
        const int column = data.cdsTableQuestionnaireQuestionIndicator->index();
        for (int row = 0; row < questionnaire().recordCount(); ++row)
            ids << questionnaire().textAt(row, column);
        return ids;
    }

    // A question file "more.cds" in the question folder.
    void writeQuestionFile(const QList<TQuestionEntry>& entries)
    {
        vltest::writeQuestionFile(data, globalSettings.folderQuestions + "/more.cds", entries);
    }

    // Opens the insert dialog from the Questions tab and works it.
    void insert(const std::function<void(TformInsertQuestions&)>& work)
    {
        // The step is queued before the button is triggered, so it is waiting when the modal
        // dialog opens. The qobject_cast yields null if another kind of dialog opened, and the
        // ASSERT then leaves only the lambda.
        modalSteps.push_back([work](QDialog& dialog) {
            auto* form = qobject_cast<TformInsertQuestions*>(&dialog);
            ASSERT_NE(form, nullptr);
            work(*form);
        });
        // A failing ASSERT in this void helper returns only from insert(). The calling test goes
        // on and checks the table as it stands.
        ASSERT_TRUE(frame.trigger("raizeToolButtonQuestionsInsert"));
    }

    void view(const std::function<void(TformShowQuestions&)>& work)
    {
        modalSteps.push_back([work](QDialog& dialog) {
            auto* form = qobject_cast<TformShowQuestions*>(&dialog);
            ASSERT_NE(form, nullptr);
            work(*form);
        });
        ASSERT_TRUE(frame.trigger("raizeToolButtonQuestionsView"));
    }

    static void typeInto(QPlainTextEdit* memo, const QString& text)
    {
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(text);
    }
};

TEST_F(QuestionnaireQuestions, InsertDialogOpensOnTheQuestionFolder)
{
    writeQuestionFile({{"Q4", "Why?", "", "C", ""}, {"Q5", "When?", "", "D", ""}});
    insert([&](TformInsertQuestions& form) {
        EXPECT_EQ(form.windowTitle(), "Insert Questions");
        EXPECT_EQ(form.findChild<QGroupBox*>("GroupBoxAvailableQuestions")->title(),
                  "Available Question Files in " + globalSettings.folderQuestions);
        EXPECT_EQ(form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions")->DragCursor, kCursorDelete);
        EXPECT_TRUE(form.findChild<QPushButton*>("ButtonOK")->isDefault());
        // fileQuestions() lists the question texts of the one file in the folder, in file order.
        EXPECT_EQ(form.fileQuestions(), (QStringList{"Why?", "When?"}));
        EXPECT_NE(form.findChild<QObject*>("PopupMenuQuestionFiles"), nullptr);
        // The caption keeps the folder the dialog opened with.
        const QString other = tmp.filePath("other");
        QDir().mkpath(other);
        boxes.answerFolder(other);
        form.findChild<TQuestionChooser*>("QuestionChooser")->menuitemChangeQuestionFileDirectoryClick();
        // The chooser now reads from "other", yet the caption below still names the settings
        // folder.
        EXPECT_EQ(form.findChild<TQuestionChooser*>("QuestionChooser")->questionFolder(), other);
        EXPECT_EQ(form.findChild<QGroupBox*>("GroupBoxAvailableQuestions")->title(),
                  "Available Question Files in " + globalSettings.folderQuestions);
        form.findChild<QPushButton*>("ButtonCancel")->click();
    });
    // Only one modal dialog opened, and Cancel appended nothing.
    EXPECT_EQ(modalNames, QStringList{"formInsertQuestions"});
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3"}));
}

TEST_F(QuestionnaireQuestions, InsertAppendsTheChosenQuestionsInOrder)
{
    writeQuestionFile({{"Q4", "Why?", "Reason", "C", answers("why.txt")},
                       {"Q5", "When?", "Moment", "D", ""},
                       {"Q6", "How many?", "Count", "N", ""}});
    questionnaire().last();
    insert([&](TformInsertQuestions& form) {
        form.findChild<TQuestionChooser*>("QuestionChooser")->RzToolbarButtonQuestionsAddAllClick();
        // After Add All the chosen list is Q4, Q5, Q6. Row 2 is Q6, and moving it up gives Q4, Q6,
        // Q5, which is the order of the appends.
        form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions")->setCurrentRow(2);
        form.findChild<TQuestionChooser*>("QuestionChooser")->RzToolbarButtonQuestionsUpClick(); // Q4, Q6, Q5
        form.findChild<QPushButton*>("ButtonOK")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3", "Q4", "Q6", "Q5"}));
    EXPECT_EQ(questionnaire().recNo(), 1);
    EXPECT_FALSE(questionnaire().controlsDisabled());
    // recNo counts from 1: rows Q1, Q2, Q3, Q4 make record 4 the first appended question, Q4.
    questionnaire().setRecNo(4);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), "Why?");
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionDescription->asString(), "Reason");
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionType->asString(), "C");
    EXPECT_EQ(data.cdsTableQuestionnaireAnswerFile->asString(), answers("why.txt"));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(QuestionnaireQuestions, InsertWithNothingChosenStaysOpen)
{
    // Nothing is added to the chosen list before OK.
    insert([&](TformInsertQuestions& form) {
        form.findChild<QPushButton*>("ButtonOK")->click();
        EXPECT_TRUE(form.isVisible());
        // The refusal is an Information box, and the dialog stays visible.
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].text, "No Questions will be appended");
        EXPECT_EQ(boxes.messages()[0].icon, Icon::Information);
    });
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3"}));
}

TEST_F(QuestionnaireQuestions, InsertRefusesIdentifiersTheQuestionnaireHoldsAndAppendsTheOthers)
{
    // "q1" differs from the held Q1 only in case, yet it is refused below, so the identifier check
    // ignores case. Q2 is an exact match.
    writeQuestionFile({{"q1", "Age again?", "", "N", ""},
                       {"Q4", "Why?", "", "C", ""},
                       {"Q2", "Town?", "", "C", ""},
                       {"Q5", "When?", "", "D", ""}});
    insert([&](TformInsertQuestions& form) {
        form.findChild<TQuestionChooser*>("QuestionChooser")->RzToolbarButtonQuestionsAddAllClick();
        form.findChild<QPushButton*>("ButtonOK")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    // Q4 and Q5 are appended in file order, skipping the two refused entries between them.
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3", "Q4", "Q5"}));
    ASSERT_EQ(boxes.messages().size(), 1u);
    // One message names both, in the order the question file listed them.
    const QString text = boxes.messages()[0].text;
    EXPECT_EQ(text.toStdString(), DuplicateQuestionMessage({"q1", "Q2"}).toStdString());
    EXPECT_TRUE(boxes.messages()[0].text.contains("'q1'"));
    EXPECT_TRUE(boxes.messages()[0].text.contains("'Q2'"));
    // The duplicate report is Critical, and the dialog still closes accepted because some
    // questions were appended.
    EXPECT_EQ(boxes.messages()[0].icon, Icon::Critical);
}

TEST_F(QuestionnaireQuestions, InsertOfOnlyHeldQuestionsAppendsNothingAndStaysOpen)
{
    // A file holding only an identifier the questionnaire already has.
    writeQuestionFile({{"Q3", "Date?", "", "D", ""}});
    insert([&](TformInsertQuestions& form) {
        form.findChild<TQuestionChooser*>("QuestionChooser")->RzToolbarButtonQuestionsAddAllClick();
        form.findChild<QPushButton*>("ButtonOK")->click();
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3"}));
    // With a single duplicate the message names it alone, and it is the only box shown.
    EXPECT_EQ(messageTexts(), QStringList{"The Question 'Q3' is already part of this Questionnaire!"});
}

// A failed append stopped the insert silently in the middle: the questions before the failure
// were in the questionnaire, but the dialog offered them again as if nothing had been appended.
TEST_F(QuestionnaireQuestions, FailedAppendKeptEarlierQuestionsWithoutSayingSo)
{
    writeQuestionFile(
        {{"Q4", "Why?", "", "C", ""}, {"Q5", "When?", "", "D", ""}, {"Q6", "How many?", "", "N", ""}});
    // Keeps the table's own hook, so the wrapper can delegate to it for every other record and the
    // test can restore it afterwards.
    const auto beforePost = questionnaire().beforePost;
    // The wrapper reads the indicator field of the record being posted. It throws only for Q5, so
    // Q4 posts normally before the failure and Q6 is never reached.
    questionnaire().beforePost = [this, beforePost](vl::ClientDataSet& table) {
        if (data.cdsTableQuestionnaireQuestionIndicator->asString() == "Q5")
            throw vl::DatabaseError("Disk full");
        beforePost(table);
    };
    insert([&](TformInsertQuestions& form) {
        form.findChild<TQuestionChooser*>("QuestionChooser")->RzToolbarButtonQuestionsAddAllClick();
        form.findChild<QPushButton*>("ButtonOK")->click();
        EXPECT_TRUE(form.isVisible());
        // The chosen list drops only what reached the table: Q4 went in, so "When?" (Q5) and "How
        // many?" (Q6) remain.
        EXPECT_EQ(form.chosenQuestions(), (QStringList{"When?", "How many?"}));
    });
    // Restored before the checks, so the later posts and discards of this fixture go through the
    // original hook only.
    questionnaire().beforePost = beforePost;
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3", "Q4"}));
    // Browse shows the failed Q5 record was not left pending in the table.
    EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Browse);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith("The Questions cannot be appended!"));
    // The message names the question that was appended (Q4) and not the one that failed.
    EXPECT_TRUE(boxes.messages()[0].text.contains("'Q4'"));
    EXPECT_FALSE(boxes.messages()[0].text.contains("'Q5'"));
    EXPECT_EQ(boxes.messages()[0].icon, Icon::Critical);
}

TEST_F(QuestionnaireQuestions, ViewWithoutChangesClosesWithoutAQuestion)
{
    // Record 2 is Q2, the only question with an answer file.
    questionnaire().setRecNo(2);
    view([&](TformShowQuestions& form) {
        EXPECT_EQ(form.windowTitle(), "View Question");
        // Opening the view puts the table into Edit while the dirty flag is still false, so a flag
        // rather than the table state tells whether anything was changed.
        EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Edit);
        EXPECT_FALSE(data.questionnaireQuestionDirty);
        EXPECT_EQ(form.findChild<QLineEdit*>("dbeditQuestionID")->text(), "Q2");
        EXPECT_EQ(form.findChild<QPlainTextEdit*>("dbmemoQuestion")->toPlainText(), "Where do you live?");
        EXPECT_TRUE(form.findChild<QRadioButton*>("dbradiogroupQuestionTypeC")->isChecked());
        form.findChild<QPushButton*>("ButtonOK")->click();
    });
    EXPECT_TRUE(boxes.messages().empty());
    // An unchanged question is closed without a prompt, the table returns to Browse and the cursor
    // stays on record 2.
    EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), "Where do you live?");
    EXPECT_EQ(questionnaire().recNo(), 2);
}

TEST_F(QuestionnaireQuestions, ChangedQuestionAsksBeforeSavingWithItsThreeAnswers)
{
    QDir().mkpath(globalSettings.folderAnswerFiles);
    ASSERT_TRUE(WriteAnswerFileText(answers("towns.txt"), "Here\r\nThere"));
    questionnaire().setRecNo(2);
    // Answers are used in the order the prompts come: Cancel and No for the first view, then
    // Cancel and Yes for the second.
    boxes.answerMessage(vl::Cancel);
    boxes.answerMessage(vl::No);
    boxes.answerMessage(vl::Cancel);
    boxes.answerMessage(vl::Yes);
    view([&](TformShowQuestions& form) {
        typeInto(form.findChild<QPlainTextEdit*>("dbmemoQuestion"), " Really?");
        EXPECT_TRUE(data.questionnaireQuestionDirty);
        form.findChild<QPushButton*>("ButtonOK")->click(); // Cancel: stays with the change
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Edit);
        EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), "Where do you live? Really?");
        form.findChild<QPushButton*>("ButtonOK")->click(); // No: drops it
        EXPECT_FALSE(form.isVisible());
    });
    // No dropped the typed text, and the table left Edit.
    EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), "Where do you live?");
    EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Browse);

    view([&](TformShowQuestions& form) {
        form.findChild<QRadioButton*>("dbradiogroupQuestionTypeD")->click();
        EXPECT_TRUE(data.questionnaireQuestionDirty);
        form.findChild<QPushButton*>("ButtonOK")->click(); // Cancel
        EXPECT_TRUE(form.isVisible());
        form.findChild<QPushButton*>("ButtonOK")->click(); // Yes: saved
        EXPECT_FALSE(form.isVisible());
    });
    // Yes wrote the new type D and left Edit.
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionType->asString(), "D");
    EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Browse);
    // Each of the four OK clicks on a changed question raised the same three-button prompt.
    ASSERT_EQ(boxes.messages().size(), 4u);
    for (const auto& shown : boxes.messages()) {
        EXPECT_EQ(shown.caption, "Save Question");
        EXPECT_EQ(shown.text, SaveQuestionWarning());
        EXPECT_EQ(shown.buttons, vl::Yes | vl::No | vl::Cancel);
    }
    EXPECT_TRUE(SaveQuestionWarning().startsWith("Please note that changing the contents of a Question"));
    EXPECT_TRUE(SaveQuestionWarning().endsWith("\n\nDo you still want to save this Question?"));
}

TEST_F(QuestionnaireQuestions, CancelAndCloseDropTheChanges)
{
    view([&](TformShowQuestions& form) {
        // Replaces the whole identifier. The field takes "Q9" at once, before any save.
        form.findChild<QLineEdit*>("dbeditQuestionID")->selectAll();
        form.findChild<QLineEdit*>("dbeditQuestionID")->insert("Q9");
        EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Q9");
        form.findChild<QPushButton*>("ButtonCancel")->click();
    });
    view([&](TformShowQuestions& form) {
        typeInto(form.findChild<QPlainTextEdit*>("dbmemoQuestionDescription"), " and more");
        // Closing the window has the same effect as Cancel: the description change is dropped.
        form.close();
    });
    questionnaire().first();
    // Neither the identifier nor the description change reached the record, and no prompt was
    // shown.
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Q1");
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionDescription->asString(), "Age");
    EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Browse);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(QuestionnaireQuestions, SavingAChangedQuestionChecksItFirst)
{
    struct Case
    {
        const char* field;
        QString value;
        QString message;
        const char* focus;
    };
    // Each case sets one field straight on the table, then expects OK to refuse with this message
    // and move the focus to the named control. 'q3' collides with Q3 despite the case difference.
    const Case cases[] = {
        {"QuestionIndicator", "", "Please supply a value for the \"Question ID\" field", "dbeditQuestionID"},
        {"Question", "", "Please supply a value for the \"Question\" field", "dbmemoQuestion"},
        {"AnswerFile", answers("gone.txt"), "The assigned Answer File cannot be found!", "dbeditAnswerFile"},
        {"QuestionIndicator", "q3", "The Question 'q3' is already part of this Questionnaire!",
         "dbeditQuestionID"},
    };
    for (const Case& c : cases) {
        // Clearing the record per case lets each case find its save prompt at index 0 and the
        // check failure at index 1.
        boxes.clearRecord();
        // Yes lets the prompt through to the checks, so the refusal comes from the checks and not
        // from the prompt.
        boxes.answerMessage(vl::Yes);
        view([&](TformShowQuestions& form) {
            form.activateWindow();
            questionnaire().fieldByName(c.field)->setAsString(c.value);
            form.findChild<QPushButton*>("ButtonOK")->click();
            EXPECT_TRUE(form.isVisible()) << c.field;
            EXPECT_EQ(questionnaire().state(), vl::ClientDataSet::State::Edit) << c.field;
            const QWidget* focused = form.focusWidget();
            EXPECT_EQ(focused ? focused->objectName() : QString(), c.focus) << c.field;
            // Cancel drops the bad value before the next case reopens the dialog.
            form.findChild<QPushButton*>("ButtonCancel")->click();
        });
        ASSERT_EQ(boxes.messages().size(), 2u) << c.field;
        EXPECT_EQ(boxes.messages()[1].text, c.message);
        EXPECT_EQ(boxes.messages()[1].icon, Icon::Critical);
    }
    // None of the four cases changed a stored question.
    questionnaire().first();
    EXPECT_EQ(indicators(), (QStringList{"Q1", "Q2", "Q3"}));
    EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), "How old are you?");
}

TEST_F(QuestionnaireQuestions, AnswerFileLinkShowsTheAnswersInABox)
{
    QDir().mkpath(globalSettings.folderAnswerFiles);
    // A trailing CRLF after the last answer.
    ASSERT_TRUE(WriteAnswerFileText(answers("towns.txt"), "Yes\r\nNo\r\n"));
    ASSERT_TRUE(WriteAnswerFileText(answers("empty.txt"), ""));
    questionnaire().setRecNo(2);
    view([&](TformShowQuestions& form) {
        EXPECT_EQ(form.findChild<QLabel*>("labelAnswerFile")->toolTip(),
                  "View the Contents of the Answer File");
        // The label reacts to the release of the left button at a point inside it, so only a
        // release event is sent.
        QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2),
                          form.findChild<QLabel*>("labelAnswerFile")->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.findChild<QLabel*>("labelAnswerFile"), &press);
        // The box shows the file the edit names now, before it is saved.
        form.findChild<QLineEdit*>("dbeditAnswerFile")->selectAll();
        form.findChild<QLineEdit*>("dbeditAnswerFile")->insert(answers("empty.txt"));
        // The next three clicks show the file the edit names now: an empty file, then a missing
        // file, then no file at all.
        form.labelAnswerFileClick();
        data.cdsTableQuestionnaireAnswerFile->setAsString(answers("gone.txt"));
        form.labelAnswerFileClick();
        data.cdsTableQuestionnaireAnswerFile->setAsString(QString());
        form.labelAnswerFileClick();
        form.findChild<QPushButton*>("ButtonCancel")->click();
    });
    const auto shown = boxes.messages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].caption, "Assigned Answer File");
    // Each line of the file becomes "- " plus the answer, joined by "\n". The trailing empty line
    // of "Yes\r\nNo\r\n" adds nothing.
    EXPECT_EQ(shown[0].text, "- Yes\n- No");
    EXPECT_EQ(shown[0].icon, Icon::Information);
    EXPECT_EQ(shown[0].buttons, vl::Ok);
    EXPECT_EQ(shown[1].caption, "Assigned Answer File");
    // An empty file still opens the Information box, with no text.
    EXPECT_EQ(shown[1].text, "");
    EXPECT_EQ(shown[2].text, "The Answer File could not be read!");
    EXPECT_EQ(shown[2].icon, Icon::Critical);
    EXPECT_EQ(shown[3].text, "There is no Answer File assigned to this Question!");
    // Cancel dropped the edits, so Q2 keeps its original file.
    EXPECT_EQ(data.cdsTableQuestionnaireAnswerFile->asString(), answers("towns.txt"));
}

TEST_F(QuestionnaireQuestions, ViewIsReachedFromTheMenuAndNotOnAnEmptyQuestionnaire)
{
    // The menu items open the same two dialogs as the tool buttons.
    EXPECT_TRUE(frame.trigger("menuitemViewQuestion"));
    EXPECT_TRUE(frame.trigger("menuitemInsertQuestion"));
    EXPECT_EQ(modalNames, (QStringList{"formShowQuestions", "formInsertQuestions"}));
    // Deletes rows until none are left.
    while (!questionnaire().isEmpty())
        questionnaire().deleteRecord();
    // The trigger itself succeeds, but with no question to show no dialog opens, so the list stays
    // at two.
    EXPECT_TRUE(frame.trigger("raizeToolButtonQuestionsView"));
    EXPECT_EQ(modalNames.size(), 2);
    EXPECT_TRUE(questionnaire().isEmpty());
}

} // namespace
