/*
 * Registers the main window's handlers for the response interface and for reading responses, and
 * runs the read. The read saves the questionnaire table, then opens the same file as a copy in the
 * RESP dataset under a question index. It opens the current session's answer table under a
 * progress window and shows the read dialog modally. Every way out of the try block ends in the
 * same cleanup: the progress window closes, the answer table closes (which writes it) and the copy
 * closes and is reset to no file.
 */
#include "responses/forms/VL_webresponses.h"

#include <exception>

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "platform/system/progress.h"
#include "platform/system/errors.h"
#include "responses/forms/VL_respinterface.h"
#include "responses/forms/VL_respread.h"
#include "responses/model/VL_responsemodel.h"

namespace {

// Index name given to the copy both before it opens and after it closes, so the next open finds it
// already set.
const QString kCopyIndex = QStringLiteral("Question_asc");

// Closes the answer table, which writes it when it changed. A read that succeeded has written its
// answers already and one that failed took them back, so a table that cannot be written holds
// nothing the file lacks: it is let go after the message.
void closeSessionAnswers(vl::ClientDataSet& answers)
{
    try {
        CloseSessionAnswers(answers);
    } catch (const vl::DatabaseError& error) {
        ShowError(QStringLiteral("The Session file cannot be saved due to the following error:\n\"") +
                  error.message() + QLatin1Char('"'));
        answers.setFileName(QString());
        try {
            answers.close();
        } catch (const std::exception&) {
        }
        // The answer table gets its by-question index back even after a failed save, as a later
        // open expects.
        answers.setIndexName(kAnswersByQuestion);
    }
}

} // namespace

void ConnectWebResponses(const TVeloraContext& context)
{
    // Neither feature hooks into the data module's events.
    context.frame.setHandler(QStringLiteral("actionVLresponseInterface"), [context] {
        actionVLresponseInterfaceExecute(context, context.frame.frameWindow());
    });
    context.frame.setHandler(QStringLiteral("actionVLreadAnswers"),
                             [context] { actionVLreadAnswersExecute(context, context.frame.frameWindow()); });
}

void actionVLresponseInterfaceExecute(const TVeloraContext& context, QWidget* owner)
{
    TformRespInterface dialog(context, owner);
    vl::showModal(dialog);
}

void actionVLreadAnswersExecute(const TVeloraContext& context, QWidget* owner)
{
    const TQuestionnaire& questionnaire = context.questionnaire;
    if (!questionnaire.IsOpen())
        return;
    TdataMain& data = context.data;
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    if (!sessions.isActive() || sessions.isEmpty()) {
        ShowError(QStringLiteral("There should be at least one Session!"));
        return;
    }
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    vl::ClientDataSet& copy = *data.cdsTableQuestionnaireRESP;
    const QString session = TformRespRead::sessionIndicator(data);
    vl::ProgressWindow progress(QStringLiteral("Read Responses"), owner);
    try {
        // Saved first so that the copy, opened from the same file, reads the table's current rows.
        data.cdsTableQuestionnaire->saveToFile();
        copy.close();
        copy.setIndexName(kCopyIndex);
        copy.setFileName(data.cdsTableQuestionnaire->fileName());
        copy.open();
        copy.setLogChanges(false);
        bool entered = false;
        try {
            // Only FolderFailed counts as failure here; an exception thrown while opening is
            // swallowed and also leaves entered false.
            entered = OpenSessionAnswersForDialog(progress, answers, questionnaire.GetData().layout(),
                                                  session) != AnswerTableOpen::FolderFailed;
        } catch (const std::exception&) {
        }
        if (!entered) {
            progress.close();
            ShowError(QStringLiteral("The particular Session file cannot be entered!"));
            // Abort is caught below with no further message and goes straight to the cleanup.
            throw vl::Abort();
        }
        // A Cancel while the answers were read: nothing was changed, and no dialog comes.
        if (progress.cancelRequested())
            throw vl::Abort();
        TformRespRead dialog(context, owner);
        dialog.setWindowTitle(QStringLiteral("Read Responses into Session '") + session +
                              QStringLiteral("' of Questionnaire '") +
                              questionnaire.GetData().questionnaireName + QLatin1Char('\''));
        progress.close();
        vl::showModal(dialog);
    } catch (const vl::Abort&) {
    } catch (const vl::DatabaseError&) {
        progress.close();
        ShowError(QStringLiteral("The Questionnaire file cannot be read!"));
    } catch (const std::exception&) {
        progress.close();
        ShowError(QStringLiteral("An unrecoverable error has occurred!"));
    }

    // Closed again for the paths that did not close it, such as a Cancel during the read, which
    // throws Abort with the window still open.
    progress.close();
    // Runs on every path: after the dialog, after an Abort and after any caught error, so the
    // answers are always written or their failure reported.
    closeSessionAnswers(answers);
    // Errors while closing the copy are dropped; resetting the index and clearing the file name
    // leaves the copy ready for the next read.
    try {
        copy.close();
        copy.setIndexName(kCopyIndex);
        copy.setFileName(QString());
    } catch (const std::exception&) {
    }
    vl::giveBackFreedMemory();
}
