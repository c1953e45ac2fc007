#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The common frame of the question-file, answer-file, session and response-entry dialogs: a
// button panel on the right with the Exit button at its foot, a status bar, and a picture panel
// at the bottom left. Subclasses put their controls into clientArea and their buttons into the
// panel with addButton.
class TformTemplateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TformTemplateDialog(QWidget* parent = nullptr);

    // Adds a button to the panel, below the buttons added before and above the Exit button.
    void addButton(QWidget* button);
    // The layout beside the picture panel, for controls the subclass keeps at the bottom.
    QVBoxLayout* bottomArea() const { return m_bottomArea; }

    // Closes the dialog; the modal call returns the Cancel result.
    void raizeToolButtonExitClick();

protected:
    QFrame* panelButtonCarrier = nullptr;
    QToolButton* raizeToolButtonExit = nullptr;
    QStatusBar* statusbarDialog = nullptr;
    QFrame* RzPanelImageCarrier = nullptr;
    QLabel* imageDialog = nullptr;
    // The area left of the button panel and above the picture panel.
    QWidget* clientArea = nullptr;

private:
    QVBoxLayout* m_buttons = nullptr;
    QVBoxLayout* m_bottomArea = nullptr;
    int m_addedButtons = 0;
};
