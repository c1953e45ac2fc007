#pragma once

#include <QByteArray>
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

// A regular file open for reading. Opening never blocks and never reads a device: a pipe would
// wait for a writer and a device such as /dev/zero would never end, so anything but a regular
// file (a folder, pipe, device or socket, also behind a link) is refused as a file that cannot be
// opened. The size is the one the file had when opened; readers take no more than that.
class RegularFile
{
public:
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }
    // Reads up to `max` bytes, fewer only at the end of the file; -1 on a read error.
    qint64 read(char* data, qint64 max);

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

// The whole bytes of a regular file, under the same rule as readTextFile.
bool readFileBytes(const QString& path, QByteArray& bytes, TextReadError* error = nullptr,
                   qint64 maxBytes = MaxTextFileBytes);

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
// A text for a single-line field: each CR LF pair, and each lone CR or LF, becomes one blank.
QString singleLineText(const QString& text);

} // namespace vl
