#pragma once

#include <functional>

class QuestionnaireError;
struct TQuestionnaireDeletion;

// What a window tells the user about an operation of the questionnaire model: the model throws
// its code or returns what it came to, and these show it.

// Shows the error's message, with what it knows beyond its code (who holds the questionnaire);
// nothing for an integer that is no questionnaire error code.
void ShowQuestionnaireError(const QuestionnaireError& error);

// Runs one operation of the questionnaire model between busy(true) and busy(false); a thrown
// QuestionnaireError is shown with its message once busy(false) has run. True when nothing was
// thrown. Every window that opens, closes, creates or imports a questionnaire runs it this way.
bool RunQuestionnaireOperation(const std::function<void()>& operation,
                               const std::function<void(bool)>& busy = {});

// Says what a Delete came to: what could not be removed, or that all of it was; nothing when no
// questionnaire was open.
void ShowQuestionnaireDeletion(const TQuestionnaireDeletion& deletion);
