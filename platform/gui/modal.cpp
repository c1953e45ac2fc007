#include "platform/gui/modal.h"

#include <QApplication>
#include <QDialog>

namespace vl {

namespace {

ModalRunner& installedRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

int showModal(QDialog& dialog)
{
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
