/*
 * Validates the options dialog's settings in a fixed order and turns the first failing check into
 * the text of its error box. CheckOptions stops at the first fault, so a later fault only surfaces
 * once the earlier ones are corrected.
 */
#include "frame/model/VL_options.h"

#include <QFileInfo>

#include "frame/model/VL_exit.h"
#include "frame/model/VL_settings.h"

namespace {

bool isFolder(const QString& text)
{
    // An empty text fails outright; otherwise the path must exist and be a folder, so a plain file
    // of that name fails too.
    return !text.isEmpty() && QFileInfo(text).isDir();
}

} // namespace

OptionsFault CheckOptions(const TGlobalSettings& settings, const QStringList& fontNames)
{
    if (!isFolder(settings.folderQuestionnaires))
        return OptionsFault::FolderQuestionnaires;
    if (!isFolder(settings.folderQuestions))
        return OptionsFault::FolderQuestions;
    if (!isFolder(settings.folderAnswerFiles))
        return OptionsFault::FolderAnswerFiles;
    if (!isFolder(settings.folderOutputFiles))
        return OptionsFault::FolderOutputFiles;
    if (!isFolder(settings.folderGraphicFiles))
        return OptionsFault::FolderGraphicFiles;
    // The program itself must be there and runnable: a folder or a plain file of that name is no
    // server to start.
    if (!VelrespAvailable(settings.folderVelresp))
        return OptionsFault::FolderVelresp;
    // A name matches in any letter case, e.g. "tahoma" passes when fontNames hold "Tahoma".
    if (!fontNames.contains(settings.fontName, Qt::CaseInsensitive))
        return OptionsFault::FontName;
    return OptionsFault::None;
}

QString OptionsFaultMessage(OptionsFault fault)
{
    // Each fault maps to exactly one message, and None gives the empty text.
    switch (fault) {
    case OptionsFault::None:
        return QString();
    case OptionsFault::FolderQuestionnaires:
        return QStringLiteral("Please enter a correct folder for Questionnaires!");
    case OptionsFault::FolderQuestions:
        return QStringLiteral("Please enter a correct folder for Questions!");
    case OptionsFault::FolderAnswerFiles:
        return QStringLiteral("Please enter a correct folder for Answer Files!");
    case OptionsFault::FolderOutputFiles:
        return QStringLiteral("Please enter a correct folder for Output Files!");
    case OptionsFault::FolderGraphicFiles:
        return QStringLiteral("Please enter a correct folder for Graphic Files!");
    case OptionsFault::FolderVelresp:
        return QStringLiteral("Please enter a correct folder for the Velora Response Server!\n"
                              "Note that this is the folder where the file VELRESP.EXE resides.");
    case OptionsFault::FontName:
        return QStringLiteral("Please enter a correct default font name!");
    }
    // Reached only by a value outside the listed faults, which also gives the empty text.
    return QString();
}
