#include "app/VL_startup.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "app/VL_subsystems.h"
#include "frame/base/VL_context.h"
#include "frame/forms/VL_main.h"
#include "frame/forms/VL_splsh.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/veloraapplication.h"
#include "platform/system/errors.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/tempfiles.h"
#include "resources/pictures.h"

int runVelora(int argc, char** argv)
{
    // The application object comes first: without it no window, not even the splash, can exist.
    vl::VeloraApplication application(argc, argv);
    // Temporary outputs stay while Velora runs, for viewers that start late, and go when it ends.
    vl::TempFilesOfTheRun temporaryOutputs;
    vl::QtDialogs qtDialogs;
    vl::ScopedDialogs seam(qtDialogs);
    veloraInitResources();
    try {
        ReadVersionInfo(versionSettings);
        auto splash = std::make_unique<TformSplash>(versionSettings);
        splash->showPainted();

        QCoreApplication::setApplicationName(QStringLiteral("Velora"));
        // Created in this order and destroyed in the reverse one: the window uses the tables.
        auto data = std::make_unique<TdataMain>();
        auto form = std::make_unique<TformMain>(*data, globalSettings, currentQuestionnaire, versionSettings);
        CreateDefaultDataFolders(globalSettings);
        // Every feature is handed the program's single instances here, once.
        ConnectSubsystems(TVeloraContext{*form, *data, globalSettings, currentQuestionnaire});
        // A feature whose editor was never wired would fail only when the user reaches it.
        if (const QStringList missing = data->missingHooks(); !missing.isEmpty())
            throw std::logic_error("Velora is built without the editors " +
                                   missing.join(QStringLiteral(", ")).toStdString() + ".");
        if (const QStringList missing = form->actionsWithoutHandler(); !missing.isEmpty())
            throw std::logic_error("Velora is built without the handlers of " +
                                   missing.join(QStringLiteral(", ")).toStdString() + ".");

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
