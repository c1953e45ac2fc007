#include "frame/base/VL_questionnaireprompts.h"

#include "frame/model/VL_class.h"
#include "frame/base/VL_messages.h"

void ShowQuestionnaireError(int code)
{
    const QString message = QuestionnaireErrorMessage(code);
    if (!message.isEmpty())
        ShowError(message);
}

bool RunQuestionnaireOperation(const std::function<void()>& operation, const std::function<void(bool)>& busy)
{
    int failure = 0;
    bool failed = false;
    if (busy)
        busy(true);
    try {
        operation();
    } catch (const QuestionnaireError& error) {
        failure = error.code();
        failed = true;
    } catch (...) {
        if (busy)
            busy(false);
        throw;
    }
    if (busy)
        busy(false);
    // The message comes after the hourglass is gone.
    if (failed)
        ShowQuestionnaireError(failure);
    return !failed;
}

void ShowQuestionnaireDeletion(const TQuestionnaireDeletion& deletion)
{
    if (!deletion.attempted)
        return;
    if (deletion.interrupted) {
        ShowError(QStringLiteral("An error occured during the deletion of the Questionnaire!"));
        return;
    }
    if (deletion.filesLeft)
        ShowInformation(QStringLiteral("Not all Files belonging to the Questionnaire could be removed"));
    if (deletion.foldersLeft)
        ShowError(QStringLiteral("An error occured during the removal of Folders!"));
    if (!deletion.filesLeft && !deletion.foldersLeft)
        ShowInformation(QStringLiteral("The Questionnaire was succesfully removed"));
}
