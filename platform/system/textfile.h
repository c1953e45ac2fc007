#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The program's text files: UTF-8, read whole, written whole and atomically.

// Files of the program's text formats hold far less than this; anything larger is not one of
// them, and reading it whole would only cost memory.
inline constexpr qint64 MaxTextFileBytes = qint64(64) * 1024 * 1024;

enum class TextReadError
{
    None,
    CannotOpen, // missing, not a regular file (a folder, pipe, device or socket), or unreadable
    TooLarge,   // a regular file larger than MaxTextFileBytes
};

// Reads a whole regular file as UTF-8; false when it cannot be opened or read, when it is not a
// regular file (a pipe would block and a device never end), or when it is larger than `maxBytes`
// (a format whose files grow with the data, such as the export file, gives its own). The reason
// lands in `error` when given, so callers that name a too large file as not of their format can
// tell it from a missing one.
bool readTextFile(const QString& path, QString& text, TextReadError* error = nullptr,
                  qint64 maxBytes = MaxTextFileBytes);
// Writes the text as UTF-8 under a temporary name and renames it over the file; false on any
// failure, which leaves the old file as it was.
bool writeTextFile(const QString& path, const QString& text);

// The lines of a text: CR LF, a lone CR and a lone LF each end a line; a break at the very end
// adds no empty line.
QStringList textLines(const QString& text);
// A text as an editor holds it: every CR LF pair and lone CR become LF.
QString editorText(const QString& text);
// An editor's text as stored in a file: every line break becomes CR LF.
QString crlfText(const QString& text);

} // namespace vl
