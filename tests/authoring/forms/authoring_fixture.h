#pragma once

// The data module, a scripted dialog seam, fresh answer and question folders, and a modal
// runner that shows each dialog, lets the test work it, and hides it when the test left it open.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "authoring/forms/VL_authoring.h"
#include "platform/gui/modal.h"
#include "authoring/model/VL_questlib.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/report/reportdocument.h"
#include "platform/system/scripteddialogs.h"
#include "tests/authoring/question_sample.h"
#include "tests/frame/support/formfixture.h"
#include "tests/frame/support/testcontext.h"

class AuthoringFixture : public vltest::FormFixture
{
protected:
    AuthoringFixture() : vltest::FormFixture(vltest::ModalScript::LeftOpen::Hide) {}

    // What the program's wiring hands the authoring forms: the test frame, the data module, the
    // settings and the questionnaire object.
    TVeloraContext context = vltest::programContext(frame, data);

    void SetUp() override
    {
        vltest::FormFixture::SetUp();
        globalSettings.folderAnswerFiles = tmp.filePath(QStringLiteral("answers"));
        globalSettings.folderQuestions = tmp.filePath(QStringLiteral("questions"));
        QDir().mkpath(globalSettings.folderAnswerFiles);
        QDir().mkpath(globalSettings.folderQuestions);
        QuestionSortState() = TQuestionSortState();
        RegisterQuestionEditorHooks(context);
    }

    QString answers(const QString& name) const
    {
        return globalSettings.folderAnswerFiles + QLatin1Char('/') + name;
    }

    static void typeInto(QLineEdit* edit, const QString& text) { edit->insert(text); }

    static void leave(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(widget, &out);
    }

    // A fresh question file of numeric questions Q00, Q01, ...
    void createQuestionFile(const QString& path, int questions)
    {
        QList<TQuestionEntry> entries;
        for (int i = 0; i < questions; ++i)
            entries.append({QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Question number %1").arg(i),
                            QStringLiteral("Description %1").arg(i), QStringLiteral("N"), QString()});
        vltest::writeQuestionFile(data, path, entries);
    }

    // The wizard's data for a questionnaire "Survey" in the temporary folder, its folders made
    // and its contacts empty; the caller adds the questions.
    TQuestionnaireWizardData surveyWizardData()
    {
        globalSettings.folderQuestionnaires = tmp.filePath("questionnaires");
        QDir().mkpath(globalSettings.folderQuestionnaires);
        TQuestionnaireWizardData w;
        w.questionnaireName = "Survey";
        w.folderCoreFiles = tmp.filePath("Survey");
        w.folderSystemFiles = tmp.filePath("Survey/System");
        w.folderSessionsBase = tmp.filePath("Survey/Sessions");
        for (const QString& folder : {w.folderCoreFiles, w.folderSystemFiles, w.folderSessionsBase})
            QDir().mkpath(folder);
        for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
            w.contacts << QString();
        return w;
    }

    // Creates the questionnaire the wizard data describe and opens it; a failure fails the test.
    static void openQuestionnaire(const TQuestionnaireWizardData& w)
    {
        try {
            currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(w));
        } catch (const QuestionnaireError& error) {
            const int code = error.code();
            FAIL() << "questionnaire not opened: " << code;
        }
    }

    // Discards the questionnaire a test left open.
    static void discardQuestionnaire()
    {
        if (currentQuestionnaire.IsOpen()) {
            try {
                currentQuestionnaire.Discard();
            } catch (const QuestionnaireError&) {
            }
        }
    }
};
