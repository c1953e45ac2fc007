#pragma once

#include <optional>
#include <QString>
#include <QStringList>

#include "platform/system/textfile.h"

// The graphic block file (".vlb"): the answer counts of one question, and the rules every
// reader of it applies.

// One answer and count line of a graphic block file, as parsed.
struct TAnswerPair
{
    QString answer; // at most 200 characters; empty unless valid
    QString count;  // the trimmed count text whenever the line has a comma (at most 20 characters)
    bool valid = false;
};

inline constexpr int GRAPHIC_ANSWER_MAX = 200;
inline constexpr int GRAPHIC_COUNT_MAX = 20;

// Splits a pair line at its last comma; valid when the count starts with a non-zero whole number.
TAnswerPair parseAnswerPair(const QString& line);

// The value of the whole number a count text starts with (optional blanks, optional sign,
// digits up to the first other character); nullopt when there are no digits or the number does
// not fit 32 bits.
std::optional<qint32> leadingInteger(const QString& text);

// True when the file can be read and follows every graphic block rule; shows nothing.
bool isValidGraphicBlock(const QString& fileName);

// Reads a text file of the graphic formats into lines (UTF-8; CR, LF or CR LF end a line; a
// final line end adds no empty line). False when the file cannot be read, is not a regular
// file or is too large for a text file; the reason lands in `error` when given.
bool readGraphicLines(const QString& fileName, QStringList& lines, vl::TextReadError* error = nullptr);

// Splits the bytes of such a file into lines by the same rules.
QStringList splitGraphicLines(const QByteArray& bytes);

// Writes lines ended by CR LF, whole and atomically; false when the file cannot be written
// (the old file then stays as it was).
bool writeGraphicLines(const QString& fileName, const QStringList& lines);

// Writes a graphic block file: the identification line, the legend, the question on one line,
// then "answer,count" per pair. False when it cannot be written.
bool writeGraphicBlockFile(const QString& fileName, const QString& legend, const QString& question,
                           const QStringList& answers, const QStringList& counts);
