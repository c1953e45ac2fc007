#include "platform/system/textfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

namespace vl {

bool readTextFile(const QString& path, QString& text, TextReadError* error, qint64 maxBytes)
{
    TextReadError ignored = TextReadError::None;
    TextReadError& reason = error ? *error : ignored;
    reason = TextReadError::CannotOpen;
    if (path.isEmpty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    // Looked at before opening, so a device is never opened at all; and again on the open
    // descriptor, as the name may have been replaced in between.
    struct stat before;
    if (::stat(encoded.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    // Non-blocking, so a pipe put in the file's place cannot hold the open.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size > maxBytes) {
        reason = TextReadError::TooLarge;
        return false;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    // The size is checked again while reading: the file may grow after the look at it.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        if (bytes.size() + got > maxBytes) {
            reason = TextReadError::TooLarge;
            return false;
        }
        bytes.append(buffer, qsizetype(got));
    }
    text = QString::fromUtf8(bytes);
    reason = TextReadError::None;
    return true;
}

bool writeTextFile(const QString& path, const QString& text)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList textLines(const QString& text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString editorText(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString crlfText(const QString& text)
{
    QString result = editorText(text);
    result.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return result;
}

} // namespace vl
