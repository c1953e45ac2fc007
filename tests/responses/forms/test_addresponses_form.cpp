// Add Responses: opening the session's answers, the grouping level, the three views and orders,
// the incremental search, the answer editor of each question type, validation, the Next wrap,
// and the answers reaching "session.cds".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "platform/gui/dateedit.h"
#include "platform/gui/dbctrlgrid.h"
#include "platform/gui/dbgrid.h"
#include "responses/forms/VL_addresp.h"
#include "responses/forms/VL_newresp.h"
#include "responses/forms/VL_respcontrols.h"
#include "responses/model/VL_responsemodel.h"
#include "responses_fixture.h"
#include "tests/support/killedchild.h"

namespace {

class AddResponses : public ResponsesFixture
{
protected:
    static TformAddResponses& form(QDialog& dialog) { return static_cast<TformAddResponses&>(dialog); }
    static TformNewResponse& answer(QDialog& dialog) { return static_cast<TformNewResponse&>(dialog); }

    // Runs Add Responses on the current session with the step for its dialog.
    void run(const std::function<void(TformAddResponses&)>& step)
    {
        modalSteps.push_back([step](QDialog& dialog) { step(form(dialog)); });
        ASSERT_TRUE(frame.trigger("actionVLaddAnswers"));
    }

    // Puts the question copy on the question with this identifier.
    void goTo(const QString& question)
    {
        for (questionCopy().first(); !questionCopy().eof(); questionCopy().next())
            if (data.cdsTableQuestionnaireRESPQuestionIndicator->asString() == question)
                return;
        ADD_FAILURE() << "no question " << question.toStdString();
    }

    // Answers the current question in the new-answer dialog with the step.
    void enter(TformAddResponses& dialog, const std::function<void(TformNewResponse&)>& step)
    {
        modalSteps.push_front([step](QDialog& d) { step(answer(d)); });
        dialog.newResponse();
    }

    QString current() const { return data.cdsTableQuestionnaireRESPQuestionIndicator->asString(); }

    static bool highlighted(QLabel* label)
    {
        return label->palette().color(QPalette::Window) == QColor(Qt::red);
    }
};

TEST_F(AddResponses, WithoutASessionNothingOpens)
{
    frame.trigger("actionVLaddAnswers");
    frame.trigger("actionVLbrowse");
    EXPECT_EQ(messageTexts(), (QStringList{"There should be at least one Session!",
                                           "There should be at least one Session!"}));
    EXPECT_TRUE(modalNames.isEmpty());
}

TEST_F(AddResponses, AnEmptySessionStartsAtZeroAFilledOneAtItsHighestNumber)
{
    addSession("S1");
    addSession("S2");
    writeAnswers("S2", {{3, "Q1", "1"}, {7, "Q2", "x"}, {5, "Q3", "01/01/2001"}});
    sessions().first();
    run([&](TformAddResponses& f) {
        EXPECT_EQ(f.windowTitle(), "Add Responses to Session 'S1' of Questionnaire 'Survey'");
        EXPECT_EQ(f.groupingLevel, 0);
        EXPECT_TRUE(f.raizeToolButtonValidate->isChecked());
        EXPECT_TRUE(f.RzToolbarButtonOrderQuestion->isChecked());
        EXPECT_TRUE(f.MenuItemOrderQuestion->isChecked());
        EXPECT_TRUE(f.MenuItemBrowseAll->isChecked());
        EXPECT_TRUE(f.DBCtrlGridQuestions->isVisible());
        EXPECT_FALSE(f.DBGridQuestionIndicator->isVisible());
        EXPECT_TRUE(f.EditSearch->isVisible());
        EXPECT_FALSE(f.RzLEDDisplayAnswerMessage->isVisible());
        EXPECT_FALSE(f.CheckBoxAdvance->isChecked());
        EXPECT_EQ(f.RzSpinnerQuestions->value(), 3);
        EXPECT_EQ(f.DBCtrlGridQuestions->rowCount(), 3);
        // The copy is ordered by question text, case aside.
        EXPECT_EQ(data.cdsTableQuestionnaireRESPQuestion->asString(), "Anything else?");
        EXPECT_TRUE(answers().isActive());
    });
    EXPECT_TRUE(QFileInfo(sessionsFolder() + "/S1").isDir());
    EXPECT_FALSE(answers().isActive());
    EXPECT_TRUE(answers().fileName().isEmpty());
    EXPECT_FALSE(questionCopy().isActive());
    EXPECT_TRUE(questionCopy().fileName().isEmpty());

    sessions().last();
    globalSettings.defaultValidation = false;
    run([&](TformAddResponses& f) {
        EXPECT_EQ(f.groupingLevel, 7);
        EXPECT_FALSE(f.raizeToolButtonValidate->isChecked());
    });
}

TEST_F(AddResponses, EachTypeGetsItsEditorAndItsAnswerIsStoredAsItsTypeWants)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        goTo("Q2");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(d.windowTitle(), "New Response");
            EXPECT_EQ(d.questionType, QLatin1Char('C'));
            EXPECT_TRUE(highlighted(d.StaticTextCharacter));
            EXPECT_FALSE(highlighted(d.StaticTextDate));
            EXPECT_FALSE(d.useAnswerList);
            EXPECT_TRUE(d.MemoAnswer->isVisible());
            EXPECT_FALSE(d.ComboBoxAnswer->isVisible());
            EXPECT_FALSE(d.DateTimePickerAnswer->isVisible());
            EXPECT_EQ(d.DBEditQuestionIndicator->text(), "Q2");
            typeKeys(d.MemoAnswer, "Lyon");
            pressKey(d.MemoAnswer, Qt::Key_Tab, "\t");
            typeKeys(d.MemoAnswer, "x");
            // Enter is no line break here: it saves the answer.
            pressKey(d.MemoAnswer, Qt::Key_Return, "\r");
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(d.answerSaved);
        });
        goTo("Q3");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(highlighted(d.StaticTextDate));
            EXPECT_TRUE(d.DateTimePickerAnswer->isVisible());
            EXPECT_EQ(d.DateTimePickerAnswer->date(), QDate::currentDate());
            d.DateTimePickerAnswer->setDate(QDate(2004, 3, 2));
            d.RzBitBtnOK->click();
        });
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(highlighted(d.StaticTextNumeric));
            EXPECT_TRUE(d.RzNumericEditAnswer->isVisible());
            EXPECT_EQ(d.RzNumericEditAnswer->text(), "0");
            d.RzNumericEditAnswer->clear();
            typeKeys(d.RzNumericEditAnswer, "1234567");
            d.RzBitBtnOK->setFocus();
            d.RzBitBtnOK->click();
        });
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            d.RzNumericEditAnswer->setText("(1,250)");
            d.RzBitBtnOK->click();
        });
        // Text the numeric edit cannot read is refused with a message, and nothing is stored.
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            d.RzNumericEditAnswer->setText("1-2");
            d.RzBitBtnOK->click();
            EXPECT_FALSE(d.answerSaved);
            EXPECT_EQ(messageTexts().last(), "This is not a valid number!\nThis entry will not be saved!");
        });
        goTo("Q4");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(d.useAnswerList);
            EXPECT_TRUE(d.ComboBoxAnswer->isVisible());
            EXPECT_FALSE(d.ComboBoxAnswer->isEditable());
            EXPECT_EQ(d.ComboBoxAnswer->count(), 3);
            EXPECT_EQ(d.ComboBoxAnswer->currentText(), "red");
            d.ComboBoxAnswer->setCurrentIndex(2);
            d.RzBitBtnOK->click();
        });
        // A missing file and an empty file give the type's own editor.
        goTo("Q7");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_FALSE(d.useAnswerList);
            EXPECT_TRUE(d.DateTimePickerAnswer->isVisible());
            d.RzBitBtnCancel->click();
        });
        goTo("Q8");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_FALSE(d.useAnswerList);
            EXPECT_TRUE(d.RzNumericEditAnswer->isVisible());
            pressKey(d.RzNumericEditAnswer, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(d.useAnswerList);
            EXPECT_EQ(d.ComboBoxAnswer->currentText(), "only");
            d.RzBitBtnOK->click();
        });
    });
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q2|Lyon\tx", "0|Q3|02/03/2004", "0|Q1|1234567",
                                                "0|Q1|-1250", "0|Q4|blue", "0|Q9|only"}));
}

// The date as a person types it, key by key, then Enter: with slashes, with one-digit day and
// month, or digits only, Validate up or down, the answer on disk is that date.
TEST_F(AddResponses, ADateTypedWithSlashesIsStoredAsTyped)
{
    addSession("S1");
    struct Typed
    {
        const char* keys;
        const char* stored;
    };
    const Typed ways[] = {{"05/03/1990", "05/03/1990"},
                          {"5/3/1990", "05/03/1990"},
                          {"05031990", "05/03/1990"},
                          {"29/2/2012", "29/02/2012"},
                          {"1/12/2001", "01/12/2001"}};
    QStringList expected;
    run([&](TformAddResponses& f) {
        for (const bool validate : {true, false}) {
            f.raizeToolButtonValidate->setChecked(validate);
            for (const Typed& way : ways) {
                goTo("Q3");
                enter(f, [&](TformNewResponse& d) {
                    EXPECT_EQ(d.validateAnswer, validate);
                    QTest::keyClicks(d.DateTimePickerAnswer, QString::fromLatin1(way.keys));
                    QTest::keyClick(d.DateTimePickerAnswer, Qt::Key_Return);
                    EXPECT_TRUE(d.answerSaved) << way.keys;
                    EXPECT_FALSE(d.isVisible()) << way.keys;
                });
                expected << QStringLiteral("0|Q3|") + QString::fromLatin1(way.stored);
            }
        }
    });
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(answersOnDisk("S1"), expected);
}

// An impossible or half-typed date is named and refused, by OK and by Enter alike, Validate up or
// down; the dialog stays open with the text selected, so the interviewer types the date again.
TEST_F(AddResponses, AnImpossibleOrPartialTypedDateIsRefusedAndTheDialogStaysOpen)
{
    addSession("S1");
    const char* const refused[] = {"31/02/1990", "5/3/", "05/03/19", "5/3/19900"};
    run([&](TformAddResponses& f) {
        for (const bool validate : {true, false}) {
            f.raizeToolButtonValidate->setChecked(validate);
            for (const char* keys : refused) {
                goTo("Q3");
                enter(f, [&](TformNewResponse& d) {
                    QTest::keyClicks(d.DateTimePickerAnswer, QString::fromLatin1(keys));
                    const QString shown = d.DateTimePickerAnswer->text();
                    d.RzBitBtnOK->click();
                    EXPECT_TRUE(d.isVisible()) << keys;
                    EXPECT_FALSE(d.answerSaved) << keys;
                    EXPECT_EQ(messageTexts().last(), "'" + shown + "' is not a valid date");
                    EXPECT_EQ(d.focusWidget(), d.DateTimePickerAnswer);
                    QTest::keyClick(d.DateTimePickerAnswer, Qt::Key_Return);
                    EXPECT_TRUE(d.isVisible()) << keys;
                    EXPECT_EQ(d.DateTimePickerAnswer->selectedText(), shown);
                    QTest::keyClicks(d.DateTimePickerAnswer, QStringLiteral("6/3/1990"));
                    d.RzBitBtnOK->click();
                    EXPECT_TRUE(d.answerSaved) << keys;
                    EXPECT_FALSE(d.isVisible()) << keys;
                });
            }
        }
    });
    EXPECT_EQ(messageTexts().size(), 16);
    EXPECT_EQ(messageTexts().first(), "'31/02/1990' is not a valid date");
    EXPECT_EQ(messageTexts()[2], "'5/3/' is not a valid date");
    EXPECT_EQ(answersOnDisk("S1"), QStringList(8, QStringLiteral("0|Q3|06/03/1990")));
}

TEST_F(AddResponses, AnUnrestrictedListTakesTypedAnswers)
{
    addSession("S1");
    globalSettings.restrictedDropDownList = false;
    run([&](TformAddResponses& f) {
        goTo("Q4");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(d.ComboBoxAnswer->isEditable());
            EXPECT_TRUE(d.ComboBoxAnswer->currentText().isEmpty());
            d.ComboBoxAnswer->setEditText("purple");
            d.RzBitBtnOK->click();
        });
    });
    EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q4|purple"});
}

TEST_F(AddResponses, ValidationRefusesListedAnswersThatDoNotFitTheType)
{
    addSession("S1");
    const QString dates = tmp.filePath("answers/dates.txt");
    const QString numbers = tmp.filePath("answers/numbers.txt");
    run([&](TformAddResponses& f) {
        f.CheckBoxAdvance->setChecked(true);
        goTo("Q5");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(d.ComboBoxAnswer->currentText(), "31/02/2010");
            d.RzBitBtnOK->click();
            EXPECT_FALSE(d.isVisible());
            EXPECT_FALSE(d.answerSaved);
        });
        EXPECT_EQ(messageTexts().last(),
                  "This is not a valid date!\nPlease adjust " + dates + ".\nThis entry will not be saved!");
        // A refused answer does not move on.
        EXPECT_EQ(current(), "Q5");
        goTo("Q6");
        enter(f, [&](TformNewResponse& d) { d.RzBitBtnOK->click(); });
        EXPECT_EQ(messageTexts().last(), "This is not a valid number!\nPlease adjust " + numbers +
                                             ".\nThis entry will not be saved!");
        goTo("Q6");
        enter(f, [&](TformNewResponse& d) {
            d.ComboBoxAnswer->setCurrentIndex(1);
            d.RzBitBtnOK->click();
        });
        f.raizeToolButtonValidate->click();
        goTo("Q5");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_FALSE(d.validateAnswer);
            d.RzBitBtnOK->click();
        });
    });
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q6|12", "0|Q5|31/02/2010"}));
}

TEST_F(AddResponses, NextWrapsToTheFirstQuestionAndRaisesTheGroupingNumber)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        f.CheckBoxAdvance->setChecked(true);
        questionCopy().last();
        const QString last = current();
        enter(f, [&](TformNewResponse& d) { d.RzBitBtnCancel->click(); });
        EXPECT_EQ(current(), last);
        EXPECT_EQ(f.groupingLevel, 0);
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(d.RzSpinnerGrouping->value(), 0);
            d.RzBitBtnOK->click();
        });
        questionCopy().first();
        EXPECT_EQ(f.groupingLevel, 1);
        EXPECT_EQ(data.cdsTableQuestionnaireRESPQuestion->asString(), "Anything else?");
        EXPECT_EQ(questionCopy().recNo(), 1);
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(d.RzSpinnerGrouping->value(), 1);
            d.RzBitBtnOK->click();
        });
        EXPECT_EQ(questionCopy().recNo(), 2);
    });
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q2|", "1|Q9|only"}));
}

TEST_F(AddResponses, TheGroupingNumberComesBackEvenWhenCancelledAndIsNeverClamped)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        goTo("Q2");
        enter(f, [&](TformNewResponse& d) {
            d.MenuItemDecreasetheGroupingLevel->trigger();
            EXPECT_EQ(d.RzSpinnerGrouping->value(), 0);
            d.MenuItemIncreasetheGroupingLevel->trigger();
            d.MenuItemIncreasetheGroupingLevel->trigger();
            EXPECT_EQ(d.RzSpinnerGrouping->toolTip(),
                      "The current Grouping ID for the new Answer to be inserted. Press <Ctrl>+<PgUp> and "
                      "<Ctrl>+<PgDn> to increase or decrease this ID.");
            d.RzBitBtnCancel->click();
        });
        EXPECT_EQ(f.groupingLevel, 2);
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(d.RzSpinnerGrouping->value(), 2);
            d.RzSpinnerGrouping->setValue(40000);
            EXPECT_EQ(d.RzSpinnerGrouping->value(), 40000);
            typeKeys(d.MemoAnswer, "far");
            d.RzBitBtnOK->click();
        });
        EXPECT_EQ(f.groupingLevel, 40000);
    });
    EXPECT_EQ(answersOnDisk("S1"), QStringList{"40000|Q2|far"});
    run([&](TformAddResponses& f) { EXPECT_EQ(f.groupingLevel, 40000); });
}

TEST_F(AddResponses, SearchFollowsTheTypedTextAndEnterStartsAnAnswer)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        f.activateWindow();
        f.RzToolbarButtonOrderQuestionIndicator->click();
        EXPECT_EQ(questionCopy().indexName(), "QuestionIndicator_asc");
        EXPECT_EQ(f.focusWidget(), f.EditSearch);
        typeKeys(f.EditSearch, "q5");
        EXPECT_EQ(f.EditSearch->text(), "q5");
        EXPECT_EQ(current(), "Q5");
        pressKey(f.EditSearch, Qt::Key_Backspace, "\b");
        EXPECT_EQ(current(), "Q1");
        EXPECT_EQ(f.EditSearch->text(), "q");

        // The search text stays when the order changes.
        f.MenuItemOrderQuestion->trigger();
        EXPECT_TRUE(f.RzToolbarButtonOrderQuestion->isChecked());
        f.EditSearch->clear();
        typeKeys(f.EditSearch, "WH");
        EXPECT_EQ(data.cdsTableQuestionnaireRESPQuestion->asString(), "When did you marry?");

        modalSteps.push_front([](QDialog& d) { d.reject(); });
        pressKey(f.EditSearch, Qt::Key_Return, "\r");
        EXPECT_TRUE(f.EditSearch->text().isEmpty());
    });
    EXPECT_EQ(modalNames, (QStringList{"formAddResponses", "formNewResponse"}));
}

TEST_F(AddResponses, OrdersAndViewsSwitchFromButtonsAndMenu)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        f.EditSearch->setText("abc");
        questionCopy().last();
        f.MenuItemNoOrder->trigger();
        EXPECT_TRUE(f.RzToolbarButtonOrderNoOrder->isChecked());
        EXPECT_TRUE(f.MenuItemNoOrder->isChecked());
        EXPECT_FALSE(f.MenuItemOrderQuestion->isChecked());
        EXPECT_TRUE(questionCopy().indexName().isEmpty());
        EXPECT_EQ(current(), "Q1");
        EXPECT_FALSE(f.EditSearch->isVisible());
        EXPECT_TRUE(f.RzLEDDisplayAnswerMessage->isVisible());
        EXPECT_EQ(f.RzLEDDisplayAnswerMessage->text(), "PRESS [CTRL]+[ENTER] TO ENTER A NEW ANSWER");
        f.RzToolbarButtonOrderQuestionIndicator->click();
        EXPECT_TRUE(f.MenuItemOrderQuestionID->isChecked());
        EXPECT_TRUE(f.EditSearch->isVisible());
        EXPECT_EQ(f.EditSearch->text(), "abc");

        f.MenuItemBrowseQuestionID->trigger();
        EXPECT_TRUE(f.SpeedButtonGridQuestionIndicator->isChecked());
        EXPECT_TRUE(f.DBGridQuestionIndicator->isVisible());
        EXPECT_FALSE(f.DBCtrlGridQuestions->isVisible());
        EXPECT_FALSE(f.RzSpinnerQuestions->isEnabled());
        EXPECT_TRUE(f.EditSearch->text().isEmpty());
        EXPECT_EQ(f.DBGridQuestionIndicator->columnTitle("QuestionIndicator"), "Question ID");
        f.SpeedButtonGridQuestion->click();
        EXPECT_TRUE(f.MenuItemBrowseQuestion->isChecked());
        EXPECT_TRUE(f.DBGridQuestion->isVisible());
        f.SpeedButtonControlGrid->click();
        EXPECT_TRUE(f.RzSpinnerQuestions->isEnabled());
        f.RzSpinnerQuestions->setValue(5);
        EXPECT_EQ(f.DBCtrlGridQuestions->rowCount(), 5);

        f.MenuItemLastQuestionClick();
        EXPECT_EQ(current(), "Q9");
        f.MenuItemPreviousQuestion->trigger();
        EXPECT_EQ(current(), "Q8");
        f.MenuItemFirstQuestion->trigger();
        EXPECT_EQ(current(), "Q1");
        f.MenuItemNextQuestion->trigger();
        EXPECT_EQ(current(), "Q2");
    });
}

TEST_F(AddResponses, AFailedAppendSaysSoAndKeepsTheEarlierAnswers)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        f.CheckBoxAdvance->setChecked(true);
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { d.RzBitBtnOK->click(); });
        const auto cleanUp = answers().beforePost;
        answers().beforePost = [](vl::ClientDataSet&) { throw vl::DatabaseError(QStringLiteral("disk")); };
        const QString before = current();
        enter(f, [&](TformNewResponse& d) {
            d.RzBitBtnOK->click();
            EXPECT_FALSE(d.answerSaved);
        });
        answers().beforePost = cleanUp;
        EXPECT_EQ(messageTexts().last(), "An error has occurred!\nThis entry will not be saved!");
        EXPECT_EQ(current(), before);
        EXPECT_EQ(answers().state(), vl::ClientDataSet::State::Browse);
    });
    EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q9|only"});
}

TEST_F(AddResponses, ATableThatCannotBeWrittenIsSaidAndCanBeWrittenOnRetry)
{
    addSession("S1");
    boxes.beforeMessage = [&](const vl::MessageRequest& request) {
        if (request.caption == "Saving Session")
            QDir().mkpath(sessionsFolder() + "/S1");
    };
    boxes.answerMessage(vl::Yes);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { d.RzBitBtnOK->click(); });
        ASSERT_TRUE(QDir(sessionsFolder() + "/S1").removeRecursively());
    });
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(
        "The Session file cannot be saved due to the following error:\n"));
    EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q9|only"});
    EXPECT_FALSE(answers().isActive());
}

TEST_F(AddResponses, GivingUpOnAnUnwritableTableLeavesNoTableOpen)
{
    addSession("S1");
    boxes.answerMessage(vl::No);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { d.RzBitBtnOK->click(); });
        ASSERT_TRUE(QDir(sessionsFolder() + "/S1").removeRecursively());
    });
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Saving Session");
    EXPECT_FALSE(answers().isActive());
    EXPECT_TRUE(answers().fileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(sessionsFolder() + "/S1"));
    // The next visit starts afresh.
    run([&](TformAddResponses& f) { EXPECT_EQ(f.groupingLevel, 0); });
}

TEST_F(AddResponses, AnAcceptedAnswerIsOnDiskWhenTheProgramIsKilled)
{
    if (vltest::inKilledChild()) {
        addSession("S1");
        run([&](TformAddResponses& f) {
            // The first answer makes "session.cds", the second extends it.
            goTo("Q9");
            enter(f, [&](TformNewResponse& d) { d.RzBitBtnOK->click(); });
            goTo("Q2");
            enter(f, [&](TformNewResponse& d) {
                typeKeys(d.MemoAnswer, "Lyon");
                d.RzBitBtnOK->click();
            });
            vltest::waitToBeKilled(questionnaireFile);
        });
        return;
    }
    vltest::KilledChild child;
    const QString killed = child.run();
    ASSERT_FALSE(killed.isEmpty());
    currentQuestionnaire.Open(killed);
    ASSERT_EQ(OpenSessionAnswers(answers(), currentQuestionnaire.GetData().layout(), "S1"),
              AnswerTableOpen::Opened);
    QStringList rows;
    for (answers().setIndexName(QString()), answers().first(); !answers().eof(); answers().next())
        rows << data.cdsTableQuestionnaireSessionGrouping->asString() + "|" +
                    data.cdsTableQuestionnaireSessionQuestionIndicator->asString() + "|" +
                    data.cdsTableQuestionnaireSessionAnswer->asString();
    CloseSessionAnswers(answers());
    currentQuestionnaire.Close();
    EXPECT_EQ(rows, (QStringList{"0|Q9|only", "0|Q2|Lyon"}));
}

TEST_F(AddResponses, AnAnswerTheDiskRefusesAsksTheSavingQuestionAtOnceAndYesTriesAgain)
{
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}});
    const QString journal = vl::ClientDataSet::journalFileName(sessionTable("S1"));
    ASSERT_TRUE(QDir().mkdir(journal)); // nothing can be written at the journal's name
    boxes.beforeMessage = [&](const vl::MessageRequest&) { QDir().rmdir(journal); };
    boxes.answerMessage(vl::Yes);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) {
            d.RzBitBtnOK->click();
            EXPECT_TRUE(d.answerSaved);
        });
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].caption, "Saving Session");
        EXPECT_TRUE(boxes.messages()[0].text.startsWith(
            "The Session file cannot be saved due to the following error:\n\""));
        EXPECT_TRUE(boxes.messages()[0].text.endsWith(
            "\"\nWould you like to try again? Otherwise the changes made to the Answers of this Session "
            "are lost."));
        EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q1|12", "0|Q9|only"}));
    });
}

TEST_F(AddResponses, NoToTheSavingQuestionAtAnAnswerKeepsItForTheClose)
{
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}});
    const QString journal = vl::ClientDataSet::journalFileName(sessionTable("S1"));
    ASSERT_TRUE(QDir().mkdir(journal));
    boxes.answerMessage(vl::No);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) {
            d.RzBitBtnOK->click();
            EXPECT_TRUE(d.answerSaved);
        });
        EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q1|12"});
    });
    EXPECT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q1|12", "0|Q9|only"}));
    EXPECT_TRUE(QDir().rmdir(journal));
}

TEST_F(AddResponses, ASessionFolderThatCannotBeMadeIsSaid)
{
    addSession("S1");
    ASSERT_TRUE(vltest::writeFile(sessionsFolder() + "/S1", "a file in the way"));
    frame.trigger("actionVLaddAnswers");
    EXPECT_EQ(messageTexts(), QStringList{"The particular Session file cannot be entered!"});
    EXPECT_TRUE(modalNames.isEmpty());
    EXPECT_FALSE(questionCopy().isActive());
    frame.trigger("actionVLbrowse");
    EXPECT_EQ(messageTexts().last(), "The Session file cannot be created!");
}

// Three respondents answer every question in the file's order with "Next" on; the answers are
// on disk after the questionnaire is closed and opened again.
TEST_F(AddResponses, ThreeRespondentsAnswersSurviveReopeningTheQuestionnaire)
{
    addSession("S1");
    QStringList expected;
    run([&](TformAddResponses& f) {
        f.CheckBoxAdvance->setChecked(true);
        f.RzToolbarButtonOrderNoOrder->click();
        for (int respondent = 0; respondent < 3; ++respondent) {
            for (int question = 1; question <= 9; ++question) {
                ASSERT_EQ(current(), QStringLiteral("Q%1").arg(question));
                QString stored;
                enter(f, [&](TformNewResponse& d) {
                    EXPECT_EQ(d.RzSpinnerGrouping->value(), respondent);
                    if (d.useAnswerList) {
                        d.ComboBoxAnswer->setCurrentIndex(d.ComboBoxAnswer->count() - 1);
                        stored = d.ComboBoxAnswer->currentText();
                    } else if (d.questionType == QLatin1Char('N')) {
                        d.RzNumericEditAnswer->setValue(1000 * respondent + question);
                        stored = QString::number(1000 * respondent + question);
                    } else if (d.questionType == QLatin1Char('D')) {
                        const QDate day(2000 + respondent, 1, question);
                        d.DateTimePickerAnswer->setDate(day);
                        stored = day.toString("dd/MM/yyyy");
                    } else {
                        stored = QStringLiteral("R%1 answers %2").arg(respondent).arg(question);
                        d.MemoAnswer->setPlainText(stored);
                    }
                    d.RzBitBtnOK->click();
                });
                expected << QStringLiteral("%1|Q%2|%3").arg(respondent).arg(question).arg(stored);
            }
        }
        EXPECT_EQ(f.groupingLevel, 3);
    });
    currentQuestionnaire.Close();
    currentQuestionnaire.Open(questionnaireFile);
    ASSERT_EQ(sessions().recordCount(), 1);
    EXPECT_EQ(answersOnDisk("S1"), expected);
    run([&](TformAddResponses& f) { EXPECT_EQ(f.groupingLevel, 2); });
}

} // namespace
