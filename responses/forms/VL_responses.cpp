#include "responses/forms/VL_responses.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QScopeGuard>

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/veloraapplication.h"
#include "platform/system/dialogs.h"
#include "responses/forms/VL_addresp.h"
#include "responses/forms/VL_browse.h"
#include "responses/forms/VL_session.h"
#include "responses/model/VL_responsemodel.h"
#include "responses/model/VL_sessionmodel.h"

namespace {

const QString kQuestionCopyOrder = QStringLiteral("Question_asc");

bool editing(const vl::ClientDataSet& table)
{
    return table.state() == vl::ClientDataSet::State::Insert ||
           table.state() == vl::ClientDataSet::State::Edit;
}

// Asks for a new session's identifier until a valid one is given; none when the user cancels.
std::optional<QString> askSessionIdentifier()
{
    QString identifier;
    for (;;) {
        const std::optional<QString> typed = vl::dialogs().inputText(
            QStringLiteral("Create a new Session"), QStringLiteral("Please enter a Session ID:"), identifier);
        if (!typed)
            return std::nullopt;
        identifier = *typed;
        const SessionIdFault fault = CheckSessionIdentifier(identifier);
        if (fault == SessionIdFault::None)
            return identifier;
        ShowError(SessionIdFaultMessage(fault));
    }
}

// What a failed write of the answers asks; `otherwise` says what No leads to.
bool askSavingSessionAgain(const vl::DatabaseError& error, const QString& otherwise)
{
    return AskYesNo(QStringLiteral("The Session file cannot be saved due to the following error:\n\"") +
                        error.message() + QStringLiteral("\"\nWould you like to try again? ") + otherwise,
                    QStringLiteral("Saving Session"), true);
}

// Closes the answer table, which writes "session.cds". A write that fails is said, and the user
// may try again (after freeing space or mending the folder) as often as needed. Giving up keeps
// what was accepted: the answers made durable as they were entered stay in the table's journal,
// which the next open replays; only changes that never reached the disk are dropped. The file on
// disk stays as it was in every case.
void closeAnswers(vl::ClientDataSet& answers)
{
    for (;;) {
        try {
            CloseSessionAnswers(answers);
            return;
        } catch (const vl::DatabaseError& error) {
            if (askSavingSessionAgain(
                    error, QStringLiteral("Otherwise the Answers saved as they were entered are "
                                          "kept and will be back the next time this Session is "
                                          "opened; only changes that could not be saved are lost.")))
                continue;
            // Unbound, the table closes without writing and leaves its journal where it is.
            answers.setFileName(QString());
            answers.close();
            answers.setIndexName(kAnswersByQuestion);
            return;
        }
    }
}

// Puts the answers just posted or deleted on the disk before the step that made them returns
// (the new-answer dialog's OK, a post or delete in the browse dialog). When the disk refuses,
// the user is asked as at the close: Yes tries again; No keeps the change in memory, where the
// next accepted change or the close writes it.
void secureAnswers(vl::ClientDataSet& answers)
{
    for (;;) {
        try {
            answers.syncChanges();
            return;
        } catch (const vl::DatabaseError& error) {
            if (!askSavingSessionAgain(
                    error,
                    QStringLiteral("Otherwise the changes made to the Answers of this Session are lost.")))
                return;
        }
    }
}

// While the session's answers are in a dialog, every change the user accepts is made durable.
// Only there: reading response files and importing add answers in bulk and write them whole.
class DurableAnswers
{
public:
    explicit DurableAnswers(vl::ClientDataSet& answers)
        : m_answers(answers), m_afterPost(answers.afterPost), m_afterDelete(answers.afterDelete)
    {
        answers.afterPost = [](vl::ClientDataSet& table) { secureAnswers(table); };
        answers.afterDelete = [](vl::ClientDataSet& table) { secureAnswers(table); };
    }
    ~DurableAnswers()
    {
        m_answers.afterPost = m_afterPost;
        m_answers.afterDelete = m_afterDelete;
    }
    DurableAnswers(const DurableAnswers&) = delete;
    DurableAnswers& operator=(const DurableAnswers&) = delete;

private:
    vl::ClientDataSet& m_answers;
    std::function<void(vl::ClientDataSet&)> m_afterPost;
    std::function<void(vl::ClientDataSet&)> m_afterDelete;
};

void closeQuestionCopy(vl::ClientDataSet& copy)
{
    try {
        copy.close();
    } catch (const std::exception&) {
        // A read-only copy writes nothing; there is nothing to keep.
    }
    copy.setIndexName(kQuestionCopyOrder);
    copy.setFileName(QString());
}

bool hasSessions(const TVeloraContext& context)
{
    const vl::ClientDataSet& sessions = *context.data.cdsTableQuestionnaireSessions;
    if (context.questionnaire.IsOpen() && sessions.isActive() && !sessions.isEmpty())
        return true;
    ShowError(QStringLiteral("There should be at least one Session!"));
    return false;
}

} // namespace

void RegisterSessionHooks(const TVeloraContext& context)
{
    TdataMain& data = context.data;
    TQuestionnaire& questionnaire = context.questionnaire;
    data.registerSessionsNewRecord([&data, &questionnaire](vl::ClientDataSet& table) {
        if (&table != data.cdsTableQuestionnaireSessions)
            return;
        const std::optional<QString> identifier = askSessionIdentifier();
        if (!identifier) {
            table.cancel();
            return;
        }
        const TQuestionnaireOwner owner =
            questionnaire.IsOpen() ? questionnaire.GetData().owner : TQuestionnaireOwner();
        SetNewSessionDefaults(table, *identifier, DefaultQuestioner(owner), QDate::currentDate());
        data.OpenSessionEditor();
    });
    data.registerSessionEditor([context] {
        {
            TformMaintainSession dialog(context, vl::dialogParent());
            vl::showModal(dialog);
        }
        // The dialog leaves the record posted or cancelled, whichever way it was closed.
        vl::ClientDataSet& table = *context.data.cdsTableQuestionnaireSessions;
        if (table.isActive() && editing(table))
            table.cancel();
    });
    data.registerSessionsStatusChange(
        [](vl::Field& field) { SetStatusDate(field.dataSet(), QDate::currentDate()); });
    data.registerSessionsBeforeDelete([&data, &questionnaire](vl::ClientDataSet& table) {
        if (&table != data.cdsTableQuestionnaireSessions)
            return;
        if (!AskYesNo(QStringLiteral("Would you also like to delete any related Session Data?"),
                      QStringLiteral("Deleting Session"), true))
            return;
        if (questionnaire.IsOpen())
            DeleteSessionData(questionnaire.GetData().layout(),
                              table.fieldByName(QStringLiteral("SessionIndicator"))->asString());
    });
}

void ConnectResponses(const TVeloraContext& context)
{
    RegisterSessionHooks(context);
    TVeloraFrame& frame = context.frame;
    TdataMain& data = context.data;
    frame.setHandler(QStringLiteral("menuitemAddSession"), [&data] { menuitemAddSessionClick(data); });
    for (const char* name : {"menuitemEditSession", "raizeToolButtonSessionsEdit", "DBGridSessions"})
        frame.setHandler(QString::fromLatin1(name), [&data] { EditSession(data); });
    frame.setHandler(QStringLiteral("menuitemDeleteSession"), [&data] { menuitemDeleteSessionClick(data); });
    frame.setHandler(QStringLiteral("actionVLaddAnswers"),
                     [context] { actionVLaddAnswersExecute(context, context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionVLbrowse"),
                     [context] { actionVLbrowseExecute(context, context.frame.frameWindow()); });
}

void menuitemAddSessionClick(TdataMain& data)
{
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSessions;
    if (!table.isActive() || editing(table))
        return;
    vl::runDataSetStep([&table] { table.insert(); });
}

void EditSession(TdataMain& data)
{
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSessions;
    if (!table.isActive())
        return;
    if (table.isEmpty()) {
        menuitemAddSessionClick(data);
        return;
    }
    vl::runDataSetStep([&table, &data] {
        table.edit();
        data.OpenSessionEditor();
    });
}

void menuitemDeleteSessionClick(TdataMain& data)
{
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSessions;
    if (!table.isActive() || table.isEmpty())
        return;
    if (!vl::confirmRecordDelete())
        return;
    vl::runDataSetStep([&table] { table.deleteRecord(); });
}

void actionVLaddAnswersExecute(const TVeloraContext& context, QWidget* owner)
{
    if (!hasSessions(context))
        return;
    TdataMain& data = context.data;
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    vl::ClientDataSet& copy = *data.cdsTableQuestionnaireRESP;
    vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
    const QString session = data.cdsTableQuestionnaireSessionsSessionIndicator->asString();
    vl::ProgressWindow progress(QStringLiteral("Add Responses"), owner);
    const auto cleanUp = qScopeGuard([&] {
        progress.close();
        closeAnswers(answers);
        closeQuestionCopy(copy);
        vl::giveBackFreedMemory();
    });

    try {
        questions.saveToFile();
        copy.close();
        copy.setIndexName(kQuestionCopyOrder);
        copy.setFileName(questions.fileName());
        copy.open();
        copy.setLogChanges(false);
    } catch (const std::exception&) {
        progress.close();
        ShowError(QStringLiteral("The Questionnaire file cannot be read!"));
        return;
    }
    try {
        if (OpenSessionAnswersForDialog(progress, answers, context.questionnaire.GetData().layout(),
                                        session) == AnswerTableOpen::FolderFailed)
            throw vl::DatabaseError(QStringLiteral("The session folder cannot be made."));
    } catch (const std::exception&) {
        progress.close();
        ShowError(QStringLiteral("The particular Session file cannot be entered!"));
        return;
    }
    // A Cancel while the answers were read: nothing was changed, and no dialog comes.
    if (progress.cancelRequested())
        return;

    const DurableAnswers durable(answers);
    try {
        std::unique_ptr<TformAddResponses> dialog = std::make_unique<TformAddResponses>(context, owner);
        dialog->setWindowTitle(QStringLiteral("Add Responses to Session '") + session +
                               QStringLiteral("' of Questionnaire '") +
                               OpenQuestionnaireName(context.questionnaire) + QLatin1Char('\''));
        // The dialog runs with the normal cursor; the progress covered the opening only.
        progress.close();
        vl::showModal(*dialog);
    } catch (const vl::Abort&) {
    } catch (const vl::DatabaseError&) {
        ShowError(QStringLiteral("The Questionnaire file cannot be read!"));
    } catch (const std::exception&) {
        ShowError(QStringLiteral("An unrecoverable error has occurred!"));
    }
}

void actionVLbrowseExecute(const TVeloraContext& context, QWidget* owner)
{
    if (!hasSessions(context))
        return;
    vl::ClientDataSet& answers = *context.data.cdsTableQuestionnaireSession;
    const QString session = context.data.cdsTableQuestionnaireSessionsSessionIndicator->asString();
    vl::ProgressWindow progress(QStringLiteral("Browse Responses"), owner);
    const auto cleanUp = qScopeGuard([&] {
        progress.close();
        closeAnswers(answers);
        vl::giveBackFreedMemory();
    });

    try {
        const AnswerTableOpen opened =
            OpenSessionAnswersForDialog(progress, answers, context.questionnaire.GetData().layout(), session);
        if (opened == AnswerTableOpen::FolderFailed) {
            progress.close();
            ShowError(QStringLiteral("The Session file cannot be created!"));
            return;
        }
    } catch (const vl::DatabaseError&) {
        progress.close();
        ShowError(QStringLiteral("The Session file cannot be opened!"));
        return;
    }
    // A Cancel while the answers were read: nothing was changed, and no dialog comes.
    if (progress.cancelRequested())
        return;

    const DurableAnswers durable(answers);
    try {
        TformBrowseAnswers dialog(context, owner);
        dialog.setWindowTitle(QStringLiteral("Browse through Responses of Session '") + session +
                              QStringLiteral("' of Questionnaire '") +
                              OpenQuestionnaireName(context.questionnaire) + QLatin1Char('\''));
        progress.close();
        vl::showModal(dialog);
    } catch (const vl::Abort&) {
    } catch (const vl::DatabaseError&) {
        ShowError(QStringLiteral("The Session file cannot be opened!"));
    } catch (const vl::Error& error) {
        vl::VeloraApplication::showException(error.message());
    } catch (const std::exception& error) {
        vl::VeloraApplication::showException(QString::fromUtf8(error.what()));
    }
}
