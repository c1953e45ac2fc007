#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

namespace vx {

// The base name of a response file for a moment: "yyyymmdd-hhnnsszzz" (local time).
QString responseFileBaseName(const QDateTime& when);

// The bytes of a response file: each line followed by CR LF.
std::string responseFileBytes(const std::vector<std::string>& lines);

// Writes one response file into an existing folder: whole under a hidden temporary name, synced,
// then renamed to "<base>.vlr"; a name already in use is never replaced, the file then takes the
// first free "<base>_N.vlr". Returns the path written, or nullopt when the folder text is empty
// or names no folder, or the file cannot be written (nothing is left behind then).
std::optional<QString> writeResponseFile(const QString& folder, const QDateTime& when,
                                         const std::vector<std::string>& lines);

// Removes from the folder the temporary files that writeResponseFile left behind in a process
// that was killed while writing: regular files named ".velresp-<pid>-<n>.tmp" whose process no
// longer runs. Files of a running process are its own (two servers may share a folder); links,
// folders and every other name are never touched. Returns how many files were removed.
int removeStaleTemporaryFiles(const QString& folder);

} // namespace vx
