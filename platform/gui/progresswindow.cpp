#include "platform/gui/progresswindow.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "platform/gui/modal.h"

namespace vl {

namespace {

ProgressWindow::Timing& timing()
{
    static ProgressWindow::Timing current;
    return current;
}

} // namespace

// The progress window itself: the stage, the bar and Cancel.
class ProgressDialog : public QDialog
{
public:
    ProgressDialog(ProgressWindow& progress, QWidget* owner) : QDialog(owner), m_progress(progress)
    {
        setObjectName(QStringLiteral("formProgress"));
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto* layout = new QVBoxLayout(this);
        // A window of its contents' size: nothing to maximise.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        LabelProgressStage = new QLabel(this);
        LabelProgressStage->setObjectName(QStringLiteral("LabelProgressStage"));
        LabelProgressStage->setMinimumWidth(360);
        LabelProgressStage->setWordWrap(true);
        layout->addWidget(LabelProgressStage);
        ProgressBarProgress = new QProgressBar(this);
        ProgressBarProgress->setObjectName(QStringLiteral("ProgressBarProgress"));
        layout->addWidget(ProgressBarProgress);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        RzBitBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
        RzBitBtnCancel->setObjectName(QStringLiteral("RzBitBtnCancel"));
        RzBitBtnCancel->setAutoDefault(false);
        buttons->addWidget(RzBitBtnCancel);
        layout->addLayout(buttons);
        connect(RzBitBtnCancel, &QPushButton::clicked, this, [this] { m_progress.requestCancel(); });
    }

    void showView(const ProgressView& view, bool cancelRequested)
    {
        setWindowTitle(view.caption);
        LabelProgressStage->setText(cancelRequested ? QStringLiteral("Cancelling...") : view.stage);
        if (view.total > 0) {
            // A bar of a thousand steps: counts of billions fit no int.
            ProgressBarProgress->setRange(0, 1000);
            ProgressBarProgress->setValue(int(std::clamp<qint64>(view.done * 1000 / view.total, 0, 1000)));
        } else {
            ProgressBarProgress->setRange(0, 0);
        }
        RzBitBtnCancel->setVisible(view.cancellable);
        RzBitBtnCancel->setEnabled(!cancelRequested);
    }

    // Escape asks the work to stop; the window goes when the work has ended.
    void reject() override { m_progress.requestCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        m_progress.requestCancel();
    }

private:
    ProgressWindow& m_progress;
    QLabel* LabelProgressStage = nullptr;
    QProgressBar* ProgressBarProgress = nullptr;
    QPushButton* RzBitBtnCancel = nullptr;
};

namespace {

// While a long action runs, no window but its progress window closes: a close would run the
// window's own handlers in the middle of the work. Before the progress window is up, the turns
// hold back the user's input; once it is up, it keeps the other windows from input itself, but
// the window system's close requests reach every window. A box that a turn itself brings up (a
// warning from the work) is on top of them all and closes as any box does.
class HoldCloses : public QObject
{
public:
    explicit HoldCloses(QWidget* own) : m_own(own), m_topBefore(QApplication::activeModalWidget())
    {
        qApp->installEventFilter(this);
    }
    ~HoldCloses() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || widget == m_own)
            return false;
        if (widget == QApplication::activeModalWidget() && widget != m_topBefore)
            return false;
        event->ignore();
        return true;
    }

private:
    QWidget* m_own;
    QPointer<QWidget> m_topBefore;
};

} // namespace

ProgressWindow::ProgressWindow(const QString& caption, QWidget* owner, bool cancellable) : m_owner(owner)
{
    m_view.caption = caption;
    m_view.cancellable = cancellable;
    m_started.start();
    m_sinceTurn.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ProgressWindow::~ProgressWindow()
{
    close();
}

void ProgressWindow::close()
{
    if (m_closed)
        return;
    m_closed = true;
    delete m_dialog.data();
    QApplication::restoreOverrideCursor();
}

ProgressWindow::Timing ProgressWindow::setTiming(Timing next)
{
    return std::exchange(timing(), next);
}

void ProgressWindow::setStage(const QString& text)
{
    m_view.stage = text;
    m_view.done = 0;
    m_view.total = 0;
}

bool ProgressWindow::step(qint64 done, qint64 total)
{
    m_view.done = done;
    m_view.total = total;
    if (m_sinceTurn.elapsed() >= timing().turnEveryMs)
        turn();
    return !m_cancelRequested;
}

void ProgressWindow::setCancellable(bool cancellable)
{
    m_view.cancellable = cancellable;
    if (!cancellable)
        m_cancelRequested = false;
    if (m_dialog)
        m_dialog->showView(m_view, m_cancelRequested);
}

void ProgressWindow::requestCancel()
{
    if (!m_view.cancellable || m_cancelRequested)
        return;
    m_cancelRequested = true;
    if (m_dialog)
        m_dialog->showView(m_view, m_cancelRequested);
}

ProgressView ProgressWindow::view() const
{
    ProgressView shown = m_view;
    shown.shown = m_dialog && m_dialog->isVisible();
    return shown;
}

void ProgressWindow::show()
{
    m_dialog = new ProgressDialog(*this, m_owner);
    m_dialog->showView(m_view, m_cancelRequested);
    fitToTitle(*m_dialog);
    m_dialog->show();
    // The hourglass stays over the windows the action holds; Cancel takes the usual pointer.
    QApplication::changeOverrideCursor(Qt::BusyCursor);
}

void ProgressWindow::turn()
{
    // A window's event run in a turn may step a progress of its own, never this one again.
    if (m_closed || m_inTurn)
        return;
    m_inTurn = true;
    const auto turned = qScopeGuard([this] {
        m_inTurn = false;
        m_sinceTurn.restart();
    });
    if (!m_dialog && m_started.elapsed() >= timing().showAfterMs)
        show();
    else if (m_dialog)
        m_dialog->showView(m_view, m_cancelRequested);
    {
        const HoldCloses hold(m_dialog.data());
        QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
    }
    if (!dialogs().progressTurn(view()))
        requestCancel();
}

void ProgressWindow::runWhole(const std::function<void()>& work)
{
    // Closed, the window turns no more, and nothing would serve what the thread sends it.
    if (m_closed) {
        work();
        return;
    }
#if defined(__GLIBC__)
    // A thread of its own would get a heap of its own, every page of it fresh: on a virtual
    // machine touching fresh memory costs several milliseconds a MB, which made a table read
    // aside twice as slow as in place. The heaps are capped, for the whole process, at those
    // already made, so the thread reuses one whose pages have been touched before.
    static const int oneHeap = mallopt(M_ARENA_MAX, 1);
    (void)oneHeap;
#endif
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(lock);
        finished = true;
        ended.notify_one();
    });
    {
        // However a turn ends, the work is waited for: it uses what this frame holds.
        const auto join = qScopeGuard([&worker] { worker.join(); });
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                const int wait = std::max(1, timing().turnEveryMs - int(m_sinceTurn.elapsed()));
                if (ended.wait_for(hold, std::chrono::milliseconds(wait), [&finished] { return finished; }))
                    break;
            }
            turn();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vl
