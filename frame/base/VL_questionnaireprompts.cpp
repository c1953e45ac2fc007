/*
 * Turns the results of questionnaire model calls into messages. RunQuestionnaireOperation wraps a
 * call in the busy indicator and shows a thrown QuestionnaireError through ShowQuestionnaireError.
 * ShowQuestionnaireDeletion turns a deletion summary into one or two boxes.
 */
#include "frame/base/VL_questionnaireprompts.h"

#include <optional>

#include "frame/model/VL_class.h"
#include "frame/base/VL_messages.h"

void ShowQuestionnaireError(const QuestionnaireError& error)
{
    const QString message = error.message();
    // An error with an empty message shows no box at all.
    if (!message.isEmpty())
        ShowError(message);
}

bool RunQuestionnaireOperation(const std::function<void()>& operation, const std::function<void(bool)>& busy)
{
    std::optional<QuestionnaireError> failure;
    if (busy)
        busy(true);
    try {
        operation();
    } catch (const QuestionnaireError& error) {
        // The error is copied so its box can appear after busy(false), outside the catch block.
        failure = error;
    } catch (...) {
        // Any other exception still turns the busy state off before it propagates, so the
        // hourglass is never left showing.
        if (busy)
            busy(false);
        throw;
    }
    if (busy)
        busy(false);
    // The message comes after the hourglass is gone.
    if (failure)
        ShowQuestionnaireError(*failure);
    return !failure;
}

void ShowQuestionnaireDeletion(const TQuestionnaireDeletion& deletion)
{
    if (!deletion.attempted)
        return;
    if (deletion.interrupted) {
        ShowError(QStringLiteral("An error occured during the deletion of the Questionnaire!"));
        return;
    }
    // Files left behind and folders left behind each get their own box, so both boxes can appear
    // one after the other.
    if (deletion.filesLeft)
        ShowInformation(QStringLiteral("Not all Files belonging to the Questionnaire could be removed"));
    if (deletion.foldersLeft)
        ShowError(QStringLiteral("An error occured during the removal of Folders!"));
    if (!deletion.filesLeft && !deletion.foldersLeft)
        ShowInformation(QStringLiteral("The Questionnaire was succesfully removed"));
}
