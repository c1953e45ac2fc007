// The Analyse Questionnaire action: it saves the questionnaire's tables, opens the analysis
// copies for the dialog and closes them again, whatever happened.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QListWidget>

#include "analysis/forms/VL_analysis.h"
#include "analysis/forms/VL_vlana.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_pool.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/testsupport.h"

namespace {

class AnalyseActionTest : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    vltest::TestFrame frame;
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
        ConnectAnalysis(frame, data);
    }

    void TearDown() override
    {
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

    vl::ScopedModalRunner runner{[this](QDialog& dialog) {
        shownCaptions << dialog.windowTitle();
        if (auto* analyse = qobject_cast<TformVLanalyse*>(&dialog))
            for (int i = 0; i < analyse->CheckListBoxSessions->count(); ++i)
                shownSessions << analyse->CheckListBoxSessions->item(i)->text();
        return int(QDialog::Rejected);
    }};
};

TEST_F(AnalyseActionTest, RefusesAQuestionnaireWithoutSessions)
{
    ASSERT_TRUE(frame.trigger("actionAppAnalyseQuestionnaire"));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
              "There should be at least one Session in order to show some results!");
    EXPECT_TRUE(shownCaptions.isEmpty());
}

TEST_F(AnalyseActionTest, ShowsTheDialogOnTheCurrentTablesAndClosesTheCopies)
{
    addSession("S2");
    addSession("S1");
    ASSERT_TRUE(frame.trigger("actionAppAnalyseQuestionnaire"));
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(shownCaptions, QStringList{"Analyse Questionnaire 'Shop Survey'"});
    // The sessions added just now reached the copy through the saved table.
    EXPECT_EQ(shownSessions, (QStringList{"S1", "S2"}));
    expectCopiesClosed();
    EXPECT_TRUE(data.cdsTableQuestionnaireSessions->isActive());
}

TEST_F(AnalyseActionTest, UnreadableTablesAreReportedAndTheCopiesClosed)
{
    addSession("S1");
    const QString saved = data.cdsTableQuestionnaireSessions->fileName();
    data.cdsTableQuestionnaireSessions->setFileName(tmp.filePath("missing/folder/sessions.cds"));
    frame.trigger("actionAppAnalyseQuestionnaire");
    data.cdsTableQuestionnaireSessions->setFileName(saved);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "The necessary Questionnaire files cannot be read!");
    EXPECT_TRUE(shownCaptions.isEmpty());
    expectCopiesClosed();
}

} // namespace
