#include "responses/forms/VL_webresponses.h"

#include <exception>
#include <QDir>
#include <QFileInfo>

#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_pool.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/modal.h"
#include "platform/system/errors.h"
#include "responses/forms/VL_respinterface.h"
#include "responses/forms/VL_respread.h"

namespace {

const QString kAnswerIndex = QStringLiteral("QuestionIndicator_asc");
const QString kCopyIndex = QStringLiteral("Question_asc");

// The session's answer table, opened from its file or created empty in the session's folder,
// which is made (one level) when it is missing. Throws when neither works.
void openSessionAnswers(vl::ClientDataSet& answers, const QString& sessionIndicator)
{
    const TQuestionnaireLayout layout = currentQuestionnaire.GetData().layout();
    const QString file = layout.sessionTable(sessionIndicator);
    const QString folder = layout.sessionFolder(sessionIndicator);
    if (file.isEmpty())
        throw vl::Error(QStringLiteral("The session has no folder of its own"));
    answers.setIndexName(kAnswerIndex);
    answers.setFileName(file);
    if (FileAccessible(file)) {
        answers.open();
    } else {
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw vl::Error(QStringLiteral("The session folder cannot be created"));
        answers.createDataSet();
    }
    answers.setLogChanges(false);
}

} // namespace

void ConnectWebResponses(TVeloraFrame& frame, TdataMain& data)
{
    Q_UNUSED(data); // neither feature hooks into the data module's events
    TVeloraFrame* window = &frame;
    frame.setHandler(QStringLiteral("actionVLresponseInterface"),
                     [window] { actionVLresponseInterfaceExecute(window->frameWindow()); });
    frame.setHandler(QStringLiteral("actionVLreadAnswers"),
                     [window] { actionVLreadAnswersExecute(window->frameWindow()); });
}

void actionVLresponseInterfaceExecute(QWidget* owner)
{
    TformRespInterface dialog(owner);
    vl::showModal(dialog);
}

void actionVLreadAnswersExecute(QWidget* owner)
{
    if (!dataMain || !currentQuestionnaire.IsOpen())
        return;
    TdataMain& data = *dataMain;
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    if (!sessions.isActive() || sessions.isEmpty()) {
        ShowError(QStringLiteral("There should be at least one Session!"));
        return;
    }
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    vl::ClientDataSet& copy = *data.cdsTableQuestionnaireRESP;
    const QString session = TformRespRead::sessionIndicator();
    vl::HourglassCursor hourglass;
    try {
        data.cdsTableQuestionnaire->saveToFile();
        copy.close();
        copy.setIndexName(kCopyIndex);
        copy.setFileName(data.cdsTableQuestionnaire->fileName());
        copy.open();
        copy.setLogChanges(false);
        try {
            openSessionAnswers(answers, session);
        } catch (const std::exception&) {
            hourglass.release();
            ShowError(QStringLiteral("The particular Session file cannot be entered!"));
            throw vl::Abort();
        }
        TformRespRead dialog(owner);
        dialog.setWindowTitle(QStringLiteral("Read Responses into Session '") + session +
                              QStringLiteral("' of Questionnaire '") +
                              currentQuestionnaire.GetData().questionnaireName + QLatin1Char('\''));
        hourglass.release();
        vl::showModal(dialog);
    } catch (const vl::Abort&) {
    } catch (const vl::DatabaseError&) {
        hourglass.release();
        ShowError(QStringLiteral("The Questionnaire file cannot be read!"));
    } catch (const std::exception&) {
        hourglass.release();
        ShowError(QStringLiteral("An unrecoverable error has occurred!"));
    }

    try {
        answers.close();
        answers.setIndexName(kAnswerIndex);
        answers.setFileName(QString());
    } catch (const std::exception&) {
        // The table stays open with its answers, so that nothing read is lost.
        hourglass.release();
        ShowError(QStringLiteral("The Questionnaire file cannot be read!"));
    }
    try {
        copy.close();
        copy.setIndexName(kCopyIndex);
        copy.setFileName(QString());
    } catch (const std::exception&) {
    }
}
