/*
 * Copies the Velresp program and chosen interface files into one output folder. RedistributeFiles
 * first checks the list for target names that would clash, using RedistNameClash. It then checks
 * that the program exists, copies it under RedistProgramName, and copies each listed file in
 * order, stopping at the first missing file or failed copy. CopyRedistFile writes through a
 * temporary file beside the target and renames it over the target only after the whole copy
 * succeeded.
 */
#include "responses/model/VL_redistfiles.h"

#include <filesystem>
#include <system_error>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "frame/model/VL_exit.h"

namespace {

std::filesystem::path fsPath(const QString& path)
{
    // The path is converted through UTF-16, so non-Latin characters in it reach std::filesystem
    // unchanged.
    return std::filesystem::path(path.toStdU16String());
}

bool sameFile(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    if (!targetInfo.exists())
        return false;
    // canonicalFilePath is empty for a missing source; the emptiness check keeps that from
    // matching anything.
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == targetInfo.canonicalFilePath())
        return true;
    std::error_code ec;
    // equivalent also catches hard links and other routes to one file that the canonical paths
    // miss; an error counts as not the same file.
    return std::filesystem::equivalent(fsPath(source), fsPath(target), ec) && !ec;
}

} // namespace

QString RedistProgramName()
{
    return QStringLiteral("velresp");
}

QString RedistProgramMessageName()
{
    return QStringLiteral("velresp.exe");
}

QString RedistTargetName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString RedistNameClash(const QStringList& list, const QString& path)
{
    const QString name = RedistTargetName(path);
    // A listed file named like the program would overwrite the program's copy in the output
    // folder.
    if (name == RedistProgramName())
        return name;
    for (const QString& entry : list) {
        // An entry with the very same path is no clash, because it copies the same file to the
        // same name again.
        if (entry != path && RedistTargetName(entry) == name)
            return name;
    }
    return QString();
}

bool CopyRedistFile(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || target.isEmpty())
        return false;
    // Copying a file onto itself would truncate it; it is already where it belongs.
    if (sameFile(source, target))
        return true;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo targetInfo(target);
    // The temporary file sits in the target's folder, so the later rename stays on one file
    // system; QTemporaryFile replaces the XXXXXX with unique characters.
    QTemporaryFile out(QDir(targetInfo.absolutePath())
                           .filePath(QLatin1Char('.') + targetInfo.fileName() + QStringLiteral(".XXXXXX")));
    if (!out.open())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        // On every early return, QTemporaryFile's auto-remove deletes the partial temporary file.
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (out.write(buffer, read) != read)
            return false;
    }
    // Flushing before the rename makes sure all data was handed over; copying the permissions
    // keeps a program's run bit.
    if (!out.flush() || !out.setPermissions(in.permissions()))
        return false;
    std::error_code ec;
    // std::filesystem::rename replaces an existing target in one step.
    std::filesystem::rename(fsPath(out.fileName()), fsPath(target), ec);
    if (ec)
        return false;
    // The temporary name no longer exists after the rename, so auto-remove is turned off.
    out.setAutoRemove(false);
    return true;
}

TRedistResult RedistributeFiles(const QString& folderVelresp, const QStringList& interfaceFiles,
                                const QString& outputFolder)
{
    using Status = TRedistResult::Status;
    // Two files of one name would silently leave only the later one in the output folder.
    for (qsizetype i = 0; i < interfaceFiles.size(); ++i) {
        // Each file is checked only against the files before it, so a clash is reported at its
        // second occurrence: [a/x.html, b/x.html] returns "x.html" at i = 1.
        const QString clash = RedistNameClash(interfaceFiles.mid(0, i), interfaceFiles.at(i));
        if (!clash.isEmpty())
            return {Status::SameName, clash};
    }

    const QDir output(outputFolder);
    if (!VelrespAvailable(folderVelresp))
        return {Status::NotFound, RedistProgramMessageName()};
    if (!CopyRedistFile(VelrespProgramPath(folderVelresp), output.filePath(RedistProgramName())))
        return {Status::TransferError, QString()};
    for (const QString& file : interfaceFiles) {
        // A missing listed file is found only at its turn in the list, after the files before it
        // were already copied.
        if (!QFileInfo(file).isFile())
            return {Status::NotFound, file};
        if (!CopyRedistFile(file, output.filePath(RedistTargetName(file))))
            return {Status::TransferError, QString()};
    }
    return {Status::Copied, QString()};
}
