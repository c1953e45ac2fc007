#include "platform/gui/modal.h"

#include <algorithm>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

namespace vl {

namespace {

ModalRunner& installedRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

QRect fittedRect(const QRect& window, const QRect& available)
{
    QRect fitted = window;
    fitted.setWidth(std::min(window.width(), available.width()));
    fitted.setHeight(std::min(window.height(), available.height()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

void fitToScreen(QWidget& window)
{
    const QWidget* anchor = window.parentWidget() != nullptr ? window.parentWidget()->window() : &window;
    QScreen* screen = anchor->screen() != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The frame is not known before the window is shown: leave room for a usual title bar and
    // border.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 40;
    const QRect available = screen->availableGeometry().adjusted(0, 0, -kFrameWidth, -kFrameHeight);
    const QRect fitted = fittedRect(window.geometry(), available);
    if (fitted.size() != window.size()) {
        window.setMinimumSize(std::min(window.minimumWidth(), fitted.width()),
                              std::min(window.minimumHeight(), fitted.height()));
        window.resize(fitted.size());
    }
    // A window not shown yet is placed by the window system (centred on its parent).
    if (window.isVisible() && fitted.topLeft() != window.geometry().topLeft())
        window.move(fitted.topLeft() - (window.geometry().topLeft() - window.pos()));
}

int showModal(QDialog& dialog)
{
    fitToScreen(dialog);
    // A copy, so a runner that installs another one for a nested dialog stays alive.
    const ModalRunner runner = installedRunner();
    if (runner)
        return runner(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(installedRunner());
    installedRunner() = std::move(runner);
    return previous;
}

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void HourglassCursor::release()
{
    if (m_active) {
        QApplication::restoreOverrideCursor();
        m_active = false;
    }
}

} // namespace vl
