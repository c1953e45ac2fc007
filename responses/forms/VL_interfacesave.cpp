/*
 * Opens the platform save dialog for a generated page, starting in the given folder, proposing the
 * questionnaire-based name, filtered to .html/.htm and asking before it overwrites.
 */
#include "responses/forms/VL_interfacesave.h"

#include "platform/system/dialogs.h"
#include "responses/model/VL_interfacepage.h"

std::optional<QString> chooseInterfaceSavePath(const TInterfaceSavePlace& place)
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Save;
    request.caption = QStringLiteral("Save the HTML Response File");
    request.folder = place.folder;
    request.fileName = proposedInterfaceFileName(place.questionnaireName);
    request.filter = QStringLiteral("HTML Files (*.html *.htm)");
    request.defaultSuffix = QStringLiteral("html");
    request.overwritePrompt = true;
    return vl::chooseFile(request);
}
