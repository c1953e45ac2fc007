// Velresp: the Velora Response Server.
#include <cstdio>
#include <QApplication>
#include <QStringList>

#include "platform/gui/qtdialogs.h"
#include "platform/gui/veloraapplication.h"
#include "platform/system/dialogs.h"
#include "server/forms/VX_main.h"

int main(int argc, char** argv)
{
    // Without a display Qt would end the program with an abort that names no cause.
    if (const QString missing =
            vl::desktopMissingMessage(QStringLiteral("Velresp"), QString::fromLocal8Bit(argv[0]));
        !missing.isEmpty()) {
        std::fputs(missing.toLocal8Bit().constData(), stderr);
        return 1;
    }
    vl::VeloraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velresp"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.06"));
    QApplication::setWindowIcon(vx::velrespIcon()); // message boxes and dialogs too
    vl::QtDialogs qtDialogs;
    vl::setDialogs(&qtDialogs);
    vl::VeloraApplication::setExceptionHandler(&vx::showVelrespException);

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    vx::TformMain formMain(arguments);
    formMain.show();
    const int result = app.exec();
    vl::setDialogs(nullptr);
    return result;
}
