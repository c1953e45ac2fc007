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

} // namespace vl
