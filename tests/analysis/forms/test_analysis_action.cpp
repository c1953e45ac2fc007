// The Analyse Questionnaire action: it saves the questionnaire's tables, opens the analysis
// copies for the dialog and closes them again, whatever happened.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "analysis/forms/VL_analysis.h"
#include "analysis/forms/VL_vlana.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/analysis/forms/analysecontrols.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/testsupport.h"

namespace {

// Each test gets a fresh temporary folder, scripted message boxes and a questionnaire made from
// the sample wizard data, with the analysis wired to a test frame.
class AnalyseActionTest : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    vl::ScriptedDialogs boxes;
    // While seam lives, message boxes go to boxes, whose texts the tests read; it is declared
    // after boxes, which it takes by reference.
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    vltest::TestFrame frame;
    // Copied before SetUp replaces the global settings, and restored in TearDown.
    TGlobalSettings savedSettings = globalSettings;
    QStringList shownCaptions;
    QStringList shownSessions;

    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        globalSettings.folderQuestionnaires = tmp.filePath("questionnaires");
        QDir().mkpath(globalSettings.folderQuestionnaires);
        data.registerSessionsStatusChange([](vl::Field&) {});
        const QString path = currentQuestionnaire.CreateFromWizard(
            vltest::sampleWizardData("Shop Survey", tmp.filePath("core")));
        currentQuestionnaire.Open(path);
        ConnectAnalysis(vltest::programContext(frame, data));
    }

    void TearDown() override
    {
        // Errors from Discard are swallowed so the settings are restored even after a failed test.
        if (currentQuestionnaire.IsOpen()) {
            try {
                currentQuestionnaire.Discard();
            } catch (const QuestionnaireError&) {
            }
        }
        globalSettings = savedSettings;
    }

    void addSession(const QString& id)
    {
        const TdataMain::QuietNewRecords quiet(data);
        data.cdsTableQuestionnaireSessions->appendRecord({id});
    }

    void expectCopiesClosed()
    {
        for (vl::ClientDataSet* copy :
             {data.cdsTableQuestionnaireANALYSE, data.cdsTableQuestionnaireSessionsANALYSE,
              data.cdsTableQuestionnaireSessionANALYSE}) {
            EXPECT_FALSE(copy->isActive()) << copy->objectName().toStdString();
            EXPECT_TRUE(copy->fileName().isEmpty()) << copy->objectName().toStdString();
        }
    }

    std::function<void(TformVLanalyse&)> work;
    // Receives each dialog shown modally: it records the caption, runs work on an analysis dialog,
    // then reads the session list, and always rejects so the action goes on as if the dialog were
    // closed.
    vl::ScopedModalRunner runner{[this](QDialog& dialog) {
        shownCaptions << dialog.windowTitle();
        if (auto* analyse = qobject_cast<TformVLanalyse*>(&dialog); analyse && work)
            work(*analyse);
        // The list is read after work, so it shows what the dialog held once work had run.
        if (auto* analyse = qobject_cast<TformVLanalyse*>(&dialog)) {
            const QListWidget* sessions = vltest::AnalyseControls(*analyse).CheckListBoxSessions;
            for (int i = 0; i < sessions->count(); ++i)
                shownSessions << sessions->item(i)->text();
        }
        return int(QDialog::Rejected);
    }};
};

TEST_F(AnalyseActionTest, RefusesAQuestionnaireWithoutSessions)
{
    // The sample questionnaire has no session yet, so the action only shows its message and opens
    // no dialog.
    ASSERT_TRUE(frame.trigger("actionAppAnalyseQuestionnaire"));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
              "There should be at least one Session in order to show some results!");
    EXPECT_TRUE(shownCaptions.isEmpty());
}

TEST_F(AnalyseActionTest, ShowsTheDialogOnTheCurrentTablesAndClosesTheCopies)
{
    addSession("S2");
    // Added in reverse order, yet the dialog lists S1 before S2.
    addSession("S1");
    ASSERT_TRUE(frame.trigger("actionAppAnalyseQuestionnaire"));
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(shownCaptions, QStringList{"Analyse Questionnaire 'Shop Survey'"});
    // The sessions added just now reached the copy through the saved table.
    EXPECT_EQ(shownSessions, (QStringList{"S1", "S2"}));
    expectCopiesClosed();
    EXPECT_TRUE(data.cdsTableQuestionnaireSessions->isActive());
}

TEST_F(AnalyseActionTest, ExecuteWritesTheResultOfARealQuestionnaire)
{
    addSession("S1");
    addSession("S2");
    const TQuestionnaireLayout layout = currentQuestionnaire.GetData().layout();
    // Answer tables are written straight into the questionnaire's own layout, where the action's
    // copies will read them.
    vltest::AnalysisData::writeAnswers(
        layout.sessionTable("S1"),
        {{1, "Q1", "30"}, {1, "Q2", "Paris"}, {2, "Q1", "41"}, {2, "Q2", "Paris"}});
    vltest::AnalysisData::writeAnswers(layout.sessionTable("S2"), {{1, "Q2", "Rome, \"old\" town"}});
    work = [](TformVLanalyse& dialog) {
        const vltest::AnalyseControls ui(dialog);
        ui.ComboBoxOutputDestination->setCurrentIndex(TformVLanalyse::DestinationCsv);
        Q_EMIT ui.ComboBoxOutputDestination->activated(TformVLanalyse::DestinationCsv);
        ui.RzBitBtnExecute->click();
    };
    ASSERT_TRUE(frame.trigger("actionAppAnalyseQuestionnaire"));
    ASSERT_EQ(boxes.openedUrls().size(), 1);
    // In S1, Q1's answers 30 and 41 give total count 2, sum 71 and average 35.5, written as 35;
    // Paris appears twice, so its count is 2. The quotes inside S2's answer are doubled in the
    // CSV.
    EXPECT_EQ(QString::fromUtf8(vltest::readFile(boxes.openedUrls().front())),
              "\"Session ID\",\"Grouping Level\",\"Question ID\",\"Question\",\"Answer\",\"Count\",\"Total "
              "Count\",\"Sum\",\"Average\"\r\n"
              "\"S1\",0,\"Q1\",\"How old are you?\",\"30\",1,2,71,35\r\n"
              "\"S1\",0,\"Q1\",\"How old are you?\",\"41\",1,2,71,35\r\n"
              "\"S1\",0,\"Q2\",\"Where do you live?\",\"Paris\",2,2,0,0\r\n"
              "\"S2\",0,\"Q2\",\"Where do you live?\",\"Rome, \"\"old\"\" town\",1,1,0,0\r\n");
    EXPECT_TRUE(boxes.messages().empty());
    expectCopiesClosed();
}

TEST_F(AnalyseActionTest, UnreadableTablesAreReportedAndTheCopiesClosed)
{
    addSession("S1");
    const QString saved = data.cdsTableQuestionnaireSessions->fileName();
    // A table name inside a folder that does not exist makes the action fail on the questionnaire
    // files.
    data.cdsTableQuestionnaireSessions->setFileName(tmp.filePath("missing/folder/sessions.cds"));
    frame.trigger("actionAppAnalyseQuestionnaire");
    // The real file name is put back before the checks, so the fixture's teardown works on the
    // questionnaire's own table.
    data.cdsTableQuestionnaireSessions->setFileName(saved);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "The necessary Questionnaire files cannot be read!");
    EXPECT_TRUE(shownCaptions.isEmpty());
    expectCopiesClosed();
}

} // namespace
