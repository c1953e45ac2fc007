/*
 * Runs the questionnaire export and import actions. Each asks for a file, does the work under a
 * progress window the user can cancel, then shows at most one message about the outcome. The
 * handlers are registered with the frame by object name and keep a copy of the context, which
 * refers to the same objects as the original. Both hand freed memory back on every path that
 * returns normally, and both let the progress window go before any message appears.
 */
#include "frame/base/VL_importexport.h"

#include <optional>
#include <QString>

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/base/VL_questionnaireprompts.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_export.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/progresswindow.h"
#include "platform/system/dialogs.h"
#include "platform/system/progress.h"

void ConnectExportImport(const TVeloraContext& context)
{
    context.frame.setHandler(QStringLiteral("actionVLexport"), [context] { actionVLexportExecute(context); });
    context.frame.setHandler(QStringLiteral("actionVLimport"), [context] { actionVLimportExecute(context); });
}

void actionVLexportExecute(const TVeloraContext& context)
{
    const TQuestionnaire& questionnaire = context.questionnaire;
    // Without an open questionnaire there is nothing to export, so the action does nothing and
    // asks nothing.
    if (!questionnaire.IsOpen())
        return;
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Save;
    request.caption = QStringLiteral("Export the current Questionnaire");
    request.folder = context.settings.folderOutputFiles;
    request.fileName = ProposedExportFileName(questionnaire.GetData().questionnaireName);
    request.defaultSuffix = QStringLiteral("vle");
    request.filter = QStringLiteral("Questionnaire Export files (*.vle)");
    request.overwritePrompt = true;
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;

    // Only ExchangeCancelled is caught here; any other exception leaves the handler.
    ExportResult result = ExportResult::GeneralError;
    try {
        // The progress window lives only inside the try block, so it is gone before the result
        // message below.
        vl::ProgressWindow progress(QStringLiteral("Export Questionnaire"), context.frame.frameWindow());
        result = ExportQuestionnaire(questionnaire, context.data, *chosen, progress);
    } catch (const ExchangeCancelled&) {
        // Stopped: no file, an earlier file of the name as it was, nothing said.
        vl::giveBackFreedMemory();
        return;
    }
    vl::giveBackFreedMemory();
    switch (result) {
    case ExportResult::Exported:
        ShowInformation(QStringLiteral("The Questionnaire was succesfully exported."));
        break;
    case ExportResult::CannotSave:
        ShowError(QStringLiteral("The export file cannot be saved!"));
        break;
    case ExportResult::GeneralError:
        ShowError(QStringLiteral("A general export error has occured!"));
        break;
    }
}

void actionVLimportExecute(const TVeloraContext& context)
{
    TQuestionnaire& questionnaire = context.questionnaire;
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Import a Questionnaire and open it");
    request.folder = context.settings.folderOutputFiles;
    request.defaultSuffix = QStringLiteral("vle");
    request.filter = QStringLiteral("Questionnaire Export files (*.vle);;All Files (*)");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;

    // The import closes the open questionnaire before it makes the new one; a Cancel after that
    // opens it again, so that a stopped import leaves the window as it found it.
    const QString wasOpen =
        questionnaire.IsOpen() ? questionnaire.GetData().questionnaireFilePath : QString();
    // Each outcome is kept in one of these until the block ends. At most one of failure, general
    // and notCreated gets set, and they are checked in that order.
    QString path;
    std::optional<QuestionnaireError> failure;
    bool general = false;
    bool notCreated = false;
    {
        vl::ProgressWindow progress(QStringLiteral("Import Questionnaire"), context.frame.frameWindow());
        try {
            path = questionnaire.Import(*chosen, progress);
            // Made whole: the import is not taken back from here on.
            progress.setCancellable(false);
            // Import returned a path. Only a file that exists there is opened and added to the
            // most-recently-used list; otherwise the user is told it could not be created.
            if (FileAccessible(path)) {
                progress.setStage(QStringLiteral("Opening the Questionnaire..."));
                progress.step(0, 0);
                questionnaire.Open(path);
                context.frame.AddToMRU(path);
            } else {
                notCreated = true;
            }
        } catch (const ExchangeCancelled&) {
            // Stopped: nothing of the import is left, and nothing is said.
            progress.close();
            vl::giveBackFreedMemory();
            // There is nothing to restore when no questionnaire was open before, or when one is
            // still open after the stopped import.
            if (wasOpen.isEmpty() || questionnaire.IsOpen())
                return;
            try {
                // A successful reopen ends quietly. A failing one falls through to the error
                // messages below, like any import failure.
                questionnaire.Open(wasOpen);
                return;
            } catch (const QuestionnaireError& error) {
                failure = error;
            } catch (const std::exception&) {
                general = true;
            }
        } catch (const QuestionnaireError& error) {
            failure = error;
        } catch (const std::exception&) {
            general = true;
        }
    }
    // The whole file was held while it was read; that memory goes back now.
    vl::giveBackFreedMemory();
    // The messages come after the progress window is gone.
    if (failure)
        ShowQuestionnaireError(*failure);
    else if (general)
        ShowError(QStringLiteral("A general import error has occured!"));
    else if (notCreated)
        ShowError(QStringLiteral("The Questionnaire '") + path + QStringLiteral("' could not be created!"));
}
