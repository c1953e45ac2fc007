#include "platform/system/tempfiles.h"

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace vl {

namespace {

qint64 counter = 0;
QStringList listedForExit;

// The folder when it is a real folder of ours that only we can enter; it is made so when it
// is ours but open to others.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString tempFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString name = QStringLiteral("velora");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::tempPath();
        name = QStringLiteral("velora-%1").arg(::geteuid());
    } else if (!QDir(base).exists()) {
        // A runtime folder that is named but not there yet (a fresh session or a test).
        if (!QDir().mkpath(base))
            return {};
        QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString folder = QDir::cleanPath(base + QLatin1Char('/') + name);
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!isPrivateFolder(encoded))
        return {};
    return folder;
}

QString makeTempFileName(const QString& extension)
{
    // The extension comes from our callers, but it must not lead the name out of the folder.
    if (extension.contains(QLatin1Char('/')) || extension.contains(QChar(0)))
        return {};
    const QString folder = tempFolder();
    if (folder.isEmpty())
        return {};
    // Bounded: a folder full of our names must not keep us here for ever.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const QString name =
            folder + QStringLiteral("/vl$") + QString::number(counter++) + QLatin1Char('.') + extension;
        const QByteArray encoded = QFile::encodeName(name);
        const int fd =
            ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

qint64 tempFileCounter()
{
    return counter;
}

void removeAtExit(const QString& path)
{
    if (!path.isEmpty() && !listedForExit.contains(path))
        listedForExit.append(path);
}

QStringList filesRemovedAtExit()
{
    return listedForExit;
}

void removeFilesListedForExit()
{
    const QStringList files = std::exchange(listedForExit, QStringList());
    for (const QString& path : files)
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace vl
