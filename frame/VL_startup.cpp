#include "frame/VL_startup.h"

#include <exception>
#include <memory>

#include "frame/VL_data.h"
#include "frame/VL_main.h"
#include "frame/VL_pool.h"
#include "frame/VL_splsh.h"
#include "frame/VL_subsystems.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/veloraapplication.h"
#include "platform/system/errors.h"
#include "platform/system/scripteddialogs.h"
#include "resources/pictures.h"

int runVelora(int argc, char** argv)
{
    // The application object comes first: without it no window, not even the splash, can exist.
    vl::VeloraApplication application(argc, argv);
    vl::QtDialogs qtDialogs;
    vl::ScopedDialogs seam(qtDialogs);
    veloraInitResources();
    try {
        ReadVersionInfo();
        auto splash = std::make_unique<TformSplash>();
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();

        QCoreApplication::setApplicationName(QStringLiteral("Velora"));
        // Created in this order and destroyed in the reverse one: the window uses the tables.
        auto data = std::make_unique<TdataMain>();
        auto form = std::make_unique<TformMain>();
        CreateDefaultDataFolders(globalSettings);
        ConnectSubsystems(*form);

        splash->hide();
        splash.reset();
        form->show();
        QCoreApplication::exec();
    } catch (const vl::Abort&) {
        // The step that aborted has shown its own message.
    } catch (const vl::Error& error) {
        vl::VeloraApplication::showException(error.message());
    } catch (const std::exception& error) {
        vl::VeloraApplication::showException(QString::fromUtf8(error.what()));
    } catch (...) {
        vl::VeloraApplication::showException(QString());
    }
    return 0;
}
