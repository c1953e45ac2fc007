#include "platform/system/textfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

namespace vl {

RegularFile::RegularFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QByteArray encoded = QFile::encodeName(path);
    // Looked at before opening, so a device is never opened at all; and again on the open
    // descriptor, as the name may have been replaced in between.
    struct stat before;
    if (::stat(encoded.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return;
    // Non-blocking, so a pipe put in the file's place cannot hold the open.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = qint64(st.st_size);
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 RegularFile::read(char* data, qint64 max)
{
    if (m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < max) {
        // In pieces of at most 1 GiB: a single read returns no more than about 2 GiB anyway.
        const std::size_t piece = std::size_t(std::min<qint64>(max - done, qint64(1) << 30));
        const ssize_t got = ::read(m_fd, data + done, piece);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += qint64(got);
    }
    return done;
}

bool readFileBytes(const QString& path, QByteArray& bytes, TextReadError* error, qint64 maxBytes)
{
    TextReadError ignored = TextReadError::None;
    TextReadError& reason = error ? *error : ignored;
    reason = TextReadError::CannotOpen;
    RegularFile file(path);
    if (!file.isOpen())
        return false;
    if (file.size() > maxBytes) {
        reason = TextReadError::TooLarge;
        return false;
    }
    QByteArray read;
    read.reserve(qsizetype(file.size()));
    // The size is checked again while reading: the file may grow after the look at it.
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, qint64(sizeof buffer));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (read.size() + got > maxBytes) {
            reason = TextReadError::TooLarge;
            return false;
        }
        read.append(buffer, qsizetype(got));
    }
    bytes = std::move(read);
    reason = TextReadError::None;
    return true;
}

bool readTextFile(const QString& path, QString& text, TextReadError* error, qint64 maxBytes)
{
    QByteArray bytes;
    if (!readFileBytes(path, bytes, error, maxBytes))
        return false;
    text = QString::fromUtf8(bytes);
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

QString singleLineText(const QString& text)
{
    // Most values hold no break at all; they are handed back shared, uncopied.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

} // namespace vl
