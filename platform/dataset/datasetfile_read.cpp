#include "platform/dataset/datasetfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <QDate>
#include <QtEndian>

#include "platform/dataset/datasetfile_p.h"
#include "platform/system/textfile.h"

namespace vl::datasetfile {

namespace {

constexpr std::size_t MaxNameBytes = 4096;
constexpr std::uint32_t MaxFields = 4096;
constexpr std::uint32_t MaxIndexes = 1024;
constexpr std::uint32_t MaxIndexFields = 64;
constexpr std::uint32_t MaxTextWidth = 1u << 20;
constexpr int KnownOptions = IndexPrimary | IndexUnique | IndexDescending | IndexCaseInsensitive;

// The rest of a table file, read in pieces into a window that a Reader takes its bytes from.
// The bytes are added to the check sum as the reader leaves them behind, while they are still
// in the processor's cache; no more than the size the file had when opened is read.
class FileSource
{
public:
    // The file's first `got` bytes are in `window` already.
    FileSource(RegularFile& file, std::vector<char>& window, std::size_t got, std::uint64_t size)
        : m_file(file), m_window(window), m_read(got), m_size(size), m_body(size - 8),
          m_sum(std::size_t(size - 8))
    {
    }

    std::size_t windowSize() const { return m_window.size(); }
    // A read of the file failed (not: it ended early).
    bool failed() const { return m_failed; }

    // Makes at least `need` bytes from `p` at hand (`p` points into the window, `have` bytes of
    // it read); both are updated. False when the file ends first or cannot be read.
    bool fill(const char*& p, std::size_t& have, std::size_t need)
    {
        const std::size_t at = std::size_t(p - m_window.data());
        const std::uint64_t passed = std::min<std::uint64_t>(m_offset + at, m_body) & ~std::uint64_t(31);
        if (passed > m_summed) {
            m_sum.blocks(m_window.data() + std::size_t(m_summed - m_offset), std::size_t(passed - m_summed));
            m_summed = passed;
        }
        // What is not summed yet stays (fewer than 32 bytes before p), and what follows p.
        const std::size_t keep = std::size_t(m_summed - m_offset);
        const std::size_t lead = at - keep;
        std::memmove(m_window.data(), m_window.data() + keep, m_read - keep);
        m_read -= keep;
        m_offset += keep;
        if (lead + need > m_window.size())
            m_window.resize(lead + need); // a value longer than the window
        while (m_read < lead + need) {
            const std::uint64_t rest = m_size - (m_offset + m_read);
            const auto want = std::size_t(std::min<std::uint64_t>(m_window.size() - m_read, rest));
            if (want == 0)
                break;
            const qint64 got = m_file.read(m_window.data() + m_read, qint64(want));
            if (got < 0)
                m_failed = true;
            if (got <= 0)
                break;
            m_read += std::size_t(got);
        }
        p = m_window.data() + lead;
        have = m_read - lead;
        return have >= need;
    }

    // At the end of the body (`p`): reads the check sum after it; true when it matches the bytes.
    bool sumMatches(const char* p, std::uint64_t& stored)
    {
        std::size_t have = m_read - std::size_t(p - m_window.data());
        if (!fill(p, have, 8))
            return false;
        stored = qFromLittleEndian<std::uint64_t>(p);
        const char* rest = m_window.data() + std::size_t(m_summed - m_offset);
        return m_sum.finish(rest, std::size_t(m_body - m_summed)) == stored;
    }

private:
    RegularFile& m_file;
    std::vector<char>& m_window;
    std::size_t m_read = 0;     // bytes of the window read from the file
    std::uint64_t m_offset = 0; // where in the file the window starts
    std::uint64_t m_summed = 0; // bytes of the file in the check sum (whole blocks)
    const std::uint64_t m_size;
    const std::uint64_t m_body;
    Summer m_sum;
    bool m_failed = false;
};

class Reader
{
public:
    Reader(const char* data, std::size_t size) : Reader(data, size, size) {}
    // Only the first `available` of `size` bytes at hand: counts are checked against the whole,
    // and a read past what is at hand marks the reader short rather than the data damaged.
    Reader(const char* data, std::size_t available, std::size_t size)
        : m_p(data), m_have(std::min(available, size)), m_left(size)
    {
    }
    // The first `available` bytes at hand in the source's window, the rest of `size` read from it
    // as they are needed.
    Reader(FileSource& source, const char* data, std::size_t available, std::size_t size)
        : m_p(data), m_have(available), m_left(size), m_source(&source)
    {
    }

    template <typename T> bool get(T& value)
    {
        if (!has(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_p);
        skip(sizeof(T));
        return true;
    }

    bool getString(QString& s)
    {
        std::uint32_t n = 0;
        if (!get(n) || n > MaxNameBytes || n > m_left || !has(n))
            return false;
        s = QString::fromUtf8(m_p, qsizetype(n));
        skip(n);
        return true;
    }

    // The next n bytes, valid until the next read.
    const char* take(std::size_t n)
    {
        if (!has(n))
            return nullptr;
        const char* p = m_p;
        skip(n);
        return p;
    }

    // Hands the next `count` entries of `width` bytes each to fill(bytes, from, to), entries
    // [from, to), in pieces that fit the window. False when they are not there, or when fill
    // refuses a piece.
    template <typename Fill> bool each(std::size_t count, std::size_t width, Fill fill)
    {
        if (count > m_left / width) {
            m_short = false;
            return false;
        }
        const std::size_t most =
            m_source ? std::max<std::size_t>(1, m_source->windowSize() / 2 / width) : count;
        for (std::size_t from = 0; from < count;) {
            const std::size_t to = from + std::min(count - from, most);
            const char* p = take((to - from) * width);
            if (!p || !fill(p, from, to))
                return false;
            from = to;
        }
        return true;
    }

    // Makes every byte that remains readable at once, so that what take() handed out stays valid.
    bool holdRest() { return has(m_left); }

    const char* position() const { return m_p; }
    std::size_t left() const { return m_left; }
    bool isShort() const { return m_short; }

private:
    bool has(std::size_t n)
    {
        if (n <= m_have && n <= m_left)
            return true;
        if (n <= m_left && m_source && m_source->fill(m_p, m_have, n))
            return true;
        m_short = n <= m_left;
        return false;
    }
    void skip(std::size_t n)
    {
        m_p += n;
        m_have -= n;
        m_left -= n;
    }
    const char* m_p;
    std::size_t m_have;
    std::size_t m_left;
    FileSource* m_source = nullptr;
    bool m_short = false;
};

bool validType(std::uint8_t t)
{
    return t <= std::uint8_t(FieldType::Date);
}

} // namespace

namespace {

// The least a record takes in the file, for each stored field together: a text's number or
// length, a number's value (and its null flag in the first format).
std::uint64_t smallestRecord(const std::vector<FieldDef>& fields, std::uint32_t version)
{
    std::uint64_t bytes = 0;
    for (const FieldDef& f : fields) {
        if (f.type == FieldType::Text)
            bytes += version == 1 ? 4 : 1;
        else
            bytes += version == 1 ? 9 : (f.type == FieldType::Date ? 8 : 4);
    }
    return bytes;
}

// Everything before the columns: version, fields, indexes and the record count. Every count is
// checked against the bytes of the whole file that remain, so nothing is sized by a count the
// file cannot hold.
ParseResult parseHeader(Reader& r, TableData& out, std::uint32_t& version)
{
    version = 0;
    if (!r.get(version))
        return ParseResult::Damaged;
    if (version > FormatVersion)
        return ParseResult::UnknownVersion;
    if (version == 0)
        return ParseResult::Damaged;

    std::uint32_t fieldCount = 0;
    if (!r.get(fieldCount) || fieldCount > MaxFields || fieldCount > r.left() / 9)
        return ParseResult::Damaged;
    out.fields.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        FieldDef f;
        std::uint8_t type = 0;
        std::uint32_t width = 0;
        if (!r.getString(f.name) || f.name.isEmpty() || !r.get(type) || !validType(type) || !r.get(width))
            return ParseResult::Damaged;
        f.type = FieldType(type);
        if ((f.type == FieldType::Text && width > MaxTextWidth) || (f.type != FieldType::Text && width != 0))
            return ParseResult::Damaged;
        f.size = int(width);
        for (const FieldDef& other : out.fields)
            if (other.name.compare(f.name, Qt::CaseInsensitive) == 0)
                return ParseResult::Damaged;
        out.fields.push_back(std::move(f));
    }

    std::uint32_t indexCount = 0;
    if (!r.get(indexCount) || indexCount > MaxIndexes || indexCount > r.left() / 12)
        return ParseResult::Damaged;
    out.indexes.reserve(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        IndexDef ix;
        std::uint32_t options = 0, count = 0;
        if (!r.getString(ix.name) || !r.get(options) || (options & ~std::uint32_t(KnownOptions)) != 0 ||
            !r.get(count) || count == 0 || count > MaxIndexFields || count > r.left() / 4)
            return ParseResult::Damaged;
        ix.options = int(options);
        for (std::uint32_t k = 0; k < count; ++k) {
            QString name;
            if (!r.getString(name))
                return ParseResult::Damaged;
            bool known = false;
            for (const FieldDef& f : out.fields)
                known = known || f.name.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                return ParseResult::Damaged;
            ix.fields.push_back(name);
        }
        out.indexes.push_back(std::move(ix));
    }

    std::uint64_t records = 0;
    if (!r.get(records))
        return ParseResult::Damaged;
    const std::uint64_t perRecord = smallestRecord(out.fields, version);
    if (perRecord == 0 ? records != 0 : records > r.left() / perRecord)
        return ParseResult::Damaged;
    if (records > std::uint64_t(std::numeric_limits<int>::max() / 2))
        return ParseResult::Damaged;
    out.recordCount = std::size_t(records);
    return ParseResult::Ok;
}

// The largest file a header allows: no more distinct values than records, no value longer than
// its field's width (four bytes a character at most), every null flag and every index order
// stored. A text field without a width sets no bound.
std::uint64_t largestFile(const TableData& header, std::uint32_t version, std::uint64_t headerBytes)
{
    constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = headerBytes;
    const auto add = [&total](std::uint64_t bytes) {
        if (__builtin_add_overflow(total, bytes, &total))
            total = Unbounded;
    };
    const auto times = [](std::uint64_t a, std::uint64_t b) {
        std::uint64_t product = 0;
        return __builtin_mul_overflow(a, b, &product) ? Unbounded : product;
    };
    const std::uint64_t n = header.recordCount;
    add(times(8, header.fields.size())); // next auto-increment values
    for (const FieldDef& f : header.fields) {
        if (f.type == FieldType::Text) {
            if (f.size <= 0)
                return Unbounded;
            const std::uint64_t value = 4 * std::uint64_t(f.size);
            // Version 1: a length and the bytes per record; version 2: the count, a length and
            // the bytes per distinct value, and a number of at most four bytes per record.
            add(version == 1 ? times(n, 4 + value) : 4 + times(n, 4 + value + 4));
        } else {
            add(version == 1 ? times(n, 9) : 1 + times(n, 1 + (f.type == FieldType::Date ? 8 : 4)));
        }
    }
    add(times(header.indexes.size(), 1));
    add(times(times(header.indexes.size(), n), 4));
    add(8); // check sum
    return total;
}

// The header of the first `available` bytes of a file of `fileSize` bytes. Incomplete: the
// header runs past the bytes at hand.
enum class HeaderCheck
{
    Ok,
    Incomplete,
    Damaged,
    UnknownVersion
};

HeaderCheck checkHeader(const char* data, std::size_t available, std::uint64_t fileSize)
{
    if (fileSize < sizeof(Magic) + 4 + 8)
        return HeaderCheck::Damaged;
    const std::uint64_t body = fileSize - 8;
    const std::size_t have = std::size_t(std::min<std::uint64_t>(available, body));
    if (have < sizeof(Magic))
        return HeaderCheck::Incomplete;
    if (std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return HeaderCheck::Damaged;
    Reader r(data + sizeof(Magic), have - sizeof(Magic), std::size_t(body) - sizeof(Magic));
    TableData header;
    std::uint32_t version = 0;
    switch (parseHeader(r, header, version)) {
    case ParseResult::Ok:
        break;
    case ParseResult::UnknownVersion:
        return HeaderCheck::UnknownVersion;
    case ParseResult::Damaged:
        return r.isShort() ? HeaderCheck::Incomplete : HeaderCheck::Damaged;
    }
    const std::uint64_t headerBytes = body - r.left();
    return fileSize > largestFile(header, version, headerBytes) ? HeaderCheck::Damaged : HeaderCheck::Ok;
}

// Copies numbers of a file into an array of their width; the highest of them.
template <typename T> std::uint32_t copyNumbers(T* to, const char* from, std::size_t count)
{
    std::uint32_t highest = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const T v = qFromLittleEndian<T>(from + k * sizeof(T));
        to[k] = v;
        highest = std::max<std::uint32_t>(highest, v);
    }
    return highest;
}

// Memory for a table of the header's records: each column's arrays and list of values (no
// more values than records, nor than the file could hold), each index's stored order with the
// scratch to check it, and what the caller adds a record. A plan above the need costs nothing.
std::size_t plannedBytes(const TableData& header, std::uint64_t fileSize, std::size_t extraPerRecord)
{
    const std::uint64_t room = roomToGrow(header.recordCount);
    const std::uint64_t values = std::min<std::uint64_t>(header.recordCount, fileSize / 5) + 1;
    std::uint64_t bytes = 0;
    std::uint64_t pieces = 8;
    for (const FieldDef& f : header.fields) {
        bytes += f.type == FieldType::Text ? 4 * room + sizeof(QString) * values : 9 * room;
        pieces += 2;
    }
    bytes += header.indexes.size() * (4 * room + room / 8 + 8);
    pieces += 2 * header.indexes.size();
    bytes += extraPerRecord * room;
    bytes += pieces * 2 * PieceAlign;
    return std::size_t(std::min<std::uint64_t>(bytes, std::numeric_limits<std::size_t>::max() / 2));
}

// A text as its field holds it: cut to the field's width (0: no limit).
QString textOf(const char* bytes, std::uint32_t len, int width)
{
    QString s = QString::fromUtf8(bytes, qsizetype(len));
    if (s.size() > width && width > 0)
        s = cutToWidth(s, width);
    return s;
}

// A text column of the first format: a length and the bytes per record; repeated values become one.
bool readTextsOfVersion1(Reader& r, Column& c, int width, std::size_t n)
{
    c.ids.reserve(roomToGrow(n));
    c.ids.resize(n, 0);
    const char* lengths = r.take(n * 4);
    if (!lengths)
        return false;
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < n; ++k)
        total += qFromLittleEndian<std::uint32_t>(lengths + k * 4);
    const char* bytes = total <= r.left() ? r.take(std::size_t(total)) : nullptr;
    if (!bytes)
        return false;
    std::unordered_map<std::string_view, std::uint32_t> seen;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t len = qFromLittleEndian<std::uint32_t>(lengths + k * 4);
        std::uint32_t id = 0;
        if (len) {
            const auto it = seen.find(std::string_view(bytes, len));
            if (it != seen.end()) {
                id = it->second;
            } else {
                c.addValue(textOf(bytes, len, width));
                id = std::uint32_t(c.values.size() - 1);
                seen.emplace(std::string_view(bytes, len), id);
            }
        }
        c.ids.set(k, id);
        bytes += len;
    }
    return true;
}

// A text column: its list of distinct values, then each record's number in the list.
bool readTexts(Reader& r, Column& c, int width, std::size_t n)
{
    // Each distinct value is held by a record, and takes its length and a byte at least.
    std::uint32_t count = 0;
    if (!r.get(count) || count > n || count > r.left() / 5)
        return false;
    c.values.reserve(std::size_t(count) + 1);
    {
        // Made after the list and gone before the records' numbers: in an arena they
        // take its room.
        RecordVector<std::uint32_t> lengths(count);
        std::uint64_t total = 0;
        if (!r.each(count, 4, [&](const char* p, std::size_t from, std::size_t to) {
                for (std::size_t k = from; k < to; ++k, p += 4) {
                    lengths[k] = qFromLittleEndian<std::uint32_t>(p);
                    total += lengths[k];
                }
                return true;
            }))
            return false;
        if (total > r.left())
            return false;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t len = lengths[k];
            const char* bytes = r.take(len);
            if (!bytes)
                return false;
            // Plain ASCII (the usual identifier, number or short answer) straight into a
            // block; anything else through Qt's decoder, which also mends bad bytes.
            // The characters are widened while they are looked at; what is not ASCII leaves
            // the room unused.
            char16_t* at = len && (width == 0 || len <= std::uint32_t(width)) ? c.blocks.room(len) : nullptr;
            std::uint8_t seen = 0x80;
            if (at) {
                seen = 0;
                for (std::uint32_t b = 0; b < len; ++b) {
                    const std::uint8_t ch = std::uint8_t(bytes[b]);
                    seen |= ch;
                    at[b] = char16_t(ch);
                }
            }
            if (seen < 0x80) {
                c.values.push_back(c.blocks.commit(len));
            } else {
                c.values.push_back(len ? c.blocks.keep(textOf(bytes, len, width)) : QString());
            }
        }
    }
    // The records' numbers in the width the file holds them in, which is the one the
    // list needs.
    const std::size_t idBytes = idWidth(count);
    void* const ids = c.ids.prepare(idBytes, n, roomToGrow(n));
    const auto numbers = [&](const char* p, std::size_t from, std::size_t to) {
        const std::size_t m = to - from;
        const std::uint32_t highest = idBytes == 1 ? copyNumbers(static_cast<std::uint8_t*>(ids) + from, p, m)
                                      : idBytes == 2
                                          ? copyNumbers(static_cast<std::uint16_t*>(ids) + from, p, m)
                                          : copyNumbers(static_cast<std::uint32_t*>(ids) + from, p, m);
        return highest <= count;
    };
    if (!r.each(n, idBytes, numbers))
        return false;
    return true;
}

// A number or date column: the null flags where the file has them, then the values.
bool readNumbers(Reader& r, Column& c, std::uint32_t version, std::size_t n)
{
    std::uint8_t hasNulls = 1;
    if (version >= 2 && (!r.get(hasNulls) || hasNulls > 1))
        return false;
    const std::size_t room = roomToGrow(n);
    std::uint8_t* nulls = nullptr;
    if (hasNulls) {
        nulls = c.nulls.prepare(n, room);
        if (!r.each(n, 1, [&](const char* p, std::size_t from, std::size_t to) {
                std::uint8_t any = 0;
                for (std::size_t k = from; k < to; ++k) {
                    nulls[k] = std::uint8_t(p[k - from]);
                    any |= nulls[k];
                }
                return any <= 1;
            }))
            return false;
    } else {
        c.nulls.reserve(room);
        c.nulls.assign(n, 0);
    }
    const std::size_t width = version == 1 || c.type == FieldType::Date ? 8 : 4;
    if (c.type == FieldType::Date) {
        // A day outside what QDate keeps would come back as a null date. Most days take
        // 32 bits; the array widens at the first that does not.
        c.ints.reserve(room);
        const auto days = [&](const char* p, std::size_t from, std::size_t to) {
            bool valid = true;
            for (std::size_t k = from; k < to; ++k, p += 8) {
                const bool null = nulls && nulls[k];
                const qint64 v = null ? 0 : qFromLittleEndian<std::int64_t>(p);
                c.ints.push_back(v);
                valid = valid && (null || QDate::fromJulianDay(v).isValid());
            }
            return valid;
        };
        if (!r.each(n, 8, days))
            return false;
        return true;
    }
    // Every value must fit its field, so that no later arithmetic on it overflows.
    const std::int64_t low = c.type == FieldType::SmallInt  ? -32768
                             : c.type == FieldType::AutoInc ? 0
                                                            : std::numeric_limits<std::int32_t>::min();
    const std::int64_t high =
        c.type == FieldType::SmallInt ? 32767 : std::numeric_limits<std::int32_t>::max();
    qint32* const ints = c.ints.prepare(n, room);
    const auto values = [&](const char* p, std::size_t from, std::size_t to) {
        bool fits = true;
        for (std::size_t k = from; k < to; ++k, p += width) {
            const std::int64_t v = nulls && nulls[k] ? 0
                                   : width == 8      ? qFromLittleEndian<std::int64_t>(p)
                                                     : std::int64_t(qFromLittleEndian<std::int32_t>(p));
            fits = fits && v >= low && v <= high;
            ints[k] = qint32(v);
        }
        return fits;
    };
    if (!r.each(n, width, values))
        return false;
    return true;
}

// The saved index orders: each a permutation of the records' positions.
bool readOrders(Reader& r, TableData& out, std::uint32_t indexCount, std::size_t n)
{
    out.orders.resize(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        std::uint8_t has = 0;
        if (!r.get(has) || has > 1)
            return false;
        if (!has)
            continue;
        if (n > r.left() / 4)
            return false;
        Slots& o = out.orders[i];
        o.reserve(roomToGrow(n));
        o.resize(n);
        // Made after the order and gone before the next: in an arena the next takes its room.
        RecordVector<std::uint64_t> seen(n / 64 + 1, 0);
        int* const slots = o.data();
        const auto positions = [&](const char* p, std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k, p += 4) {
                const std::uint32_t pos = qFromLittleEndian<std::uint32_t>(p);
                const std::uint64_t bit = std::uint64_t(1) << (pos & 63);
                if (pos >= n || (seen[pos >> 6] & bit))
                    return false;
                seen[pos >> 6] |= bit;
                slots[k] = int(pos);
            }
            return true;
        };
        if (!r.each(n, 4, positions))
            return false;
    }
    return true;
}

// The columns and index orders, the header read.
ParseResult parseBody(Reader& r, TableData& out, std::uint32_t version)
{
    const auto fieldCount = std::uint32_t(out.fields.size());
    const auto indexCount = std::uint32_t(out.indexes.size());
    const std::size_t n = out.recordCount;

    out.nextAutoInc.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        std::int64_t next = 0;
        if (!r.get(next) || next < 0 || next > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return ParseResult::Damaged;
        out.nextAutoInc[i] = next;
    }
    // The first format takes a text's bytes by reference while it reads its column: it is read
    // whole (its files are from before tables grew large).
    if (version == 1 && !r.holdRest())
        return ParseResult::Damaged;

    out.columns.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        Column& c = out.columns[i];
        c.type = out.fields[i].type;
        if (c.type == FieldType::Text) {
            const int width = out.fields[i].size;
            if (!(version == 1 ? readTextsOfVersion1(r, c, width, n) : readTexts(r, c, width, n)))
                return ParseResult::Damaged;
        } else if (!readNumbers(r, c, version, n)) {
            return ParseResult::Damaged;
        }
    }

    if (!readOrders(r, out, indexCount, n))
        return ParseResult::Damaged;
    if (r.left() != 0)
        return ParseResult::Damaged;
    return ParseResult::Ok;
}

// The header, the size it allows, then the rest (`r` just after the magic).
ParseResult parseTable(Reader& r, std::uint64_t fileSize, TableData& out, std::size_t extraPerRecord)
{
    std::uint32_t version = 0;
    const ParseResult header = parseHeader(r, out, version);
    if (header != ParseResult::Ok)
        return header;
    if (fileSize > largestFile(out, version, (fileSize - 8) - r.left()))
        return ParseResult::Damaged;
    out.memory = std::make_unique<ArenaScope>(plannedBytes(out, fileSize, extraPerRecord));
    return parseBody(r, out, version);
}

} // namespace

ParseResult parse(const char* data, std::size_t size, TableData& out, std::size_t extraPerRecord)
{
    out = TableData();
    if (size < sizeof(Magic) + 4 + 8 || std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return ParseResult::Damaged;
    const std::size_t body = size - 8;
    if (checksum(data, body) != qFromLittleEndian<std::uint64_t>(data + body))
        return ParseResult::Damaged;
    Reader r(data + sizeof(Magic), body - sizeof(Magic));
    const ParseResult result = parseTable(r, size, out, extraPerRecord);
    if (result != ParseResult::Ok) {
        out = TableData();
        return result;
    }
    out.fileSize = size;
    out.fileChecksum = qFromLittleEndian<std::uint64_t>(data + body);
    return ParseResult::Ok;
}

bool readTable(const QString& path, TableData& out, ParseResult& result, std::size_t extraPerRecord,
               std::size_t windowBytes)
{
    out = TableData();
    result = ParseResult::Ok;
    RegularFile file(path);
    if (!file.isOpen())
        return false;
    const auto size = std::uint64_t(file.size());
    // The header first, from a small piece of the start: the rest is read only when the header's
    // counts allow a file of this size. The piece is then the window the rest is read through.
    std::vector<char> window(
        std::size_t(std::min<std::uint64_t>(size, std::max<std::size_t>(windowBytes, 16))));
    std::size_t got = 0;
    for (;;) {
        const qint64 n = file.read(window.data() + got, qint64(window.size() - got));
        if (n < 0)
            return false;
        got += std::size_t(n);
        if (got < window.size()) {
            // Cut short while we read: what is there is judged as it is.
            result = parse(window.data(), got, out, extraPerRecord);
            return true;
        }
        const HeaderCheck check = checkHeader(window.data(), got, size);
        if (check == HeaderCheck::Damaged || check == HeaderCheck::UnknownVersion) {
            result = check == HeaderCheck::Damaged ? ParseResult::Damaged : ParseResult::UnknownVersion;
            return true;
        }
        if (check == HeaderCheck::Ok || got == size)
            break;
        window.resize(std::size_t(std::min<std::uint64_t>(size, std::uint64_t(got) * 4)));
    }
    if (got == size) {
        // All of it at hand already.
        result = parse(window.data(), got, out, extraPerRecord);
        return true;
    }

    FileSource source(file, window, got, size);
    Reader r(source, window.data() + sizeof(Magic), got - sizeof(Magic),
             std::size_t(size - 8 - sizeof(Magic)));
    result = parseTable(r, size, out, extraPerRecord);
    if (source.failed()) {
        out = TableData();
        return false;
    }
    std::uint64_t stored = 0;
    if (result == ParseResult::Ok && !source.sumMatches(r.position(), stored))
        result = ParseResult::Damaged;
    if (source.failed()) {
        out = TableData();
        return false;
    }
    if (result != ParseResult::Ok) {
        out = TableData();
        return true;
    }
    out.fileSize = size;
    out.fileChecksum = stored;
    return true;
}

} // namespace vl::datasetfile
