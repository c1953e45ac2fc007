#pragma once

// An open questionnaire of two questions (Q1 a text answer, Q2 a list "Yes"/"No") with one
// session "S1", the data module, a scripted dialog seam, a Velresp folder, and a modal runner
// that shows each dialog, lets the test work it, and hides it when the test left it open.

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "responses/model/VL_responsereader.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

class WebResponsesFixture : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped{boxes};
    TGlobalSettings savedSettings = globalSettings;
    // One step per modal dialog, in the order the dialogs open.
    vltest::ModalScript modals{vltest::ModalScript::LeftOpen::Hide};
    std::deque<std::function<void(QDialog&)>>& modalSteps = modals.steps;
    QStringList& modalNames = modals.names;
    vltest::TestFrame frame;
    QString answerFile;

    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        globalSettings.folderQuestionnaires = tmp.filePath(QStringLiteral("questionnaires"));
        globalSettings.folderVelresp = tmp.filePath(QStringLiteral("velresp"));
        QDir().mkpath(globalSettings.folderQuestionnaires);
        QDir().mkpath(globalSettings.folderVelresp);
        data.registerSessionsStatusChange([](vl::Field&) {});
        answerFile = tmp.filePath(QStringLiteral("yesno.txt"));
        ASSERT_TRUE(vltest::writeFile(answerFile, "Yes\r\nNo\r\n"));

        TQuestionnaireWizardData wizard =
            vltest::sampleWizardData(QStringLiteral("My Survey"), tmp.filePath("core"));
        wizard.chosenAnswerFiles = QStringList{QString(), answerFile};
        currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(wizard));
        addSession(QStringLiteral("S1"));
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

    // What the web responses' Connect hands its handlers.
    TVeloraContext context() { return vltest::programContext(frame, data); }

    void addSession(const QString& id)
    {
        const TdataMain::QuietNewRecords quiet(data);
        vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
        sessions.append();
        data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString(id);
        sessions.post();
    }

    QString sessionTable(const QString& id = QStringLiteral("S1")) const
    {
        return currentQuestionnaire.GetData().layout().sessionTable(id);
    }

    // The answers stored in the session's file, in grouping and identifier order.
    std::vector<TResponseRecord> storedAnswers(const QString& session = QStringLiteral("S1"))
    {
        vl::ClientDataSet& table = *data.cdsTableQuestionnaireSessionANALYSE;
        table.setFileName(sessionTable(session));
        table.open();
        std::vector<TResponseRecord> records;
        table.setIndexName(QString());
        for (table.first(); !table.eof(); table.next())
            records.push_back({data.cdsTableQuestionnaireSessionANALYSEGrouping->asInteger(),
                               data.cdsTableQuestionnaireSessionANALYSEQuestionIndicator->asString(),
                               data.cdsTableQuestionnaireSessionANALYSEAnswer->asString()});
        table.close();
        table.setIndexName(QStringLiteral("QuestionIndicator_asc"));
        table.setFileName(QString());
        return records;
    }

    // Message texts shown so far, in order.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }
};
