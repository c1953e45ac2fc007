// The program's wiring: the main window's actions reach the dialogs of the other subsystems.
#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>

#include "platform/gui/modal.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_questionnaireprompts.h"
#include "frame/forms/VL_main.h"
#include "frame/model/VL_settings.h"
#include "app/VL_subsystems.h"
#include "platform/gui/dbgrid.h"
#include "platform/system/scripteddialogs.h"
#include "frame/model/VL_class.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/frame/support/testcontext.h"
#include "tests/support/testsupport.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/graphics/graphicfixtures.h"

namespace {

// boxes answers the dialogs from a script that seam installs; runner records each modal dialog's
// name and rejects it, so no dialog waits for input or accepts.
class SubsystemsTest : public ::testing::Test
{
protected:
    vl::ScriptedDialogs boxes;
    // Declared after boxes, so boxes is built first and outlives the seam that is given it.
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    TformMain form{data, globalSettings, currentQuestionnaire, versionSettings};
    QStringList shownDialogs;
    vl::ScopedModalRunner runner{[this](QDialog& dialog) {
        shownDialogs << dialog.objectName();
        return int(QDialog::Rejected);
    }};

    // Wires the form's actions to the other subsystems before each test; a form left unwired has
    // actions without handlers.
    void SetUp() override { ConnectSubsystems(vltest::programContext(form, data)); }
};

TEST_F(SubsystemsTest, ActionsOpenTheirDialogs)
{
    form.action("actionAppNewQuestionnaire")->trigger();
    form.action("actionAppMaintainAnswerFiles")->trigger();
    form.action("actionAppMaintainQuestions")->trigger();
    form.action("actionAppHelpAbout")->trigger();
    form.action("actionAppGlobalOptions")->trigger();
    // Each action opens exactly one dialog, in the order they were triggered.
    EXPECT_EQ(shownDialogs, (QStringList{"formVLwizard", "formMaintainAnswerFiles", "formMaintainQuestions",
                                         "formAbout", "formGlobalOptions"}));
}

TEST_F(SubsystemsTest, GraphicActionsAskForTheirFilesInTheGraphicsFolder)
{
    // Two queued empty answers, one for each file prompt, like cancelling both.
    boxes.answerFiles(std::nullopt);
    boxes.answerFiles(std::nullopt);
    form.action("actionAppGraphicOpen")->trigger();
    form.action("actionAppGraphicBlockOpen")->trigger();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].filter.contains("*.vlg"));
    EXPECT_TRUE(boxes.shown()[1].filter.contains("*.vlb"));
    for (const auto& shown : boxes.shown())
        EXPECT_EQ(shown.text, globalSettings.folderGraphicFiles);
}

TEST_F(SubsystemsTest, GraphicEditingActionsOpenTheWizardAndTheEditors)
{
    vltest::TempDir dir;
    const QString block = dir.filePath("b.vlb");
    const QString graphic = dir.filePath("g.vlg");
    ASSERT_TRUE(vltest::writeBlock(block, "S1 - Q1", "First?", {"Yes,3"}));
    ASSERT_TRUE(vltest::writeGraphic(graphic, "Title", "0", "0", "1", {block}));
    // The first file prompt gets the graphic file and the second the block file.
    boxes.answerFiles(QStringList{graphic});
    boxes.answerFiles(QStringList{block});
    form.action("actionAppAssembleGraphic")->trigger();
    form.action("actionAppGraphicEdit")->trigger();
    form.action("actionAppGraphicBlockEdit")->trigger();
    EXPECT_EQ(shownDialogs, (QStringList{"formGraphicWizard", "formGraphicEdit", "formGraphicBlockEdit"}));
    // No message was shown, so both files were read without complaint.
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(SubsystemsTest, ContextAndGoalPrintButtonsPreviewTheMemoLines)
{
    vltest::control<QPlainTextEdit>(form, "MemoContextContext")->setPlainText("Why we ask\nand whom");
    vltest::control<QPlainTextEdit>(form, "MemoGoalGoal")->setPlainText("What we learn");
    vltest::control<QToolButton>(form, "RzToolbarButtonContextPrint")->click();
    vltest::control<QToolButton>(form, "RzToolbarButtonGoalPrint")->click();
    // Each print button gives one report preview from the memo's lines.
    EXPECT_EQ(boxes.previewedReports(), 2);
}

TEST_F(SubsystemsTest, EveryActionOfTheTableHasItsHandler)
{
    EXPECT_EQ(form.actionsWithoutHandler(), QStringList());
    TformMain bare(data, globalSettings, currentQuestionnaire, versionSettings);
    // A form built without ConnectSubsystems still lacks handlers, actionVLaddAnswers among them.
    EXPECT_TRUE(bare.actionsWithoutHandler().contains("actionVLaddAnswers"));
}

TEST_F(SubsystemsTest, EveryDataModuleHookIsRegistered)
{
    EXPECT_TRUE(data.missingHooks().isEmpty()) << data.missingHooks().join(", ").toStdString();
}

TEST_F(SubsystemsTest, SessionEntriesOfTheSessionsTabOpenTheSessionDialog)
{
    data.cdsTableQuestionnaireSessions->createDataSet();
    // The name is queued, but the dialog is rejected, so it is never used.
    boxes.answerInput(QStringLiteral("S1"));
    vltest::control<QAction>(form, "menuitemAddSession")->trigger();
    EXPECT_EQ(shownDialogs, QStringList{"formMaintainSession"});
    // The dialog was closed without Accept: nothing was added.
    EXPECT_TRUE(data.cdsTableQuestionnaireSessions->isEmpty());

    {
        // Adding a record while this is alive opens no dialog; it ends with the block, before the
        // buttons are pressed.
        const TdataMain::QuietNewRecords quiet(data);
        data.cdsTableQuestionnaireSessions->appendRecord({QStringLiteral("S1")});
    }
    vltest::control<QToolButton>(form, "raizeToolButtonSessionsEdit")->click();
    Q_EMIT vltest::control<vl::DbGrid>(form, "DBGridSessions")->recordDoubleClicked();
    // The add entry, the edit button and the double-click each opened the session dialog once.
    EXPECT_EQ(shownDialogs,
              (QStringList{"formMaintainSession", "formMaintainSession", "formMaintainSession"}));
    data.cdsTableQuestionnaireSessions->close();
}

TEST_F(SubsystemsTest, QuestionTableNewRecordOpensTheQuestionEditor)
{
    EXPECT_FALSE(data.missingHooks().contains("questionsNewRecord"));
    EXPECT_FALSE(data.missingHooks().contains("questionEditor"));
    data.cdsTableQuestions->createDataSet();
    data.cdsTableQuestions->append();
    // Appending a question record opens the question editor, and the new record's type defaults to
    // C.
    EXPECT_EQ(shownDialogs, QStringList{"formEditQuestions"});
    EXPECT_EQ(data.cdsTableQuestionsQuestionType->asString(), "C");
}

TEST_F(SubsystemsTest, ImportActionAsksForTheExportFile)
{
    boxes.answerFiles(std::nullopt);
    form.action("actionVLimport")->trigger();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Import a Questionnaire and open it");
    EXPECT_TRUE(boxes.shown()[0].filter.contains("*.vle"));
}

TEST_F(SubsystemsTest, RedistributionActionOpensItsDialog)
{
    // A disabled QAction ignores trigger(), so the action is enabled first.
    form.action("actionAppRedistVelresp")->setEnabled(true);
    form.action("actionAppRedistVelresp")->trigger();
    EXPECT_EQ(shownDialogs, QStringList{"formRedist"});
}

// The Questions and Sessions tabs and the investigation reach their dialogs and reports once a
// questionnaire with a session is open.
class OpenQuestionnaireSubsystemsTest : public SubsystemsTest
{
protected:
    vltest::TempDir tmp;

    // The base wiring runs first; the questionnaire is then made and opened inside a fresh folder
    // under tmp.
    void SetUp() override
    {
        SubsystemsTest::SetUp();
        globalSettings.folderQuestionnaires = tmp.filePath("questionnaires");
        QDir().mkpath(globalSettings.folderQuestionnaires);
        ASSERT_TRUE(RunQuestionnaireOperation([this] {
            currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(
                vltest::sampleWizardData("Survey", tmp.filePath("Survey"))));
        }));
        // Keeps adding the session from opening the session dialog; it lasts to the end of SetUp.
        const TdataMain::QuietNewRecords quiet(data);
        data.cdsTableQuestionnaireSessions->append();
        data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString("S1");
        data.cdsTableQuestionnaireSessions->post();
    }

    void TearDown() override
    {
        if (currentQuestionnaire.IsOpen())
            RunQuestionnaireOperation([] { currentQuestionnaire.Discard(); });
        // globalSettings outlives each test, so the changed questionnaire folder is reset for the
        // tests that follow.
        globalSettings = TGlobalSettings();
    }
};

TEST_F(OpenQuestionnaireSubsystemsTest, QuestionsTabInsertsAndViewsQuestions)
{
    vltest::control<QToolButton>(form, "raizeToolButtonQuestionsInsert")->click();
    vltest::control<QAction>(form, "menuitemInsertQuestion")->trigger();
    vltest::control<QToolButton>(form, "raizeToolButtonQuestionsView")->click();
    vltest::control<QAction>(form, "menuitemViewQuestion")->trigger();
    Q_EMIT vltest::control<vl::DbGrid>(form, "DBGridQuestions")->recordDoubleClicked();
    // The insert button and its menu entry each open the insert dialog; the view button, its menu
    // entry and the double-click each open the view dialog.
    EXPECT_EQ(shownDialogs, (QStringList{"formInsertQuestions", "formInsertQuestions", "formShowQuestions",
                                         "formShowQuestions", "formShowQuestions"}));
    // A view dialog that went without its close query leaves no record in edit state.
    EXPECT_EQ(data.cdsTableQuestionnaire->state(), vl::ClientDataSet::State::Browse);
}

TEST_F(OpenQuestionnaireSubsystemsTest, InvestigationAndSessionPrint)
{
    form.action("actionVLinvestigate")->trigger();
    EXPECT_EQ(shownDialogs, QStringList{"formInvestigate"});
    vltest::control<QToolButton>(form, "raizeToolButtonSessionsPrint")->click();
    vltest::control<QAction>(form, "menuitemPrintSession")->trigger();
    // The print button and its menu entry each preview one report.
    EXPECT_EQ(boxes.previewedReports(), 2);
}

TEST_F(SubsystemsTest, AnalyseActionOpensTheAnalysisDialog)
{
    vltest::AnalysisData disk(data);
    disk.question("Q1", "C");
    disk.session("S1", {});
    disk.write();
    // The question and session tables as an open questionnaire holds them.
    data.cdsTableQuestionnaire->setFileName(disk.layout.questionTable());
    data.cdsTableQuestionnaire->open();
    data.cdsTableQuestionnaireSessions->setFileName(disk.layout.sessionsTable());
    data.cdsTableQuestionnaireSessions->open();
    form.action("actionAppAnalyseQuestionnaire")->setEnabled(true);
    form.action("actionAppAnalyseQuestionnaire")->trigger();
    EXPECT_EQ(shownDialogs, QStringList{"formVLanalyse"});
    data.cdsTableQuestionnaire->close();
    data.cdsTableQuestionnaireSessions->close();
}

TEST_F(OpenQuestionnaireSubsystemsTest, ResponseInterfaceAndReadResponsesOpenTheirDialogs)
{
    // With a questionnaire open the action must already be enabled, unlike the actions the other
    // tests enable by hand.
    ASSERT_TRUE(form.action("actionVLresponseInterface")->isEnabled());
    form.action("actionVLresponseInterface")->trigger();
    form.action("actionVLreadAnswers")->trigger();
    EXPECT_EQ(shownDialogs, (QStringList{"formRespInterface", "formRespRead"}));
}

} // namespace
