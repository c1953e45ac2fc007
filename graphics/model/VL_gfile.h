#pragma once

#include <memory>
#include <vector>
#include <QDir>
#include <QString>
#include <QStringList>

#include "platform/system/errors.h"

// The graphic file (".vlg") and the graphic model: a chart assembled from graphic block files.

// A failure of the graphic model; its message is the text shown to the user.
class TGraphicError : public vl::Error
{
public:
    using vl::Error::Error;
};

inline const char* const GRAPHIC_FILE_CANNOT_OPEN = "The Graphic file cannot be opened!";
inline const char* const GRAPHIC_FILE_INVALID = "This is not a valid Graphic file!";
inline const char* const GRAPHIC_BLOCK_INVALID = "This is not a valid Graphic Block file!";
inline const char* const GRAPHIC_FILE_CANNOT_MANIPULATE = "The Graphic file cannot be manipulated!";

// One graphic block as read: its legend, its question and its answer and count lists. The lists
// are shared by every copy of the block (they belong to the model that loaded it).
struct TGraphicBlock
{
    QString legend;
    QString question;
    std::shared_ptr<QStringList> answers;
    std::shared_ptr<QStringList> counts;
};

// One answer position across the blocks: the answer and count at that position of every block
// that has one, with that block's index, in file order. A block with fewer answers has no entry
// (its place reads as an empty answer and count), so a pillar holds what the file holds and a
// long block beside many short ones costs no more than its own answers.
struct TGraphicBlockPillar
{
    std::shared_ptr<QStringList> answers;
    std::shared_ptr<QStringList> counts;
    std::shared_ptr<QList<qint32>> blockIndexes; // ascending, one per entry

    // The answer and count of block k at this position; empty when block k has none.
    QString answerOf(qsizetype block) const;
    QString countOf(qsizetype block) const;

private:
    qsizetype entryOf(qsizetype block) const;
};

// A by-value copy of a graphic model for the drawing routines.
struct TGraphicData
{
    QString title;
    qint32 layout = 0;
    qint32 chartType = 0;
    bool threeD = false;
    std::vector<TGraphicBlock> blocks;
    std::vector<TGraphicBlockPillar> pillars;
};

// The header lines of a graphic file (everything but the blocks' contents).
struct TGraphicFileHeader
{
    QString title;
    qint32 layout = 0;
    qint32 chartType = 0;
    bool threeD = false;
    QStringList blockPaths;
};

// The block marker line of a graphic file: "ooo", the identification string, "ooo".
QString graphicBlockMarker();

// Where a block path of a graphic file leads: a relative path is taken from the graphic file's
// folder, so a graphic file moved with its blocks still finds them, wherever the program runs.
QString graphicBlockPath(const QDir& graphicFolder, const QString& blockPath);

// Checks the header rules of a graphic file on its lines; throws TGraphicError with
// GRAPHIC_FILE_INVALID when they fail.
TGraphicFileHeader parseGraphicFileHeader(const QStringList& lines);

// Writes a graphic file, whole and atomically; false when it cannot be written.
bool writeGraphicFile(const QString& fileName, const TGraphicFileHeader& header);

// Reads a graphic file and its block files and transposes the blocks into pillars.
class TGraphicFile
{
public:
    TGraphicFile() = default;
    explicit TGraphicFile(const QString& fileName) : fileName(fileName) {}

    // readFile, then buildPillars when the layout is not 0. Throws TGraphicError.
    void load();
    void readFile();
    void buildPillars();
    int maxAnswerCount() const;
    TGraphicData getData() const;
    // Loads one block file as a whole graphic: a bar chart in 3D titled with its question.
    void loadBlock(const QString& blockFileName);
    // Reads and checks one block file; any failure is the one invalid-block TGraphicError.
    static TGraphicBlock loadFromFile(const QString& blockFileName);
    // Checks the lines of a block file and makes the block; throws as loadFromFile.
    static TGraphicBlock blockFromLines(const QStringList& lines);

    QString fileName;
    QString title;
    qint32 layout = 0;
    qint32 chartType = 0;
    bool threeD = false;
    std::vector<TGraphicBlock> blocks;
    std::vector<TGraphicBlockPillar> pillars;
};
