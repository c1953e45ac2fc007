/*
 * Tests TMainActions by calling each main-window action directly against a QuestionnaireFixture.
 * The fixture provides a scripted dialog recorder (boxes), a recorded window, the shared current
 * questionnaire, the global settings and the data module. Each test checks what the action leaves
 * behind: which questionnaire is open, the recent-files list, the window's busy and active flags,
 * files on disk, the messages shown in order, and whether the settings file was written. Several
 * tests block a write by putting a folder where a file belongs, then remove the folder to show
 * that the same action then succeeds.
 */
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "frame/base/VL_mainactions.h"
#include "platform/ini/inifile.h"
#include "tests/frame/model/test_vl_class_fixture.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

class MainActions : public QuestionnaireFixture
{
protected:
    // The actions object works on the fixture's own questionnaire, settings and data, and records
    // into the window through its address, so the test can inspect every effect.
    TMainActions actions{currentQuestionnaire, globalSettings, data, &window};

    void SetUp() override
    {
        QuestionnaireFixture::SetUp();
        // The settings file is deleted before each test, so an exit test can tell whether the file
        // was written by looking for it.
        QFile::remove(GlobalSettingsFilePath());
    }

    // Adds one row "S1" to the questionnaire's sessions table inside a QuietNewRecords scope. With
    // a session present, closing writes core/sessions.cds, which the blocked-table tests then
    // obstruct with a folder.
    static void addSessionForExit()
    {
        vl::ClientDataSet* s = dataMain->cdsTableQuestionnaireSessions;
        const TdataMain::QuietNewRecords quiet(*dataMain);
        s->append();
        s->fieldByName(QStringLiteral("SessionIndicator"))->setAsString(QStringLiteral("S1"));
        s->post();
    }

    // Returns the texts of every message shown so far, oldest first, so a test can compare whole
    // sequences.
    std::vector<QString> texts() const
    {
        std::vector<QString> list;
        for (const auto& shown : boxes.messages())
            list.push_back(shown.text);
        return list;
    }
};

// Asked first at exit, only when confirmOnExit is set.
const QString kExitQuestion = "Do you really want to exit Velora?";
// Asked at exit while a questionnaire is open; Yes saves it, No discards it and Cancel stops the
// exit.
const QString kSaveQuestion = "Do you want to save the currently active Questionnaire?";

} // namespace

// The open dialog starts in the questionnaires folder. A successful open puts the path into both
// the MRU model and the rendered menu, and the busy flag is set and then cleared around the work.
TEST_F(MainActions, OpenActionOpensTheChosenFileAndListsIt)
{
    const QString path = create();
    boxes.answerFiles(QStringList{path});
    actions.actionAppOpenQuestionnaireExecute();
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(actions.mru().entries(), QStringList{path});
    EXPECT_EQ(window.renderedMru, QStringList{path});
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
    const auto& dialog = boxes.shown().front();
    EXPECT_EQ(dialog.caption, "Open an existing Questionnaire");
    EXPECT_EQ(dialog.text, globalSettings.folderQuestionnaires);

    // Opening it again closes and reopens it; the list stays as it is.
    window.goal = "Stored on reopening";
    // Opening the same path again must not duplicate the MRU entry, and the goal typed before
    // reopening is still there afterward.
    boxes.answerFiles(QStringList{path});
    actions.actionAppOpenQuestionnaireExecute();
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(window.goal, "Stored on reopening");
    EXPECT_EQ(actions.mru().entries(), QStringList{path});
}

TEST_F(MainActions, OpenActionCancelledOrFailedLeavesTheListAlone)
{
    // A cancelled dialog is silent.
    boxes.answerFiles(std::nullopt);
    actions.actionAppOpenQuestionnaireExecute();
    EXPECT_TRUE(boxes.messages().empty());

    // A missing file gives exactly one error and leaves nothing open and the list empty, but busy
    // is still reset to false.
    boxes.answerFiles(QStringList{tmp.filePath("missing.VL")});
    actions.actionAppOpenQuestionnaireExecute();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(actions.mru().isEmpty());
    EXPECT_EQ(texts(), std::vector<QString>{"The Questionnaire file cannot be opened!"});
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
}

TEST_F(MainActions, MruClickOpensTheEntryWithoutMovingIt)
{
    const QString a = create("Alpha");
    const QString b = create("Beta");
    actions.AddToMRU(a);
    actions.AddToMRU(b);
    // The list is newest first, so after adding a and then b it reads [b, a]; index 1 is a.
    // Opening a from the list must not move it to the front.
    actions.MRUclick(1);
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireFilePath, a);
    EXPECT_EQ(actions.mru().entries(), (QStringList{b, a}));
}

TEST_F(MainActions, FormShowRebuildsTheListPlacesTheWindowAndReopensTheLastQuestionnaire)
{
    const QString path = create();
    // The empty slots in the stored MRU are dropped when the list is rebuilt. The reopened last
    // questionnaire is put in front, which gives path, one, two.
    globalSettings.MRU = {"/q/one.VL", "", "/q/two.VL", "", ""};
    globalSettings.rememberLastWindow = true;
    // A top of -5000 is off screen, yet it is applied unchanged.
    globalSettings.TOP = -5000;
    globalSettings.LEFT = 12;
    globalSettings.WIDTH = 640;
    globalSettings.HEIGHT = 400;
    globalSettings.rememberLastVL = true;
    globalSettings.LAST_VL_OPENED = path;
    actions.FormShow();
    EXPECT_EQ(window.geometry, QRect(12, -5000, 640, 400)); // placed as stored
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(actions.mru().entries(), (QStringList{path, "/q/one.VL", "/q/two.VL"}));
}

TEST_F(MainActions, FormShowWithADeletedLastQuestionnaireShowsTheErrorAndStartsEmpty)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    currentQuestionnaire.Close();
    // Deleting the file leaves LAST_VL_OPENED pointing at a missing file, so the start-up reopen
    // has to fail.
    ASSERT_TRUE(QFile::remove(path)); // removed behind the program's back
    boxes.clearRecord();
    globalSettings.rememberLastVL = true;
    // With useMRU off, the stored entries are not loaded, so the list stays empty even though a
    // reopen was attempted.
    globalSettings.useMRU = false;
    globalSettings.MRU = {"/q/one.VL", "", "", "", ""};
    actions.FormShow();
    EXPECT_EQ(texts(), std::vector<QString>{"The Questionnaire file cannot be opened!"});
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(actions.mru().isEmpty());
}

TEST_F(MainActions, EveryOpeningOfAQuestionnaireHeldElsewhereIsRefusedWithItsHolder)
{
    const QString path = create();
    const QString other = create("Other");
    // Another lock of the same file is refused within one process as it is in another Velora.
    TQuestionnaireLock elsewhere;
    ASSERT_EQ(elsewhere.Take(core()), TQuestionnaireLock::Outcome::Taken);
    const QString holder =
        TQuestionnaireLockHolder::fromBytes(readFile(TQuestionnaireLock::PathIn(core()))).describe();
    ASSERT_TRUE(holder.contains("Process: " + QString::number(QCoreApplication::applicationPid())));

    // Three ways of opening, each expected to refuse the locked questionnaire. MRUclick(1) picks
    // path because the list is set to [other, path].
    const std::vector<std::pair<const char*, std::function<void()>>> openings = {
        {"File > Open",
         [&] {
             boxes.answerFiles(QStringList{path});
             actions.actionAppOpenQuestionnaireExecute();
         }},
        {"recent files", [&] { actions.MRUclick(1); }},
        {"start-up reopening",
         [&] {
             globalSettings.rememberLastVL = true;
             globalSettings.LAST_VL_OPENED = path;
             actions.FormShow();
         }},
    };
    for (const auto& [name, opening] : openings) {
        SCOPED_TRACE(name);
        // Each round starts from the same state: Other is open and the MRU is reset. Other is
        // closed at the end of the round so the next round can open it again.
        currentQuestionnaire.Open(other);
        actions.ClearMRU();
        actions.AddToMRU(path);
        actions.AddToMRU(other);
        globalSettings.MRU = {other, path, "", "", ""};
        boxes.clearRecord();

        opening();
        // After a refusal, the questionnaire open before stays open and the window is active
        // again. Nothing is written into the locked core, and the MRU order is unchanged.
        EXPECT_EQ(texts(), std::vector<QString>{"The Questionnaire is open in another Velora!\n" + holder});
        EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "Other");
        EXPECT_TRUE(window.active);
        EXPECT_FALSE(QFileInfo::exists(core() + "/sessions.cds"));
        EXPECT_EQ(actions.mru().entries(), (QStringList{other, path}));
        currentQuestionnaire.Close();
    }
}

TEST_F(MainActions, ExitAnsweredNoOrCancelKeepsEverythingAsItIs)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    // The first question defaults to No, and a No keeps the window.
    globalSettings.confirmOnExit = true;
    boxes.answerMessage(vl::No);
    EXPECT_FALSE(actions.FormCloseQuery());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Quit Velora");
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::No);

    // Yes to quitting followed by Cancel to saving also stops the exit. The questionnaire stays
    // open and no settings file appears.
    boxes.answerMessage(vl::Yes);
    boxes.answerMessage(vl::Cancel);
    EXPECT_FALSE(actions.FormCloseQuery());
    EXPECT_EQ(texts().back(), kSaveQuestion);
    EXPECT_EQ(boxes.messages().back().caption, "Save Questionnaire");
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(GlobalSettingsFilePath()));
}

TEST_F(MainActions, ExitWithYesClosesStoresPositionAndListAndWritesTheSettings)
{
    const QString path = create();
    boxes.answerFiles(QStringList{path});
    // Opening through the action, rather than Open(), puts the path into the MRU so that exit has
    // a list to store.
    actions.actionAppOpenQuestionnaireExecute();
    window.context = "Saved at exit";
    window.geometry = QRect(30, 40, 900, 700);
    globalSettings.saveOnExit = true;
    boxes.answerMessage(vl::Yes);
    EXPECT_TRUE(actions.FormCloseQuery());

    // confirmOnExit is off here, so the save question is the only one asked.
    EXPECT_EQ(texts(), std::vector<QString>{kSaveQuestion}); // confirmOnExit off: no first question
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(readFile(system() + "/context.vls"), QByteArray("Saved at exit"));
    // At exit the action list is moved into globalSettings.MRU and the model is cleared. The
    // window geometry (left 30, top 40, 900 by 700) goes into the ini together with MRU0 and the
    // last questionnaire opened.
    EXPECT_EQ(globalSettings.MRU[0], path);
    EXPECT_TRUE(actions.mru().isEmpty());
    const vl::IniFile ini(GlobalSettingsFilePath());
    EXPECT_EQ(ini.readInteger("LAST_WINDOW", "TOP", 0), 40);
    EXPECT_EQ(ini.readInteger("LAST_WINDOW", "LEFT", 0), 30);
    EXPECT_EQ(ini.readInteger("LAST_WINDOW", "WIDTH", 0), 900);
    EXPECT_EQ(ini.readInteger("LAST_WINDOW", "HEIGHT", 0), 700);
    EXPECT_EQ(ini.readString("MRU", "MRU0", ""), path);
    EXPECT_EQ(ini.readString("LAST_VL", "LAST_VL_OPENED", ""), path);
}

TEST_F(MainActions, ExitWithNoDiscardsAndWithSaveOnExitOffWritesNothing)
{
    const QString path = create();
    const QByteArray file = readFile(path);
    currentQuestionnaire.Open(path);
    window.contacts[0] = "Not stored";
    window.geometry = QRect(1, 2, 300, 200);
    globalSettings.saveOnExit = false;
    // With useMRU off, entries added while running must not replace the stored list. With
    // saveOnExit off, no settings file is written.
    globalSettings.useMRU = false;
    globalSettings.MRU = {"/kept.VL", "", "", "", ""};
    actions.AddToMRU("/during-run.VL");
    boxes.answerMessage(vl::No);
    EXPECT_TRUE(actions.FormCloseQuery());
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    // Answering No discards the edited contact: the questionnaire file is byte-for-byte the one
    // read before.
    EXPECT_EQ(readFile(path), file);
    EXPECT_EQ(globalSettings.WIDTH, 300); // copied whatever rememberLastWindow says
    EXPECT_EQ(globalSettings.MRU[0], "/kept.VL");
    EXPECT_FALSE(QFileInfo::exists(GlobalSettingsFilePath()));
    EXPECT_EQ(texts(), std::vector<QString>{kSaveQuestion});
}

TEST_F(MainActions, ExitWhoseSaveFailsKeepsTheWindowOpen)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    // Replacing goal.vls with a folder makes saving the system files fail. The exit is then
    // refused, the questionnaire stays open, the window is active and no settings are written.
    ASSERT_TRUE(QFile::remove(system() + "/goal.vls"));
    ASSERT_TRUE(QDir().mkdir(system() + "/goal.vls"));
    globalSettings.saveOnExit = true;
    boxes.answerMessage(vl::Yes);
    EXPECT_FALSE(actions.FormCloseQuery());
    EXPECT_EQ(texts(), (std::vector<QString>{kSaveQuestion, "The System files cannot be saved!"}));
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);
    EXPECT_FALSE(QFileInfo::exists(GlobalSettingsFilePath()));

    // The user removes the cause and exits again.
    ASSERT_TRUE(QDir().rmdir(system() + "/goal.vls"));
    boxes.answerMessage(vl::Yes);
    EXPECT_TRUE(actions.FormCloseQuery());
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
}

TEST_F(MainActions, ExitWhoseSettingsCannotBeSavedStillCloses)
{
    globalSettings.saveOnExit = true;
    // With no questionnaire open there is no save question, and a failed settings write only shows
    // a message; exit still returns true. The folder is removed afterward so later tests can write
    // the file.
    ASSERT_TRUE(QDir().mkpath(GlobalSettingsFilePath())); // a folder where the file belongs
    EXPECT_TRUE(actions.FormCloseQuery());
    EXPECT_EQ(texts(), std::vector<QString>{"The global settings cannot be saved!"});
    QDir(GlobalSettingsFilePath()).removeRecursively();
}

TEST_F(MainActions, CloseSaveIgnoreShowTheirErrorCodes)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    ASSERT_TRUE(QFile::remove(path));
    // With a folder at the questionnaire path, Save fails. Close then tries the same save, fails
    // again and keeps the questionnaire open. Two messages in total show that each action reported
    // its own failure. Four busy entries are one set-and-clear pair per action.
    ASSERT_TRUE(QDir().mkdir(path));
    actions.actionVLsaveExecute();
    EXPECT_EQ(texts(), std::vector<QString>{"The Questionnaire file could not be saved!"});
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    actions.actionVLcloseExecute();
    EXPECT_TRUE(currentQuestionnaire.IsOpen()); // kept for a retry
    EXPECT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(window.busy.size(), 4u);

    ASSERT_TRUE(QDir().rmdir(path));
    // Ignore closes without saving and without a further message.
    actions.actionVLignoreExecute();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(boxes.messages().size(), 2u);
}

TEST_F(MainActions, DeleteAsksTwiceBeforeRemovingAnything)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    // Two rounds: No at the first question, then Yes and No. Either way nothing is removed, which
    // shows both questions must be answered Yes.
    for (const auto& answers : {std::vector<vl::MessageButton>{vl::No}, {vl::Yes, vl::No}}) {
        boxes.clearRecord();
        for (vl::MessageButton b : answers)
            boxes.answerMessage(b);
        actions.actionVLdeleteExecute();
        EXPECT_TRUE(currentQuestionnaire.IsOpen());
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_EQ(boxes.messages()[0].text,
              "This action will remove the current Questionnaire permanently.\nAre you sure about this?");
    // The second question defaults to No.
    EXPECT_EQ(boxes.messages()[1].text, "Are you absolutely sure?");
    EXPECT_EQ(boxes.messages()[1].caption, "Delete Questionnaire");
    EXPECT_EQ(boxes.messages()[1].defaultButton, vl::No);

    boxes.clearRecord();
    boxes.answerMessage(vl::Yes);
    boxes.answerMessage(vl::Yes);
    actions.actionVLdeleteExecute();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(texts().back(), "The Questionnaire was succesfully removed");
}

TEST_F(MainActions, DeleteQuestionKeepsTheLastOne)
{
    currentQuestionnaire.Open(create());
    // The fixture questionnaire holds two questions, and the cursor starts on the first one.
    vl::ClientDataSet* q = dataMain->cdsTableQuestionnaire;
    q->first();
    boxes.answerMessage(vl::No);
    actions.raizeToolButtonQuestionsDeleteClick();
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(boxes.messages()[0].caption, "Delete current Question");
    // This confirmation defaults to Yes, unlike the exit and delete questions.
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::Yes);

    boxes.answerMessage(vl::Yes);
    actions.raizeToolButtonQuestionsDeleteClick();
    // Deleting the first row leaves Q2 as the current and only row.
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->fieldByName("QuestionIndicator")->asString(), "Q2");

    boxes.answerMessage(vl::Yes);
    // The last remaining question is never deleted; an explanatory message is shown instead.
    actions.raizeToolButtonQuestionsDeleteClick();
    EXPECT_EQ(q->recordCount(), 1);
    EXPECT_EQ(texts().back(), "You will need at least one Question!");
}

TEST_F(MainActions, DeleteQuestionWorksOnTheBottomRowAfterLastOrAnEarlierDelete)
{
    currentQuestionnaire.Open(create());
    vl::ClientDataSet* q = dataMain->cdsTableQuestionnaire;
    {
        const TdataMain::QuietNewRecords quiet(*dataMain);
        // Q3 and Q4 bring the table to four rows, so the bottom row can be deleted twice in a row.
        q->appendRecord({"Q3", "Third?", "", "C", ""});
        q->appendRecord({"Q4", "Fourth?", "", "C", ""});
    }
    // The navigator's Last button, then Delete on the bottom row.
    q->last();
    boxes.answerMessage(vl::Yes);
    actions.raizeToolButtonQuestionsDeleteClick();
    ASSERT_EQ(q->recordCount(), 3);
    // The cursor now stands on the new bottom row, which Delete removes in turn.
    EXPECT_EQ(q->fieldByName("QuestionIndicator")->asString(), "Q3");
    boxes.answerMessage(vl::Yes);
    actions.raizeToolButtonQuestionsDeleteClick();
    EXPECT_EQ(q->recordCount(), 2);
    // Two messages means one confirmation per delete and no error on the bottom row.
    EXPECT_EQ(boxes.messages().size(), 2u);
}

TEST_F(MainActions, CopyButtonsCopySevenContactFieldsBetweenOwnerAndHost)
{
    currentQuestionnaire.Open(create());
    boxes.answerMessage(vl::Yes);
    // Copying from the host moves the focus to owner panel 1. The town takes the host's settled-in
    // value while the owner's country is kept; phone, web, sex and company are also copied.
    actions.raizeToolButtonOwnerCopyClick();
    EXPECT_EQ(boxes.messages()[0].text, "Are you sure you want to copy data from the HOST?");
    EXPECT_EQ(boxes.messages()[0].caption, "Copy data");
    EXPECT_EQ(window.focusedOwnerPanel, 1);
    const QStringList after = window.contactTexts();
    EXPECT_EQ(after[6], "Shelbyville"); // town takes the host's settled-in
    EXPECT_EQ(after[7], "Utopia");      // the country stays
    EXPECT_EQ(after[8], "777-1");
    EXPECT_EQ(after[13], "acme.example");
    EXPECT_EQ(after[3], "Female");
    EXPECT_EQ(after[14], "Acme");

    window.contacts[15] = "Other";
    window.contacts[6] = "Ownertown";
    // A No leaves the host fields as they were. A Yes then copies the owner's town into host field
    // 15, and field 14 keeps "Acme".
    boxes.answerMessage(vl::No);
    actions.raizeToolButtonHostCopyClick();
    EXPECT_EQ(window.contacts[15], "Other");
    boxes.answerMessage(vl::Yes);
    actions.raizeToolButtonHostCopyClick();
    EXPECT_EQ(boxes.messages().back().text, "Are you sure you want to copy data from the OWNER?");
    EXPECT_EQ(window.contacts[15], "Ownertown");
    EXPECT_EQ(window.contacts[14], "Acme");
}

TEST_F(MainActions, ShowFolderOpensOnlyAnExistingFolder)
{
    // A missing folder gives one message naming it and opens nothing.
    globalSettings.folderOutputFiles = tmp.filePath("output");
    actions.actionAppShowOutputFolderExecute();
    EXPECT_EQ(texts(), std::vector<QString>{"Cannot find folder " + tmp.filePath("output") + "!"});
    EXPECT_TRUE(boxes.openedUrls().isEmpty());

    // A plain file at the graphics path is not opened as a folder.
    ASSERT_TRUE(writeFile(tmp.filePath("graphics"), "a file, not a folder"));
    globalSettings.folderGraphicFiles = tmp.filePath("graphics");
    actions.actionAppShowGraphicsFolderExecute();
    EXPECT_TRUE(boxes.openedUrls().isEmpty());

    actions.actionAppShowQuestionnairesFolderExecute();
    EXPECT_EQ(boxes.openedUrls().size(), 1);

    currentQuestionnaire.Open(create());
    // The questionnaire folder action opens a URL that contains the core path.
    actions.actionVLshowQuestionnaireFolderExecute();
    ASSERT_EQ(boxes.openedUrls().size(), 2);
    EXPECT_TRUE(boxes.openedUrls()[1].contains(core()));
}

// A folder the desktop would not open used to vanish without a word.
TEST_F(MainActions, AFolderTheDesktopCannotOpenIsSaidAndNamed)
{
    const QString folder = tmp.filePath("output");
    ASSERT_TRUE(QDir().mkpath(folder));
    globalSettings.folderOutputFiles = folder;
    // The desktop's opener can also say so after the action has returned.
    for (const auto outcome :
         {vl::ScriptedDialogs::OpenOutcome::Refused, vl::ScriptedDialogs::OpenOutcome::RefusedLater}) {
        // A refusal at once is reported immediately. A later refusal shows nothing until the held
        // open is refused, which happens exactly once, and then shows the same message.
        const bool late = outcome == vl::ScriptedDialogs::OpenOutcome::RefusedLater;
        SCOPED_TRACE(late ? "refused late" : "refused at once");
        boxes.clearRecord();
        boxes.setOpenUrlOutcome(outcome);
        actions.actionAppShowOutputFolderExecute();
        EXPECT_EQ(boxes.openedUrls(), QStringList{folder});
        if (late) {
            EXPECT_TRUE(texts().empty());
            EXPECT_EQ(boxes.refuseHeldOpens(), 1);
        }
        EXPECT_EQ(texts(), std::vector<QString>{"The desktop could not open the folder \"" + folder + "\"."});
        // Exactly one dialog, an error box, shows that no save is offered for a folder.
        ASSERT_EQ(boxes.shown().size(), 1u) << "no save offer for a folder";
        EXPECT_EQ(boxes.shown()[0].caption, "Velora Error");
    }
}

TEST_F(MainActions, VelrespStartsOnlyAsAnExecutableFileAndEnablesTheServerActions)
{
    const QString folder = tmp.filePath("server");
    globalSettings.folderVelresp = folder;
    // A folder named velresp disables the server actions (serverEnabled 0), and starting gives the
    // cannot-be-found error.
    ASSERT_TRUE(QDir().mkpath(folder + "/velresp")); // a folder of that name never passes
    actions.menuitemOptionsClick();
    EXPECT_EQ(window.serverEnabled, 0);
    actions.actionAppStartVelrespExecute();
    EXPECT_EQ(texts(), std::vector<QString>{"The Velora Response Server cannot be found!"});
    EXPECT_TRUE(boxes.startedPrograms().empty());

    ASSERT_TRUE(QDir().rmdir(folder + "/velresp"));
    ASSERT_TRUE(writeFile(folder + "/velresp", "#!/bin/sh\n"));
    // An owner-executable file named velresp passes. It is started with no arguments and with the
    // server folder as its working folder.
    QFile(folder + "/velresp").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    actions.menuitemOptionsClick();
    EXPECT_EQ(window.serverEnabled, 1);
    actions.actionAppStartVelrespExecute();
    ASSERT_EQ(boxes.startedPrograms().size(), 1u);
    EXPECT_TRUE(boxes.startedPrograms()[0].program.endsWith("/server/velresp"));
    EXPECT_TRUE(boxes.startedPrograms()[0].arguments.isEmpty());
    EXPECT_EQ(boxes.startedPrograms()[0].workingFolder, folder);
}

TEST_F(MainActions, ExitWithNoWhoseTablesCannotBeWrittenKeepsTheWindowOpen)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSessionForExit();
    // A folder in place of sessions.cds blocks the table write. Even an exit with No must write
    // the tables, so it fails, and the window stays open and active.
    ASSERT_TRUE(QDir().mkdir(core() + "/sessions.cds"));
    boxes.answerMessage(vl::No);
    EXPECT_FALSE(actions.FormCloseQuery());
    EXPECT_EQ(texts().back(), "The Questionnaire binary data files cannot be manipulated!");
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);

    ASSERT_TRUE(QDir().rmdir(core() + "/sessions.cds"));
    boxes.answerMessage(vl::No);
    EXPECT_TRUE(actions.FormCloseQuery());
    // After the folder is removed, the same exit succeeds and sessions.cds is written as a file.
    EXPECT_TRUE(QFileInfo(core() + "/sessions.cds").isFile());
}

TEST_F(MainActions, DeleteWhoseTablesCannotBeClosedRemovesNothing)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSessionForExit();
    // Both confirmations are answered Yes, but the blocked table write stops the delete before any
    // file is removed. Core, system and questionnaire files all remain, and the folder is removed
    // at the end for later tests.
    ASSERT_TRUE(QDir().mkdir(core() + "/sessions.cds"));
    boxes.answerMessage(vl::Yes);
    boxes.answerMessage(vl::Yes);
    actions.actionVLdeleteExecute();
    EXPECT_EQ(texts().back(), "The Questionnaire binary data files cannot be manipulated!");
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active); // active again, for a retry
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(core() + "/questionnaire.cds"));
    EXPECT_TRUE(QFileInfo::exists(system() + "/context.vls"));
    ASSERT_TRUE(QDir().rmdir(core() + "/sessions.cds"));
}
