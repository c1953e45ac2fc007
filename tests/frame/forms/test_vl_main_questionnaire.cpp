// The main window with a real questionnaire on disk: opening it through the window's actions,
// the tabs and grids it fills, the File menu's most-recently-used list, the questionnaire
// actions, the first showing and the exit flow.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/forms/VL_main.h"
#include "frame/model/VL_mru.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/datasetmodel.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/support/testsupport.h"
#include "tests/support/findchild.h"

namespace {

using Kind = vl::ScriptedDialogs::Shown::Kind;

// Each test gets a fresh data module and main window, plus a temporary folder for questionnaires.
// It also gets a scripted dialog seam that answers file and message dialogs in the order they were
// scripted, and records every dialog, opened folder and started program. currentQuestionnaire and
// globalSettings are not members of the fixture, so SetUp and TearDown must put them back to a
// clean state around each test.
class MainWindowQuestionnaire : public ::testing::Test
{
protected:
    // The settings file is removed before the window is made, so no list, window place or last
    // questionnaire left by an earlier test reaches this one. The data module is made first
    // because the window is built over *data.
    void SetUp() override
    {
        QFile::remove(GlobalSettingsFilePath());
        data = std::make_unique<TdataMain>();
        makeForm();
    }

    // Any questionnaire still open is discarded, and a QuestionnaireError from that is swallowed,
    // so a failing test cannot leave the next one with an open model. The window goes before the
    // data module it was built over. Then the settings file and the settings are both reset.
    void TearDown() override
    {
        if (currentQuestionnaire.IsOpen()) {
            try {
                currentQuestionnaire.Discard();
            } catch (const QuestionnaireError&) {
            }
        }
        form.reset();
        data.reset();
        QFile::remove(GlobalSettingsFilePath());
        globalSettings = TGlobalSettings();
    }

    // The window reads "velora.ini" when it is created; the questionnaires live in the test's
    // own folder.
    void makeForm()
    {
        // The questionnaires folder is set only once the window exists. mkpath makes the folder
        // and any missing parents, and does nothing if it is already there.
        form = std::make_unique<TformMain>(*data, globalSettings, currentQuestionnaire, versionSettings);
        globalSettings.folderQuestionnaires = dir.filePath("questionnaires");
        QDir().mkpath(globalSettings.folderQuestionnaires);
    }

    // This is the questionnaire's own folder beside its file. The tests read its System files
    // here, and after a delete they check that the folder is gone.
    QString core(const QString& name) const { return dir.filePath(name); }

    // A questionnaire of two questions made as the wizard makes it, not opened.
    QString create(const QString& name = QStringLiteral("Survey"))
    {
        // Returns the path of the questionnaire file, for example ending in "Survey.VL" as the
        // status tip test shows. The sample data supplies the texts the tests compare: Ann, Smith,
        // Acme and the rest.
        return currentQuestionnaire.CreateFromWizard(vltest::sampleWizardData(name, core(name)));
    }

    // Gives the questionnaire sessions through the model, as the sessions dialog would.
    void addSessions(const QString& path, const QStringList& ids)
    {
        // Sessions can only be added while the questionnaire is open, so it is opened here and
        // closed again at the end. Callers still get a questionnaire that is not open.
        currentQuestionnaire.Open(path);
        vl::ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
        // The guard lives across the whole loop and ends before Close runs.
        const TdataMain::QuietNewRecords quiet(*data);
        // Each id becomes its own posted record, in the order given. With {"S2", "S1"}, S2 is
        // stored first, which lets the open test show that the grid sorts them.
        for (const QString& id : ids) {
            sessions->append();
            data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(id);
            sessions->post();
        }
        // The caller's assert that the model is closed, and the window's "Velora" caption, both
        // rely on this Close.
        currentQuestionnaire.Close();
    }

    void openThroughAction(const QString& path)
    {
        // The file dialog that the action opens takes this scripted answer instead of waiting for
        // a user. The answer has to be queued before the trigger.
        seam.answerFiles(QStringList{path});
        form->action("actionAppOpenQuestionnaire")->trigger();
    }

    // The File menu after its Exit item: "-" for the separator, else the caption.
    QStringList mruItems() const
    {
        // The first seven File actions run up to and including Exit, so the list begins at index
        // 7. With one entry the result is {"-", path}: the separator sits at 7 and the entry at 8.
        // With five entries it has six items and the menu holds 7 + 1 + 5 = 13 actions.
        QStringList items;
        const QList<QAction*> file = vltest::child<QMenu>(*form, "menuitemFile")->actions();
        for (qsizetype i = 7; i < file.size(); ++i)
            items << (file[i]->isSeparator() ? QStringLiteral("-") : file[i]->text());
        return items;
    }

    // Only message boxes are counted here, in the order shown. File dialogs are left out.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : seam.messages())
            texts << shown.text;
        return texts;
    }

    // A file that cannot be opened gives an empty string, so a missing file fails the comparison
    // instead of throwing. The contents are read as UTF-8.
    static QString readText(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    // scoped is declared after seam, so it is built after it and destroyed before it, and it never
    // outlives the seam it holds.
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scoped{seam};
    vltest::TempDir dir;
    std::unique_ptr<TdataMain> data;
    std::unique_ptr<TformMain> form;
};

TEST_F(MainWindowQuestionnaire, OpenActionFillsCaptionTabsGridsAndMruList)
{
    const QString path = create();
    addSessions(path, {"S2", "S1"});
    ASSERT_FALSE(currentQuestionnaire.IsOpen());
    // The model's own close leaves the window in its closed state.
    EXPECT_EQ(form->windowTitle(), "Velora");

    // The Host tab is selected first so the test can see that opening switches to the Sessions tab
    // by itself.
    vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")
        ->setCurrentWidget(vltest::child<QWidget>(*form, "TabSheetHost"));
    openThroughAction(path);

    // The first dialog must be the file dialog. Its text carries the folder it starts in, which is
    // the questionnaires folder.
    const auto& shown = seam.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().kind, Kind::Files);
    EXPECT_EQ(shown.front().caption, "Open an existing Questionnaire");
    EXPECT_EQ(shown.front().text, globalSettings.folderQuestionnaires);
    EXPECT_TRUE(seam.messages().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone again

    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora - 'Survey'");
    EXPECT_FALSE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());
    EXPECT_EQ(vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->currentWidget(),
              vltest::child<QWidget>(*form, "TabSheetSessions"));
    // Every action that needs an open questionnaire becomes enabled. The object name is streamed
    // so a failure names the action.
    for (QAction* action :
         {form->action("actionVLclose"), form->action("actionVLsave"), form->action("actionVLignore"),
          form->action("actionVLdelete"), form->action("actionVLshowQuestionnaireFolder"),
          form->action("actionAppAnalyseQuestionnaire")})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();

    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->toPlainText(),
              "Why we ask\nSecond line");
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoGoalGoal")->toPlainText(), "What we learn");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerFirstName")->text(), "Ann");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerLastName")->text(), "Smith");
    EXPECT_EQ(vltest::child<QComboBox>(*form, "ComboBoxOwnerGender")->currentText(), "Female");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerWebSite")->text(), "ann.example");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditHostBaseOrganization")->text(), "Acme");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditHostSettledIn")->text(), "Shelbyville");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditHostWebSite")->text(), "acme.example");

    // S1 appears in row 0 even though it was added after S2, so the sessions come back sorted by
    // their id, ascending.
    vl::DataSetModel* sessions = vltest::child<vl::DbGrid>(*form, "DBGridSessions")->dataSetModel();
    ASSERT_EQ(sessions->rowCount(), 2);
    EXPECT_EQ(sessions->data(sessions->index(0, 0)).toString(), "S1");
    EXPECT_EQ(sessions->data(sessions->index(1, 0)).toString(), "S2");
    vl::DataSetModel* questions = vltest::child<vl::DbGrid>(*form, "DBGridQuestions")->dataSetModel();
    ASSERT_EQ(questions->rowCount(), 2);
    EXPECT_EQ(questions->data(questions->index(0, 0)).toString(), "Q1");
    // Column 1 of the second question row holds the question text; column 0 holds the code.
    EXPECT_EQ(questions->data(questions->index(1, 1)).toString(), "Where do you live?");

    // The path is listed as given. The status tip of entry 8 names only the file, not its folder.
    EXPECT_EQ(mruItems(), QStringList({"-", path}));
    QAction* entry = vltest::child<QMenu>(*form, "menuitemFile")->actions().at(8);
    EXPECT_EQ(entry->statusTip(), "Open the Questionnaire \"Survey.VL\"");
}

TEST_F(MainWindowQuestionnaire, CancelledOrFailedOpenLeavesWindowAndMruListAlone)
{
    // A missing answer stands for a cancelled file dialog. Nothing opens and no message is shown.
    seam.answerFiles(std::nullopt);
    form->action("actionAppOpenQuestionnaire")->trigger();
    EXPECT_TRUE(seam.messages().empty());

    const QString bogus = dir.filePath("questionnaires/Bogus.VL");
    // This file has the section the reader looks for, but not the expected ID, so opening it must
    // fail with the file-open error.
    vltest::writeFile(bogus, "[VELORA]\r\nID=something else\r\n");
    openThroughAction(bogus);
    EXPECT_EQ(messageTexts(), QStringList({QuestionnaireErrorMessage(QE_FILE_OPEN)}));
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_TRUE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());
    EXPECT_FALSE(form->action("actionVLclose")->isEnabled());
    // A failed open adds nothing to the list, not even a separator, and the override cursor is
    // restored on the failing path as well.
    EXPECT_TRUE(mruItems().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowQuestionnaire, MruEntriesOpenTheirQuestionnaireAndStayInPlace)
{
    // The "&" in the second name checks that the menu caption is escaped while the status tip
    // keeps the plain name.
    const QString alpha = create("Alpha");
    const QString beta = create("Beta & Co");
    openThroughAction(alpha);
    openThroughAction(beta);
    // The caption shows the path as it is; the menu would otherwise take "&" for a mnemonic.
    EXPECT_EQ(mruItems(), QStringList({"-", TMruList::menuCaption(beta), alpha}));
    EXPECT_EQ(vltest::child<QMenu>(*form, "menuitemFile")->actions().at(8)->statusTip(),
              "Open the Questionnaire \"Beta & Co.VL\"");

    // Opening a path already listed does not move or add it.
    form->AddToMRU(alpha);
    EXPECT_EQ(mruItems(), QStringList({"-", TMruList::menuCaption(beta), alpha}));

    // Action 9 is the second entry, alpha. Opening from the list does not move alpha to the front.
    vltest::child<QMenu>(*form, "menuitemFile")->actions().at(9)->trigger();
    EXPECT_EQ(form->windowTitle(), "Velora - 'Alpha'");
    EXPECT_EQ(mruItems(), QStringList({"-", TMruList::menuCaption(beta), alpha}));
    vltest::child<QMenu>(*form, "menuitemFile")->actions().at(8)->trigger();
    EXPECT_EQ(form->windowTitle(), "Velora - 'Beta & Co'");
    EXPECT_TRUE(seam.messages().empty());

    // A sixth distinct entry pushes the oldest out: five entries at most.
    for (int i = 0; i < 4; ++i)
        form->AddToMRU(dir.filePath(QStringLiteral("more%1.VL").arg(i)));
    // Before the loop the list holds beta and alpha. Four new paths give more3, more2, more1,
    // more0, beta, alpha, which is six. Only five are kept, so alpha drops out: six items with the
    // separator, and 13 File actions.
    const QStringList items = mruItems();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.at(1), dir.filePath("more3.VL"));
    EXPECT_FALSE(items.contains(alpha));
    EXPECT_EQ(vltest::child<QMenu>(*form, "menuitemFile")->actions().size(), 13);
}

TEST_F(MainWindowQuestionnaire, SaveCloseAndIgnoreThroughTheActions)
{
    const QString path = create();
    // The context memo is stored in its own file under System, while owner fields such as the town
    // go into the questionnaire file itself.
    const QString context = core("Survey") + "/System/context.vls";
    openThroughAction(path);

    vltest::child<QLineEdit>(*form, "EditOwnerTown")->setText("Capital City");
    vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->setPlainText("Saved text");
    // Save writes both files but keeps the questionnaire open and the caption unchanged.
    form->action("actionVLsave")->trigger();
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora - 'Survey'");
    EXPECT_EQ(readText(context), "Saved text");
    EXPECT_TRUE(readText(path).contains("Capital City"));

    // Ignore: the window closes down, the files keep what was saved.
    vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->setPlainText("Ignored text");
    vltest::child<QLineEdit>(*form, "EditOwnerTown")->setText("Elsewhere");
    // Ignore closes without writing. The context file and the questionnaire file still hold what
    // Save put there.
    form->action("actionVLignore")->trigger();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_TRUE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());
    EXPECT_FALSE(form->action("actionVLsave")->isEnabled());
    EXPECT_EQ(readText(context), "Saved text");
    EXPECT_FALSE(readText(path).contains("Elsewhere"));

    // Close stores the window's texts.
    openThroughAction(path);
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->toPlainText(), "Saved text");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerTown")->text(), "Capital City");
    vltest::child<QPlainTextEdit>(*form, "MemoGoalGoal")->setPlainText("Closed goal");
    // Index 0 reads back as "Male" after the reopen, which shows that Close stored the combo as
    // well as the memo.
    vltest::child<QComboBox>(*form, "ComboBoxOwnerGender")->setCurrentIndex(0);
    form->action("actionVLclose")->trigger();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_EQ(readText(core("Survey") + "/System/goal.vls"), "Closed goal");
    openThroughAction(path);
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoGoalGoal")->toPlainText(), "Closed goal");
    EXPECT_EQ(vltest::child<QComboBox>(*form, "ComboBoxOwnerGender")->currentText(), "Male");
    EXPECT_TRUE(seam.messages().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowQuestionnaire, ClosingSetsTheSessionsOrderBackToAscending)
{
    const QString path = create();
    openThroughAction(path);
    // One click on the title sorts the column descending, and the title gains the marker; in the
    // C++ literal the backslash is escaped.
    Q_EMIT vltest::child<vl::DbGrid>(*form, "DBGridSessions")
        ->titleClicked(QStringLiteral("SessionIndicator"));
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->columnTitle("SessionIndicator"),
              "Session ID \\/");
    // Closing puts the plain title back. On the next open the dataset uses the ascending index
    // again, not the descending one left by the click.
    form->action("actionVLclose")->trigger();
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->columnTitle("SessionIndicator"),
              "Session ID");
    openThroughAction(path);
    EXPECT_EQ(data->cdsTableQuestionnaireSessions->indexName(), "SessionIndicator_asc");
}

TEST_F(MainWindowQuestionnaire, DeleteAsksTwiceAndRemovesTheQuestionnaire)
{
    const QString path = create();
    openThroughAction(path);

    // Answers are used in order. The first attempt stops at the first question. The second says
    // Yes, then stops at the second. The third says Yes twice and deletes. That makes 1 + 2 + 3 =
    // 6 messages, and the last is the success note.
    seam.answerMessage(vl::No);
    form->action("actionVLdelete")->trigger();
    seam.answerMessage(vl::Yes);
    seam.answerMessage(vl::No);
    form->action("actionVLdelete")->trigger();
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(QFile::exists(path));

    seam.answerMessage(vl::Yes);
    seam.answerMessage(vl::Yes);
    form->action("actionVLdelete")->trigger();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(QFile::exists(path));
    // The questionnaire's folder goes along with its file.
    EXPECT_FALSE(QFileInfo::exists(core("Survey")));
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_TRUE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());

    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].caption, "Delete Questionnaire");
    EXPECT_EQ(shown[0].text,
              "This action will remove the current Questionnaire permanently.\nAre you sure about this?");
    // Both questions default to No, so pressing Enter never deletes.
    EXPECT_EQ(shown[0].defaultButton, vl::No);
    EXPECT_EQ(shown[1].text, shown[0].text);
    EXPECT_EQ(shown[2].text, "Are you absolutely sure?");
    EXPECT_EQ(shown[2].defaultButton, vl::No);
    EXPECT_EQ(shown[5].text, "The Questionnaire was succesfully removed");
    EXPECT_TRUE(seam.allAnswersUsed());
}

TEST_F(MainWindowQuestionnaire, DeleteQuestionKeepsTheLastOne)
{
    openThroughAction(create());
    vl::DataSetModel* questions = vltest::child<vl::DbGrid>(*form, "DBGridQuestions")->dataSetModel();

    // The first attempt is refused and both rows stay.
    seam.answerMessage(vl::No);
    vltest::child<QToolButton>(*form, "raizeToolButtonQuestionsDelete")->click();
    EXPECT_EQ(questions->rowCount(), 2);

    seam.answerMessage(vl::Yes);
    vltest::child<QToolButton>(*form, "raizeToolButtonQuestionsDelete")->click();
    EXPECT_EQ(questions->rowCount(), 1);

    // The third attempt, from the menu item, still asks first. After the Yes it refuses, because
    // only one question is left. That makes four messages in all: three questions and the closing
    // information.
    seam.answerMessage(vl::Yes);
    vltest::child<QAction>(*form, "menuitemDeleteQuestion")->trigger();
    EXPECT_EQ(questions->rowCount(), 1);

    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].caption, "Delete current Question");
    EXPECT_EQ(shown[0].text, "Are you sure you want to delete this Question?");
    // Unlike the questionnaire delete, this question defaults to Yes.
    EXPECT_EQ(shown[0].defaultButton, vl::Yes);
    EXPECT_EQ(shown[3].caption, "Velora Information");
    EXPECT_EQ(shown[3].text, "You will need at least one Question!");
}

TEST_F(MainWindowQuestionnaire, CopyButtonsCopyTheContactFieldsBetweenTabs)
{
    openThroughAction(create());

    // A No leaves the owner's town at the value the sample gave it.
    seam.answerMessage(vl::No);
    vltest::child<QToolButton>(*form, "raizeToolButtonOwnerCopy")->click();
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerTown")->text(), "Springfield");

    // The window is shown and made active so the line edit can really take focus. processEvents
    // lets the focus change happen before the assert.
    form->show();
    QApplication::setActiveWindow(form.get());
    vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")
        ->setCurrentWidget(vltest::child<QWidget>(*form, "TabSheetOwner"));
    vltest::child<QLineEdit>(*form, "EditOwnerTown")->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), vltest::child<QLineEdit>(*form, "EditOwnerTown"));
    seam.answerMessage(vl::Yes);
    // The owner's copy button takes its values from the host. Contact fields such as town,
    // telephone, mail, web site and country change, while the last name and gender stay the
    // owner's.
    vltest::child<QToolButton>(*form, "raizeToolButtonOwnerCopy")->click();
    // No edit is left in the middle of being edited.
    EXPECT_EQ(QApplication::focusWidget(), vltest::child<QWidget>(*form, "PanelOwnerRight"));
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerTown")->text(), "Shelbyville");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerTelephone")->text(), "777-1");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerEmailAddress2")->text(), "acme@b.example");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerWebSite")->text(), "acme.example");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerCountry")->text(), "Utopia");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditOwnerLastName")->text(), "Smith");
    EXPECT_EQ(vltest::child<QComboBox>(*form, "ComboBoxOwnerGender")->currentText(), "Female");

    vltest::child<QLineEdit>(*form, "EditOwnerFax")->setText("999-9");
    seam.answerMessage(vl::Yes);
    // The host's copy button goes the other way, from the owner. The fax typed on the owner tab
    // arrives, and the host's organization is kept.
    vltest::child<QToolButton>(*form, "raizeToolButtonHostCopy")->click();
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditHostFax")->text(), "999-9");
    EXPECT_EQ(vltest::child<QLineEdit>(*form, "EditHostBaseOrganization")->text(), "Acme");

    const auto shown = seam.messages();
    // Three questions in all: the first copy was refused, and the two that followed went through.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Copy data");
    EXPECT_EQ(shown[0].text, "Are you sure you want to copy data from the HOST?");
    EXPECT_EQ(shown[2].text, "Are you sure you want to copy data from the OWNER?");
}

TEST_F(MainWindowQuestionnaire, FolderActionsOpenExistingFoldersAndReportMissingOnes)
{
    globalSettings.folderGraphicFiles = dir.filePath("graphics");
    QDir().mkpath(globalSettings.folderGraphicFiles);
    // This folder is never made, so its action must report it instead of opening it.
    globalSettings.folderOutputFiles = dir.filePath("missing");
    form->action("actionAppShowQuestionnairesFolder")->trigger();
    form->action("actionAppShowGraphicsFolder")->trigger();
    form->action("actionAppShowOutputFolder")->trigger();
    openThroughAction(create());
    form->action("actionVLshowQuestionnaireFolder")->trigger();

    // Only existing folders reach the seam, in the order the actions ran. The questionnaire's own
    // folder is its core folder.
    EXPECT_EQ(seam.openedUrls(), QStringList({globalSettings.folderQuestionnaires,
                                              globalSettings.folderGraphicFiles, core("Survey")}));
    EXPECT_EQ(messageTexts(), QStringList({"Cannot find folder " + dir.filePath("missing") + "!"}));
}

TEST_F(MainWindowQuestionnaire, OptionsMenuEnablesTheServerActionsWhenVelrespIsThere)
{
    globalSettings.folderVelresp = dir.filePath("server");
    QDir().mkpath(globalSettings.folderVelresp);
    // The state is worked out each time the Options menu is about to show. With the folder present
    // but no program in it, both server actions stay disabled.
    EXPECT_FALSE(form->action("actionAppStartVelresp")->isEnabled());

    Q_EMIT vltest::child<QMenu>(*form, "menuitemOptions")->aboutToShow();
    EXPECT_FALSE(form->action("actionAppStartVelresp")->isEnabled());
    EXPECT_FALSE(form->action("actionAppRedistVelresp")->isEnabled());
    // The action is forced on so the test can check that it looks for the program itself and
    // reports it missing.
    form->action("actionAppStartVelresp")->setEnabled(true); // as a stale menu would leave it
    form->action("actionAppStartVelresp")->trigger();
    EXPECT_EQ(messageTexts(), QStringList({"The Velora Response Server cannot be found!"}));

    const QString program = dir.filePath("server/velresp");
    vltest::writeFile(program, "#!/bin/sh\n");
    // The program only counts once it exists and the owner can execute it.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    Q_EMIT vltest::child<QMenu>(*form, "menuitemOptions")->aboutToShow();
    EXPECT_TRUE(form->action("actionAppStartVelresp")->isEnabled());
    EXPECT_TRUE(form->action("actionAppRedistVelresp")->isEnabled());
    form->action("actionAppStartVelresp")->trigger();
    ASSERT_EQ(seam.startedPrograms().size(), 1u);
    // The program is started by its absolute path, with no arguments, in the server folder.
    EXPECT_EQ(seam.startedPrograms()[0].program, QFileInfo(program).absoluteFilePath());
    EXPECT_TRUE(seam.startedPrograms()[0].arguments.isEmpty());
    EXPECT_EQ(seam.startedPrograms()[0].workingFolder, globalSettings.folderVelresp);
}

TEST_F(MainWindowQuestionnaire, FirstShowRestoresWindowMruListAndLastQuestionnaire)
{
    const QString path = create();
    const QString older = dir.filePath("older.VL");
    // The window is destroyed before the settings are stored, because the new window reads them
    // when it is made.
    form.reset();
    globalSettings.rememberLastVL = true;
    globalSettings.rememberLastWindow = true;
    globalSettings.LAST_VL_OPENED = path;
    // The empty slots are gaps. The list is closed up over them, so only older and path remain.
    // older.VL does not exist on disk and is still listed.
    globalSettings.MRU = {older, QString(), path, QString(), QString()};
    globalSettings.TOP = 40;
    globalSettings.LEFT = 30;
    globalSettings.WIDTH = 640;
    globalSettings.HEIGHT = 480;
    SaveGlobalSettings(globalSettings);
    makeForm();
    EXPECT_TRUE(mruItems().isEmpty()); // built at the first showing

    form->show();
    EXPECT_EQ(form->windowTitle(), "Velora - 'Survey'");
    // The stored width and height are applied as given.
    EXPECT_EQ(form->size(), QSize(640, 480));
    // The stored list closes up over its gap; the reopened path is there already, so it is
    // not added a second time.
    EXPECT_EQ(mruItems(), QStringList({"-", older, path}));
    EXPECT_TRUE(seam.messages().empty());

    // Only the first showing reopens.
    form->action("actionVLclose")->trigger();
    form->hide();
    form->show();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(mruItems(), QStringList({"-", older, path}));
}

TEST_F(MainWindowQuestionnaire, FirstShowReportsALastQuestionnaireThatIsGone)
{
    form.reset();
    globalSettings.rememberLastVL = true;
    globalSettings.LAST_VL_OPENED = dir.filePath("questionnaires/Gone.VL");
    SaveGlobalSettings(globalSettings);
    makeForm();
    form->show();
    // A stored last questionnaire that is gone gives the same file-open error as a bad file, and
    // it does not enter the list.
    EXPECT_EQ(messageTexts(), QStringList({QuestionnaireErrorMessage(QE_FILE_OPEN)}));
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_TRUE(mruItems().isEmpty());
}

TEST_F(MainWindowQuestionnaire, ExitRefusedByConfirmationOrCancelKeepsEverything)
{
    const QString path = create();
    openThroughAction(path);
    vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->setPlainText("Unsaved");

    // With both settings on, the exit asks first whether to quit and then whether to save. A No to
    // the first, or a Cancel to the second, makes close return false.
    globalSettings.confirmOnExit = true;
    globalSettings.saveOnExit = true;
    seam.answerMessage(vl::No);
    EXPECT_FALSE(form->close());
    seam.answerMessage(vl::Yes);
    seam.answerMessage(vl::Cancel);
    EXPECT_FALSE(form->close());

    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(form->windowTitle(), "Velora - 'Survey'");
    // A refused exit writes no settings file, and it leaves the questionnaire and its list in
    // place.
    EXPECT_FALSE(QFile::exists(GlobalSettingsFilePath()));
    EXPECT_EQ(mruItems(), QStringList({"-", path}));
    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Quit Velora");
    EXPECT_EQ(shown[0].text, "Do you really want to exit Velora?");
    EXPECT_EQ(shown[0].defaultButton, vl::No);
    EXPECT_EQ(shown[2].caption, "Save Questionnaire");
    EXPECT_EQ(shown[2].text, "Do you want to save the currently active Questionnaire?");
}

TEST_F(MainWindowQuestionnaire, ExitSavesOrDiscardsTheQuestionnaireAndStoresSettings)
{
    struct Case
    {
        vl::MessageButton answer;
        const char* storedContext;
    };
    // For Yes, the changed memo is written at exit. For No, the file keeps its first contents,
    // stored with CRLF line ends even though the memo showed "\n".
    for (const Case& c : {Case{vl::Yes, "Changed at exit"}, Case{vl::No, "Why we ask\r\nSecond line"}}) {
        SCOPED_TRACE(c.answer == vl::Yes ? "Yes" : "No");
        const QString name = c.answer == vl::Yes ? QStringLiteral("Kept") : QStringLiteral("Dropped");
        const QString path = create(name);
        openThroughAction(path);
        vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->setPlainText("Changed at exit");
        form->resize(700, 500);
        globalSettings.saveOnExit = true;

        // One answer is scripted for each pass. unscripted() being 0 at the end shows that only
        // the save question was asked each time.
        seam.answerMessage(c.answer);
        EXPECT_TRUE(form->close());
        EXPECT_FALSE(currentQuestionnaire.IsOpen());
        EXPECT_EQ(readText(core(name) + "/System/context.vls"), QString::fromUtf8(c.storedContext));
        // After the exit the menu holds no list. It was written into the settings, where MRU[0] is
        // the questionnaire just open.
        EXPECT_TRUE(mruItems().isEmpty()); // the list went into the settings

        TGlobalSettings reread;
        LoadGlobalSettings(reread);
        EXPECT_EQ(reread.MRU[0], path);
        EXPECT_EQ(reread.LAST_VL_OPENED, path);
        EXPECT_EQ(reread.WIDTH, 700);
        EXPECT_EQ(reread.HEIGHT, 500);
        // The file is removed so the second pass reads only what its own exit wrote.
        QFile::remove(GlobalSettingsFilePath());
    }
    EXPECT_TRUE(seam.allAnswersUsed());
    EXPECT_EQ(seam.unscripted(), 0);
}

// Where a window stands when the window system's window for it is made.
class PositionAtCreation : public QObject
{
public:
    QRect place;
    // Only the first window-id change is recorded; the isNull check keeps later ones from
    // replacing it. The base filter is called so the event still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange && place.isNull()) {
            const auto* window = static_cast<QWidget*>(watched);
            place = QRect(window->pos(), window->size());
        }
        return QObject::eventFilter(watched, event);
    }
};

// The stored position was set once the window system's window existed: a window manager that
// tells the frame's size only later then took it for the inside of the window, whose frame the
// exit saves, and the window crept up by its title bar at every start. The position goes to the
// window before that window is made, so it is the frame's on both sides, start after start, also
// after the user moved the window.
TEST_F(MainWindowQuestionnaire, RestoredWindowCreptUpByItsTitleBarAtEveryStart)
{
    form.reset();
    globalSettings.rememberLastWindow = true;
    globalSettings.saveOnExit = true;
    globalSettings.TOP = 120;
    globalSettings.LEFT = 90;
    globalSettings.WIDTH = 500;
    globalSettings.HEIGHT = 400;
    SaveGlobalSettings(globalSettings);
    // On each start the frame must stand where the last exit left it. After the user's move in
    // start 1, starts 2 and 3 expect (60, 150) with the same size.
    QRect ended(90, 120, 500, 400);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        makeForm();
        PositionAtCreation creation;
        form->installEventFilter(&creation);
        form->show();
        // The place at the window's creation already equals the stored one, so no later move is
        // needed.
        EXPECT_EQ(creation.place, ended);
        EXPECT_EQ(QRect(form->frameGeometry().topLeft(), form->size()), ended);
        if (start == 1) {
            form->move(60, 150); // by the user
            ended.moveTopLeft(QPoint(60, 150));
        }
        EXPECT_TRUE(form->close());
        form.reset();
        TGlobalSettings saved;
        LoadGlobalSettings(saved);
        // Each exit stores the frame's position together with the inner size, and the next
        // makeForm reads it back.
        EXPECT_EQ(QRect(saved.LEFT, saved.TOP, saved.WIDTH, saved.HEIGHT), ended);
    }
}

// A window saved above the screen, its title bar out of reach, came back there.
TEST_F(MainWindowQuestionnaire, WindowSavedOffTheScreenCameBackOffIt)
{
    form.reset();
    globalSettings.rememberLastWindow = true;
    // A top far above the screen is brought down to the screen's available top. The left and the
    // size are kept: (40, available top, 300, 200).
    globalSettings.TOP = -5000;
    globalSettings.LEFT = 40;
    globalSettings.WIDTH = 300;
    globalSettings.HEIGHT = 200;
    SaveGlobalSettings(globalSettings);
    makeForm();
    form->show();
    const QRect available = form->screen()->availableGeometry();
    EXPECT_EQ(QRect(form->frameGeometry().topLeft(), form->size()), QRect(40, available.top(), 300, 200));
}

TEST_F(MainWindowQuestionnaire, WindowLetsGoOfTheModelWhenDestroyed)
{
    // The window registers itself with the model as its QuestionnaireUI, and clears that on
    // destruction so the model keeps no pointer to a deleted window.
    EXPECT_EQ(currentQuestionnaire.UI(), static_cast<QuestionnaireUI*>(form.get()));
    form.reset();
    EXPECT_EQ(currentQuestionnaire.UI(), nullptr);
}

} // namespace
