// Add Responses: opening the session's answers, the grouping level, the three views and orders,
// the incremental search, the answer editor of each question type, validation, the Next wrap,
// and the answers reaching "session.cds".
#include <csignal>
#include <optional>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <sys/resource.h>

#include "platform/gui/dateedit.h"
#include "platform/gui/dbctrlgrid.h"
#include "platform/gui/dbgrid.h"
#include "responses/forms/VL_addresp.h"
#include "responses/forms/VL_newresp.h"
#include "responses/forms/VL_respcontrols.h"
#include "responses/model/VL_responsemodel.h"
#include "responses_fixture.h"
#include "tests/support/killedchild.h"
#include "tests/support/formcontrol.h"

namespace {

// A full disk, as far as this process's writes go: no file grows past `bytes`, and a write
// that would make one fails (with the signal that says so ignored), even for a privileged user.
class FileSizeLimit
{
public:
    // Saves the current limit and SIGXFSZ handler, then ignores the signal, so a write past the
    // limit fails with an error instead of ending the process; only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // Puts the limit back before the handler, undoing the constructor.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // Copying is deleted: two copies would each restore the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limit and handler as they were before the constructor changed them.
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class AddResponses : public ResponsesFixture
{
protected:
    // The dialog handed to a modal step is the form the action shows, so the cast matches the
    // step's dialog.
    static TformAddResponses& form(QDialog& dialog) { return static_cast<TformAddResponses&>(dialog); }
    static TformNewResponse& answer(QDialog& dialog) { return static_cast<TformNewResponse&>(dialog); }

    // Runs Add Responses on the current session with the step for its dialog.
    void run(const std::function<void(TformAddResponses&)>& step)
    {
        // Pushed to the back: the Add Responses dialog is the next modal to open; the step runs
        // while it is shown.
        modalSteps.push_back([step](QDialog& dialog) { step(form(dialog)); });
        // trigger returns false when no action has that name.
        ASSERT_TRUE(frame.trigger("actionVLaddAnswers"));
    }

    // Puts the question copy on the question with this identifier.
    void goTo(const QString& question)
    {
        // Scans in the copy's current order and leaves the cursor on the first match; with no
        // match the cursor ends at eof and the test gets a failure.
        for (questionCopy().first(); !questionCopy().eof(); questionCopy().next())
            if (data.cdsTableQuestionnaireRESPQuestionIndicator->asString() == question)
                return;
        ADD_FAILURE() << "no question " << question.toStdString();
    }

    // Answers the current question in the new-answer dialog with the step.
    void enter(TformAddResponses& dialog, const std::function<void(TformNewResponse&)>& step)
    {
        // Pushed to the front: the new-answer dialog opens inside the running Add Responses step,
        // so its step must come before any step still queued.
        modalSteps.push_front([step](QDialog& d) { step(answer(d)); });
        // Opens the new-answer dialog modally; it returns after the step has run and the dialog
        // has closed.
        dialog.newResponse();
    }

    QString current() const { return data.cdsTableQuestionnaireRESPQuestionIndicator->asString(); }

    // The dialog as the user meets it: shown and active, its answer box with the focus.
    static void activate(QDialog& dialog)
    {
        // Activating the window, making it the active window and waiting for that are all needed
        // before the focus and selection checks.
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    static bool highlighted(QLabel* label)
    {
        // The dialog marks the label of the question's type with a red window background.
        return label->palette().color(QPalette::Window) == QColor(Qt::red);
    }
};

// With no session, each action shows the same message and no dialog opens.
TEST_F(AddResponses, WithoutASessionNothingOpens)
{
    frame.trigger("actionVLaddAnswers");
    frame.trigger("actionVLbrowse");
    EXPECT_EQ(messageTexts(), (QStringList{"There should be at least one Session!",
                                           "There should be at least one Session!"}));
    EXPECT_TRUE(modalNames.isEmpty());
}

// S1 comes first and has no answers, so it opens at grouping 0; S2's groupings are 3, 7 and 5, so
// it opens at its highest, 7.
TEST_F(AddResponses, AnEmptySessionStartsAtZeroAFilledOneAtItsHighestNumber)
{
    addSession("S1");
    addSession("S2");
    writeAnswers("S2", {{3, "Q1", "1"}, {7, "Q2", "x"}, {5, "Q3", "01/01/2001"}});
    sessions().first();
    run([&](TformAddResponses& f) {
        EXPECT_EQ(f.windowTitle(), "Add Responses to Session 'S1' of Questionnaire 'Survey'");
        EXPECT_EQ(f.groupingLevel, 0);
        EXPECT_TRUE(vltest::control<QToolButton>(f, "raizeToolButtonValidate")->isChecked());
        EXPECT_TRUE(vltest::control<QToolButton>(f, "RzToolbarButtonOrderQuestion")->isChecked());
        EXPECT_TRUE(vltest::control<QAction>(f, "MenuItemOrderQuestion")->isChecked());
        EXPECT_TRUE(vltest::control<QAction>(f, "MenuItemBrowseAll")->isChecked());
        EXPECT_TRUE(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridQuestions")->isVisible());
        EXPECT_FALSE(vltest::control<vl::DbGrid>(f, "DBGridQuestionIndicator")->isVisible());
        EXPECT_TRUE(vltest::control<QLineEdit>(f, "EditSearch")->isVisible());
        EXPECT_FALSE(vltest::control<TLedDisplay>(f, "RzLEDDisplayAnswerMessage")->isVisible());
        EXPECT_FALSE(vltest::control<QCheckBox>(f, "CheckBoxAdvance")->isChecked());
        EXPECT_EQ(vltest::control<QSpinBox>(f, "RzSpinnerQuestions")->value(), 3);
        EXPECT_EQ(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridQuestions")->rowCount(), 3);
        // The copy is ordered by question text, case aside.
        EXPECT_EQ(data.cdsTableQuestionnaireRESPQuestion->asString(), "Anything else?");
        EXPECT_TRUE(answers().isActive());
    });
    // Even with no answer entered, the session's folder is made, and on close both tables are
    // closed with their file names cleared.
    EXPECT_TRUE(QFileInfo(sessionsFolder() + "/S1").isDir());
    EXPECT_FALSE(answers().isActive());
    EXPECT_TRUE(answers().fileName().isEmpty());
    EXPECT_FALSE(questionCopy().isActive());
    EXPECT_TRUE(questionCopy().fileName().isEmpty());

    sessions().last();
    // With default validation off, the next opening starts with Validate unchecked.
    globalSettings.defaultValidation = false;
    run([&](TformAddResponses& f) {
        EXPECT_EQ(f.groupingLevel, 7);
        EXPECT_FALSE(vltest::control<QToolButton>(f, "raizeToolButtonValidate")->isChecked());
    });
}

// Q2 is character: "Lyon", a Tab that the memo keeps as a tab character, then "x", stored as
// "Lyon\tx".
TEST_F(AddResponses, EachTypeGetsItsEditorAndItsAnswerIsStoredAsItsTypeWants)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        goTo("Q2");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(d.windowTitle(), "New Response");
            EXPECT_EQ(d.questionType, QLatin1Char('C'));
            EXPECT_TRUE(highlighted(vltest::control<QLabel>(d, "StaticTextCharacter")));
            EXPECT_FALSE(highlighted(vltest::control<QLabel>(d, "StaticTextDate")));
            EXPECT_FALSE(d.useAnswerList);
            EXPECT_TRUE(vltest::control<QPlainTextEdit>(d, "MemoAnswer")->isVisible());
            EXPECT_FALSE(vltest::control<QComboBox>(d, "ComboBoxAnswer")->isVisible());
            EXPECT_FALSE(vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->isVisible());
            EXPECT_EQ(vltest::control<QLineEdit>(d, "DBEditQuestionIndicator")->text(), "Q2");
            typeKeys(vltest::control<QPlainTextEdit>(d, "MemoAnswer"), "Lyon");
            pressKey(vltest::control<QPlainTextEdit>(d, "MemoAnswer"), Qt::Key_Tab, "\t");
            typeKeys(vltest::control<QPlainTextEdit>(d, "MemoAnswer"), "x");
            // Enter is no line break here: it saves the answer.
            pressKey(vltest::control<QPlainTextEdit>(d, "MemoAnswer"), Qt::Key_Return, "\r");
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(d.answerSaved);
        });
        goTo("Q3");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(highlighted(vltest::control<QLabel>(d, "StaticTextDate")));
            EXPECT_TRUE(vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->isVisible());
            // The date editor starts at today's date.
            EXPECT_EQ(vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->date(), QDate::currentDate());
            vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->setDate(QDate(2004, 3, 2));
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(highlighted(vltest::control<QLabel>(d, "StaticTextNumeric")));
            EXPECT_TRUE(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")->isVisible());
            // The numeric editor starts with "0"; clearing it first leaves only the typed digits.
            EXPECT_EQ(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")->text(), "0");
            vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")->clear();
            typeKeys(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer"), "1234567");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->setFocus();
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            // "(1,250)" is stored as -1250: the parentheses make it negative and the thousands
            // comma is dropped.
            vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")->setText("(1,250)");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
        // Text the numeric edit cannot read is refused with a message, and nothing is stored.
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")->setText("1-2");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
            EXPECT_FALSE(d.answerSaved);
            EXPECT_EQ(messageTexts().last(), "This is not a valid number!\nThis entry will not be saved!");
        });
        goTo("Q4");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(d.useAnswerList);
            EXPECT_TRUE(vltest::control<QComboBox>(d, "ComboBoxAnswer")->isVisible());
            // With the default settings the list cannot be typed into and opens on its first line;
            // index 2 is "blue", as stored below.
            EXPECT_FALSE(vltest::control<QComboBox>(d, "ComboBoxAnswer")->isEditable());
            EXPECT_EQ(vltest::control<QComboBox>(d, "ComboBoxAnswer")->count(), 3);
            EXPECT_EQ(vltest::control<QComboBox>(d, "ComboBoxAnswer")->currentText(), "red");
            vltest::control<QComboBox>(d, "ComboBoxAnswer")->setCurrentIndex(2);
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
        // A missing file and an empty file give the type's own editor.
        goTo("Q7");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_FALSE(d.useAnswerList);
            EXPECT_TRUE(vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->isVisible());
            // Cancel here and Escape for Q8 close the dialog with nothing stored.
            vltest::control<QPushButton>(d, "RzBitBtnCancel")->click();
        });
        goTo("Q8");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_FALSE(d.useAnswerList);
            EXPECT_TRUE(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")->isVisible());
            pressKey(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer"), Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(d.useAnswerList);
            EXPECT_EQ(vltest::control<QComboBox>(d, "ComboBoxAnswer")->currentText(), "only");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
    });
    // Rows appear in the order the answers were accepted; the refused "1-2" and the cancelled
    // entries are absent, and all are grouping 0 since Next is off.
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
    // Day first: "5/3/1990" and the bare digits "05031990" both become 05/03/1990.
    const Typed ways[] = {{"05/03/1990", "05/03/1990"},
                          {"5/3/1990", "05/03/1990"},
                          {"05031990", "05/03/1990"},
                          {"29/2/2012", "29/02/2012"},
                          {"1/12/2001", "01/12/2001"}};
    QStringList expected;
    run([&](TformAddResponses& f) {
        // Each way is entered twice, with Validate on and off, so ten rows are expected.
        for (const bool validate : {true, false}) {
            vltest::control<QToolButton>(f, "raizeToolButtonValidate")->setChecked(validate);
            for (const Typed& way : ways) {
                goTo("Q3");
                enter(f, [&](TformNewResponse& d) {
                    EXPECT_EQ(d.validateAnswer, validate);
                    QTest::keyClicks(vltest::control<TDateEdit>(d, "DateTimePickerAnswer"),
                                     QString::fromLatin1(way.keys));
                    QTest::keyClick(vltest::control<TDateEdit>(d, "DateTimePickerAnswer"), Qt::Key_Return);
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
    // February 31, a date with no year, a two-digit year and a five-digit year.
    const char* const refused[] = {"31/02/1990", "5/3/", "05/03/19", "5/3/19900"};
    run([&](TformAddResponses& f) {
        for (const bool validate : {true, false}) {
            vltest::control<QToolButton>(f, "raizeToolButtonValidate")->setChecked(validate);
            for (const char* keys : refused) {
                goTo("Q3");
                enter(f, [&](TformNewResponse& d) {
                    QTest::keyClicks(vltest::control<TDateEdit>(d, "DateTimePickerAnswer"),
                                     QString::fromLatin1(keys));
                    // The text is captured before OK, as the refusal quotes what the box shows.
                    const QString shown = vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->text();
                    vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
                    EXPECT_TRUE(d.isVisible()) << keys;
                    EXPECT_FALSE(d.answerSaved) << keys;
                    EXPECT_EQ(messageTexts().last(),
                              "'" + shown + "' is not a valid date\nPlease type the date as dd/mm/yyyy.");
                    EXPECT_EQ(d.focusWidget(), vltest::control<TDateEdit>(d, "DateTimePickerAnswer"));
                    // Enter right after the refusal is refused again, with a second message, and
                    // leaves the whole text selected.
                    QTest::keyClick(vltest::control<TDateEdit>(d, "DateTimePickerAnswer"), Qt::Key_Return);
                    EXPECT_TRUE(d.isVisible()) << keys;
                    EXPECT_EQ(vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->selectedText(), shown);
                    // The typed date replaces the selected text.
                    QTest::keyClicks(vltest::control<TDateEdit>(d, "DateTimePickerAnswer"),
                                     QStringLiteral("6/3/1990"));
                    vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
                    EXPECT_TRUE(d.answerSaved) << keys;
                    EXPECT_FALSE(d.isVisible()) << keys;
                });
            }
        }
    });
    // Sixteen messages: four inputs, two Validate states, each refused once by OK and once by
    // Enter; index 2 is '5/3/' because indices 0 and 1 are both for '31/02/1990'.
    EXPECT_EQ(messageTexts().size(), 16);
    EXPECT_EQ(messageTexts().first(),
              "'31/02/1990' is not a valid date\nPlease type the date as dd/mm/yyyy.");
    EXPECT_EQ(messageTexts()[2], "'5/3/' is not a valid date\nPlease type the date as dd/mm/yyyy.");
    // One accepted date per input and Validate state: 4 times 2 is 8 rows.
    EXPECT_EQ(answersOnDisk("S1"), QStringList(8, QStringLiteral("0|Q3|06/03/1990")));
}

// A date typed with dashes or dots, or with the year first, keeps its separators as typed and is
// stored as that date.
TEST_F(AddResponses, ADateTypedWithDashesOrDotsIsStoredAsTheDateTyped)
{
    addSession("S1");
    // ISO year-first, dots, dashes and spaces around the dots are each read as day, month and
    // year; all of them are stored in dd/mm/yyyy form.
    const std::pair<const char*, const char*> ways[] = {
        {"1990-03-05", "05/03/1990"}, {"5.3.1990", "05/03/1990"}, {"05.03.1990", "05/03/1990"},
        {"5-3-1990", "05/03/1990"},   {"1990/3/5", "05/03/1990"}, {"2012-02-29", "29/02/2012"},
        {"1.12.2001", "01/12/2001"},  {"1990.3.5", "05/03/1990"}, {" 5 . 3 . 1990", "05/03/1990"}};
    QStringList expected;
    run([&](TformAddResponses& f) {
        for (const auto& [keys, stored] : ways) {
            goTo("Q3");
            enter(f, [&](TformNewResponse& d) {
                auto* box = vltest::control<TDateEdit>(d, "DateTimePickerAnswer");
                QTest::keyClicks(box, QString::fromLatin1(keys));
                // The box keeps the text with its separators as typed until it is accepted.
                EXPECT_EQ(box->text(), QString::fromLatin1(keys));
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_TRUE(d.answerSaved) << keys;
            });
            expected << QStringLiteral("0|Q3|") + QString::fromLatin1(stored);
        }
    });
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(answersOnDisk("S1"), expected);
}

// The refusal of a date quotes the text the user typed, separators and all, and says the form
// the program asks for; what is typed next replaces it.
TEST_F(AddResponses, ARefusedDateIsQuotedAsTypedWithTheFormExpected)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        // A two-digit year, February 31, February 30, mixed separators and a five-digit year: five
        // refusals, then each entry accepts 1990-03-05, giving five messages and five rows.
        for (const char* keys : {"5.3.19", "31.02.1990", "1990-02-30", "05.03/1990", "05/03/19901"}) {
            goTo("Q3");
            enter(f, [&](TformNewResponse& d) {
                auto* box = vltest::control<TDateEdit>(d, "DateTimePickerAnswer");
                QTest::keyClicks(box, QString::fromLatin1(keys));
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_FALSE(d.answerSaved) << keys;
                EXPECT_EQ(messageTexts().last(),
                          QStringLiteral("'") + QString::fromLatin1(keys) +
                              "' is not a valid date\nPlease type the date as dd/mm/yyyy.");
                EXPECT_EQ(box->selectedText(), QString::fromLatin1(keys));
                QTest::keyClicks(box, QStringLiteral("1990-03-05"));
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_TRUE(d.answerSaved) << keys;
            });
        }
    });
    EXPECT_EQ(messageTexts().size(), 5);
    EXPECT_EQ(answersOnDisk("S1"), QStringList(5, QStringLiteral("0|Q3|05/03/1990")));
}

// The numeric answer box opens with its 0 selected, so the number typed replaces it, a leading
// minus sign included; left by Tab and entered again by Shift+Tab, the number is selected again.
TEST_F(AddResponses, ANumberTypedReplacesTheZeroShownAndIsStoredAsTyped)
{
    addSession("S1");
    // "1,250" drops its comma to 1250, and "(7)" becomes -7.
    const std::pair<const char*, const char*> ways[] = {
        {"34", "34"}, {"-5", "-5"}, {"1,250", "1250"}, {"(7)", "-7"}, {"1234567", "1234567"}, {"0", "0"}};
    QStringList expected;
    run([&](TformAddResponses& f) {
        for (const auto& [keys, stored] : ways) {
            goTo("Q1");
            enter(f, [&](TformNewResponse& d) {
                activate(d);
                auto* box = vltest::control<TNumericEdit>(d, "RzNumericEditAnswer");
                EXPECT_TRUE(box->hasFocus());
                // The "0" is selected on opening, so the first key typed replaces it.
                EXPECT_EQ(box->selectedText(), "0");
                QTest::keyClicks(box, QString::fromLatin1(keys));
                EXPECT_EQ(box->text(), QString::fromLatin1(keys));
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_TRUE(d.answerSaved) << keys;
            });
            expected << QStringLiteral("0|Q1|") + QString::fromLatin1(stored);
        }
        goTo("Q1");
        enter(f, [&](TformNewResponse& d) {
            activate(d);
            auto* box = vltest::control<TNumericEdit>(d, "RzNumericEditAnswer");
            QTest::keyClicks(box, QStringLiteral("12"));
            // Tab moves the focus away and Backtab from the new focus widget brings it back with
            // the whole "12" selected, so "-40" replaces it.
            QTest::keyClick(box, Qt::Key_Tab);
            ASSERT_FALSE(box->hasFocus());
            QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
            ASSERT_TRUE(box->hasFocus());
            EXPECT_EQ(box->selectedText(), "12");
            QTest::keyClicks(box, QStringLiteral("-40"));
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_TRUE(d.answerSaved);
        });
        expected << QStringLiteral("0|Q1|-40");
    });
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(answersOnDisk("S1"), expected);
}

// A number with a fraction is refused with the dialog's message, not rounded into a number nobody
// typed; a whole number typed next time is stored.
TEST_F(AddResponses, ANumberWithAFractionIsRefusedNotRounded)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        // The first four are each refused with one message and nothing stored; only "27" reaches
        // the disk.
        for (const char* keys : {"27.5", "-0.5", "3.0", "27,5", "27"}) {
            goTo("Q1");
            enter(f, [&](TformNewResponse& d) {
                activate(d);
                QTest::keyClicks(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer"),
                                 QString::fromLatin1(keys));
                QTest::keyClick(vltest::control<TNumericEdit>(d, "RzNumericEditAnswer"), Qt::Key_Return);
            });
        }
    });
    EXPECT_EQ(messageTexts(),
              QStringList(4, QStringLiteral("This is not a valid number!\nThis entry will not be saved!")));
    EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q1|27"});
}

TEST_F(AddResponses, AnUnrestrictedListTakesTypedAnswers)
{
    addSession("S1");
    // An unrestricted list can be typed into, starts empty and stores the typed text.
    globalSettings.restrictedDropDownList = false;
    run([&](TformAddResponses& f) {
        goTo("Q4");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_TRUE(vltest::control<QComboBox>(d, "ComboBoxAnswer")->isEditable());
            EXPECT_TRUE(vltest::control<QComboBox>(d, "ComboBoxAnswer")->currentText().isEmpty());
            vltest::control<QComboBox>(d, "ComboBoxAnswer")->setEditText("purple");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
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
        // Next is on, but a refused answer keeps the cursor on its question.
        vltest::control<QCheckBox>(f, "CheckBoxAdvance")->setChecked(true);
        goTo("Q5");
        enter(f, [&](TformNewResponse& d) {
            // The first line of dates.txt, February 31, is preselected, and validation refuses it
            // naming that file.
            EXPECT_EQ(vltest::control<QComboBox>(d, "ComboBoxAnswer")->currentText(), "31/02/2010");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
            EXPECT_FALSE(d.isVisible());
            EXPECT_FALSE(d.answerSaved);
        });
        EXPECT_EQ(messageTexts().last(),
                  "This is not a valid date!\nPlease adjust " + dates + ".\nThis entry will not be saved!");
        // A refused answer does not move on.
        EXPECT_EQ(current(), "Q5");
        goTo("Q6");
        // The preselected first line of numbers.txt, "1.5", has a fraction and is refused; index
        // 1, "12", is accepted.
        enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnOK")->click(); });
        EXPECT_EQ(messageTexts().last(), "This is not a valid number!\nPlease adjust " + numbers +
                                             ".\nThis entry will not be saved!");
        goTo("Q6");
        enter(f, [&](TformNewResponse& d) {
            vltest::control<QComboBox>(d, "ComboBoxAnswer")->setCurrentIndex(1);
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
        // Clicking Validate turns it off, so the same impossible date is now stored unchecked; the
        // two messages are the two refusals.
        vltest::control<QToolButton>(f, "raizeToolButtonValidate")->click();
        goTo("Q5");
        enter(f, [&](TformNewResponse& d) {
            EXPECT_FALSE(d.validateAnswer);
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
    });
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q6|12", "0|Q5|31/02/2010"}));
}

TEST_F(AddResponses, NextWrapsToTheFirstQuestionAndRaisesTheGroupingNumber)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        vltest::control<QCheckBox>(f, "CheckBoxAdvance")->setChecked(true);
        // In question-text order the last question is Q2, "Where do you live?", and the first Q9,
        // "Anything else?".
        questionCopy().last();
        const QString last = current();
        // Cancel neither moves the cursor nor raises the grouping.
        enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnCancel")->click(); });
        EXPECT_EQ(current(), last);
        EXPECT_EQ(f.groupingLevel, 0);
        // OK on the last question stores an empty Q2 answer at grouping 0 and wraps to the first
        // with grouping 1.
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->value(), 0);
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
        });
        questionCopy().first();
        EXPECT_EQ(f.groupingLevel, 1);
        EXPECT_EQ(data.cdsTableQuestionnaireRESPQuestion->asString(), "Anything else?");
        EXPECT_EQ(questionCopy().recNo(), 1);
        // Q9's one-line list stores "only" at grouping 1, and Next moves the cursor to row 2.
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->value(), 1);
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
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
            // Decreasing at 0 stays at 0; two increases then give 2.
            vltest::control<QAction>(d, "MenuItemDecreasetheGroupingLevel")->trigger();
            EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->value(), 0);
            vltest::control<QAction>(d, "MenuItemIncreasetheGroupingLevel")->trigger();
            vltest::control<QAction>(d, "MenuItemIncreasetheGroupingLevel")->trigger();
            EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->toolTip(),
                      "The current Grouping ID for the new Answer to be inserted. Press <Ctrl>+<PgUp> and "
                      "<Ctrl>+<PgDn> to increase or decrease this ID.");
            vltest::control<QPushButton>(d, "RzBitBtnCancel")->click();
        });
        // The grouping set in the dialog comes back to the form even though the dialog was
        // cancelled.
        EXPECT_EQ(f.groupingLevel, 2);
        enter(f, [&](TformNewResponse& d) {
            EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->value(), 2);
            // 40000 is taken as set, and the next opening starts there, the highest grouping on
            // disk.
            vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->setValue(40000);
            EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->value(), 40000);
            typeKeys(vltest::control<QPlainTextEdit>(d, "MemoAnswer"), "far");
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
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
        // Ordering by indicator makes the search match indicators, case aside: "q5" finds Q5, and
        // after Backspace "q" finds Q1, the first in that order.
        vltest::control<QToolButton>(f, "RzToolbarButtonOrderQuestionIndicator")->click();
        EXPECT_EQ(questionCopy().indexName(), "QuestionIndicator_asc");
        EXPECT_EQ(f.focusWidget(), vltest::control<QLineEdit>(f, "EditSearch"));
        typeKeys(vltest::control<QLineEdit>(f, "EditSearch"), "q5");
        EXPECT_EQ(vltest::control<QLineEdit>(f, "EditSearch")->text(), "q5");
        EXPECT_EQ(current(), "Q5");
        pressKey(vltest::control<QLineEdit>(f, "EditSearch"), Qt::Key_Backspace, "\b");
        EXPECT_EQ(current(), "Q1");
        EXPECT_EQ(vltest::control<QLineEdit>(f, "EditSearch")->text(), "q");

        // The search text stays when the order changes.
        vltest::control<QAction>(f, "MenuItemOrderQuestion")->trigger();
        EXPECT_TRUE(vltest::control<QToolButton>(f, "RzToolbarButtonOrderQuestion")->isChecked());
        vltest::control<QLineEdit>(f, "EditSearch")->clear();
        typeKeys(vltest::control<QLineEdit>(f, "EditSearch"), "WH");
        EXPECT_EQ(data.cdsTableQuestionnaireRESPQuestion->asString(), "When did you marry?");

        // The new-answer dialog that Enter opens is rejected at once; Enter also clears the search
        // text.
        modalSteps.push_front([](QDialog& d) { d.reject(); });
        pressKey(vltest::control<QLineEdit>(f, "EditSearch"), Qt::Key_Return, "\r");
        EXPECT_TRUE(vltest::control<QLineEdit>(f, "EditSearch")->text().isEmpty());
    });
    EXPECT_EQ(modalNames, (QStringList{"formAddResponses", "formNewResponse"}));
}

TEST_F(AddResponses, OrdersAndViewsSwitchFromButtonsAndMenu)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        vltest::control<QLineEdit>(f, "EditSearch")->setText("abc");
        questionCopy().last();
        // With no order the index name is empty and the cursor is on Q1; the search box is hidden
        // and the LED message is shown instead.
        vltest::control<QAction>(f, "MenuItemNoOrder")->trigger();
        EXPECT_TRUE(vltest::control<QToolButton>(f, "RzToolbarButtonOrderNoOrder")->isChecked());
        EXPECT_TRUE(vltest::control<QAction>(f, "MenuItemNoOrder")->isChecked());
        EXPECT_FALSE(vltest::control<QAction>(f, "MenuItemOrderQuestion")->isChecked());
        EXPECT_TRUE(questionCopy().indexName().isEmpty());
        EXPECT_EQ(current(), "Q1");
        EXPECT_FALSE(vltest::control<QLineEdit>(f, "EditSearch")->isVisible());
        EXPECT_TRUE(vltest::control<TLedDisplay>(f, "RzLEDDisplayAnswerMessage")->isVisible());
        EXPECT_EQ(vltest::control<TLedDisplay>(f, "RzLEDDisplayAnswerMessage")->text(),
                  "PRESS [CTRL]+[ENTER] TO ENTER A NEW ANSWER");
        // Going back to an order shows the search box again with its earlier text kept.
        vltest::control<QToolButton>(f, "RzToolbarButtonOrderQuestionIndicator")->click();
        EXPECT_TRUE(vltest::control<QAction>(f, "MenuItemOrderQuestionID")->isChecked());
        EXPECT_TRUE(vltest::control<QLineEdit>(f, "EditSearch")->isVisible());
        EXPECT_EQ(vltest::control<QLineEdit>(f, "EditSearch")->text(), "abc");

        // A grid view hides the control grid, disables the row spinner and clears the search text.
        vltest::control<QAction>(f, "MenuItemBrowseQuestionID")->trigger();
        EXPECT_TRUE(vltest::control<QToolButton>(f, "SpeedButtonGridQuestionIndicator")->isChecked());
        EXPECT_TRUE(vltest::control<vl::DbGrid>(f, "DBGridQuestionIndicator")->isVisible());
        EXPECT_FALSE(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridQuestions")->isVisible());
        EXPECT_FALSE(vltest::control<QSpinBox>(f, "RzSpinnerQuestions")->isEnabled());
        EXPECT_TRUE(vltest::control<QLineEdit>(f, "EditSearch")->text().isEmpty());
        EXPECT_EQ(vltest::control<vl::DbGrid>(f, "DBGridQuestionIndicator")->columnTitle("QuestionIndicator"),
                  "Question ID");
        vltest::control<QToolButton>(f, "SpeedButtonGridQuestion")->click();
        EXPECT_TRUE(vltest::control<QAction>(f, "MenuItemBrowseQuestion")->isChecked());
        EXPECT_TRUE(vltest::control<vl::DbGrid>(f, "DBGridQuestion")->isVisible());
        vltest::control<QToolButton>(f, "SpeedButtonControlGrid")->click();
        EXPECT_TRUE(vltest::control<QSpinBox>(f, "RzSpinnerQuestions")->isEnabled());
        // Five rows in the spinner give the control grid five rows.
        vltest::control<QSpinBox>(f, "RzSpinnerQuestions")->setValue(5);
        EXPECT_EQ(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridQuestions")->rowCount(), 5);

        // Last is called as a method, the other moves through their menu actions.
        f.MenuItemLastQuestionClick();
        EXPECT_EQ(current(), "Q9");
        vltest::control<QAction>(f, "MenuItemPreviousQuestion")->trigger();
        EXPECT_EQ(current(), "Q8");
        vltest::control<QAction>(f, "MenuItemFirstQuestion")->trigger();
        EXPECT_EQ(current(), "Q1");
        vltest::control<QAction>(f, "MenuItemNextQuestion")->trigger();
        EXPECT_EQ(current(), "Q2");
    });
}

TEST_F(AddResponses, AFailedAppendSaysSoAndKeepsTheEarlierAnswers)
{
    addSession("S1");
    run([&](TformAddResponses& f) {
        vltest::control<QCheckBox>(f, "CheckBoxAdvance")->setChecked(true);
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnOK")->click(); });
        // The handler is saved so it can be put back after the throwing one; the failing post
        // shows one message, keeps the cursor although Next is on, and leaves the table in Browse.
        const auto cleanUp = answers().beforePost;
        answers().beforePost = [](vl::ClientDataSet&) { throw vl::DatabaseError(QStringLiteral("disk")); };
        const QString before = current();
        enter(f, [&](TformNewResponse& d) {
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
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
    // The retry on Yes finds the folder made again by this handler, so the second write succeeds
    // and only one message is shown.
    boxes.beforeMessage = [&](const vl::MessageRequest& request) {
        if (request.caption == "Saving Session")
            QDir().mkpath(sessionsFolder() + "/S1");
    };
    boxes.answerMessage(vl::Yes);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnOK")->click(); });
        // Deleting the session folder while the dialog is open makes the close's write fail.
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
    // No gives up the write: the table is closed without a file name, the folder is not made
    // again, and the next visit finds no answers and opens at grouping 0.
    boxes.answerMessage(vl::No);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnOK")->click(); });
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
    // The same test runs twice: the child branch enters two answers and waits to be killed inside
    // the open dialog, the parent branch runs the child and checks what it left on disk.
    if (vltest::inKilledChild()) {
        addSession("S1");
        run([&](TformAddResponses& f) {
            // The first answer makes "session.cds", the second extends it.
            goTo("Q9");
            enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnOK")->click(); });
            goTo("Q2");
            enter(f, [&](TformNewResponse& d) {
                typeKeys(vltest::control<QPlainTextEdit>(d, "MemoAnswer"), "Lyon");
                vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
            });
            vltest::waitToBeKilled(questionnaireFile);
        });
        return;
    }
    vltest::KilledChild child;
    // The child reports the questionnaire file it had open; an empty result means the child did
    // not get that far.
    const QString killed = child.run();
    ASSERT_FALSE(killed.isEmpty());
    currentQuestionnaire.Open(killed);
    ASSERT_EQ(OpenSessionAnswers(answers(), currentQuestionnaire.GetData().layout(), "S1"),
              AnswerTableOpen::Opened);
    QStringList rows;
    // Clearing the index name reads the rows in file order; both answers are there though the
    // child never closed the table.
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
    // A directory at the journal's name keeps the journal from being written; the message handler
    // removes it, so Yes retries and succeeds.
    ASSERT_TRUE(QDir().mkdir(journal)); // nothing can be written at the journal's name
    boxes.beforeMessage = [&](const vl::MessageRequest&) { QDir().rmdir(journal); };
    boxes.answerMessage(vl::Yes);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) {
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
            EXPECT_TRUE(d.answerSaved);
        });
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].caption, "Saving Session");
        EXPECT_TRUE(boxes.messages()[0].text.startsWith(
            "The Session file cannot be saved due to the following error:\n\""));
        EXPECT_TRUE(boxes.messages()[0].text.endsWith(
            "\"\nWould you like to try again? Otherwise the changes made to the Answers of this Session "
            "are lost."));
        // The message comes while the dialog is still open, and both answers are on disk before it
        // closes.
        EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q1|12", "0|Q9|only"}));
    });
}

TEST_F(AddResponses, NoToTheSavingQuestionAtAnAnswerKeepsItForTheClose)
{
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}});
    const QString journal = vl::ClientDataSet::journalFileName(sessionTable("S1"));
    // With No, the answer stays accepted but unwritten while the dialog is open; the close writes
    // the whole table, so no second message is shown and the directory at the journal's name is
    // still there at the end.
    ASSERT_TRUE(QDir().mkdir(journal));
    boxes.answerMessage(vl::No);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) {
            vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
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
    // A file at the folder's path keeps the session folder from being made: no dialog opens and
    // the question copy is not opened.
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
        vltest::control<QCheckBox>(f, "CheckBoxAdvance")->setChecked(true);
        // Without an order the copy is in file order, Q1 to Q9, and Next walks through it,
        // wrapping after Q9 and raising the grouping.
        vltest::control<QToolButton>(f, "RzToolbarButtonOrderNoOrder")->click();
        for (int respondent = 0; respondent < 3; ++respondent) {
            for (int question = 1; question <= 9; ++question) {
                ASSERT_EQ(current(), QStringLiteral("Q%1").arg(question));
                QString stored;
                enter(f, [&](TformNewResponse& d) {
                    EXPECT_EQ(vltest::control<QSpinBox>(d, "RzSpinnerGrouping")->value(), respondent);
                    if (d.useAnswerList) {
                        vltest::control<QComboBox>(d, "ComboBoxAnswer")
                            ->setCurrentIndex(vltest::control<QComboBox>(d, "ComboBoxAnswer")->count() - 1);
                        stored = vltest::control<QComboBox>(d, "ComboBoxAnswer")->currentText();
                    } else if (d.questionType == QLatin1Char('N')) {
                        // Numbers are 1000 times the respondent plus the question, so respondent
                        // 1's Q6 is 1006.
                        vltest::control<TNumericEdit>(d, "RzNumericEditAnswer")
                            ->setValue(1000 * respondent + question);
                        stored = QString::number(1000 * respondent + question);
                    } else if (d.questionType == QLatin1Char('D')) {
                        // Dates are 1 January plus the question number, in the year 2000 plus the
                        // respondent; respondent 2's Q3 is 03/01/2002.
                        const QDate day(2000 + respondent, 1, question);
                        vltest::control<TDateEdit>(d, "DateTimePickerAnswer")->setDate(day);
                        stored = day.toString("dd/MM/yyyy");
                    } else {
                        stored = QStringLiteral("R%1 answers %2").arg(respondent).arg(question);
                        vltest::control<QPlainTextEdit>(d, "MemoAnswer")->setPlainText(stored);
                    }
                    vltest::control<QPushButton>(d, "RzBitBtnOK")->click();
                });
                expected << QStringLiteral("%1|Q%2|%3").arg(respondent).arg(question).arg(stored);
            }
        }
        // 27 answers wrap three times, so the form ends at grouping 3, while the highest on disk
        // is 2, which the next opening starts at.
        EXPECT_EQ(f.groupingLevel, 3);
    });
    currentQuestionnaire.Close();
    currentQuestionnaire.Open(questionnaireFile);
    ASSERT_EQ(sessions().recordCount(), 1);
    EXPECT_EQ(answersOnDisk("S1"), expected);
    run([&](TformAddResponses& f) { EXPECT_EQ(f.groupingLevel, 2); });
}

TEST_F(AddResponses, ANoAnswerCloseKeepsTheJournal)
{
    addSession("S1");
    // A session whose whole file is far larger than the limit set below; its journal is not.
    QList<std::tuple<int, QString, QString>> earlier;
    // 2000 rows of about 104 characters each make a table far above the 64 KiB limit, while the
    // one new answer's journal stays below it.
    for (int i = 0; i < 2000; ++i)
        earlier.append({0, "Q1", QString::number(i) + QString(100, QLatin1Char('x'))});
    writeAnswers("S1", earlier);
    const QString journal = vl::ClientDataSet::journalFileName(sessionTable("S1"));
    std::optional<FileSizeLimit> fullDisk;
    boxes.answerMessage(vl::No);
    run([&](TformAddResponses& f) {
        goTo("Q9");
        enter(f, [&](TformNewResponse& d) { vltest::control<QPushButton>(d, "RzBitBtnOK")->click(); });
        ASSERT_TRUE(QFileInfo(journal).isFile());
        // Set inside the step, after the answer's journal is written, so only the close's
        // whole-table write hits the limit.
        fullDisk.emplace(64 * 1024); // the close's whole write of the table fails from here on
    });
    // The limit is lifted before the checks and the next run.
    fullDisk.reset();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Saving Session");
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(
        "The Session file cannot be saved due to the following error:\n\"Cannot write file"));
    EXPECT_TRUE(boxes.messages()[0].text.endsWith(
        "\"\nWould you like to try again? Otherwise the Answers saved as they were entered are kept and will "
        "be "
        "back the next time this Session is opened; only changes that could not be saved are lost."));
    EXPECT_FALSE(answers().isActive());
    EXPECT_TRUE(answers().fileName().isEmpty());
    EXPECT_TRUE(QFileInfo(journal).isFile());
    QStringList rows = answersOnDisk("S1");
    EXPECT_EQ(rows.size(), 2001);
    EXPECT_EQ(rows.last(), "0|Q9|only");

    // The next visit has the answer back, and its close folds the journal into the file.
    run([&](TformAddResponses&) { EXPECT_EQ(answers().recordCount(), 2001); });
    EXPECT_FALSE(QFileInfo::exists(journal));
    rows = answersOnDisk("S1");
    EXPECT_EQ(rows.size(), 2001);
    EXPECT_EQ(rows.last(), "0|Q9|only");
}

TEST_F(AddResponses, AJournalThatCannotBeReadBackWholeIsSaidOnceAndKeptAside)
{
    // The fixture wires the data module's messages as the program does.
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}});
    const QString table = sessionTable("S1");
    const QString journal = vl::ClientDataSet::journalFileName(table);
    // Three answers accepted by a program that was killed after them; then a byte of the second
    // one changes on the disk.
    qsizetype second = 0;
    {
        vl::ClientDataSet t;
        for (const vl::FieldDef& def : answers().fieldDefs())
            t.addFieldDef(def);
        t.setFileName(table);
        t.open();
        // Each append is synced on its own, giving one journal entry per answer; second is the
        // journal's size just before "Nice", where its entry starts.
        for (const char* town : {"Lyon", "Nice", "Metz"}) {
            if (QByteArray(town) == "Nice")
                second = QFileInfo(journal).size();
            t.appendRecord({1, "Q2", QString::fromLatin1(town)});
            t.syncChanges();
        }
        // Clearing the file name before close leaves the three answers only in the journal.
        t.setFileName(QString());
        t.close();
    }
    QByteArray bytes = vltest::readFile(journal);
    // One byte, 30 past the start of the second entry, is changed; the entries from there on
    // cannot be read back.
    bytes[second + 30] = char(bytes[second + 30] ^ 0x40);
    ASSERT_TRUE(vltest::writeFile(journal, bytes));

    // The session is read aside while the window stays live; the warning still comes on the
    // window's thread, where a box may be shown.
    QThread* shownOn = nullptr;
    // Records the thread each message is shown on.
    boxes.onMessage = [&](const vl::MessageRequest&) { shownOn = QThread::currentThread(); };
    QString kept;
    run([&](TformAddResponses&) {
        // The table row and the first replayed answer ("Lyon") make two; the damaged journal is
        // renamed aside with a "damaged-" suffix.
        EXPECT_EQ(answers().recordCount(), 2);
        const QStringList aside =
            QDir(sessionsFolder() + "/S1").entryList({"session.cds.journal.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        kept = sessionsFolder() + "/S1/" + aside[0];
    });
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(shownOn, qApp->thread());
    EXPECT_EQ(boxes.messages()[0].caption, "Velora Warning");
    EXPECT_EQ(boxes.messages()[0].icon, vl::MessageIcon::Warning);
    EXPECT_EQ(boxes.messages()[0].text,
              "The journal of the table file \"" + table +
                  "\" is damaged.\nAt least 2 accepted changes in it could not be read back.\nThe accepted "
                  "change before the damage has been applied.\nThe damaged journal has been kept as \"" +
                  kept + "\"; Velora does not read it again.");
    // The kept file holds the journal's bytes unchanged, and after the close the journal is gone
    // and the table holds the one applied answer.
    EXPECT_EQ(vltest::readFile(kept), bytes);
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q1|12", "1|Q2|Lyon"}));
    EXPECT_FALSE(QFileInfo::exists(journal));
}

} // namespace
