#pragma once

#include <functional>

class QDialog;

// Runs the authoring dialogs modally. The program runs them with QDialog::exec; tests install a
// runner that shows the dialog, works its controls and closes it, so nested dialogs (the question
// editor opened from inside the question table's new-record event) can be driven without timers.
using ModalRunner = std::function<int(QDialog&)>;

// Shows the dialog modally through the installed runner; returns its result.
int ShowModal(QDialog& dialog);
// Installs a runner (an empty one restores exec) and returns the previous one.
ModalRunner SetModalRunner(ModalRunner runner);

// Installs a runner for the lifetime of a scope and puts the previous one back.
class ScopedModalRunner
{
public:
    explicit ScopedModalRunner(ModalRunner runner) : m_previous(SetModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { SetModalRunner(std::move(m_previous)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner m_previous;
};

// Shows the hourglass cursor for the lifetime of a scope, restored in every case.
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};
