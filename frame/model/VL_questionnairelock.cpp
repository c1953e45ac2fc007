#include "frame/model/VL_questionnairelock.h"

#include <cerrno>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include "platform/ini/inifile.h"

namespace {

const QString kSection = QStringLiteral("holder");
// A lock file is a few short lines; nothing past this is read.
constexpr qsizetype kMaxLockFileBytes = 4096;
// A holder's value is shown in a message box: a longer one is cut.
constexpr qsizetype kMaxShownChars = 100;
// A holder that lets go removes its file between another's open and lock; each round then
// starts on the new file. More rounds than this means something keeps replacing the file.
constexpr int kTakeRounds = 8;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString userName()
{
    const uid_t uid = geteuid();
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QString::number(uid) : fromEnvironment;
}

QString thisBoot()
{
    return QString::fromLatin1(QSysInfo::bootUniqueId());
}

// A value read from a file that anyone may have written: no control characters, and short.
QString shown(const QString& value)
{
    QString clean;
    for (const QChar c : value) {
        if (!c.isNonCharacter() && c.category() != QChar::Other_Control &&
            c.category() != QChar::Other_Format)
            clean += c;
    }
    return clean.left(kMaxShownChars);
}

bool sameFile(int fd, const QString& path)
{
    struct stat held = {};
    struct stat named = {};
    return fstat(fd, &held) == 0 && lstat(encoded(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

QByteArray readAll(int fd)
{
    QByteArray bytes(kMaxLockFileBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    if (ftruncate(fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // Another machine reads the holder only once the bytes have left this one.
    return fsync(fd) == 0;
}

int lockExclusive(int fd)
{
    int result = 0;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

TQuestionnaireLockHolder TQuestionnaireLockHolder::thisProcess()
{
    TQuestionnaireLockHolder holder;
    holder.host = QSysInfo::machineHostName();
    holder.pid = getpid();
    holder.user = userName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    holder.since = now.addMSecs(-now.time().msec());
    holder.boot = thisBoot();
    return holder;
}

QByteArray TQuestionnaireLockHolder::toBytes() const
{
    vl::IniFile ini;
    ini.writeString(kSection, QStringLiteral("host"), host);
    ini.writeInteger(kSection, QStringLiteral("process"), pid);
    ini.writeString(kSection, QStringLiteral("user"), user);
    ini.writeString(kSection, QStringLiteral("since"), since.toString(Qt::ISODate));
    ini.writeString(kSection, QStringLiteral("boot"), boot);
    return ini.toBytes();
}

TQuestionnaireLockHolder TQuestionnaireLockHolder::fromBytes(const QByteArray& bytes)
{
    const vl::IniFile ini = vl::IniFile::fromBytes(bytes.left(kMaxLockFileBytes));
    TQuestionnaireLockHolder holder;
    holder.host = shown(ini.readString(kSection, QStringLiteral("host"), QString()));
    holder.pid = qMax<qint64>(0, ini.readInteger(kSection, QStringLiteral("process"), 0));
    holder.user = shown(ini.readString(kSection, QStringLiteral("user"), QString()));
    holder.since =
        QDateTime::fromString(ini.readString(kSection, QStringLiteral("since"), QString()), Qt::ISODate)
            .toUTC();
    holder.boot = shown(ini.readString(kSection, QStringLiteral("boot"), QString()));
    return holder;
}

QString TQuestionnaireLockHolder::describe() const
{
    const QString unknown = QStringLiteral("unknown");
    auto known = [&](const QString& value) { return value.isEmpty() ? unknown : value; };
    return QStringLiteral("Host: ") + known(host) + QStringLiteral("\nProcess: ") +
           (pid > 0 ? QString::number(pid) : unknown) + QStringLiteral("\nUser: ") + known(user) +
           QStringLiteral("\nSince: ") +
           (since.isValid() ? since.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : unknown);
}

bool TQuestionnaireLockHolder::isGone() const
{
    if (pid <= 0)
        return true;
    if (host != QSysInfo::machineHostName())
        return false;
    const QString current = thisBoot();
    if (!boot.isEmpty() && !current.isEmpty() && boot != current)
        return true;
    if (pid == getpid())
        return true;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

const QString TQuestionnaireLock::FileName = QStringLiteral("questionnaire.lock");

QString TQuestionnaireLock::PathIn(const QString& coreFolder)
{
    if (coreFolder.isEmpty())
        return QString();
    return QDir(coreFolder).filePath(FileName);
}

TQuestionnaireLock::~TQuestionnaireLock()
{
    Release();
}

TQuestionnaireLock::TQuestionnaireLock(TQuestionnaireLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::exchange(other.m_path, QString()))
{
}

TQuestionnaireLock& TQuestionnaireLock::operator=(TQuestionnaireLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

TQuestionnaireLock::Outcome TQuestionnaireLock::Take(const QString& coreFolder,
                                                     TQuestionnaireLockHolder* holder)
{
    Release();
    const QString path = PathIn(coreFolder);
    if (path.isEmpty())
        return Outcome::Failed;
    const QByteArray name = encoded(path);
    auto held = [&](int fd) {
        if (holder)
            *holder = TQuestionnaireLockHolder::fromBytes(readAll(fd));
        ::close(fd);
        return Outcome::Held;
    };
    for (int round = 0; round < kTakeRounds; ++round) {
        bool writable = true;
        // Never through a link, and never waiting on a pipe someone put at the lock's name.
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0 && errno == EACCES) {
            // Another user's lock file in a shared folder: it can still be locked and read.
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        }
        if (fd < 0)
            return Outcome::Failed;
        struct stat status = {};
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return Outcome::Failed;
        }
        if (lockExclusive(fd) != 0) {
            if (errno == EWOULDBLOCK)
                return held(fd);
            // A file system without locks: the holder the file names decides.
            if (!TQuestionnaireLockHolder::fromBytes(readAll(fd)).isGone())
                return held(fd);
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        if (!writable) {
            // The file of a holder that is gone, which this user cannot write: it makes way.
            const bool removed = ::unlink(name.constData()) == 0;
            ::close(fd);
            if (!removed)
                return Outcome::Failed;
            continue;
        }
        if (!writeAll(fd, TQuestionnaireLockHolder::thisProcess().toBytes())) {
            ::unlink(name.constData());
            ::close(fd);
            return Outcome::Failed;
        }
        m_fd = fd;
        m_path = path;
        return Outcome::Taken;
    }
    return Outcome::Failed;
}

void TQuestionnaireLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that nobody takes the file in between; and only when it
    // is still the file this lock holds.
    if (sameFile(m_fd, m_path))
        ::unlink(encoded(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool TQuestionnaireLock::Guards(const QString& coreFolder) const
{
    return m_fd >= 0 && !coreFolder.isEmpty() && sameFile(m_fd, PathIn(coreFolder));
}
