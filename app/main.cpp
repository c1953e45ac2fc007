#include <cstdio>

#include "app/VL_startup.h"
#include "platform/gui/veloraapplication.h"

int main(int argc, char** argv)
{
    // Without a display Qt would end the program with an abort that names no cause.
    if (const QString missing =
            vl::desktopMissingMessage(QStringLiteral("Velora"), QString::fromLocal8Bit(argv[0]));
        !missing.isEmpty()) {
        std::fputs(missing.toLocal8Bit().constData(), stderr);
        return 1;
    }
    return runVelora(argc, argv);
}
