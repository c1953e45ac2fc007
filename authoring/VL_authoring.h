#pragma once

#include <QString>

class QFont;
class QWidget;

// Entry points of questionnaire authoring for the main window, and the data module's hooks
// into the question editor.

// Installs the question table's new-record default ("C", then the editor) and the question
// editor into the data module; harmless to call again. The dialogs call it themselves.
void InstallQuestionEditorHooks();

// actionAppMaintainQuestions: the question-file dialog without a file, modal.
void actionAppMaintainQuestionsExecute(QWidget* owner);
// actionAppNewQuestionnaire: the new-questionnaire wizard with the main window as owner, modal.
void actionAppNewQuestionnaireExecute(QWidget* owner);
// actionAppMaintainAnswerFiles: the free answer-file editor, modal.
void actionAppMaintainAnswerFilesExecute(QWidget* owner);
// actionVLprintQuestions: prints the questions of the open questionnaire.
void actionVLprintQuestionsExecute();
// The print buttons of the Context and Goal tabs: print the memo's lines, with the memo's font
// when the user changed that memo's font in this run.
void RzToolbarButtonContextPrintClick(const QString& memoText, bool memoFontChanged, const QFont& memoFont);
void RzToolbarButtonGoalPrintClick(const QString& memoText, bool memoFontChanged, const QFont& memoFont);
