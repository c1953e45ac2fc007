#include "authoring/VL_modal.h"

#include <QApplication>
#include <QDialog>

namespace {

ModalRunner& installedRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

int ShowModal(QDialog& dialog)
{
    // A copy, so a runner that installs another one for a nested dialog stays alive.
    const ModalRunner runner = installedRunner();
    if (runner)
        return runner(dialog);
    return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(installedRunner());
    installedRunner() = std::move(runner);
    return previous;
}

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassCursor::~HourglassCursor()
{
    QApplication::restoreOverrideCursor();
}
