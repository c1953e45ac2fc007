#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "platform/system/dialogs.h"
#include "platform/system/progress.h"

class QWidget;

namespace vl {

class ProgressDialog;

// The window's side of a long action. From its start the program shows the hourglass and takes
// no input, as before; every turn (a few dozen milliseconds of work) it lets the event loop run,
// so every window repaints. Once the action has taken half a second a modal window over the
// owner says what it does, how far it has come (a bar where the work counts) and offers Cancel
// while the work can be stopped; being modal, it keeps every other window from input, so nothing
// starts while the action runs. Closing it, Escape and Cancel all ask the work to stop.
//
// At each turn the dialog seam is told what the window shows (Dialogs::progressTurn), and its
// answer may be a Cancel: tests press Cancel there, as they answer every other question of the
// program, without timers.
class ProgressWindow : public Progress
{
public:
    // The caption says the action ("Analysing the Questionnaire"); the window stands over the
    // owner's window.
    ProgressWindow(const QString& caption, QWidget* owner, bool cancellable = true);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void setStage(const QString& text) override;
    bool step(qint64 done, qint64 total) override;
    void setCancellable(bool cancellable) override;
    // Runs the work on a thread of its own and turns the event loop until it has ended.
    void runWhole(const std::function<void()>& work) override;

    bool cancelRequested() const { return m_cancelRequested; }
    // Takes the window and the hourglass away before the action ends, so that a message it
    // shows stands alone; afterwards nothing is shown and steps only count.
    void close();

    // When the window shows and how often the work gives the event loop its turn. Tests show the
    // window at once and turn at every step; returns the timing before.
    struct Timing
    {
        int showAfterMs = 500;
        int turnEveryMs = 30;
    };
    static Timing setTiming(Timing timing);

private:
    friend class ProgressDialog;
    void turn();
    void show();
    void requestCancel();
    ProgressView view() const;

    ProgressView m_view;
    QPointer<QWidget> m_owner;
    QPointer<ProgressDialog> m_dialog;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceTurn;
    bool m_cancelRequested = false;
    bool m_closed = false;
    bool m_inTurn = false;
};

} // namespace vl
