#pragma once

#include <QString>

class QFont;
class QWidget;

struct TVeloraContext;

// Entry points of questionnaire authoring for the main window, and the data module's hooks
// into the question editor.

// Wires authoring into the program: the main window's authoring actions and the Context and Goal
// print buttons, and the question table's new-record default ("C", then the editor) and the
// question editor in the data module.
void ConnectAuthoring(const TVeloraContext& context);
// The data module's part of it alone, for the dialogs' tests.
void RegisterQuestionEditorHooks(const TVeloraContext& context);

// actionAppMaintainQuestions: the question-file dialog without a file, modal.
void actionAppMaintainQuestionsExecute(const TVeloraContext& context, QWidget* owner);
// actionAppNewQuestionnaire: the new-questionnaire wizard with the main window as owner, modal.
void actionAppNewQuestionnaireExecute(const TVeloraContext& context, QWidget* owner);
// actionAppMaintainAnswerFiles: the free answer-file editor, modal.
void actionAppMaintainAnswerFilesExecute(const TVeloraContext& context, QWidget* owner);
// actionVLprintQuestions: prints the questions of the open questionnaire.
void actionVLprintQuestionsExecute(const TVeloraContext& context);
// The print buttons of the Context and Goal tabs: print the memo's lines, with the memo's font
// when the user changed that memo's font in this run.
void RzToolbarButtonContextPrintClick(const TVeloraContext& context, const QString& memoText,
                                      bool memoFontChanged, const QFont& memoFont);
void RzToolbarButtonGoalPrintClick(const TVeloraContext& context, const QString& memoText,
                                   bool memoFontChanged, const QFont& memoFont);
