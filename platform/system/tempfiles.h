#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The per-user temporary folder: $XDG_RUNTIME_DIR/velora, else velora-<uid> in the system
// temporary folder; created mode 0700 when missing. A folder that is a symbolic link, is not a
// folder, or is owned by another user is refused: the result is then empty. No trailing slash.
QString tempFolder();

// A fresh temporary file "vl$N.<extension>" in tempFolder(), created exclusively (empty, mode
// 0600) so that no other process can take the name; N starts at the program-wide counter and
// counts on past names already in use. The counter is left past the name returned.
// Empty when no temporary folder is usable or no file could be created.
QString makeTempFileName(const QString& extension);

// The next value of the temporary-name counter (0 at program start); for tests.
qint64 tempFileCounter();

// Temporary files handed to other programs (a viewer may start late and must still find its
// file) are kept until the program ends: each is listed here and removed at exit.
void removeAtExit(const QString& path);
// The files listed so far, in order.
QStringList filesRemovedAtExit();
// Removes every listed file (only the file itself, never what a link points to; a file already
// gone is passed over) and empties the list.
void removeFilesListedForExit();

// Made at start-up and ended at exit: removes the listed files when the program ends, whatever
// way it ends through its entry point.
class TempFilesOfTheRun
{
public:
    TempFilesOfTheRun() = default;
    ~TempFilesOfTheRun() { removeFilesListedForExit(); }
    TempFilesOfTheRun(const TempFilesOfTheRun&) = delete;
    TempFilesOfTheRun& operator=(const TempFilesOfTheRun&) = delete;
};

} // namespace vl
