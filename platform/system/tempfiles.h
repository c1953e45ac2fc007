#pragma once

#include <QString>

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

} // namespace vl
