#pragma once

#include <functional>

class QDialog;
class QRect;
class QString;
class QWidget;

namespace vl {

// Runs the program's dialogs modally. The program runs them with QDialog::exec; tests install a
// runner that shows the dialog, works its controls and closes it, so nested dialogs (an editor
// opened from inside a table event) can be driven without timers.
using ModalRunner = std::function<int(QDialog&)>;

// Shows the dialog modally through the installed runner, as wide as its title and fitted to its
// screen; returns its result.
int showModal(QDialog& dialog);

// A window rectangle shrunk to fit the available area and moved inside it, where it can be.
QRect fittedRect(const QRect& window, const QRect& available);
// Keeps a window, with room for its frame, inside the available area of its screen (the screen of
// its parent window, else the primary screen), so no dialog reaches past a small screen's edge.
void fitToScreen(QWidget& window);
// The width a window needs for its whole title in the window system's title bar: the title in the
// bar's (bold) font, and the room the bar's icon and buttons take.
int titleBarWidth(const QString& title);
// Makes a window at least as wide as its title needs (titleBarWidth), also one whose layout fixes
// its size, so the window system never cuts the title short.
void fitToTitle(QWidget& window);
// Installs a runner (an empty one restores exec) and returns the previous one.
ModalRunner setModalRunner(ModalRunner runner);

// Installs a runner for the lifetime of a scope and puts the previous one back.
class ScopedModalRunner
{
public:
    explicit ScopedModalRunner(ModalRunner runner) : m_previous(setModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { setModalRunner(std::move(m_previous)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner m_previous;
};

// Shows the hourglass cursor until the scope ends or release() is called, restored in every case.
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor() { release(); }
    void release();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool m_active = true;
};

} // namespace vl
