#include "frame/model/VL_shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/system/dialogs.h"

namespace {

// Shell result codes: above 32 is success; 2 is the shell's "file not found".
constexpr int ShellSuccess = 42;
constexpr int ShellFileNotFound = 2;

} // namespace

int ShellOpen(const QString& file, const QString& parameters, const QString& folder, int showMode,
              vl::OpenFailed failed)
{
    Q_UNUSED(showMode); // the desktop decides how a started program or document shows itself
    const auto refused = [&failed] {
        if (failed)
            failed();
        return ShellFileNotFound;
    };
    if (file.isEmpty())
        return refused();
    const QFileInfo info(file);
    if (info.exists()) {
        if (info.isFile() && info.isExecutable()) {
            // An argument list, never a shell command line: a parameter cannot become a command.
            const bool started = vl::dialogs().startProgram(info.absoluteFilePath(),
                                                            QProcess::splitCommand(parameters), folder);
            return started ? ShellSuccess : refused();
        }
        return vl::dialogs().openUrl(file, std::move(failed)) ? ShellSuccess : ShellFileNotFound;
    }
    // Not a local file: only an address with a scheme (http:, mailto:...) can still be opened.
    const QUrl url(file, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return vl::dialogs().openUrl(file, std::move(failed)) ? ShellSuccess : ShellFileNotFound;
    return refused();
}
