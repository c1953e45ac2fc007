#pragma once

#include <functional>
#include <optional>
#include <QFont>
#include <QString>

class QWidget;

// What the features ask of the main window. The main window implements it and installs itself at
// creation; a feature reaches the window only through veloraFrame(), so its tests run with a
// double of this interface instead of a real main window.
class TVeloraFrame
{
public:
    virtual ~TVeloraFrame() = default;

    // The window that owns the features' dialogs.
    virtual QWidget* frameWindow() = 0;
    // Runs the handler when the action, button or menu item of the window with this object name is
    // triggered, or when a record of the grid with this name is double-clicked. An unknown name is
    // a programming error and throws std::logic_error.
    virtual void setHandler(const QString& objectName, std::function<void()> handler) = 0;

    // The File menu's most-recently-used list: puts a questionnaire file at its top.
    virtual void AddToMRU(const QString& path) = 0;
    // The options dialog's "Delete the current MRU List".
    virtual void ClearMRU() = 0;

    // The Context (true) or Goal (false) memo's text, lines separated by "\n".
    virtual QString memoText(bool context) const = 0;
    // The memo's font when the user changed it in this run, else nothing.
    virtual std::optional<QFont> changedMemoFont(bool context) const = 0;

    // The open questionnaire's tables were changed by a feature: the grids show them again.
    virtual void RefreshQuestionnaireViews() = 0;
};

// The frame installed by the main window (or a test); throws std::logic_error when there is none,
// so a feature that runs without its window fails loudly.
TVeloraFrame& veloraFrame();
bool hasVeloraFrame();
// Installs a frame (nullptr: none). The main window installs itself and removes itself when it is
// destroyed.
void SetVeloraFrame(TVeloraFrame* frame);

// Installs a frame for one scope and puts the previous one back.
class ScopedVeloraFrame
{
public:
    explicit ScopedVeloraFrame(TVeloraFrame& frame);
    ~ScopedVeloraFrame();
    ScopedVeloraFrame(const ScopedVeloraFrame&) = delete;
    ScopedVeloraFrame& operator=(const ScopedVeloraFrame&) = delete;

private:
    TVeloraFrame* m_previous;
};
