#include "platform/dataset/datasetjournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QDateTime>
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
constexpr std::uint32_t MaxColumns = 4096; // of a header of other fields, looked through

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

constexpr qint64 EntryOverhead = 4 + 8; // the length before an entry, the check sum after it
constexpr std::uint32_t MinEntry = 5;   // the change and the position
constexpr qint64 WindowBytes = qint64(1) << 20;

// A view of a file at any offset, read one piece at a time.
class Window
{
public:
    Window(QIODevice& in, qint64 size) : m_in(in), m_size(size) {}
    qint64 size() const { return m_size; }
    // The bytes [at, at + count), which lie inside the file; nullptr when they cannot be read.
    const char* bytes(qint64 at, qint64 count)
    {
        if (at >= m_start && at + count <= m_start + m_bytes.size())
            return m_bytes.constData() + (at - m_start);
        const qint64 want = std::min(m_size - at, std::max(count, WindowBytes));
        m_start = at;
        m_bytes.resize(qsizetype(want));
        if (!m_in.seek(at) || !readExactly(m_in, m_bytes.data(), want)) {
            m_bytes.clear();
            return nullptr;
        }
        return m_bytes.constData();
    }

private:
    QIODevice& m_in;
    qint64 m_size;
    qint64 m_start = 0;
    QByteArray m_bytes;
};

// The size of the whole entry at `at`, one whose length and check sum agree; 0 when there is
// none, -1 when the file cannot be read there or the search has summed all it may.
qint64 wholeEntryAt(Window& window, qint64 at, qint64& budget)
{
    const qint64 left = window.size() - at;
    if (left < EntryOverhead + MinEntry)
        return 0;
    const char* p = window.bytes(at, 4 + 1);
    if (!p)
        return -1;
    const std::uint32_t length = qFromLittleEndian<std::uint32_t>(p);
    if (length < MinEntry || length > MaxEntryBytes || qint64(length) + EntryOverhead > left)
        return 0;
    const std::uint8_t change = std::uint8_t(p[4]);
    if (change < std::uint8_t(Change::Insert) || change > std::uint8_t(Change::Delete) ||
        (change == std::uint8_t(Change::Delete) && length != MinEntry))
        return 0;
    const qint64 whole = qint64(length) + EntryOverhead;
    if (budget < whole)
        return -1;
    budget -= whole;
    p = window.bytes(at, whole);
    if (!p)
        return -1;
    return datasetfile::checksum(p, 4 + std::size_t(length)) ==
                   qFromLittleEndian<std::uint64_t>(p + 4 + length)
               ? whole
               : 0;
}

// Everything from `at` to the end is zeros: what a file system leaves where an append's data
// never reached the disk.
bool zerosFrom(Window& window, qint64 at)
{
    for (qint64 from = at; from < window.size();) {
        const qint64 count = std::min(WindowBytes, window.size() - from);
        const char* p = window.bytes(from, count);
        if (!p || std::any_of(p, p + count, [](char c) { return c != 0; }))
            return false;
        from += count;
    }
    return true;
}

// What lies from `at` to the end is the torn tail of an append that a crash cut short: a
// length that runs past the end, or zeros.
bool tornTailAt(Window& window, qint64 at)
{
    const qint64 left = window.size() - at;
    if (left < 4)
        return true;
    const char* p = window.bytes(at, 4);
    if (!p)
        return false;
    const std::uint32_t length = qFromLittleEndian<std::uint32_t>(p);
    if (length >= MinEntry && length <= MaxEntryBytes && qint64(length) + EntryOverhead > left)
        return true;
    return zerosFrom(window, at);
}

// Counts the changes from `at` to the end that could not be read back: each whole entry, and
// each stretch where none is whole; a torn tail at the end counts for nothing. An entry is
// looked for at every offset, so that one damaged length does not hide the entries behind it;
// the search sums a few times the bytes it looks through at most, and counts what it could not
// look through as one change more.
int unreadFrom(Window& window, qint64 at)
{
    qint64 budget = 4 * (window.size() - at) + 2 * (qint64(MaxEntryBytes) + EntryOverhead);
    int unread = 0;
    while (at < window.size()) {
        const qint64 whole = wholeEntryAt(window, at, budget);
        if (whole < 0)
            return unread + 1;
        if (whole > 0) {
            ++unread;
            at += whole;
            continue;
        }
        qint64 next = at + 1;
        qint64 found = 0;
        for (; next < window.size() && found == 0; ++next)
            found = wholeEntryAt(window, next, budget);
        if (found < 0)
            return unread + 1;
        if (found == 0)
            return unread + (tornTailAt(window, at) ? 0 : 1);
        // The stretch before it, and the entry found.
        unread += 2;
        at = next - 1 + found;
    }
    return unread;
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
    const qint64 size = in.size();
    const qint64 ownHeader = qint64(FixedHeader + columns.size() + 8);
    if (size < ownHeader)
        return outcome;
    QByteArray head(qsizetype(ownHeader), Qt::Uninitialized);
    const bool headRead = readExactly(in, head.data(), ownHeader);
    const char* h = head.constData();
    const bool ourKind = headRead && std::memcmp(h, Magic, sizeof(Magic)) == 0 &&
                         qFromLittleEndian<std::uint32_t>(h + 8) == Version;
    const std::uint32_t declared = ourKind ? qFromLittleEndian<std::uint32_t>(h + 12) : 0;
    const std::size_t sealed = FixedHeader + columns.size();
    bool fits = ourKind && declared == columns.size() &&
                datasetfile::checksum(h, sealed) == qFromLittleEndian<std::uint64_t>(h + sealed);
    for (std::size_t c = 0; fits && c < columns.size(); ++c)
        fits = std::uint8_t(h[FixedHeader + c]) == std::uint8_t(columns[c]);
    if (!fits) {
        Window window(in, size);
        // The first append writes the header with its entries: nothing of it reached the disk.
        if (zerosFrom(window, 0))
            return outcome;
        outcome.shape = Shape::Unfit;
        outcome.damaged = true;
        // Its entries are looked for behind the header it names when that one is whole (a
        // journal of other fields), else behind a header of these fields, damaged.
        qint64 from = ownHeader;
        const qint64 named = qint64(FixedHeader) + declared + 8;
        if (ourKind && declared <= MaxColumns && named <= size && named != ownHeader) {
            const char* other = window.bytes(0, named);
            if (other && datasetfile::checksum(other, std::size_t(named - 8)) ==
                             qFromLittleEndian<std::uint64_t>(other + named - 8))
                from = named;
        }
        outcome.unread = unreadFrom(window, from);
        return outcome;
    }
    BaseIdentity named;
    named.size = qFromLittleEndian<std::uint64_t>(h + 16);
    named.checksum = qFromLittleEndian<std::uint64_t>(h + 24);
    if (!(named == base)) {
        outcome.shape = Shape::Stale;
        return outcome;
    }
    outcome.shape = Shape::Fits;
    outcome.validBytes = ownHeader;

    QByteArray buffer;
    Entry entry;
    for (;;) {
        char raw[4];
        if (!readExactly(in, raw, 4))
            break;
        const std::uint32_t length = qFromLittleEndian<std::uint32_t>(raw);
        const qint64 remaining = size - in.pos();
        if (length < MinEntry || length > MaxEntryBytes || qint64(length) + 8 > remaining)
            break;
        buffer.resize(qsizetype(EntryOverhead + length));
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
            if (length != MinEntry)
                break;
            entry.values.clear();
        } else if (!readValues(body + MinEntry, end, columns, entry.values)) {
            break;
        }
        if (!apply(entry))
            break;
        outcome.validBytes += qint64(buffer.size());
        ++outcome.entries;
    }
    Window window(in, size);
    outcome.unread = unreadFrom(window, outcome.validBytes);
    outcome.damaged = outcome.unread > 0;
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

namespace {

// Copies the first `count` bytes of a file to a new file and waits for the disk.
bool copyStart(const QByteArray& from, const QByteArray& to, qint64 count)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    const int out =
        ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (out < 0)
        return failClosing(in);
    QByteArray buffer(qsizetype(std::min<qint64>(count, WindowBytes)), Qt::Uninitialized);
    off_t at = 0;
    bool copied = true;
    while (copied && at < count) {
        const ssize_t n =
            ::pread(in, buffer.data(), std::size_t(std::min<qint64>(buffer.size(), count - at)), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ESTALE; // shorter than what was read from it a moment ago
        copied = n > 0 && writeAllAt(out, buffer.constData(), std::size_t(n), at);
        at += std::max<ssize_t>(n, 0);
    }
    copied = copied && syncData(out);
    const int saved = errno;
    ::close(in);
    if (::close(out) != 0 && copied)
        return false;
    errno = saved;
    return copied;
}

// Puts a file under a new name that no other file has: as a second name where the file system
// has hard links (`linked`), else as its only one; false with EEXIST when a file stands there.
bool nameAside(const QByteArray& from, const QByteArray& to, bool& linked)
{
    linked = ::link(from.constData(), to.constData()) == 0;
    if (linked || errno == EEXIST)
        return linked;
    // A file system without hard links (a memory stick's): the file moves instead, never over another.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat info
    {
    };
    if (::lstat(to.constData(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace

QString keepAside(const QString& path, qint64 keep)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray fresh = name + ".new";
    // The entries that were replayed go on in a journal of their own, on the disk before the
    // damaged file leaves the journal's name.
    if (keep > 0 && !copyStart(name, fresh, keep)) {
        const int saved = errno;
        ::unlink(fresh.constData());
        errno = saved;
        return QString();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside;
    bool linked = false;
    for (int n = 1;; ++n) {
        aside = path + QStringLiteral(".damaged-") + stamp;
        if (n > 1)
            aside += QLatin1Char('-') + QString::number(n);
        if (nameAside(name, QFile::encodeName(aside), linked))
            break;
        if (errno != EEXIST || n >= 1000) {
            const int saved = errno;
            if (keep > 0)
                ::unlink(fresh.constData());
            errno = saved;
            return QString();
        }
    }
    // From here the damaged bytes have a name of their own.
    const bool placed = keep > 0 ? ::rename(fresh.constData(), name.constData()) == 0
                                 : !linked || ::unlink(name.constData()) == 0 || errno == ENOENT;
    if (!placed) {
        const int saved = errno;
        if (linked)
            ::unlink(QFile::encodeName(aside).constData());
        else
            ::rename(QFile::encodeName(aside).constData(), name.constData());
        ::unlink(fresh.constData());
        errno = saved;
        return QString();
    }
    // The names are in place either way; a folder that cannot be synced now is synced by the
    // next write of the table or its journal.
    syncFolderOf(path);
    return aside;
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

QString realFolderOf(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return QFileInfo(real.isEmpty() ? info.absoluteFilePath() : real).absolutePath();
}

bool syncFolderOf(const QString& path)
{
    // A table file reached through a link is renamed in the link's target folder, not in the link's.
    const QByteArray folder = QFile::encodeName(realFolderOf(path));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = false;
    for (;;) {
        synced = ::fsync(fd) == 0;
        if (synced || errno != EINTR)
            break;
    }
    // A file system that cannot sync a folder keeps its names in order by itself.
    if (!synced && errno == EINVAL)
        synced = true;
    if (!synced)
        return failClosing(fd);
    return ::close(fd) == 0;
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
