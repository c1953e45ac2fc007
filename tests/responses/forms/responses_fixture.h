#pragma once

// An open questionnaire made through the model's create and open operations in a fresh folder,
// with questions of every type (with and without answer files), the data module, a scripted
// dialog seam, a test frame with the responses wired in, and a modal runner that shows each
// dialog, lets the test work it and closes it when the test left it open.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/report/reportdocument.h"
#include "platform/system/scripteddialogs.h"
#include "responses/forms/VL_responses.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/frame/support/formfixture.h"
#include "tests/frame/support/testcontext.h"

class ResponsesFixture : public vltest::FormFixture
{
protected:
    ResponsesFixture() : vltest::FormFixture(vltest::ModalScript::LeftOpen::Reject) {}

    QString questionnaireFile;

    // Questions Q1 .. Q9: numeric, character and date without answer files, then character,
    // date and numeric with answer files, a date with a missing file, a numeric with an empty
    // file and a character with a file of one answer.
    void SetUp() override
    {
        vltest::FormFixture::SetUp();
        globalSettings.folderQuestionnaires = tmp.filePath("questionnaires");
        QDir().mkpath(globalSettings.folderQuestionnaires);
        ConnectResponses(vltest::programContext(frame, data));

        const QString colours = answerFile("colours.txt", "red\r\ngreen\r\nblue\r\n");
        const QString dates = answerFile("dates.txt", "31/02/2010\r\n01/02/2010\r\n");
        const QString numbers = answerFile("numbers.txt", "1.5\r\n12\r\n");
        const QString empty = answerFile("empty.txt", "");
        const QString single = answerFile("single.txt", "only");
        TQuestionnaireWizardData wizard = vltest::sampleWizardData("Survey", tmp.filePath("Survey"));
        wizard.questionIndicators = {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9"};
        wizard.chosenQuestions = {"How old are you?",    "Where do you live?", "When were you born?",
                                  "Favourite colour?",   "When did you move?", "How many children?",
                                  "When did you marry?", "How many pets?",     "Anything else?"};
        wizard.chosenDescriptions = {"Age",      "Town",    "Birthday", "Colour", "Moved",
                                     "Children", "Married", "Pets",     "Other"};
        wizard.chosenTypes = {"N", "C", "D", "C", "D", "N", "D", "N", "C"};
        wizard.chosenAnswerFiles = {
            "", "", "", colours, dates, numbers, tmp.filePath("answers/missing.txt"), empty, single};
        questionnaireFile = currentQuestionnaire.CreateFromWizard(wizard);
        currentQuestionnaire.Open(questionnaireFile);
    }

    void TearDown() override
    {
        // Every scripted dialog step and answer was used: no check above passed by not running.
        EXPECT_TRUE(modalSteps.empty());
        EXPECT_TRUE(boxes.allAnswersUsed());
        if (currentQuestionnaire.IsOpen()) {
            try {
                currentQuestionnaire.Close();
            } catch (const QuestionnaireError&) {
            }
        }
        vltest::FormFixture::TearDown();
    }

    QString answerFile(const QString& name, const QByteArray& text)
    {
        const QString path = tmp.filePath("answers/" + name);
        EXPECT_TRUE(vltest::writeFile(path, text));
        return path;
    }

    vl::ClientDataSet& sessions() { return *data.cdsTableQuestionnaireSessions; }
    vl::ClientDataSet& answers() { return *data.cdsTableQuestionnaireSession; }
    vl::ClientDataSet& questionCopy() { return *data.cdsTableQuestionnaireRESP; }
    QString sessionsFolder() const { return tmp.filePath("Survey/Sessions"); }
    QString sessionTable(const QString& session) const
    {
        return sessionsFolder() + "/" + session + "/session.cds";
    }

    // A posted session record made without the prompt and the dialog.
    void addSession(const QString& identifier)
    {
        const TdataMain::QuietNewRecords quiet(data);
        sessions().append();
        data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString(identifier);
        for (vl::Field* field :
             {data.cdsTableQuestionnaireSessionsQuestioner, data.cdsTableQuestionnaireSessionsQuestionnee,
              data.cdsTableQuestionnaireSessionsLocation, data.cdsTableQuestionnaireSessionsTarget})
            field->setAsString(QStringLiteral("x"));
        sessions().post();
    }

    // Writes a session's answer file with the given records (grouping, question, answer).
    void writeAnswers(const QString& session, const QList<std::tuple<int, QString, QString>>& records)
    {
        vl::ClientDataSet table;
        for (const vl::FieldDef& def : answers().fieldDefs())
            table.addFieldDef(def);
        QDir().mkpath(sessionsFolder() + "/" + session);
        table.setFileName(sessionTable(session));
        table.createDataSet();
        for (const auto& [grouping, question, answer] : records)
            table.appendRecord({grouping, question, answer});
        table.close();
    }

    // The answers in a session's file, "grouping|question|answer" in file order; read as the
    // investigation reads them, so that the file and its journal stay as they are.
    QStringList answersOnDisk(const QString& session)
    {
        vl::ClientDataSet table;
        table.setReadOnly(true);
        table.setFileName(sessionTable(session));
        table.open();
        QStringList rows;
        for (table.first(); !table.eof(); table.next())
            rows << table.fieldByName("Grouping")->asString() + "|" +
                        table.fieldByName("QuestionIndicator")->asString() + "|" +
                        table.fieldByName("Answer")->asString();
        table.close();
        return rows;
    }

    static void pressKey(QWidget* widget, int key, const QString& text = QString(),
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(widget, &release);
    }

    // Types text into a widget key by key, as the user does.
    static void typeKeys(QWidget* widget, const QString& text)
    {
        for (const QChar c : text)
            pressKey(widget, c.toUpper().unicode(), QString(c));
    }
};
