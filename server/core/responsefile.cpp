#include "server/core/responsefile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>

namespace vx {

namespace {

std::atomic<unsigned long> tempCounter{0};

// A temporary file is hidden and names the process that writes it: ".velresp-<pid>-<n>.tmp".
constexpr std::string_view kTempPrefix = ".velresp-";
constexpr std::string_view kTempSuffix = ".tmp";

QString temporaryName(unsigned long number)
{
    return QString::fromLatin1(kTempPrefix) + QString::number(::getpid()) + QLatin1Char('-') +
           QString::number(number) + QString::fromLatin1(kTempSuffix);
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

// Moves the finished file to its name unless that name is taken; 0, or the errno of the failure.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename still give an exclusive link.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

QString responseFileBaseName(const QDateTime& when)
{
    return QLocale::c().toString(when, QStringLiteral("yyyyMMdd-hhmmsszzz"));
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

std::optional<QString> writeResponseFile(const QString& folder, const QDateTime& when,
                                         const std::vector<std::string>& lines)
{
    // An empty text would otherwise put the file into the root folder.
    if (folder.isEmpty())
        return std::nullopt;
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(folderName.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;

    const QDir dir(folder);
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name = temporaryName(tempCounter.fetch_add(1, std::memory_order_relaxed));
        tempName = QFile::encodeName(dir.filePath(name));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return std::nullopt;
    }
    if (fd < 0)
        return std::nullopt;

    const bool written = writeAll(fd, responseFileBytes(lines)) && ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(tempName.constData());
        return std::nullopt;
    }

    const QString base = responseFileBaseName(when);
    for (int n = 0; n < 100000; ++n) {
        const QString name = n == 0 ? base + QStringLiteral(".vlr")
                                    : QStringLiteral("%1_%2.vlr").arg(base).arg(n);
        const QString target = dir.filePath(name);
        const int error = renameNoReplace(tempName, QFile::encodeName(target));
        if (error == 0)
            return target;
        if (error != EEXIST)
            break;
    }
    ::unlink(tempName.constData());
    return std::nullopt;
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
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace vx
