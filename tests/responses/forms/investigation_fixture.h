/*
 * Base for the investigation action tests: SetUp resets globalSettings, detaches the questionnaire
 * UI, sends every report preview into previews and opens a four-question questionnaire made from
 * wizard data in a temporary folder; TearDown discards it and restores the UI and settings saved
 * before SetUp ran. A test then adds session records with addSession, writes answer tables with
 * writeAnswers or addStandardSessions, runs an action with context() and frame, and checks
 * messageTexts(), previews or reportRows. Modal dialogs are worked by steps queued in modalSteps,
 * one per dialog in opening order.
 */
#pragma once

// An open questionnaire of four questions (Q1 numeric, Q2 character, Q3 date, Q4 character
// without answers) with three sessions: S1 with answers, S2 that never saved any (no folder) and
// S3 whose answer file is empty; a scripted dialog seam that keeps every previewed report, and a
// modal runner that lets the test work each dialog the action shows.

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/modal.h"
#include "platform/report/reportdocument.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/dialogscript.h"
#include "tests/support/reportpages.h"
#include "tests/support/testsupport.h"

// One row of a session's answer table, in the order writeAnswers appends its fields.
struct AnswerRecord
{
    int grouping;
    QString question;
    QString answer;
};

// The key and value columns of a laid-out key/value report, row by row.
inline QList<QPair<QString, QString>> reportRows(const vl::ReportDocument& document)
{
    // Each QRLabelKey starts a row with an empty value, and the next QRLabelValue fills the last
    // row's value; a value before any key is dropped, and a second value after one key overwrites
    // the first.
    QList<QPair<QString, QString>> rows;
    for (const vl::ReportPage& page : document.pages) {
        for (const vl::ReportItem& item : page.items) {
            if (item.name == QLatin1String("QRLabelKey"))
                rows.append({item.text(), QString()});
            else if (item.name == QLatin1String("QRLabelValue") && !rows.isEmpty())
                rows.last().second = item.text();
        }
    }
    return rows;
}

class InvestigationFixture : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;
    vl::ScriptedDialogs boxes;
    // Installs boxes as the dialog seam for the fixture's lifetime; declared after boxes, so it is
    // built after it and gone before it.
    vl::ScopedDialogs scoped{boxes};
    // Member initializers run at construction, before SetUp replaces globalSettings and the UI, so
    // these hold the values TearDown puts back.
    TGlobalSettings savedSettings = globalSettings;
    QuestionnaireUI* savedUI = currentQuestionnaire.UI();
    std::vector<vl::ReportDocument> previews;
    // One step per modal dialog, in the order the dialogs open.
    vltest::ModalScript modals{vltest::ModalScript::LeftOpen::Hide};
    // References into modals, so tests push steps and read the shown dialog names directly.
    std::deque<std::function<void(QDialog&)>>& modalSteps = modals.steps;
    QStringList& modalNames = modals.names;
    vltest::TestFrame frame;

    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        globalSettings.folderQuestionnaires = tmp.filePath(QStringLiteral("questionnaires"));
        QDir().mkpath(globalSettings.folderQuestionnaires);
        currentQuestionnaire.SetUI(nullptr);
        // A handler that does nothing is registered for the sessions' status changes.
        data.registerSessionsStatusChange([](vl::Field&) {});
        boxes.onPreviewReport = [this](const vl::ReportDocument& document) { previews.push_back(document); };
        // Page-based previews are flattened into one document, so both preview kinds land in the
        // same list in call order.
        boxes.onPreviewReportPages = [this](vl::ReportPages& pages) {
            previews.push_back(vltest::wholeDocument(pages));
        };

        TQuestionnaireWizardData w =
            vltest::sampleWizardData(QStringLiteral("Survey"), tmp.filePath("Survey"));
        w.questionIndicators = QStringList{"Q1", "Q2", "Q3", "Q4"};
        w.chosenQuestions = QStringList{"How old are you?", "Do you agree?", "Since when?", "Anything else?"};
        w.chosenDescriptions = QStringList{"Age", "Agreement", "Start", "Remarks"};
        w.chosenTypes = QStringList{"N", "C", "D", "C"};
        w.chosenAnswerFiles = QStringList{"", "", "", ""};
        // A QuestionnaireError fails the test with its code; FAIL returns only from SetUp.
        try {
            currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(w));
        } catch (const QuestionnaireError& error) {
            const int code = error.code();
            FAIL() << "questionnaire not opened: " << code;
        }
    }

    void TearDown() override
    {
        if (currentQuestionnaire.IsOpen()) {
            try {
                // Errors while discarding are swallowed so that TearDown still restores the UI and
                // the settings.
                currentQuestionnaire.Discard();
            } catch (const QuestionnaireError&) {
            }
        }
        currentQuestionnaire.SetUI(savedUI);
        globalSettings = savedSettings;
    }

    TQuestionnaireLayout layout() const { return currentQuestionnaire.GetData().layout(); }

    // What the investigation's Connect hands its handlers.
    TVeloraContext context() { return vltest::programContext(frame, data); }

    void addSession(const QString& id, const QString& questioner, const QDate& finished = QDate())
    {
        vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
        // New records stay quiet while this guard lives, from the append to the post.
        const TdataMain::QuietNewRecords quiet(data);
        sessions.append();
        data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString(id);
        data.cdsTableQuestionnaireSessionsQuestioner->setAsString(questioner);
        data.cdsTableQuestionnaireSessionsQuestionnee->setAsString(QStringLiteral("Bob"));
        data.cdsTableQuestionnaireSessionsLocation->setAsString(QStringLiteral("Town hall"));
        data.cdsTableQuestionnaireSessionsTarget->setAsString(QStringLiteral("Adults"));
        // Every session gets the same status 2 and the same start and status dates; only the
        // finished date varies.
        data.cdsTableQuestionnaireSessionsStatus->setAsInteger(2);
        data.cdsTableQuestionnaireSessionsDateStarted->setAsDate(QDate(2024, 1, 2));
        data.cdsTableQuestionnaireSessionsDateStatus->setAsDate(QDate(2024, 3, 4));
        // The default QDate() is invalid, so the finished date stays blank unless one is given.
        if (finished.isValid())
            data.cdsTableQuestionnaireSessionsDateFinished->setAsDate(finished);
        sessions.post();
    }

    // Writes a session's answer table as answer entry leaves it.
    void writeAnswers(const QString& id, const QList<AnswerRecord>& answers)
    {
        // The shared data module table is used: it is given the session's file, created, filled,
        // saved and closed, and its file name cleared again at the end.
        QDir().mkpath(layout().sessionFolder(id));
        vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
        table.setFileName(layout().sessionTable(id));
        table.createDataSet();
        table.setLogChanges(false);
        for (const AnswerRecord& a : answers)
            table.appendRecord({a.grouping, a.question, a.answer});
        table.saveToFile();
        table.close();
        table.setFileName(QString());
    }

    void addStandardSessions()
    {
        addSession(QStringLiteral("S1"), QStringLiteral("Ann Smith"));
        addSession(QStringLiteral("S2"), QStringLiteral("Cy"));
        addSession(QStringLiteral("S3"), QStringLiteral("Di"));
        // S1 has groupings 0 to 3 with some values that do not fit their type ("junk" as a date,
        // "x" as a number) and Q4 never answered; S2 gets no table at all, S3 an empty one.
        writeAnswers(QStringLiteral("S1"), {{0, "Q1", "1"},
                                            {0, "Q2", "Yes"},
                                            {0, "Q3", "01/02/2010"},
                                            {1, "Q1", "2"},
                                            {1, "Q2", "yes"},
                                            {1, "Q3", "junk"},
                                            {2, "Q1", "x"},
                                            {2, "Q2", "Yes"},
                                            {3, "Q2", "No"}});
        writeAnswers(QStringLiteral("S3"), {});
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        // Message texts in the order the boxes were shown.
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }
};
