/*
 * Opens graphic files and graphic blocks from the main window and wires the graphic actions to it.
 * ConnectGraphics registers five handlers by action name. Each handler passes the main window as
 * owner, together with the context's settings. The two open actions ask for a file with an open
 * dialog that starts in folderGraphicFiles, then pass the chosen name to ShowGraphicFile or
 * ShowGraphicBlock.
 */
#include "graphics/forms/VL_showgraphic.h"

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_GBed.h"
#include "graphics/forms/VL_Gedit.h"
#include "graphics/forms/VL_Wgr.h"
#include "graphics/forms/VL_graphicview.h"
#include "platform/system/dialogs.h"

namespace {

QString chooseGraphicFile(const QString& folder, const QString& caption, const QString& suffix,
                          const QString& filter)
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = caption;
    request.folder = folder;
    request.fileName = QString();
    request.filter = filter;
    request.defaultSuffix = suffix;
    // A dialog closed without a choice gives an empty name, which the callers treat as a cancel.
    return vl::chooseFile(request).value_or(QString());
}

} // namespace

void actionAppGraphicOpenExecute(QWidget* owner, const TGlobalSettings& settings)
{
    const QString fileName =
        chooseGraphicFile(settings.folderGraphicFiles, QStringLiteral("Open a Graphic file"),
                          QStringLiteral("vlg"), QStringLiteral("Graphic files (*.vlg);;All Files (*)"));
    // Nothing is loaded or shown when the dialog was cancelled.
    if (!fileName.isEmpty())
        ShowGraphicFile(fileName, owner, settings);
}

void actionAppGraphicBlockOpenExecute(QWidget* owner, const TGlobalSettings& settings)
{
    const QString fileName = chooseGraphicFile(settings.folderGraphicFiles,
                                               QStringLiteral("Open a Graphic Block"), QStringLiteral("vlb"),
                                               QStringLiteral("Graphic Block files (*.vlb);;All Files (*)"));
    // Same cancel rule as for graphic files.
    if (!fileName.isEmpty())
        ShowGraphicBlock(fileName, owner, settings);
}

void ConnectGraphics(const TVeloraContext& context)
{
    TVeloraFrame& frame = context.frame;
    // Charts opened from the main window belong to it.
    frame.setHandler(QStringLiteral("actionAppGraphicOpen"), [context] {
        actionAppGraphicOpenExecute(context.frame.frameWindow(), context.settings);
    });
    frame.setHandler(QStringLiteral("actionAppGraphicBlockOpen"), [context] {
        actionAppGraphicBlockOpenExecute(context.frame.frameWindow(), context.settings);
    });
    frame.setHandler(QStringLiteral("actionAppAssembleGraphic"), [context] {
        actionAppAssembleGraphicExecute(context.frame.frameWindow(), context.settings);
    });
    frame.setHandler(QStringLiteral("actionAppGraphicEdit"), [context] {
        actionAppGraphicEditExecute(context.frame.frameWindow(), context.settings);
    });
    frame.setHandler(QStringLiteral("actionAppGraphicBlockEdit"), [context] {
        actionAppGraphicBlockEditExecute(context.frame.frameWindow(), context.settings);
    });
}
