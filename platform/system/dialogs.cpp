/*
 * Keeps the installed Dialogs seam as one unowned pointer, serving a static ScriptedDialogs while
 * none is installed.
 */
#include "platform/system/dialogs.h"

#include "platform/system/scripteddialogs.h"

namespace vl {

namespace {
Dialogs* installed = nullptr;

Dialogs& fallback()
{
    static ScriptedDialogs quiet;
    return quiet;
}
} // namespace

Dialogs& dialogs()
{
    return installed ? *installed : fallback();
}

Dialogs* setDialogs(Dialogs* seam)
{
    Dialogs* previous = installed;
    installed = seam;
    return previous;
}

std::optional<QString> chooseFile(const FileDialogRequest& request)
{
    const std::optional<QStringList> chosen = dialogs().chooseFiles(request);
    // A cancelled dialog, an empty list or an empty first name all give nullopt.
    if (!chosen || chosen->isEmpty() || chosen->front().isEmpty())
        return std::nullopt;
    return chosen->front();
}

} // namespace vl
