// The progress window of long actions: when it shows, what it shows, its Cancel (pressed on the
// window itself or answered through the dialog seam), work without Cancel, and the event loop
// turning while the work runs, also while a step runs whole on a thread of its own.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/progresswindow.h"
#include "platform/system/scripteddialogs.h"

namespace {

QWidget* shownProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("formProgress") && window->isVisible())
            return window;
    return nullptr;
}

class ProgressWindowTest : public ::testing::Test
{
protected:
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    // The window at the first turn, and a turn at every step.
    vl::ProgressWindow::Timing saved = vl::ProgressWindow::setTiming({0, 0});

    void TearDown() override { vl::ProgressWindow::setTiming(saved); }
};

TEST_F(ProgressWindowTest, ShowsTheStageAndHowFarOnceTheWaitHasLasted)
{
    vl::ProgressWindow::setTiming({40, 0});
    QWidget owner;
    owner.show();
    vl::ProgressWindow progress(QStringLiteral("Analysing the Questionnaire"), &owner);
    progress.setStage(QStringLiteral("Reading the answers of Session 'S1'..."));
    EXPECT_TRUE(progress.step(1, 4));
    EXPECT_EQ(shownProgressWindow(), nullptr) << "shown before the wait has lasted";
    // While it has not come up, the hourglass says the program is busy.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(progress.step(3, 4));
    QWidget* window = shownProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Analysing the Questionnaire"));
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LabelProgressStage"))->text(),
              QStringLiteral("Reading the answers of Session 'S1'..."));
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBarProgress"));
    EXPECT_EQ(bar->value() * 4, bar->maximum() * 3);
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("RzBitBtnCancel"))->isVisible());
    // A stage that cannot count shows a bar that only moves.
    progress.setStage(QStringLiteral("Ordering the records..."));
    EXPECT_TRUE(progress.step(0, 0));
    EXPECT_EQ(bar->maximum(), 0);
    ASSERT_FALSE(boxes.progressTurns().empty());
    const vl::ProgressView& last = boxes.progressTurns().back();
    EXPECT_TRUE(last.shown);
    EXPECT_EQ(last.stage, QStringLiteral("Ordering the records..."));
    progress.close();
    EXPECT_EQ(shownProgressWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressWindowTest, CancelOnTheWindowStopsTheWork)
{
    int pressedAt = 0;
    boxes.onProgress = [&](const vl::ProgressView& view) {
        QWidget* window = shownProgressWindow();
        if (view.done == 5 && window != nullptr) {
            window->findChild<QPushButton*>(QStringLiteral("RzBitBtnCancel"))->click();
            pressedAt = int(view.done);
        }
    };
    vl::ProgressWindow progress(QStringLiteral("Exporting the Questionnaire"), nullptr);
    progress.setStage(QStringLiteral("Writing the answers..."));
    qint64 done = 0;
    EXPECT_THROW(
        {
            for (done = 1; done <= 10; ++done)
                progress.advance(done, 10);
        },
        vl::Cancelled);
    EXPECT_EQ(pressedAt, 5);
    EXPECT_EQ(done, 5);
    EXPECT_TRUE(progress.cancelRequested());
}

TEST_F(ProgressWindowTest, EscapeAndTheWindowsCloseAskTheWorkToStop)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        vl::ProgressWindow progress(QStringLiteral("Importing the Questionnaire"), nullptr);
        progress.setStage(QStringLiteral("Reading the export file..."));
        ASSERT_TRUE(progress.step(1, 3));
        auto* window = qobject_cast<QDialog*>(shownProgressWindow());
        ASSERT_NE(window, nullptr);
        if (escape)
            window->reject();
        else
            window->close();
        EXPECT_FALSE(progress.step(2, 3));
        EXPECT_TRUE(window->isVisible()) << "the window goes when the work has ended";
    }
}

TEST_F(ProgressWindowTest, ScriptedCancelIsHonouredAtItsTurn)
{
    boxes.cancelProgressAtTurn(3);
    vl::ProgressWindow progress(QStringLiteral("Analysing the Questionnaire"), nullptr);
    progress.setStage(QStringLiteral("Grouping the records..."));
    EXPECT_TRUE(progress.step(1, 9));
    EXPECT_TRUE(progress.step(2, 9));
    EXPECT_FALSE(progress.step(3, 9));
    EXPECT_FALSE(progress.step(4, 9)) << "a Cancel stays pressed";
}

TEST_F(ProgressWindowTest, WorkThatCannotStopOffersNoCancel)
{
    boxes.cancelProgressAtTurn(1);
    vl::ProgressWindow progress(QStringLiteral("Closing the Questionnaire"), nullptr, false);
    progress.setStage(QStringLiteral("Writing the tables..."));
    EXPECT_TRUE(progress.step(1, 2));
    QWidget* window = shownProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("RzBitBtnCancel"))->isVisible());
    EXPECT_FALSE(boxes.progressTurns().back().cancellable);
    EXPECT_TRUE(progress.step(2, 2));

    // Work that can be stopped at first, then reaches the point from which it cannot.
    vl::ProgressWindow later(QStringLiteral("Reading Responses"), nullptr);
    later.setStage(QStringLiteral("Appending the answers..."));
    ASSERT_TRUE(later.step(1, 2));
    later.setCancellable(false);
    boxes.cancelProgressAtTurn(1);
    EXPECT_TRUE(later.step(2, 2));
    EXPECT_FALSE(
        shownProgressWindow()->findChild<QPushButton*>(QStringLiteral("RzBitBtnCancel"))->isVisible());
}

TEST_F(ProgressWindowTest, TheEventLoopTurnsWhileTheWorkSteps)
{
    vl::ProgressWindow::setTiming({500, 10});
    int turns = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&turns] { ++turns; });
    tick.start();
    vl::ProgressWindow progress(QStringLiteral("Analysing the Questionnaire"), nullptr);
    progress.setStage(QStringLiteral("Reading the answers of Session 'S1'..."));
    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    while (clock.elapsed() < 100)
        progress.step(++done, 0);
    EXPECT_GE(turns, 3) << "the event loop ran " << turns << " times in 100 ms of steps";
    EXPECT_EQ(shownProgressWindow(), nullptr) << "nothing shows of a short wait";
}

TEST_F(ProgressWindowTest, AStepRunWholeLeavesTheEventLoopTurning)
{
    vl::ProgressWindow progress(QStringLiteral("Browse Responses"), nullptr);
    progress.setStage(QStringLiteral("Reading the answers of Session 'S1'..."));
    // The step ends only once the window's thread has run a timer of its own.
    std::atomic<bool> timerRan{false};
    QTimer::singleShot(0, qApp, [&timerRan] { timerRan = true; });
    bool ranOnAnotherThread = false;
    const std::thread::id window = std::this_thread::get_id();
    progress.runWhole([&] {
        ranOnAnotherThread = std::this_thread::get_id() != window;
        QElapsedTimer clock;
        clock.start();
        while (!timerRan && clock.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(ranOnAnotherThread);
    EXPECT_TRUE(timerRan);
    // What the step throws reaches the caller.
    EXPECT_THROW(progress.runWhole([] { throw std::runtime_error("unreadable"); }), std::runtime_error);
    // Where nobody waits, the step runs in place.
    bool inPlace = false;
    vl::noProgress().runWhole([&] { inPlace = std::this_thread::get_id() == window; });
    EXPECT_TRUE(inPlace);
}

TEST_F(ProgressWindowTest, NoOtherWindowClosesWhileTheWorkRuns)
{
    QWidget other;
    other.show();
    bool closeAsked = false;
    QTimer::singleShot(0, &other, [&] { closeAsked = !other.close(); });
    vl::ProgressWindow progress(QStringLiteral("Analysing the Questionnaire"), nullptr);
    for (int i = 1; i <= 3; ++i)
        progress.step(i, 3);
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(other.isVisible());
    progress.close();
    EXPECT_TRUE(other.close());
}

// Holding every close held those of a box the work brought up in a turn too (a warning shown from
// the event loop): its title bar's close did nothing, and the work waited on its buttons.
TEST_F(ProgressWindowTest, ABoxATurnBringsUpClosesAsAnyBoxDoes)
{
    QWidget other;
    other.show();
    bool otherClosed = true;
    bool boxClosed = false;
    QTimer::singleShot(0, &other, [&] {
        QDialog box;
        box.setModal(true);
        QTimer::singleShot(0, &box, [&] {
            otherClosed = other.close();
            boxClosed = box.close();
        });
        QTimer::singleShot(2000, &box, [&] { box.hide(); }); // not to hang here
        box.exec();
    });
    vl::ProgressWindow progress(QStringLiteral("Analysing the Questionnaire"), nullptr);
    for (int i = 1; i <= 3; ++i)
        progress.step(i, 3);
    EXPECT_TRUE(boxClosed);
    EXPECT_FALSE(otherClosed);
    EXPECT_TRUE(other.isVisible());
    progress.close();
}

} // namespace
