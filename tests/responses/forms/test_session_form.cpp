// Sessions: the identifier prompt, the defaults, the session dialog's checks and controls, edit
// and delete with the question about the session's data.
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "platform/gui/dateedit.h"
#include "responses/forms/VL_session.h"
#include "responses_fixture.h"
#include "tests/support/killedchild.h"
#include "tests/support/formcontrol.h"

namespace {

// Fixture for the session dialog tests. Each test queues its answers in boxes and its dialog steps
// in modalSteps before it triggers an entry, because the prompt and the dialog are modal and the
// steps run while they are open.
class SessionDialog : public ResponsesFixture
{
protected:
    // Unchecked static_cast, so the dialog must really be the session form; the tests check this
    // through modalNames holding "formMaintainSession".
    static TformMaintainSession& form(QDialog& dialog) { return static_cast<TformMaintainSession&>(dialog); }

    // Fills the three required fields the defaults leave empty and accepts.
    static void completeAndAccept(QDialog& dialog)
    {
        TformMaintainSession& f = form(dialog);
        // These three edits are the required fields that start empty. Questioner is left out
        // because its default already passes the check.
        for (QLineEdit* edit : {vltest::control<QLineEdit>(f, "DBEditQuestionnee"),
                                vltest::control<QLineEdit>(f, "DBEditLocation"),
                                vltest::control<QLineEdit>(f, "DBEditTarget")}) {
            // Focus goes to each edit before typing so the keys reach it the way a user's typing
            // would.
            edit->setFocus();
            typeKeys(edit, "Someone");
        }
        // Accept runs the field checks and the post; the dialog closes only when both pass.
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
    }

    // Uses the same day/month/year form the date edits display, e.g. 5 March 1990 gives
    // "05/03/1990".
    QString today() const { return QDate::currentDate().toString("dd/MM/yyyy"); }

    // Session S1 whose status date is 01/01/2001: a date the dialog gives it is told apart.
    void addSessionWithStatusDated2001()
    {
        addSession("S1");
        // Edit and post on the current record, so the date is changed after addSession has created
        // it.
        sessions().edit();
        // 2001 is never today, so a later check can tell whether the dialog replaced this date.
        data.cdsTableQuestionnaireSessionsDateStatus->setAsDate(QDate(2001, 1, 1));
        sessions().post();
    }

    // "identifier|field|field..." of each session in the sessions table on disk, read after the
    // questionnaire is closed.
    QStringList sessionsOnDisk(const QStringList& fields)
    {
        // The path is read while the questionnaire is still open, because the layout comes from
        // its data.
        const QString table = currentQuestionnaire.GetData().layout().sessionsTable();
        currentQuestionnaire.Close();
        // A separate dataset over the same file, so the rows come from disk and not from the
        // questionnaire's memory.
        vl::ClientDataSet onDisk;
        onDisk.setFileName(table);
        onDisk.open();
        QStringList rows;
        for (onDisk.first(); !onDisk.eof(); onDisk.next()) {
            // Each row starts with the identifier and adds "|" plus each requested field, e.g.
            // fields {"DateFinished"} give "S1|05/03/1990".
            QString row = onDisk.fieldByName("SessionIndicator")->asString();
            for (const QString& field : fields)
                row += "|" + onDisk.fieldByName(field)->asString();
            rows << row;
        }
        onDisk.close();
        return rows;
    }
};

// The prompt must refuse an empty, a too long and a file-unsafe identifier, and offer each refused
// text again as the next default.
TEST_F(SessionDialog, PromptRefusesBadIdentifiersAndOffersTheRejectedTextAgain)
{
    // 21 characters, one more than the 20 the prompt allows.
    const QString tooLong(21, QLatin1Char('x'));
    // Four answers in order: empty, too long, with an underscore, and finally a valid "S1" that
    // opens the dialog.
    for (const QString& typed : {QString(), tooLong, QStringLiteral("a_b"), QStringLiteral("S1")})
        boxes.answerInput(typed);
    QString caption;
    modalSteps.push_back([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        completeAndAccept(dialog);
    });
    ASSERT_TRUE(frame.trigger("menuitemAddSession"));

    // The first prompt offers "", then each new prompt offers the text just refused: "" after the
    // empty answer, tooLong after tooLong, "a_b" after "a_b". "S1" is accepted, so nothing follows
    // it.
    EXPECT_EQ(boxes.inputDefaults, (QStringList{"", "", tooLong, "a_b"}));
    EXPECT_EQ(boxes.shown()[0].caption, "Create a new Session");
    EXPECT_EQ(boxes.shown()[0].text, "Please enter a Session ID:");
    // One message for each refused answer, in the same order as the answers.
    EXPECT_EQ(
        messageTexts(),
        (QStringList{"Please supply a valid ID for this Session!",
                     "Please restrict to a maximum of 20 characters for this field!",
                     "Please do not include '.', '/', '\\', '_', '>', or '<' characters,\nas this field "
                     "will yield a file name!"}));
    EXPECT_EQ(caption, "Add new Session");
    EXPECT_EQ(modalNames, QStringList{"formMaintainSession"});
    ASSERT_EQ(sessions().recordCount(), 1);
    // Browse after accept means the insert was posted and not left pending.
    EXPECT_EQ(sessions().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsSessionIndicator->asString(), "S1");
    // The session's folder is made only when its answers are first opened.
    EXPECT_FALSE(QFileInfo::exists(sessionsFolder() + "/S1"));
}

TEST_F(SessionDialog, AnAcceptedSessionIsOnDiskWhenTheProgramIsKilled)
{
    // The body of this branch runs only in the child process. The parent goes on below and reads
    // what the child left on disk.
    if (vltest::inKilledChild()) {
        // The first session makes "sessions.cds", the second extends it.
        for (const QString identifier : {"S1", "S2"}) {
            boxes.answerInput(identifier);
            modalSteps.push_back([](QDialog& dialog) { completeAndAccept(dialog); });
            frame.trigger("menuitemAddSession");
        }
        // The child waits here until it is killed, so it never closes the questionnaire. Anything
        // found on disk was therefore written when each session was accepted.
        vltest::waitToBeKilled(questionnaireFile);
    }
    vltest::KilledChild child;
    // The path of the questionnaire the child used; an empty path means the child did not get that
    // far, and the test stops.
    const QString killed = child.run();
    ASSERT_FALSE(killed.isEmpty());
    currentQuestionnaire.Open(killed);
    QStringList found;
    for (sessions().first(); !sessions().eof(); sessions().next())
        found << data.cdsTableQuestionnaireSessionsSessionIndicator->asString() + "|" +
                     data.cdsTableQuestionnaireSessionsQuestionnee->asString();
    currentQuestionnaire.Close();
    // Both sessions, with the questionnee that completeAndAccept typed, in the order they were
    // added.
    EXPECT_EQ(found, (QStringList{"S1|Someone", "S2|Someone"}));
}

TEST_F(SessionDialog, ASessionTheDiskRefusesIsSaidAtItsAcceptAndKeptForTheClose)
{
    const QString file = tmp.filePath("Survey/sessions.cds");
    // A folder with the table's name makes every write of the sessions table fail.
    ASSERT_TRUE(QDir().mkdir(file)); // nothing can be written at the table's name
    boxes.answerInput(QStringLiteral("S1"));
    modalSteps.push_back([&](QDialog& dialog) {
        completeAndAccept(dialog);
        // The dialog closes even though the write failed.
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.trigger("menuitemAddSession");
    EXPECT_EQ(messageTexts(), QStringList{"The Questionnaire binary data files cannot be manipulated!"});
    // The session stays in the table in memory after the failed write.
    EXPECT_EQ(sessions().recordCount(), 1);

    // Once the folder is gone, the close can write the table.
    ASSERT_TRUE(QDir().rmdir(file));
    currentQuestionnaire.Close();
    currentQuestionnaire.Open(questionnaireFile);
    // The session survives the reopen, so the close saved the record the accept could not.
    EXPECT_EQ(sessions().recordCount(), 1);
}

TEST_F(SessionDialog, CancelAtThePromptAfterAnErrorAddsNothing)
{
    boxes.answerInput(QStringLiteral("a.b"));
    // std::nullopt answers the second prompt with Cancel.
    boxes.answerInput(std::nullopt);
    frame.trigger("menuitemAddSession");
    // The dialog is never opened; the only message is the one for "a.b".
    EXPECT_TRUE(modalNames.isEmpty());
    EXPECT_EQ(sessions().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(sessions().recordCount(), 0);
    EXPECT_EQ(messageTexts().size(), 1);
}

TEST_F(SessionDialog, NewSessionDefaultsAndTheDialogsControls)
{
    // Blanks at both ends and inside, to show the identifier is kept untrimmed.
    boxes.answerInput(QStringLiteral(" S 1 "));
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditSessionID")->text(), " S 1 ");
        // The identifier edit is disabled because the identifier names a file, as the label's
        // tooltip says.
        EXPECT_FALSE(vltest::control<QLineEdit>(f, "DBEditSessionID")->isEnabled());
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditQuestioner")->text(), "Ann Smith");
        // Status 0 is the first radio button of the status group.
        EXPECT_TRUE(vltest::control<QRadioButton>(f, "DBRadioGroupStatus0")->isChecked());
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditDateStarted")->text(), today());
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditDateStatus")->text(), today());
        // The finished date starts null, while the started and status dates are set to today.
        EXPECT_TRUE(data.cdsTableQuestionnaireSessionsDateFinished->isNull());
        EXPECT_EQ(f.focusWidget(), vltest::control<QLineEdit>(f, "DBEditQuestioner"));
        EXPECT_EQ(vltest::control<QLabel>(f, "RzLabelSessionID")->text(), "Session &ID:");
        EXPECT_EQ(vltest::control<QLabel>(f, "RzLabelSessionID")->toolTip(),
                  "You cannot change the value of the Session ID, as this field represents a file name.");
        // Expected caption, tooltip and status tip of each toolbar button. "&" marks the shortcut
        // letter and "&&" shows a literal ampersand, so "&Print Q&&A" displays "Print Q&A" with P
        // as its shortcut.
        const struct
        {
            QToolButton* button;
            const char* caption;
            const char* tip;
            const char* status;
        } buttons[] = {
            {vltest::control<QToolButton>(f, "RzToolbarButtonAccept"), "A&ccept", "Accept",
             "Accept the changes and exit the input form"},
            {vltest::control<QToolButton>(f, "RzToolbarButtonDeny"), "&Deny", "Deny",
             "Deny the changes and exit the input form"},
            {vltest::control<QToolButton>(f, "RzToolbarButtonPrintQA"), "&Print Q&&A", "Print Q&A",
             "Print one or more Questionnaire Input Forms"},
            {vltest::control<QToolButton>(f, "RzToolbarButtonPrintSession"), "Sessi&on", "Print Session",
             "Print the current Session"},
        };
        for (const auto& b : buttons) {
            EXPECT_EQ(b.button->text(), b.caption);
            EXPECT_EQ(b.button->toolTip(), b.tip);
            EXPECT_EQ(b.button->statusTip(), b.status);
        }
        EXPECT_EQ(vltest::control<QToolButton>(f, "raizeToolButtonExit")->text(), "E&xit");
        // Exit is clicked without filling the required fields, so the fields are left unchecked.
        vltest::control<QToolButton>(f, "raizeToolButtonExit")->click();
    });
    frame.trigger("menuitemAddSession");
    // Exit cancels the insert like Deny.
    EXPECT_EQ(sessions().recordCount(), 0);
    EXPECT_EQ(sessions().state(), vl::ClientDataSet::State::Browse);
}

// Accept stops at the first empty required field in a fixed order, shows its message, focuses it
// and keeps the insert open.
TEST_F(SessionDialog, AcceptChecksTheRequiredFieldsInOrderFocusingEach)
{
    boxes.answerInput(QStringLiteral("S1"));
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        // The window is activated so the focus changes below take effect and can be checked.
        dialog.activateWindow();
        vltest::control<QLineEdit>(f, "DBEditQuestioner")->selectAll();
        vltest::control<QLineEdit>(f, "DBEditQuestioner")->setFocus();
        // Select all and Delete empties the default questioner, so all four required fields start
        // empty.
        pressKey(vltest::control<QLineEdit>(f, "DBEditQuestioner"), Qt::Key_Delete);
        // The field already holds the edit's content before any accept.
        EXPECT_TRUE(data.cdsTableQuestionnaireSessionsQuestioner->asString().isEmpty());
        const std::pair<QLineEdit*, const char*> steps[] = {
            {vltest::control<QLineEdit>(f, "DBEditQuestioner"), "Questioner"},
            {vltest::control<QLineEdit>(f, "DBEditQuestionnee"), "Questionnee"},
            {vltest::control<QLineEdit>(f, "DBEditLocation"), "Location"},
            {vltest::control<QLineEdit>(f, "DBEditTarget"), "Target Audience"}};
        // Each click fails on the next empty field. The blank typed afterwards satisfies that
        // field, so the four clicks give exactly four messages.
        for (const auto& [edit, name] : steps) {
            vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
            EXPECT_EQ(messageTexts().last(),
                      QStringLiteral("Please supply a value for the \"%1\" field").arg(QLatin1String(name)));
            EXPECT_EQ(f.focusWidget(), edit);
            EXPECT_TRUE(dialog.isVisible());
            // Insert means nothing was posted by the refused accept.
            EXPECT_EQ(sessions().state(), vl::ClientDataSet::State::Insert);
            // A text of blanks passes the check.
            typeKeys(edit, " ");
        }
        // With all four fields holding a blank, the fifth click posts and closes the dialog.
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.trigger("menuitemAddSession");
    EXPECT_EQ(messageTexts().size(), 4);
    EXPECT_EQ(sessions().recordCount(), 1);
    // The blank is stored as typed, with no trimming.
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsTarget->asString(), " ");
}

TEST_F(SessionDialog, ADuplicateIdentifierIsRefusedByThePostAndDenyDiscardsIt)
{
    addSession("S1");
    boxes.answerInput(QStringLiteral("S1"));
    modalSteps.push_back([&](QDialog& dialog) {
        // The field checks pass; the duplicate identifier is refused only when the record is
        // posted.
        completeAndAccept(dialog);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(messageTexts().isEmpty());
        EXPECT_TRUE(messageTexts().last().startsWith(
            "The current Session cannot be posted due to the following error:\n\""));
        // After the refused post the record is still being inserted, so the user can fix it or
        // deny.
        EXPECT_EQ(sessions().state(), vl::ClientDataSet::State::Insert);
        vltest::control<QToolButton>(form(dialog), "RzToolbarButtonDeny")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.trigger("menuitemAddSession");
    // Deny cancels the duplicate, leaving only the first S1.
    EXPECT_EQ(sessions().recordCount(), 1);
    EXPECT_EQ(sessions().state(), vl::ClientDataSet::State::Browse);
}

TEST_F(SessionDialog, AddingWhileEditingDoesNothingAndEditOnAnEmptyTableAdds)
{
    addSession("S1");
    // The table is put in Edit state, a state in which adding must not start.
    sessions().edit();
    frame.trigger("menuitemAddSession");
    // No prompt is shown at all while a record is being edited.
    EXPECT_TRUE(boxes.shown().empty());
    sessions().cancel();
    // Cancel first leaves Edit, then the only record is deleted so the table is empty.
    sessions().deleteRecord();

    boxes.answerInput(std::nullopt);
    // Edit on an empty table falls back to adding: the identifier prompt appears with an empty
    // default, and the queued Cancel ends it.
    frame.trigger("raizeToolButtonSessionsEdit");
    EXPECT_EQ(boxes.inputDefaults, QStringList{""});
}

TEST_F(SessionDialog, EditingShowsTheIdentifierInTheCaptionAndDenyKeepsTheRecord)
{
    addSession("S1");
    modalSteps.push_back([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Session \"S1\"");
        TformMaintainSession& f = form(dialog);
        vltest::control<QLineEdit>(f, "DBEditLocation")->setFocus();
        typeKeys(vltest::control<QLineEdit>(f, "DBEditLocation"), "Paris");
        vltest::control<QToolButton>(f, "RzToolbarButtonDeny")->click();
    });
    // The menu entry and the sessions grid both open the same dialog on the current session.
    for (const char* entry : {"menuitemEditSession", "DBGridSessions"})
        ASSERT_TRUE(frame.trigger(entry));
    EXPECT_EQ(modalNames, (QStringList{"formMaintainSession", "formMaintainSession"}));
    // "x" is the location addSession stored; the "Paris" typed before Deny never reaches the
    // record.
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsLocation->asString(), "x");
}

TEST_F(SessionDialog, PrintQAOpensTheBlankInputFormsOverTheSessionDialog)
{
    addSession("S1");
    QWidget* owner = nullptr;
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        // Pushed from inside the running step, so it applies to the next modal dialog, the one the
        // Print Q&A button opens. It records that dialog's parent.
        modalSteps.push_back([&](QDialog& print) { owner = print.parentWidget(); });
        vltest::control<QToolButton>(f, "RzToolbarButtonPrintQA")->click();
        // The print form is owned by the session dialog, not by the main frame.
        EXPECT_EQ(owner, &dialog);
        vltest::control<QToolButton>(f, "RzToolbarButtonDeny")->click();
    });
    ASSERT_TRUE(frame.trigger("menuitemEditSession"));
    EXPECT_EQ(modalNames, (QStringList{"formMaintainSession", "formPrintQuestionnaire"}));
}

TEST_F(SessionDialog, SessionButtonPrintsTheValuesBeingEdited)
{
    addSession("S1");
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        vltest::control<QLineEdit>(f, "DBEditLocation")->setFocus();
        // "Paris" goes after the existing "x", so the field reads "xParis".
        typeKeys(vltest::control<QLineEdit>(f, "DBEditLocation"), "Paris");
        vltest::control<QToolButton>(f, "RzToolbarButtonPrintSession")->click();
        vltest::control<QToolButton>(f, "RzToolbarButtonDeny")->click();
    });
    ASSERT_TRUE(frame.trigger("menuitemEditSession"));
    // Exactly one preview, the one made by the Session button.
    ASSERT_EQ(previews.size(), 1u);
    // The typed location stands in the print although it was never posted.
    EXPECT_TRUE(previews[0].pages.at(0).texts().contains("xParis"));
}

TEST_F(SessionDialog, ChoosingAStatusDatesItTodayAndAnImpossibleDateIsRefusedOnAccept)
{
    // The status date starts as 01/01/2001, so its change to today is visible.
    addSessionWithStatusDated2001();
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        dialog.activateWindow();
        // Clicking a status sets the status date to today and fills the status text, "Active" for
        // status 2.
        vltest::control<QRadioButton>(f, "DBRadioGroupStatus2")->click();
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditDateStatus")->text(), today());
        EXPECT_EQ(data.cdsTableQuestionnaireSessionsStatusExplained->asString(), "Active");

        vltest::control<QLineEdit>(f, "DBEditDateFinished")->setFocus();
        vltest::control<QLineEdit>(f, "DBEditDateFinished")->setCursorPosition(0);
        // Digits only, read as day, month, year: 31 February 2010, a date that does not exist.
        typeKeys(vltest::control<QLineEdit>(f, "DBEditDateFinished"), "31022010");
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
        // The message quotes the text exactly as typed.
        EXPECT_EQ(messageTexts().last(),
                  "'31022010' is not a valid date\nPlease type the date as dd/mm/yyyy.");
        EXPECT_EQ(f.focusWidget(), vltest::control<QLineEdit>(f, "DBEditDateFinished"));
        EXPECT_TRUE(dialog.isVisible());

        // The refused date is selected: the date typed next replaces it.
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditDateFinished")->selectedText(), "31022010");
        // Typing replaces the selected refused text, giving 28 February 2010, which is accepted.
        typeKeys(vltest::control<QLineEdit>(f, "DBEditDateFinished"), "28022010");
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.trigger("raizeToolButtonSessionsEdit");
    // The new status, its date of today and the corrected finished date are all on the record.
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsStatus->asInteger(), 2);
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsDateStatus->asDate(), QDate::currentDate());
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsDateFinished->asDate(), QDate(2010, 2, 28));
}

// A session date as a person types it, with slashes, with one-digit day and month, or digits
// only: the sessions table on disk holds that date.
TEST_F(SessionDialog, ASessionDateTypedWithSlashesIsStoredAsTyped)
{
    // The same day, 5 March 1990, typed three ways, each into its own session.
    const std::pair<const char*, QString> ways[] = {
        {"05/03/1990", "S1"}, {"5/3/1990", "S2"}, {"05031990", "S3"}};
    for (const auto& [keys, session] : ways) {
        addSession(session);
        // The init-capture copies the pointer, because a structured binding cannot be captured by
        // a lambda before C++20. It points to a string literal, so it stays valid.
        modalSteps.push_back([keys = keys](QDialog& dialog) {
            TformMaintainSession& f = form(dialog);
            dialog.activateWindow();
            vltest::control<QLineEdit>(f, "DBEditDateFinished")->setFocus();
            vltest::control<QLineEdit>(f, "DBEditDateFinished")->setCursorPosition(0);
            QTest::keyClicks(vltest::control<QLineEdit>(f, "DBEditDateFinished"), QString::fromLatin1(keys));
            vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
            // Streaming keys labels a failure with the form that was refused.
            EXPECT_FALSE(dialog.isVisible()) << keys;
        });
        frame.trigger("raizeToolButtonSessionsEdit");
    }
    // None of the three forms was refused.
    EXPECT_TRUE(messageTexts().isEmpty());
    // All three forms are stored in the same day/month/year text.
    EXPECT_EQ(sessionsOnDisk({"DateFinished"}),
              (QStringList{"S1|05/03/1990", "S2|05/03/1990", "S3|05/03/1990"}));
}

// The session's dates are the same box as the answers' dates: entered by Tab, the date shown is
// selected and the date typed replaces it, with dashes or dots or the year first, kept as typed;
// a refused date is quoted as typed. The sessions table on disk holds the dates typed.
TEST_F(SessionDialog, ASessionDateTypedWithDashesOrDotsIsStoredAsTheDateTyped)
{
    addSessionWithStatusDated2001();
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        dialog.activateWindow();
        // Tab only moves focus in the active window, so the test waits until the dialog really is
        // active.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* started = vltest::control<QLineEdit>(f, "DBEditDateStarted");
        auto* status = vltest::control<QLineEdit>(f, "DBEditDateStatus");
        auto* finished = vltest::control<QLineEdit>(f, "DBEditDateFinished");
        started->setFocus();
        // Tab into the status date selects the whole date, as the selectedText check below shows.
        QTest::keyClick(started, Qt::Key_Tab);
        ASSERT_EQ(f.focusWidget(), status);
        EXPECT_EQ(status->selectedText(), "01/01/2001");
        QTest::keyClicks(status, QStringLiteral("1990-03-05"));
        // The edit keeps the year-first text as typed; 1990-03-05 is read as 5 March.
        EXPECT_EQ(status->text(), "1990-03-05");
        QTest::keyClick(status, Qt::Key_Tab);
        ASSERT_EQ(f.focusWidget(), finished);
        // A two-digit year, which the accept refuses.
        QTest::keyClicks(finished, QStringLiteral("5.3.19"));
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messageTexts(),
                  QStringList{"'5.3.19' is not a valid date\nPlease type the date as dd/mm/yyyy."});
        // The refused text is selected again, so the next typing replaces it.
        EXPECT_EQ(finished->selectedText(), "5.3.19");
        QTest::keyClicks(finished, QStringLiteral("6.3.1990"));
        EXPECT_EQ(finished->text(), "6.3.1990");
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.trigger("raizeToolButtonSessionsEdit");
    // Both dates are stored in day/month/year form: 5 March and 6 March 1990.
    EXPECT_EQ(sessionsOnDisk({"DateStatus", "DateFinished"}), QStringList{"S1|05/03/1990|06/03/1990"});
}

// A day picked from the date box's calendar reaches the session as a typed one does.
TEST_F(SessionDialog, ASessionDatePickedFromTheCalendarIsStored)
{
    addSessionWithStatusDated2001();
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        auto* status = vltest::control<TDateEdit>(f, "DBEditDateStatus");
        // Alt+Down opens the date box's calendar.
        QTest::keyClick(status, Qt::Key_Down, Qt::AltModifier);
        ASSERT_NE(status->calendar(), nullptr);
        // The calendar's day grid, which takes the arrow keys and Return.
        auto* days = status->calendar()->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        // Right moves one day on from 1 January 2001, the current status date; Return picks 2
        // January.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        EXPECT_EQ(status->text(), "02/01/2001");
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.trigger("raizeToolButtonSessionsEdit");
    EXPECT_EQ(sessionsOnDisk({"DateStatus"}), QStringList{"S1|02/01/2001"});
}

TEST_F(SessionDialog, EnterMovesOnAndLeavesNoLineBreakInTheMemos)
{
    addSession("S1");
    modalSteps.push_back([&](QDialog& dialog) {
        TformMaintainSession& f = form(dialog);
        dialog.activateWindow();
        vltest::control<QLineEdit>(f, "DBEditQuestioner")->setFocus();
        // Return in a line edit moves focus to the next field.
        pressKey(vltest::control<QLineEdit>(f, "DBEditQuestioner"), Qt::Key_Return, "\r");
        EXPECT_EQ(f.focusWidget(), vltest::control<QLineEdit>(f, "DBEditQuestionnee"));

        vltest::control<QPlainTextEdit>(f, "DBMemoMotivation")->setFocus();
        typeKeys(vltest::control<QPlainTextEdit>(f, "DBMemoMotivation"), "Why");
        // Return in the motivation memo adds no line break and moves focus on to the status group.
        pressKey(vltest::control<QPlainTextEdit>(f, "DBMemoMotivation"), Qt::Key_Return, "\r");
        EXPECT_EQ(vltest::control<QPlainTextEdit>(f, "DBMemoMotivation")->toPlainText(), "Why");
        EXPECT_TRUE(vltest::control<QGroupBox>(f, "DBRadioGroupStatus")
                        ->findChildren<QRadioButton*>()
                        .contains(f.focusWidget()));

        vltest::control<QPlainTextEdit>(f, "DBMemoDescription")->setFocus();
        // The keypad Enter key behaves like Return in the description memo.
        pressKey(vltest::control<QPlainTextEdit>(f, "DBMemoDescription"), Qt::Key_Enter, "\r");
        EXPECT_EQ(f.focusWidget(), vltest::control<QPlainTextEdit>(f, "DBMemoAdditionalRemarks"));
        // The remarks take Enter as a line break of their own.
        typeKeys(vltest::control<QPlainTextEdit>(f, "DBMemoAdditionalRemarks"), "a");
        // The remarks memo keeps Return as a line break instead of moving on.
        pressKey(vltest::control<QPlainTextEdit>(f, "DBMemoAdditionalRemarks"), Qt::Key_Return, "\r");
        typeKeys(vltest::control<QPlainTextEdit>(f, "DBMemoAdditionalRemarks"), "b");
        EXPECT_EQ(vltest::control<QPlainTextEdit>(f, "DBMemoAdditionalRemarks")->toPlainText(), "a\nb");
        vltest::control<QToolButton>(f, "RzToolbarButtonAccept")->click();
    });
    frame.trigger("raizeToolButtonSessionsEdit");
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsMotivation->asString(), "Why");
    // The widget shows "\n", but the stored remarks hold "\r\n".
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsAdditionalRemarks->asString(), "a\r\nb");
}

TEST_F(SessionDialog, DeleteAsksAboutTheDataAndRemovesItOnlyOnYes)
{
    addSession("S1");
    addSession("S2");
    // Both sessions get answers, so each has a session table on disk that deletion could remove.
    writeAnswers("S1", {{0, "Q1", "12"}});
    writeAnswers("S2", {{0, "Q1", "12"}});

    // The framework's own confirmation first; Cancel keeps everything.
    boxes.answerMessage(vl::Cancel);
    frame.trigger("menuitemDeleteSession");
    EXPECT_EQ(sessions().recordCount(), 2);

    // S1 becomes the current record, the one the next delete removes.
    sessions().first();
    // Ok confirms deleting the record; Yes then answers the question about the session's data.
    boxes.answerMessage(vl::Ok);
    boxes.answerMessage(vl::Yes);
    frame.trigger("menuitemDeleteSession");
    // Three boxes in all: the cancelled confirmation, the confirmation answered Ok, and the data
    // question.
    ASSERT_EQ(boxes.messages().size(), 3u);
    EXPECT_EQ(boxes.messages()[1].text, "Delete record?");
    EXPECT_EQ(boxes.messages()[2].caption, "Deleting Session");
    EXPECT_EQ(boxes.messages()[2].text, "Would you also like to delete any related Session Data?");
    EXPECT_EQ(boxes.messages()[2].defaultButton, vl::Yes);
    // Yes removed S1's folder together with its answers.
    EXPECT_FALSE(QFileInfo::exists(sessionsFolder() + "/S1"));

    boxes.answerMessage(vl::Ok);
    // S2 is now the only record; No deletes the record but keeps its data.
    boxes.answerMessage(vl::No);
    frame.trigger("menuitemDeleteSession");
    EXPECT_EQ(sessions().recordCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(sessionTable("S2")));
}

TEST_F(SessionDialog, DeletingARecordWithAnUnsafeIdentifierRemovesNoFileOutsideIt)
{
    // Such records come from an import or a hand-edited table, never from the prompt.
    writeAnswers("S1", {{0, "Q1", "12"}});
    // A file in the questionnaire's folder that no session delete may remove.
    const QString coreTable = tmp.filePath("Survey/session.cds");
    ASSERT_TRUE(vltest::writeFile(coreTable, "keep"));
    // Identifiers that point to the parent folder, back out of S1, or, when empty, to the sessions
    // folder itself.
    for (const char* unsafe : {"..", "S1/..", ""}) {
        addSession(QString::fromLatin1(unsafe));
        boxes.answerMessage(vl::Ok);
        // Each record is deleted with Yes to the data question, the answer under which files are
        // removed.
        boxes.answerMessage(vl::Yes);
        frame.trigger("menuitemDeleteSession");
    }
    EXPECT_EQ(sessions().recordCount(), 0);
    // The questionnaire's file, S1's answers and the sessions folder all remain after the three
    // deletes.
    EXPECT_TRUE(QFileInfo::exists(coreTable));
    EXPECT_TRUE(QFileInfo::exists(sessionTable("S1")));
    EXPECT_TRUE(QFileInfo::exists(sessionsFolder()));
}

} // namespace
