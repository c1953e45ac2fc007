/*
 * Wires the insert and view commands for a questionnaire's questions. The toolbar button and the
 * menu item of each command share one lambda, and each lambda opens a modal dialog over the frame
 * window. The lambdas hold copies of the context.
 */
#include "authoring/forms/VL_questionnairequestions.h"

#include <memory>
#include <QString>

#include "authoring/forms/VL_insertq.h"
#include "authoring/forms/VL_showq.h"
#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/modal.h"

void raizeToolButtonQuestionsInsertClick(const TVeloraContext& context, QWidget* owner)
{
    std::unique_ptr<TformInsertQuestions> dialog;
    {
        // The hourglass while the dialog is built; the dialog itself runs with the normal cursor.
        const vl::HourglassCursor hourglass;
        // The hourglass object is destroyed when this block closes, before showModal runs.
        dialog = std::make_unique<TformInsertQuestions>(context, owner);
    }
    vl::showModal(*dialog);
}

void raizeToolButtonQuestionsViewClick(TdataMain& data, QWidget* owner)
{
    // Putting an empty table into edit state would start a new question instead of showing one.
    const vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
    // A closed table also returns without opening the dialog.
    if (!questions.isActive() || questions.isEmpty())
        return;
    TformShowQuestions dialog(data, owner);
    vl::showModal(dialog);
}

void ConnectQuestionnaireQuestions(const TVeloraContext& context)
{
    TVeloraFrame& frame = context.frame;
    const auto insert = [context] {
        raizeToolButtonQuestionsInsertClick(context, context.frame.frameWindow());
    };
    const auto view = [context] {
        raizeToolButtonQuestionsViewClick(context.data, context.frame.frameWindow());
    };
    frame.setHandler(QStringLiteral("raizeToolButtonQuestionsInsert"), insert);
    frame.setHandler(QStringLiteral("menuitemInsertQuestion"), insert);
    frame.setHandler(QStringLiteral("raizeToolButtonQuestionsView"), view);
    frame.setHandler(QStringLiteral("menuitemViewQuestion"), view);
}
