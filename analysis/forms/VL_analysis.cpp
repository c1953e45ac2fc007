/*
 * Opens the questionnaire analysis from the main window. It writes the questionnaire and session
 * tables to their files and reopens the analysis copies on those same files. It then shows the
 * analysis dialog modally. A scope guard closes the copies on every way out: normal return, a
 * database error, or any other exception.
 */
#include "analysis/forms/VL_analysis.h"

#include <memory>
#include <QScopeGuard>

#include "analysis/forms/VL_vlana.h"
#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/gui/modal.h"

namespace {

// A copy opened on the file its source was just written to; read-only, without change log.
void openCopy(vl::ClientDataSet& copy, const vl::ClientDataSet& source)
{
    // The copy is closed first so it can be pointed at the new file even if it was still open.
    copy.close();
    copy.setFileName(source.fileName());
    copy.open();
    copy.setLogChanges(false);
}

void closeCopy(vl::ClientDataSet& copy)
{
    try {
        copy.close();
    } catch (const vl::DatabaseError&) {
        // The copies are read-only: closing one never writes its file.
    }
    // Clearing the file name leaves no file attached to the copy, so the next openCopy always sets
    // it afresh.
    copy.setFileName(QString());
}

} // namespace

void ConnectAnalysis(const TVeloraContext& context)
{
    // The context is captured by value, so the handler does not depend on the caller's context
    // object staying alive.
    context.frame.setHandler(QStringLiteral("actionAppAnalyseQuestionnaire"),
                             [context] { actionAppAnalyseQuestionnaireExecute(context); });
}

void actionAppAnalyseQuestionnaireExecute(const TVeloraContext& context)
{
    TdataMain& data = context.data;
    // The check stops the analysis here if the session table is closed or empty; nothing is saved
    // and no copies are opened.
    if (!data.cdsTableQuestionnaireSessions->isActive() || data.cdsTableQuestionnaireSessions->isEmpty()) {
        ShowError(QStringLiteral("There should be at least one Session in order to show some results!"));
        return;
    }
    vl::HourglassCursor hourglass;
    const auto closeCopies = qScopeGuard([&data] {
        closeCopy(*data.cdsTableQuestionnaireSessionANALYSE);
        closeCopy(*data.cdsTableQuestionnaireSessionsANALYSE);
        closeCopy(*data.cdsTableQuestionnaireANALYSE);
    });
    // Freed before the copies close.
    std::unique_ptr<TformVLanalyse> dialog;
    try {
        // Saving comes before the copies open because the copies read these very files.
        data.cdsTableQuestionnaire->saveToFile();
        data.cdsTableQuestionnaireSessions->saveToFile();
        openCopy(*data.cdsTableQuestionnaireANALYSE, *data.cdsTableQuestionnaire);
        openCopy(*data.cdsTableQuestionnaireSessionsANALYSE, *data.cdsTableQuestionnaireSessions);
        dialog = std::make_unique<TformVLanalyse>(context.frame.frameWindow(), context);
        const QString name =
            context.questionnaire.IsOpen() ? context.questionnaire.GetData().questionnaireName : QString();
        dialog->setWindowTitle(QStringLiteral("Analyse Questionnaire '") + name + QLatin1Char('\''));
        // The hourglass is released before the modal loop, so it does not stay on while the user
        // works in the dialog.
        hourglass.release();
        vl::showModal(*dialog);
    } catch (const vl::DatabaseError&) {
        hourglass.release();
        ShowError(QStringLiteral("The necessary Questionnaire files cannot be read!"));
    }
    // The dialog is destroyed here, before the guard runs, so it is gone before its copies close.
    dialog.reset();
}
