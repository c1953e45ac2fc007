/*
 * Reads and writes graphic files and turns them into the model that the drawing code copies. A
 * graphic file holds the identification line, the title, layout, chart type and 3D flag, the block
 * marker, one block path per line, and the identification line again. parseGraphicFileHeader
 * checks that layout and writeGraphicFile writes it. TGraphicFile::load reads the header, loads
 * each listed block through loadFromFile and blockFromLines, and for a layout other than 0
 * transposes the blocks into pillars, one per answer position. Failures surface as TGraphicError
 * carrying one of the user messages.
 */
#include "graphics/model/VL_gfile.h"

#include <algorithm>
#include <exception>
#include <QDir>
#include <QFileInfo>

#include "graphics/model/VL_gblock.h"
#include "platform/system/fileident.h"

namespace {

// The whole-number conversion of the header lines: optional blanks, an optional sign and
// decimal digits, nothing after them.
bool headerInteger(const QString& text, qint32& value)
{
    // Leading blanks pass, trailing characters of any kind do not.
    qsizetype start = 0;
    // Only spaces are skipped, not tabs. " 1" passes, while "\t1" and "1 " fail.
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    const QString number = text.mid(start);
    if (number.isEmpty())
        return false;
    qsizetype i = 0;
    if (number.at(0) == QLatin1Char('+') || number.at(0) == QLatin1Char('-'))
        ++i;
    // A lone sign is no number.
    if (i == number.size())
        return false;
    for (qsizetype k = i; k < number.size(); ++k) {
        if (number.at(k) < QLatin1Char('0') || number.at(k) > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    // Digits too many for an int pass the loop above but fail here.
    const int parsed = number.toInt(&ok);
    if (!ok)
        return false;
    value = parsed;
    return true;
}

// Being noreturn, it can end a branch or a catch block of a function that returns a value.
[[noreturn]] void fail(const char* message)
{
    throw TGraphicError(QString::fromLatin1(message));
}

} // namespace

QString graphicBlockPath(const QDir& graphicFolder, const QString& blockPath)
{
    // An empty path stays empty instead of becoming the folder itself; an absolute path is used as
    // it stands.
    if (blockPath.isEmpty() || QDir::isAbsolutePath(blockPath))
        return blockPath;
    return graphicFolder.filePath(blockPath);
}

QString graphicBlockMarker()
{
    return QStringLiteral("ooo") + vl::fileIdentification() + QStringLiteral("ooo");
}

TGraphicFileHeader parseGraphicFileHeader(const QStringList& lines)
{
    const QString& id = vl::fileIdentification();
    // Eight lines is the minimum: the identification line, title, three numbers, marker, one block
    // path and the closing identification line.
    if (lines.size() < 8 || lines.at(0) != id || lines.at(5) != graphicBlockMarker() || lines.last() != id)
        fail(GRAPHIC_FILE_INVALID);
    TGraphicFileHeader header;
    header.title = lines.at(1);
    qint32 threeD = 0;
    // The layout must be 0 or 1, the chart type 0 to 3 and the 3D flag 0 or 1.
    if (!headerInteger(lines.at(2), header.layout) || header.layout < 0 || header.layout > 1)
        fail(GRAPHIC_FILE_INVALID);
    if (!headerInteger(lines.at(3), header.chartType) || header.chartType < 0 || header.chartType > 3)
        fail(GRAPHIC_FILE_INVALID);
    if (!headerInteger(lines.at(4), threeD) || threeD < 0 || threeD > 1)
        fail(GRAPHIC_FILE_INVALID);
    header.threeD = threeD != 0;
    // With 8 lines this takes mid(6, 1), the single path between the marker and the closing line.
    header.blockPaths = lines.mid(6, lines.size() - 7);
    return header;
}

bool writeGraphicFile(const QString& fileName, const TGraphicFileHeader& header)
{
    const QString& id = vl::fileIdentification();
    QStringList lines;
    // The order must match what parseGraphicFileHeader expects at indexes 1 to 5.
    lines << id << vl::singleLineText(header.title) << QString::number(header.layout)
          << QString::number(header.chartType) << QLatin1String(header.threeD ? "1" : "0")
          << graphicBlockMarker();
    for (const QString& path : header.blockPaths)
        lines << vl::singleLineText(path);
    lines << id;
    return writeGraphicLines(fileName, lines);
}

void TGraphicFile::load()
{
    readFile();
    // Layout 0 leaves pillars untouched.
    if (layout != 0)
        buildPillars();
}

void TGraphicFile::readFile()
{
    try {
        QStringList lines;
        vl::TextReadError error = vl::TextReadError::None;
        if (!readGraphicLines(fileName, lines, &error))
            fail(error == vl::TextReadError::TooLarge ? GRAPHIC_FILE_INVALID : GRAPHIC_FILE_CANNOT_OPEN);
        const TGraphicFileHeader header = parseGraphicFileHeader(lines);
        title = header.title;
        layout = header.layout;
        chartType = header.chartType;
        threeD = header.threeD;
        // Relative block paths are taken from the graphic file's own absolute folder, not from the
        // working folder.
        const QDir folder = QFileInfo(fileName).absoluteDir();
        for (const QString& path : header.blockPaths)
            blocks.push_back(loadFromFile(graphicBlockPath(folder, path)));
    } catch (const TGraphicError&) {
        throw;
    } catch (const std::exception&) {
        fail(GRAPHIC_FILE_CANNOT_MANIPULATE);
    }
}

void TGraphicFile::buildPillars()
{
    // Pillar i gets entry i of each block that has one. For blocks of 3, 1 and 2 answers, m is 3
    // and entries are [3, 2, 1]; pillar 0 holds blocks 0, 1 and 2, pillar 1 holds blocks 0 and 2,
    // and pillar 2 holds block 0.
    const int m = maxAnswerCount();
    // Pillar i gets an entry from every block longer than i: count them first, so each list is
    // allocated once at its size.
    std::vector<qsizetype> entries(std::size_t(m), 0);
    for (const TGraphicBlock& block : blocks) {
        for (qsizetype i = 0; i < block.answers->size(); ++i)
            ++entries[std::size_t(i)];
    }
    // New pillars go after any pillars already present.
    const std::size_t first = pillars.size();
    pillars.reserve(first + std::size_t(m));
    for (int i = 0; i < m; ++i) {
        TGraphicBlockPillar pillar{std::make_shared<QStringList>(), std::make_shared<QStringList>(),
                                   std::make_shared<QList<qint32>>()};
        pillar.answers->reserve(entries[std::size_t(i)]);
        pillar.counts->reserve(entries[std::size_t(i)]);
        pillar.blockIndexes->reserve(entries[std::size_t(i)]);
        pillars.push_back(std::move(pillar));
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const TGraphicBlock& block = blocks[k];
        for (qsizetype i = 0; i < block.answers->size(); ++i) {
            TGraphicBlockPillar& pillar = pillars[first + std::size_t(i)];
            pillar.answers->append(block.answers->at(i));
            pillar.counts->append(block.counts->at(i));
            // Blocks are visited in ascending k, so each blockIndexes list ascends, which
            // entryOf's binary search relies on.
            pillar.blockIndexes->append(qint32(k));
        }
    }
}

qsizetype TGraphicBlockPillar::entryOf(qsizetype block) const
{
    // A default pillar has no lists and so answers no block.
    if (!blockIndexes)
        return -1;
    // With blockIndexes [0, 2] and block 1, lower_bound lands on 2, which is not equal, so -1 and
    // an empty answer result.
    const auto it = std::lower_bound(blockIndexes->cbegin(), blockIndexes->cend(), block);
    return it != blockIndexes->cend() && *it == block ? qsizetype(it - blockIndexes->cbegin()) : -1;
}

QString TGraphicBlockPillar::answerOf(qsizetype block) const
{
    const qsizetype entry = entryOf(block);
    return entry < 0 ? QString() : answers->at(entry);
}

QString TGraphicBlockPillar::countOf(qsizetype block) const
{
    const qsizetype entry = entryOf(block);
    return entry < 0 ? QString() : counts->at(entry);
}

int TGraphicFile::maxAnswerCount() const
{
    qsizetype most = 0;
    for (const TGraphicBlock& block : blocks)
        most = std::max(most, block.answers->size());
    return int(most);
}

TGraphicData TGraphicFile::getData() const
{
    // The vectors are copied, but each block's and pillar's lists are shared_ptr, so the copy
    // points at the same lists.
    return TGraphicData{title, layout, chartType, threeD, blocks, pillars};
}

void TGraphicFile::loadBlock(const QString& blockFileName)
{
    // Loaded before any member changes, so a failing block leaves the model as it was.
    TGraphicBlock block = loadFromFile(blockFileName);
    title = block.question;
    blocks.push_back(std::move(block));
    layout = 0;
    chartType = 0;
    threeD = true;
}

TGraphicBlock TGraphicFile::loadFromFile(const QString& blockFileName)
{
    try {
        QStringList lines;
        if (!readGraphicLines(blockFileName, lines))
            fail(GRAPHIC_BLOCK_INVALID);
        return blockFromLines(lines);
    } catch (const TGraphicError&) {
        throw;
    } catch (const std::exception&) {
        fail(GRAPHIC_BLOCK_INVALID);
    }
}

TGraphicBlock TGraphicFile::blockFromLines(const QStringList& lines)
{
    // A block needs the identification line, legend, question and at least one pair.
    if (lines.size() < 4 || lines.at(0) != vl::fileIdentification())
        fail(GRAPHIC_BLOCK_INVALID);
    TGraphicBlock block{lines.at(1), lines.at(2), std::make_shared<QStringList>(),
                        std::make_shared<QStringList>()};
    block.answers->reserve(lines.size() - 3);
    block.counts->reserve(lines.size() - 3);
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const TAnswerPair pair = parseAnswerPair(lines.at(i));
        if (!pair.valid)
            fail(GRAPHIC_BLOCK_INVALID);
        block.answers->append(pair.answer);
        block.counts->append(pair.count);
    }
    return block;
}
