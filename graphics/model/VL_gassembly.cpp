#include "graphics/model/VL_gassembly.h"

#include <exception>
#include <QDir>
#include <QFileInfo>

#include "graphics/model/VL_gblock.h"
#include "platform/system/paths.h"

namespace {

[[noreturn]] void fail(const char* message)
{
    throw TGraphicError(QString::fromLatin1(message));
}

// The folder part of a name: the text before its last "/" (empty when there is none, or when
// the only "/" is the first character, so a name never leads to the root by itself).
QString folderPart(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : name.left(slash);
}

// Only a full path counts: a relative one would be taken from the working folder.
bool isExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir();
}

} // namespace

QString trimGraphicText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

TGraphicFileNameCheck checkGraphicFileName(const QString& typed, const QString& graphicFolder)
{
    using Fault = TGraphicFileNameCheck::Fault;
    TGraphicFileNameCheck check;
    check.fileName = typed;
    QString name = trimGraphicText(typed);
    // The name is checked and written trimmed, so the file asked about is the file written.
    if (name.isEmpty() || !vl::isSinglePathComponent(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1))) {
        check.fault = Fault::Name;
        return check;
    }
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".vlg");
    if (!isExistingFolder(folderPart(name))) {
        qsizetype start = 0;
        while (start < name.size() && name.at(start) == QLatin1Char('/'))
            ++start;
        const QString inside = name.mid(start);
        name = graphicFolder.isEmpty() ? inside : QDir(graphicFolder).filePath(inside);
        if (!isExistingFolder(folderPart(name)))
            check.fault = Fault::Folder;
    }
    check.fileName = name;
    return check;
}

QString blockPathOfGraphic(const QString& graphicFileName, const QString& blockPath)
{
    return graphicBlockPath(QFileInfo(graphicFileName).absoluteDir(), blockPath);
}

QString TGraphicSaveResult::message() const
{
    switch (status) {
    case Status::Saved:
        break;
    case Status::InvalidBlock:
        return blockPath + QLatin1String(GRAPHIC_BLOCK_NOT_VALID);
    case Status::CannotSave:
        return QString::fromLatin1(GRAPHIC_FILE_CANNOT_SAVE);
    }
    return QString();
}

TGraphicSaveResult saveGraphicFile(const QString& fileName, const TGraphicFileHeader& header)
{
    using Status = TGraphicSaveResult::Status;
    for (const QString& path : header.blockPaths) {
        // A path with a line break would be written as another path than the one checked.
        if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')) ||
            !isValidGraphicBlock(blockPathOfGraphic(fileName, path)))
            return {Status::InvalidBlock, path};
    }
    if (!writeGraphicFile(fileName, header))
        return {Status::CannotSave, QString()};
    return {};
}

TGraphicFileHeader readGraphicFileForEdit(const QString& fileName)
{
    try {
        QStringList lines;
        vl::TextReadError error = vl::TextReadError::None;
        // A file larger than any graphic file is not one, as the chart's reader says too.
        if (!readGraphicLines(fileName, lines, &error))
            fail(error == vl::TextReadError::TooLarge ? GRAPHIC_FILE_INVALID : GRAPHIC_FILE_CANNOT_OPEN);
        return parseGraphicFileHeader(lines);
    } catch (const TGraphicError&) {
        throw;
    } catch (const std::exception&) {
        fail(GRAPHIC_FILE_CANNOT_MANIPULATE);
    }
}

TGraphicBlock readGraphicBlockForEdit(const QString& fileName)
{
    try {
        QStringList lines;
        vl::TextReadError error = vl::TextReadError::None;
        if (!readGraphicLines(fileName, lines, &error))
            fail(error == vl::TextReadError::TooLarge ? GRAPHIC_BLOCK_INVALID : GRAPHIC_BLOCK_CANNOT_OPEN);
        return TGraphicFile::blockFromLines(lines);
    } catch (const TGraphicError&) {
        throw;
    } catch (const std::exception&) {
        fail(GRAPHIC_BLOCK_CANNOT_MANIPULATE);
    }
}

TGraphicBlockInputFault checkGraphicBlockInput(const QString& legend, const QString& question)
{
    if (trimGraphicText(legend).isEmpty())
        return TGraphicBlockInputFault::Legend;
    if (trimGraphicText(question).isEmpty())
        return TGraphicBlockInputFault::Question;
    return TGraphicBlockInputFault::None;
}

bool saveGraphicBlockFile(const QString& fileName, const QString& legend, const QString& question,
                          const QStringList& answers, const QStringList& counts)
{
    QStringList trimmedAnswers;
    QStringList trimmedCounts;
    trimmedAnswers.reserve(answers.size());
    trimmedCounts.reserve(counts.size());
    for (const QString& answer : answers)
        trimmedAnswers << trimGraphicText(answer);
    for (const QString& count : counts)
        trimmedCounts << trimGraphicText(count);
    return writeGraphicBlockFile(fileName, legend, question, trimmedAnswers, trimmedCounts);
}
