// The file work of Velresp's POSTs without the server: THREADS threads each make one file after
// another in FOLDER for SECONDS seconds, as a POST makes its response file (a new file without a
// name, the bytes of TEMPLATE written, fdatasync, linked to its final name without replacing one,
// closed, the folder synced so that the name is on the disk too), and the rate is printed with the
// processor time the run took. bench/wrk-compare.sh runs it beside the server, in the same run, so
// that the POST rate is measured against what the disk allows.
//   velresp_filework FOLDER SECONDS THREADS TEMPLATE [NAMES [SYNC [MAKE]]]
// NAMES is "unique" (the default: each thread numbers its own files) or "clock": the final name
// is the local time to the millisecond, with _1, _2, ... after it while that name is taken (found
// by renames that fail), the naive form of Velresp's names; the two together show what such
// naming costs. SYNC is "group" (the default, as Velresp does it: the renames that finish while
// one folder sync runs share the next one), "each" (every file syncs the folder itself) or
// "none" (the name is left to the file system's next journal commit). MAKE is "unnamed" (the
// default, as Velresp does it where the file system allows: O_TMPFILE, then linkat) or "named"
// (the file made under a hidden temporary name and renamed, as Velresp does it elsewhere, and as
// it did before).
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/resource.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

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
        done += std::size_t(n);
    }
    return true;
}

bool moveNoReplace(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, from.c_str(), 0);
    return true;
}

// Names a file made without a name (FROM is its /proc/self/fd path) unless the name is taken.
bool linkNoReplace(int folder, const std::string& from, const std::string& to)
{
    return ::linkat(AT_FDCWD, from.c_str(), folder, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The local time to the millisecond, as yyyyMMdd-hhmmsszzz.
std::string clockName()
{
    timeval now{};
    ::gettimeofday(&now, nullptr);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_usec / 1000));
    return text;
}

// Moves (or links) the file to the name of the moment it is done, numbering it while that name
// is taken.
bool toClockName(int folder, const std::string& from,
                 bool (*place)(int, const std::string&, const std::string&))
{
    const std::string base = clockName();
    for (int n = 0; n < 100000; ++n) {
        const std::string to = n == 0 ? base + ".vlr" : base + "_" + std::to_string(n) + ".vlr";
        if (place(folder, from, to))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool moveToClockName(int folder, const std::string& from)
{
    return toClockName(folder, from, moveNoReplace);
}

bool linkToClockName(int folder, const std::string& from)
{
    return toClockName(folder, from, linkNoReplace);
}

// Folder syncs shared by the renames that finish while one runs: one sync at a time; whoever
// renamed meanwhile waits for the next one, which one of them starts.
class GroupSync
{
public:
    explicit GroupSync(int folder) : m_folder(folder) {}

    // After a rename: returns once a folder sync that started after it has ended; 0 or an errno.
    int synced()
    {
        std::shared_ptr<Round> round;
        {
            std::lock_guard lock(m_mutex);
            ++m_pending->members;
            round = m_pending;
        }
        for (;;) {
            int seen = round->state.load();
            if (seen == kDone)
                return round->error;
            std::unique_lock lock(m_mutex);
            if (!m_syncing && round == m_pending) {
                auto next = std::make_shared<Round>();
                m_syncing = true;
                m_pending = next;
                lock.unlock();
                const int error = ::fsync(m_folder) == 0 ? 0 : errno;
                lock.lock();
                m_syncing = false;
                round->error = error;
                next = m_pending;
                const bool nextWaits = next->members > 0;
                if (nextWaits)
                    next->state.store(kLead);
                lock.unlock();
                round->state.store(kDone);
                if (round->members > 1)
                    wake(round->state, INT32_MAX);
                if (nextWaits)
                    wake(next->state, 1);
                return error;
            }
            seen = round->state.load();
            lock.unlock();
            if (seen != kDone)
                ::syscall(SYS_futex, reinterpret_cast<int*>(&round->state), FUTEX_WAIT_PRIVATE, seen, nullptr,
                          nullptr, 0);
        }
    }

private:
    static constexpr int kOpen = 0, kLead = 1, kDone = 2;
    struct Round
    {
        std::atomic<int> state{kOpen};
        int error = 0;
        int members = 0;
    };
    static void wake(std::atomic<int>& word, int count)
    {
        ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
    }

    const int m_folder;
    std::mutex m_mutex;
    std::shared_ptr<Round> m_pending = std::make_shared<Round>();
    bool m_syncing = false;
};

struct Worker
{
    long files = 0;
    int error = 0;                 // the errno of a failed step, which ends the thread
    std::vector<double> latencies; // ms, one per file
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 8) {
        std::fprintf(
            stderr,
            "usage: %s FOLDER SECONDS THREADS TEMPLATE [unique|clock [group|each|none [unnamed|named]]]\n",
            argv[0]);
        return 2;
    }
    const bool clockNames = argc >= 6 && std::strcmp(argv[5], "clock") == 0;
    const std::string sync = argc >= 7 ? argv[6] : "group";
    const std::string make = argc >= 8 ? argv[7] : "unnamed";
    if (make != "unnamed" && make != "named") {
        std::fprintf(stderr, "MAKE is unnamed or named, not %s\n", make.c_str());
        return 2;
    }
    if (sync != "group" && sync != "each" && sync != "none") {
        std::fprintf(stderr, "SYNC is group, each or none, not %s\n", sync.c_str());
        return 2;
    }
    const std::string folder = argv[1];
    const double seconds = std::atof(argv[2]);
    const int threads = std::max(1, std::atoi(argv[3]));
    std::ifstream in(argv[4], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", argv[4]);
        return 2;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", folder.c_str(), std::strerror(errno));
        return 2;
    }
    GroupSync group(dir);
    // Where the file system makes no files without a name, the named form, as in Velresp.
    bool unnamed = make == "unnamed";
    if (unnamed) {
        const int probe = ::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        unnamed = probe >= 0 && ::access("/proc/self/fd", X_OK) == 0;
        if (probe >= 0)
            ::close(probe);
    }

    std::vector<Worker> workers(std::size_t(threads), Worker{});
    std::vector<std::thread> running;
    std::atomic<bool> go{false};
    const auto pid = static_cast<long>(::getpid());
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            Worker& w = workers[std::size_t(t)];
            while (!go.load())
                std::this_thread::yield();
            const auto end = Clock::now() + std::chrono::duration<double>(seconds);
            for (long n = 0; Clock::now() < end; ++n) {
                const auto started = Clock::now();
                const std::string base = std::to_string(t) + "-" + std::to_string(n);
                const std::string temp = ".plain-" + std::to_string(pid) + "-" + std::to_string(t) + "-" +
                                         std::to_string(n) + ".tmp";
                const int fd =
                    unnamed ? ::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666)
                            : ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0) {
                    w.error = errno;
                    return;
                }
                const bool written = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
                bool named = false;
                if (unnamed) {
                    const std::string from = "/proc/self/fd/" + std::to_string(fd);
                    named = written && (clockNames ? linkToClockName(dir, from)
                                                   : linkNoReplace(dir, from, base + ".vlr"));
                }
                const bool closed = ::close(fd) == 0;
                if (!unnamed)
                    named =
                        written && closed &&
                        (clockNames ? moveToClockName(dir, temp) : moveNoReplace(dir, temp, base + ".vlr"));
                if (!written || !closed || !named) {
                    w.error = errno ? errno : EIO;
                    return;
                }
                const int synced = sync == "group"  ? group.synced()
                                   : sync == "each" ? (::fsync(dir) == 0 ? 0 : errno)
                                                    : 0;
                if (synced != 0) {
                    w.error = synced;
                    return;
                }
                ++w.files;
                w.latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    for (std::thread& t : running)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    long files = 0;
    std::vector<double> latencies;
    for (const Worker& w : workers) {
        if (w.error) {
            std::fprintf(stderr, "a file could not be written in %s: %s\n", folder.c_str(),
                         std::strerror(w.error));
            return 1;
        }
        files += w.files;
        latencies.insert(latencies.end(), w.latencies.begin(), w.latencies.end());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[std::size_t(q * double(latencies.size() - 1))];
    };
    std::printf("files %ld in %.2f s, %d threads, %zu bytes each, %s names, folder sync: %s, made %s\n",
                files, elapsed, threads, bytes.size(), clockNames ? "clock" : "unique", sync.c_str(),
                unnamed ? "without a name" : "under a temporary name");
    std::printf("Files/sec: %.2f\n", double(files) / elapsed);
    std::printf("latency of a file: median %.2f ms, 99%% %.2f ms\n", at(0.5), at(0.99));
    // The processor time of the whole run, the kernel's work on the program's behalf included,
    // to set beside the server's for the same files.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    const double cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    std::printf("Processor: %.0f ms (%.0f user, %.0f system), %.1f us a file\n", cpu, ms(usage.ru_utime),
                ms(usage.ru_stime), files > 0 ? cpu * 1e3 / double(files) : 0.0);
    return 0;
}
