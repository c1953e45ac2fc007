#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

// Small builders shared by the authoring dialogs.

// A tool-bar button of the base dialog's button panel: caption, hint as tool tip, long hint as
// status tip, and the named picture.
QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                            const QString& longHint, const QString& icon);

// The status bar's text pane (a label that status tips of the buttons do not wipe out).
QLabel* AddStatusText(QStatusBar* statusBar);

// The navy caption of a panel seen while the panel's control is hidden.
QLabel* MakePanelCaption(QWidget* parent, const QString& name, const QString& text);

// The dialog's OK and Cancel buttons, right-aligned in the returned row; OK is the default button.
QHBoxLayout* MakeOkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);
