#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

namespace vx {

// A moment on the local clock to the millisecond, as a response file's name shows it.
struct LocalTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalTime&) const = default;
};

// Now on the local clock. Cheap enough for every POST on many threads at once: each thread works
// out the date and time of day once a second, and the zone is looked up again once a minute, so
// a changed system zone shows within a minute.
LocalTime localTimeNow();
// The date and time of day a QDateTime shows, to the millisecond.
LocalTime localTimeOf(const QDateTime& when);

// The base name of a response file for a moment: "yyyymmdd-hhnnsszzz".
std::string responseFileBaseName(const LocalTime& when);

// The bytes of a response file: each line followed by CR LF.
std::string responseFileBytes(const std::vector<std::string>& lines);

// How a writer makes its files durable: the file's content, then the folder that names it. Each
// returns 0 or an errno. Tests put in their own to watch what is synced when.
struct FileSyncs
{
    std::function<int(int fd)> file; // by default fdatasync
    std::function<int(int fd)>
        folder; // by default fsync; a file system that cannot sync a folder counts as synced
};

// Writes response files, from many threads at once. Each file is written whole without a name
// (where the file system cannot make such a file, under a hidden temporary name), synced, and
// then named "<base>.vlr" (or "<base>_N.vlr" when a file of the same millisecond has the name
// already; a name in use is never replaced), and the folder is synced, so that file and name are
// both on the disk when `write` returns. The namings that finish while one folder sync runs share
// the next one.
class ResponseFileWriter
{
public:
    explicit ResponseFileWriter(FileSyncs syncs = {});
    ~ResponseFileWriter();
    ResponseFileWriter(const ResponseFileWriter&) = delete;
    ResponseFileWriter& operator=(const ResponseFileWriter&) = delete;

    // The path written, or nullopt when the folder text is empty or names no folder, or the file
    // cannot be written (nothing is left behind then) or its folder cannot be synced (the named
    // file stays, whole).
    std::optional<QString> write(const QString& folder, const LocalTime& when,
                                 const std::vector<std::string>& lines);

    struct Folder;

private:
    std::shared_ptr<Folder> folderFor(const QByteArray& path, bool fresh);

    FileSyncs m_syncs;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Folder>> m_folders; // the latest used first
};

// The writer shared by the whole process: servers that write into the same folder share its
// names and syncs.
std::shared_ptr<ResponseFileWriter> sharedResponseFileWriter();

// Writes one response file with the shared writer.
std::optional<QString> writeResponseFile(const QString& folder, const QDateTime& when,
                                         const std::vector<std::string>& lines);

// Removes from the folder the temporary files that a writer left behind in a process that was
// killed while writing: regular files named ".velresp-<pid>-<n>.tmp" whose process no longer
// runs. Files of a running process are its own (two servers may share a folder); links, folders
// and every other name are never touched. Returns how many files were removed.
int removeStaleTemporaryFiles(const QString& folder);

} // namespace vx
