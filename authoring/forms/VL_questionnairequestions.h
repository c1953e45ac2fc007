#pragma once

class QWidget;

class TdataMain;
struct TVeloraContext;

// The Questions tab's entries into the open questionnaire's questions.

// "&Insert" and "&Insert new Question": the insert dialog with the main window as owner, modal.
void raizeToolButtonQuestionsInsertClick(const TVeloraContext& context, QWidget* owner);
// "&View", "&View selected Question" and the grid's double click: the current question of the
// questionnaire in the view dialog, modal; nothing when the questionnaire holds no question.
void raizeToolButtonQuestionsViewClick(TdataMain& data, QWidget* owner);

// Wires both entries into the main window's Questions tab.
void ConnectQuestionnaireQuestions(const TVeloraContext& context);
