#pragma once

#include <functional>
#include <QString>

#include "platform/system/errors.h"

namespace vl {

// Thrown by work that stopped because the user asked it to. The work has taken back what it made
// before this leaves it; like an abort, it ends the handler without a message.
class Cancelled : public Abort
{
public:
    const char* what() const noexcept override { return "Operation cancelled"; }
};

// What a long piece of work tells whoever waits for it: the stage it is at and how far through
// that stage it has come; and how it hears that the user wants it stopped. Model code takes a
// Progress and knows no window; the window's own (ProgressWindow) keeps the program live while
// the work runs and shows what it is told. Work that nobody waits for gets noProgress().
class Progress
{
public:
    virtual ~Progress() = default;

    // What the work does from now on, as the user reads it ("Reading the answers of Session
    // 'S1'..."). The count starts again, unknown until the next step gives a total.
    virtual void setStage(const QString& text) = 0;
    // How far the stage has come: done of total, total 0 or less when it cannot be counted.
    // False once the user has asked to stop: the work then ends, leaving nothing behind, and
    // throws Cancelled (advance does both). Cheap enough to call every few thousand records.
    virtual bool step(qint64 done, qint64 total) = 0;
    // Whether the work can still be stopped. Work that would leave things half changed from some
    // point on (a file being renamed into place, a table's final write) says so first;
    // the user is then offered no Cancel, and an earlier request no longer counts.
    virtual void setCancellable(bool cancellable) = 0;
    // Runs one step that cannot count its way (a whole table read or sorted by the table engine)
    // so that the program stays live meanwhile; returns when it has ended and passes on what it
    // throws. The window's own runs it on a thread of its own: the step must then touch nothing
    // that a window shows (see the table engine's rules in clientdataset.h). Here, in place.
    virtual void runWhole(const std::function<void()>& work) { work(); }
    // False where nobody waits (noProgress): work may leave out what it does only to count its
    // way, such as finding out how large its files are.
    virtual bool watched() const { return true; }

    // step, and Cancelled when the user asked to stop.
    void advance(qint64 done, qint64 total)
    {
        if (!step(done, total))
            throw Cancelled();
    }
};

// A progress that tells nobody and is never stopped.
Progress& noProgress();

// A progress that hands each step to a callback, (done, total) giving false to stop; for callers
// that count and stop work without a window. Without a callback it is noProgress.
class CallbackProgress : public Progress
{
public:
    explicit CallbackProgress(std::function<bool(qint64, qint64)> callback) : m_callback(std::move(callback))
    {
    }
    void setStage(const QString&) override {}
    bool step(qint64 done, qint64 total) override
    {
        return !m_callback || m_callback(done, total) || !m_cancellable;
    }
    void setCancellable(bool cancellable) override { m_cancellable = cancellable; }
    bool watched() const override { return bool(m_callback); }

private:
    std::function<bool(qint64, qint64)> m_callback;
    bool m_cancellable = true;
};

// Hands the memory that the program has freed back to the system, where the C library keeps it
// otherwise (glibc keeps freed heap for later use): called after a large piece of work has ended
// and let go of what it held, so the program's size comes back down.
void giveBackFreedMemory();

} // namespace vl
