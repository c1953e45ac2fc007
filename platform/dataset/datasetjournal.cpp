#include "platform/dataset/datasetjournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dataset/datasetfile.h"

namespace vl::datasetjournal {

namespace {

constexpr char Magic[8] = {'V', 'L', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr std::uint32_t Version = 1;
constexpr std::size_t FixedHeader = sizeof(Magic) + 4 + 4 + 8 + 8;
constexpr std::uint32_t MaxColumns = 4096;

void put8(QByteArray& out, std::uint8_t v)
{
    out.append(char(v));
}

void put32(QByteArray& out, std::uint32_t v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    out.append(raw, 4);
}

void put64(QByteArray& out, std::uint64_t v)
{
    char raw[8];
    qToLittleEndian(v, raw);
    out.append(raw, 8);
}

bool readExactly(QIODevice& in, char* to, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = in.read(to + got, size - got);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// Reads the values of an entry's body; false when they do not fill it exactly.
bool readValues(const char* p, const char* end, const std::vector<FieldType>& columns,
                std::vector<Value>& values)
{
    values.assign(columns.size(), Value());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Value& v = values[c];
        if (columns[c] == FieldType::Text) {
            if (end - p < 4)
                return false;
            const std::uint32_t units = qFromLittleEndian<std::uint32_t>(p);
            p += 4;
            if (std::uint64_t(end - p) / 2 < units)
                return false;
            v.text.resize(qsizetype(units));
            char16_t* to = reinterpret_cast<char16_t*>(v.text.data());
            for (std::uint32_t i = 0; i < units; ++i, p += 2)
                to[i] = qFromLittleEndian<char16_t>(p);
            v.null = v.text.isEmpty();
        } else {
            if (end - p < 9)
                return false;
            const std::uint8_t null = std::uint8_t(*p++);
            if (null > 1)
                return false;
            v.null = null != 0;
            v.number = qFromLittleEndian<qint64>(p);
            p += 8;
        }
    }
    return p == end;
}

// Closes a descriptor after a failure, keeping the failure's errno.
bool failClosing(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
}

bool writeAllAt(int fd, const char* data, std::size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        at += n;
    }
    return true;
}

} // namespace

QString pathFor(const QString& tableFile)
{
    return tableFile + QStringLiteral(".journal");
}

BaseIdentity identityOf(const char* data, std::size_t size)
{
    BaseIdentity id;
    id.size = size;
    if (size >= 8)
        id.checksum = qFromLittleEndian<std::uint64_t>(data + size - 8);
    return id;
}

QByteArray header(const BaseIdentity& base, const std::vector<FieldType>& columns)
{
    QByteArray out;
    out.append(Magic, sizeof(Magic));
    put32(out, Version);
    put32(out, std::uint32_t(columns.size()));
    put64(out, base.size);
    put64(out, base.checksum);
    for (FieldType type : columns)
        put8(out, std::uint8_t(type));
    put64(out, datasetfile::checksum(out.constData(), std::size_t(out.size())));
    return out;
}

EntryBuilder::EntryBuilder(QByteArray& out, Change change, std::uint32_t position)
    : m_out(out), m_start(out.size())
{
    put32(m_out, 0);
    put8(m_out, std::uint8_t(change));
    put32(m_out, position);
}

void EntryBuilder::text(const QString& value)
{
    put32(m_out, std::uint32_t(value.size()));
    const qsizetype at = m_out.size();
    m_out.resize(at + 2 * value.size());
    char* to = m_out.data() + at;
    for (const QChar c : value) {
        qToLittleEndian(char16_t(c.unicode()), to);
        to += 2;
    }
}

void EntryBuilder::number(bool null, qint64 value)
{
    put8(m_out, null ? 1 : 0);
    put64(m_out, std::uint64_t(null ? 0 : value));
}

bool EntryBuilder::finish()
{
    const std::size_t length = std::size_t(m_out.size() - m_start - 4);
    if (length > MaxEntryBytes) {
        m_out.truncate(m_start);
        return false;
    }
    qToLittleEndian(std::uint32_t(length), m_out.data() + m_start);
    put64(m_out, datasetfile::checksum(m_out.constData() + m_start, length + 4));
    return true;
}

ReadOutcome read(QIODevice& in, const BaseIdentity& base, const std::vector<FieldType>& columns,
                 const std::function<bool(const Entry&)>& apply)
{
    ReadOutcome outcome;
    if (columns.size() > MaxColumns)
        return outcome;
    QByteArray head(qsizetype(FixedHeader + columns.size() + 8), Qt::Uninitialized);
    if (!readExactly(in, head.data(), FixedHeader))
        return outcome;
    const char* h = head.constData();
    if (std::memcmp(h, Magic, sizeof(Magic)) != 0 || qFromLittleEndian<std::uint32_t>(h + 8) != Version ||
        qFromLittleEndian<std::uint32_t>(h + 12) != columns.size())
        return outcome;
    if (!readExactly(in, head.data() + FixedHeader, qint64(columns.size() + 8)))
        return outcome;
    h = head.constData();
    const std::size_t sealed = FixedHeader + columns.size();
    if (datasetfile::checksum(h, sealed) != qFromLittleEndian<std::uint64_t>(h + sealed))
        return outcome;
    BaseIdentity named;
    named.size = qFromLittleEndian<std::uint64_t>(h + 16);
    named.checksum = qFromLittleEndian<std::uint64_t>(h + 24);
    if (!(named == base))
        return outcome;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (std::uint8_t(h[FixedHeader + c]) != std::uint8_t(columns[c]))
            return outcome;
    outcome.fits = true;
    outcome.validBytes = qint64(head.size());

    QByteArray buffer;
    Entry entry;
    for (;;) {
        char raw[4];
        if (!readExactly(in, raw, 4))
            break;
        const std::uint32_t length = qFromLittleEndian<std::uint32_t>(raw);
        const qint64 remaining = in.isSequential() ? qint64(MaxEntryBytes) + 8 : in.size() - in.pos();
        if (length < 5 || length > MaxEntryBytes || qint64(length) + 8 > remaining)
            break;
        buffer.resize(qsizetype(4 + length + 8));
        std::memcpy(buffer.data(), raw, 4);
        if (!readExactly(in, buffer.data() + 4, qint64(length) + 8))
            break;
        const char* p = buffer.constData();
        if (datasetfile::checksum(p, 4 + std::size_t(length)) !=
            qFromLittleEndian<std::uint64_t>(p + 4 + length))
            break;
        const char* body = p + 4;
        const char* end = body + length;
        const std::uint8_t change = std::uint8_t(body[0]);
        if (change < std::uint8_t(Change::Insert) || change > std::uint8_t(Change::Delete))
            break;
        entry.change = Change(change);
        entry.position = qFromLittleEndian<std::uint32_t>(body + 1);
        if (entry.change == Change::Delete) {
            if (length != 5)
                break;
            entry.values.clear();
        } else if (!readValues(body + 5, end, columns, entry.values)) {
            break;
        }
        if (!apply(entry))
            break;
        outcome.validBytes += qint64(buffer.size());
        ++outcome.entries;
    }
    return outcome;
}

std::unique_ptr<QIODevice> openForReading(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool append(const QString& path, qint64& length, const QByteArray& head, const QByteArray& entries)
{
    const bool fresh = length <= 0;
    const QByteArray name = QFile::encodeName(path);
    // Never through a link, and never waiting on a pipe that stands at the name.
    int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (fresh)
        flags |= O_CREAT | O_TRUNC;
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0) {
        if (errno == ENOENT && !fresh)
            errno = ESTALE;
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return failClosing(fd);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    const off_t at = fresh ? 0 : off_t(length);
    if (!fresh && info.st_size < at) {
        // Shorter than what was flushed to it: someone else took it away or replaced it.
        ::close(fd);
        errno = ESTALE;
        return false;
    }
    if (!fresh && info.st_size != at && ::ftruncate(fd, at) != 0)
        return failClosing(fd);
    const QByteArray data = fresh ? head + entries : entries;
    if (!writeAllAt(fd, data.constData(), std::size_t(data.size()), at) || !syncData(fd))
        return failClosing(fd);
    if (::close(fd) != 0)
        return false;
    if (fresh && !syncFolderOf(path))
        return false;
    length = qint64(at) + data.size();
    return true;
}

bool remove(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
        return false;
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

bool syncData(int fd)
{
    for (;;) {
        if (::fdatasync(fd) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    // A file system that cannot sync a folder keeps its names in order by itself.
    if (!synced && errno == EINVAL)
        synced = true;
    if (::close(fd) != 0 && synced)
        return false;
    return synced;
}

IdentityRecorder::IdentityRecorder(QIODevice& target) : m_target(target)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

BaseIdentity IdentityRecorder::identity() const
{
    BaseIdentity id;
    id.size = m_size;
    if (m_size >= 8)
        id.checksum = qFromLittleEndian<std::uint64_t>(m_tail);
    return id;
}

qint64 IdentityRecorder::writeData(const char* data, qint64 size)
{
    const qint64 n = m_target.write(data, size);
    if (n <= 0)
        return n;
    const std::size_t count = std::size_t(n);
    if (count >= 8) {
        std::memcpy(m_tail, data + count - 8, 8);
    } else {
        std::memmove(m_tail, m_tail + count, 8 - count);
        std::memcpy(m_tail + 8 - count, data, count);
    }
    m_size += count;
    return n;
}

} // namespace vl::datasetjournal
