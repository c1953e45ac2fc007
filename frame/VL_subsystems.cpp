/*
 * Wires the main window's actions and print buttons to the authoring and graphics handlers, after
 * installing the question editor hooks. Each lambda captures the window pointer and passes the
 * window as the connection's context object, so Qt drops these connections when the window is
 * destroyed.
 */
#include "frame/VL_subsystems.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolButton>

#include "authoring/VL_authoring.h"
#include "frame/VL_main.h"
#include "graphics/VL_showgraphic.h"

void ConnectSubsystems(TformMain& form)
{
    InstallQuestionEditorHooks();

    TformMain* window = &form;
    QObject::connect(form.actionAppNewQuestionnaire, &QAction::triggered, window,
                     [window] { actionAppNewQuestionnaireExecute(window); });
    QObject::connect(form.actionAppMaintainQuestions, &QAction::triggered, window,
                     [window] { actionAppMaintainQuestionsExecute(window); });
    QObject::connect(form.actionAppMaintainAnswerFiles, &QAction::triggered, window,
                     [window] { actionAppMaintainAnswerFilesExecute(window); });
    QObject::connect(form.actionVLprintQuestions, &QAction::triggered, window, [] { actionVLprintQuestionsExecute(); });
    // The memo's text, its changed flag and its font are read when the button is clicked, not when
    // it is connected, so the print shows the memo as it is at that moment.
    QObject::connect(form.RzToolbarButtonContextPrint, &QToolButton::clicked, window, [window] {
        RzToolbarButtonContextPrintClick(window->MemoContextContext->toPlainText(), window->contextFontChanged,
                                         window->MemoContextContext->font());
    });
    QObject::connect(form.RzToolbarButtonGoalPrint, &QToolButton::clicked, window, [window] {
        RzToolbarButtonGoalPrintClick(window->MemoGoalGoal->toPlainText(), window->goalFontChanged,
                                      window->MemoGoalGoal->font());
    });

    // The graphics handlers take no window, so their lambdas capture nothing.
    QObject::connect(form.actionAppGraphicOpen, &QAction::triggered, window, [] { actionAppGraphicOpenExecute(); });
    QObject::connect(form.actionAppGraphicBlockOpen, &QAction::triggered, window,
                     [] { actionAppGraphicBlockOpenExecute(); });
}
