#include "server/core/responsefile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <ctime>
#include <deque>
#include <string_view>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "server/core/waitword.h"

namespace vx {

namespace {

std::atomic<unsigned long> tempCounter{0};

// A temporary file is hidden and names the process that writes it: ".velresp-<pid>-<n>.tmp".
constexpr std::string_view kTempPrefix = ".velresp-";
constexpr std::string_view kTempSuffix = ".tmp";

// The process's number, asked once (glibc asks the kernel on every getpid); a forked child
// asks again.
std::atomic<pid_t> ownPid{0};

pid_t processId()
{
    pid_t pid = ownPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool registered = [] {
            ::pthread_atfork(nullptr, nullptr, [] { ownPid.store(::getpid(), std::memory_order_relaxed); });
            return true;
        }();
        (void)registered;
        pid = ::getpid();
        ownPid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

void appendNumber(std::string& out, unsigned long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The value in at least `width` digits, zeros in front.
void appendPadded(std::string& out, int value, int width)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), '0');
    out.append(digits, end);
}

std::string temporaryName(unsigned long number)
{
    std::string name;
    name.reserve(48);
    name += kTempPrefix;
    appendNumber(name, static_cast<unsigned long long>(processId()));
    name += '-';
    appendNumber(name, number);
    name += kTempSuffix;
    return name;
}

// The process named by a temporary file's name; 0 for any other name.
pid_t temporaryFileOwner(std::string_view name)
{
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
        !name.ends_with(kTempSuffix))
        return 0;
    name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size())
        return 0;
    const auto digits = [](std::string_view text) {
        for (char c : text)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    const std::string_view pid = name.substr(0, dash);
    if (!digits(pid) || !digits(name.substr(dash + 1)) || pid.size() > 9 || pid.front() == '0')
        return 0;
    pid_t owner = 0;
    for (char c : pid)
        owner = owner * 10 + (c - '0');
    return owner;
}

bool processRuns(pid_t pid)
{
    // A process of another user answers EPERM: it runs all the same.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves the finished file to its name in the same folder unless that name is taken; 0, or the
// errno of the failure.
int renameNoReplace(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename still give an exclusive link.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

// Opens a file without a name in the folder, to be named once it is whole: making it takes no
// lock of the folder, so the POSTs into one folder do not queue behind each other's file
// creation (on ext4 the folder's lock is held while the new file's inode is sought, which
// under load cost more processor time than all the rest of a POST). -1 with errno when the
// folder cannot hold such files or the kernel cannot name them afterwards (no /proc): EOPNOTSUPP.
int openUnnamed(int folder)
{
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
    if (!canName) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EISDIR || errno == EINVAL || errno == ENOSYS))
        errno = EOPNOTSUPP; // a kernel or file system without unnamed files
    return fd;
}

// Gives an unnamed file its name unless that name is taken; 0, or the errno of the failure.
int nameUnnamed(int fd, int folder, const std::string& to)
{
    char path[40];
    const auto end = std::to_chars(path, path + sizeof path - 1,
                                   static_cast<unsigned long long>(static_cast<unsigned>(fd)));
    const std::string_view prefix = "/proc/self/fd/";
    std::string link(prefix);
    link.append(path, end.ptr);
    return ::linkat(AT_FDCWD, link.c_str(), folder, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int syncData(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

int syncFolder(int fd)
{
    if (::fsync(fd) == 0)
        return 0;
    // A file system that cannot sync a folder keeps its names as well as it can.
    return errno == EINVAL ? 0 : errno;
}

// The minute in which the zone was last looked up, for the whole process.
std::atomic<long long> zoneMinute{LLONG_MIN};

} // namespace

// One output folder as the writer holds it open: POSTs into the same folder share the numbers of
// their millisecond's names and the folder's syncs.
struct ResponseFileWriter::Folder
{
    // A folder sync and the renames it covers. Its waiters sleep on `state`.
    struct Round
    {
        static constexpr int kOpen = 0; // taking renames, no sync running for it
        static constexpr int kLead = 1; // the sync before it ended: one of its waiters is to start it
        static constexpr int kDone = 2; // synced; `error` holds the result
        std::atomic<int> state{kOpen};
        int error = 0;
        int members = 0;
    };

    Folder(dev_t d, ino_t i, int f) : dev(d), ino(i), fd(f) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The number for the next name of a millisecond: 0 for the first (the bare name), then 1, 2
    // and so on. Decided here rather than by renames that fail on a taken name: the syncs of one
    // disk flush return together, so the POSTs of a busy server, begun in many milliseconds,
    // rename at the same moment. The last few thousand milliseconds named are remembered (some
    // seconds of a busy server); one older than that starts again at the bare name and finds
    // the free one by renames that fail, as any name taken outside this writer does.
    unsigned takeNumber(const std::string& base)
    {
        std::lock_guard lock(mutex);
        const auto known = numbers.find(base);
        if (known != numbers.end())
            return known->second++;
        numbers.emplace(base, 1);
        named.push_back(base);
        if (named.size() > kRemembered) {
            numbers.erase(named.front());
            named.pop_front();
        }
        return 0;
    }

    // Called after a rename: the round whose sync will start after it.
    std::shared_ptr<Round> join()
    {
        std::lock_guard lock(mutex);
        ++pending->members;
        return pending;
    }

    // Waits until a folder sync that started after the round's renames has ended; runs it when
    // no other sync is running. One sync at a time, so the renames that finish meanwhile all wait
    // for the next one, which one of them runs.
    int waitForSync(const std::shared_ptr<Round>& round, const std::function<int(int)>& sync)
    {
        for (;;) {
            int seen = round->state.load(std::memory_order_acquire);
            if (seen == Round::kDone)
                return round->error;
            std::unique_lock lock(mutex);
            if (!syncing && round == pending) {
                std::shared_ptr<Round> next = std::make_shared<Round>();
                syncing = true;
                pending = std::move(next);
                lock.unlock();
                int error = EIO;
                try {
                    error = sync(fd);
                } catch (...) {
                }
                lock.lock();
                syncing = false;
                round->error = error;
                next = pending;
                const bool nextWaits = next->members > 0;
                if (nextWaits)
                    next->state.store(Round::kLead, std::memory_order_release);
                lock.unlock();
                round->state.store(Round::kDone, std::memory_order_release);
                if (round->members > 1)
                    wakeAll(round->state);
                if (nextWaits)
                    wakeOne(next->state);
                return error;
            }
            seen = round->state.load(std::memory_order_acquire);
            lock.unlock();
            // The leader marks the round done after it lets go of the lock: a round done by now
            // is returned from at the top, never slept on.
            if (seen != Round::kDone)
                waitWhileEquals(round->state, seen);
        }
    }

    const dev_t dev;
    const ino_t ino;
    const int fd;
    std::atomic<bool> unnamed{true}; // the folder takes files without a name (until it refuses one)

    std::mutex mutex;
    static constexpr std::size_t kRemembered = 4096;
    std::unordered_map<std::string, unsigned> numbers; // base name -> the number its next name takes
    std::deque<std::string> named;                     // the base names in numbers, oldest first
    std::shared_ptr<Round> pending = std::make_shared<Round>();
    bool syncing = false;
};

LocalTime localTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    thread_local time_t cachedSecond = -1;
    thread_local std::tm cached{};
    if (now.tv_sec != cachedSecond) {
        // glibc's localtime_r reads the zone once per process; tzset looks again.
        const long long minute = static_cast<long long>(now.tv_sec / 60);
        long long seen = zoneMinute.load(std::memory_order_relaxed);
        if (seen != minute && zoneMinute.compare_exchange_strong(seen, minute))
            ::tzset();
        ::localtime_r(&now.tv_sec, &cached);
        cachedSecond = now.tv_sec;
    }
    return {cached.tm_year + 1900,
            cached.tm_mon + 1,
            cached.tm_mday,
            cached.tm_hour,
            cached.tm_min,
            cached.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

LocalTime localTimeOf(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

std::string responseFileBaseName(const LocalTime& when)
{
    std::string name;
    name.reserve(24);
    appendPadded(name, when.year, 4);
    appendPadded(name, when.month, 2);
    appendPadded(name, when.day, 2);
    name += '-';
    appendPadded(name, when.hour, 2);
    appendPadded(name, when.minute, 2);
    appendPadded(name, when.second, 2);
    appendPadded(name, when.millisecond, 3);
    return name;
}

std::string responseFileBytes(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

ResponseFileWriter::ResponseFileWriter(FileSyncs syncs) : m_syncs(std::move(syncs))
{
    if (!m_syncs.file)
        m_syncs.file = syncData;
    if (!m_syncs.folder)
        m_syncs.folder = syncFolder;
}

ResponseFileWriter::~ResponseFileWriter() = default;

std::shared_ptr<ResponseFileWriter::Folder> ResponseFileWriter::folderFor(const QByteArray& path, bool fresh)
{
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    {
        std::lock_guard lock(m_mutex);
        for (auto each = m_folders.begin(); each != m_folders.end(); ++each) {
            if ((*each)->dev == info.st_dev && (*each)->ino == info.st_ino) {
                if (!fresh)
                    return *each;
                m_folders.erase(each); // a removed folder whose number a new one took
                break;
            }
        }
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto made = std::make_shared<Folder>(opened.st_dev, opened.st_ino, fd);
    std::lock_guard lock(m_mutex);
    // Another thread may have opened it meanwhile: keep one, so that they share names and syncs.
    for (const std::shared_ptr<Folder>& each : m_folders) {
        if (each->dev == made->dev && each->ino == made->ino)
            return each;
    }
    m_folders.insert(m_folders.begin(), made);
    if (m_folders.size() > 4)
        m_folders.pop_back();
    return made;
}

namespace {

// Gives a whole, synced file its name: the first free one of its millisecond, never replacing
// one. 0 with `name` set, or the errno of the failure.
int nameResponseFile(ResponseFileWriter::Folder& dir, int fd, bool unnamed, const std::string& temp,
                     const LocalTime& when, std::string& name)
{
    const std::string base = responseFileBaseName(when);
    for (int tries = 0; tries < 100000; ++tries) {
        const unsigned number = dir.takeNumber(base);
        name = base;
        if (number > 0) {
            name += '_';
            appendNumber(name, number);
        }
        name += ".vlr";
        // A name in use (a file of another server, or of the clock set back) takes the next.
        const int error = unnamed ? nameUnnamed(fd, dir.fd, name) : renameNoReplace(dir.fd, temp, name);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

} // namespace

std::optional<QString> ResponseFileWriter::write(const QString& folder, const LocalTime& when,
                                                 const std::vector<std::string>& lines)
{
    // An empty text would otherwise put the file into the root folder.
    if (folder.isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    const std::string bytes = responseFileBytes(lines);

    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::shared_ptr<Folder> dir = folderFor(path, attempt > 0);
        if (!dir)
            return std::nullopt;
        // The file is made without a name where the folder allows it, else under a hidden
        // temporary one; either way it gets its name only once it is whole and synced.
        std::string temp;
        int fd = -1;
        bool unnamed = false;
        if (dir->unnamed.load(std::memory_order_relaxed)) {
            fd = openUnnamed(dir->fd);
            unnamed = fd >= 0;
            if (!unnamed && errno == ENOENT)
                continue; // the folder held open was removed: open the one the text names now
            if (!unnamed && errno == EOPNOTSUPP)
                dir->unnamed.store(false, std::memory_order_relaxed);
            // Any other refusal is the named file's to report.
        }
        if (!unnamed) {
            for (int tries = 0; tries < 100 && fd < 0; ++tries) {
                temp = temporaryName(tempCounter.fetch_add(1, std::memory_order_relaxed));
                fd = ::openat(dir->fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0 && errno != EEXIST)
                    break;
            }
            if (fd < 0) {
                if (errno == ENOENT)
                    continue;
                return std::nullopt;
            }
        }
        struct Closer
        {
            int& fd;
            ~Closer()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } closer{fd};
        const auto discard = [&] {
            if (!unnamed)
                ::unlinkat(dir->fd, temp.c_str(), 0);
        };

        const bool written = writeAll(fd, bytes) && m_syncs.file(fd) == 0;
        if (!written) {
            discard();
            return std::nullopt;
        }
        if (!unnamed) {
            const int closed = ::close(fd);
            fd = -1;
            if (closed != 0) {
                discard();
                return std::nullopt;
            }
        }

        std::string name;
        const int error = nameResponseFile(*dir, fd, unnamed, temp, when, name);
        // An unnamed file that got no name goes with its close. Its content was synced before, so
        // the close has nothing left to lose.
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (error != 0) {
            discard();
            if (unnamed && error == ENOENT && attempt == 0)
                continue; // the folder was removed while the file was written
            return std::nullopt;
        }
        // The folder's sync puts the name on the disk, and with it (in the same journal entry)
        // the unnamed file's link to it.
        if (dir->waitForSync(dir->join(), m_syncs.folder) != 0)
            return std::nullopt;
        const QString file = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        return folder.endsWith(QLatin1Char('/')) ? folder + file : folder + QLatin1Char('/') + file;
    }
    return std::nullopt;
}

std::shared_ptr<ResponseFileWriter> sharedResponseFileWriter()
{
    // Never destroyed, so that a thread still writing while the process ends finds it.
    static const auto* const shared =
        new std::shared_ptr<ResponseFileWriter>(std::make_shared<ResponseFileWriter>());
    return *shared;
}

std::optional<QString> writeResponseFile(const QString& folder, const QDateTime& when,
                                         const std::vector<std::string>& lines)
{
    return sharedResponseFileWriter()->write(folder, localTimeOf(when), lines);
}

int removeStaleTemporaryFiles(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporaryFileOwner(entry->d_name);
        if (owner <= 0 || processRuns(owner))
            continue;
        // The entry itself, never what a link points to; and unlinking a name never follows one.
        struct stat info
        {
        };
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace vx
