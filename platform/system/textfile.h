#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The program's text files: UTF-8, read whole, written whole and atomically.

// Reads a whole file as UTF-8; false when it is missing, a folder or cannot be read.
bool readTextFile(const QString& path, QString& text);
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
