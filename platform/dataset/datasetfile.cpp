#include "platform/dataset/datasetfile.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <QtEndian>

namespace vl::datasetfile {

namespace {

// "VLCDSET" and a format byte; the version number follows.
constexpr char Magic[8] = {'V', 'L', 'C', 'D', 'S', 'E', 'T', '\x1a'};
constexpr std::size_t MaxNameBytes = 4096;
constexpr std::uint32_t MaxFields = 4096;
constexpr std::uint32_t MaxIndexes = 1024;
constexpr std::uint32_t MaxIndexFields = 64;
constexpr std::uint32_t MaxTextWidth = 1u << 20;
constexpr std::uint32_t MaxSharedBytes = 24;
constexpr std::size_t MaxShared = 4096;
constexpr int KnownOptions = IndexPrimary | IndexUnique | IndexDescending | IndexCaseInsensitive;

class Writer
{
public:
    explicit Writer(std::size_t reserve) { m_out.reserve(qsizetype(reserve)); }

    template <typename T> void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_out.append(raw, qsizetype(sizeof(T)));
    }

    void putString(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        put<std::uint32_t>(std::uint32_t(utf8.size()));
        m_out.append(utf8);
    }

    // Room for n bytes at the end; returns where they start.
    char* grow(std::size_t n)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + qsizetype(n));
        return m_out.data() + at;
    }

    std::size_t size() const { return std::size_t(m_out.size()); }
    char* at(std::size_t pos) { return m_out.data() + pos; }
    void truncate(std::size_t n) { m_out.resize(qsizetype(n)); }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// UTF-16 to UTF-8 straight into the output; a lone surrogate becomes U+FFFD.
std::size_t encodeUtf8(const QString& s, char* out)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const char16_t* end = p + s.size();
    char* d = out;
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *d++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    return std::size_t(d - out);
}

class Reader
{
public:
    Reader(const char* data, std::size_t size) : m_p(data), m_left(size) {}

    template <typename T> bool get(T& value)
    {
        if (m_left < sizeof(T))
            return false;
        value = qFromLittleEndian<T>(m_p);
        skip(sizeof(T));
        return true;
    }

    bool getString(QString& s)
    {
        std::uint32_t n = 0;
        if (!get(n) || n > MaxNameBytes || n > m_left)
            return false;
        s = QString::fromUtf8(m_p, qsizetype(n));
        skip(n);
        return true;
    }

    const char* take(std::size_t n)
    {
        if (n > m_left)
            return nullptr;
        const char* p = m_p;
        skip(n);
        return p;
    }

    std::size_t left() const { return m_left; }

private:
    void skip(std::size_t n)
    {
        m_p += n;
        m_left -= n;
    }
    const char* m_p;
    std::size_t m_left;
};

bool validType(std::uint8_t t)
{
    return t <= std::uint8_t(FieldType::Date);
}

} // namespace

std::uint64_t checksum(const char* data, std::size_t size)
{
    // Four independent lanes keep the multiply latency off the critical path.
    std::uint64_t h[4] = {0x9E3779B97F4A7C15ull ^ size, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                          0x27D4EB2F165667C5ull};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, data + i + 8 * k, 8);
            w = qFromLittleEndian(w);
            h[k] = (h[k] ^ w) * 0xFF51AFD7ED558CCDull;
            h[k] ^= h[k] >> 31;
        }
    }
    std::uint64_t tail = 0;
    std::uint64_t r = h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7);
    for (; i < size; ++i) {
        tail = (tail << 8) | std::uint8_t(data[i]);
        if ((i & 7) == 7) {
            r = (r ^ tail) * 0xC4CEB9FE1A85EC53ull;
            tail = 0;
        }
    }
    r = (r ^ tail) * 0xC4CEB9FE1A85EC53ull;
    r ^= r >> 29;
    r *= 0xFF51AFD7ED558CCDull;
    r ^= r >> 32;
    return r;
}

QString cutToWidth(const QString& text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    qsizetype i = 0;
    int chars = 0;
    const qsizetype n = text.size();
    while (i < n && chars < width) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        ++chars;
    }
    return i >= n ? text : text.left(i);
}

QByteArray serialize(const TableView& t)
{
    const std::vector<FieldDef>& fields = *t.fields;
    const std::vector<int>& order = *t.fileOrder;
    const std::size_t n = order.size();

    std::size_t estimate = 256;
    for (const Column* c : t.columns)
        estimate += c->type == FieldType::Text ? n * 24 : n * 9;
    estimate += t.orders.size() * n * 4;
    Writer w(estimate);

    w.grow(sizeof(Magic));
    std::memcpy(w.at(0), Magic, sizeof(Magic));
    w.put<std::uint32_t>(FormatVersion);
    w.put<std::uint32_t>(std::uint32_t(fields.size()));
    for (const FieldDef& f : fields) {
        w.putString(f.name);
        w.put<std::uint8_t>(std::uint8_t(f.type));
        w.put<std::uint32_t>(std::uint32_t(f.size));
    }
    w.put<std::uint32_t>(std::uint32_t(t.indexes->size()));
    for (const IndexDef& ix : *t.indexes) {
        w.putString(ix.name);
        w.put<std::uint32_t>(std::uint32_t(ix.options));
        w.put<std::uint32_t>(std::uint32_t(ix.fields.size()));
        for (const QString& f : ix.fields)
            w.putString(f);
    }
    w.put<std::uint64_t>(n);
    for (std::size_t f = 0; f < fields.size(); ++f)
        w.put<std::int64_t>((*t.nextAutoInc)[f]);

    for (const Column* c : t.columns) {
        if (c->type == FieldType::Text) {
            const std::size_t lengthsAt = w.size();
            std::size_t units = 0;
            for (std::size_t r = 0; r < n; ++r)
                units += std::size_t(c->texts[std::size_t(order[r])].size());
            // Room for the worst case at once; the unused tail is cut off afterwards.
            w.grow(n * 4 + units * 3);
            char* lengths = w.at(lengthsAt);
            char* d = lengths + n * 4;
            for (std::size_t r = 0; r < n; ++r) {
                const std::size_t len = encodeUtf8(c->texts[std::size_t(order[r])], d);
                d += len;
                qToLittleEndian(std::uint32_t(len), lengths + r * 4);
            }
            w.truncate(std::size_t(d - w.at(0)));
        } else {
            char* nulls = w.grow(n);
            for (std::size_t r = 0; r < n; ++r)
                nulls[r] = char(c->nulls[std::size_t(order[r])]);
            char* values = w.grow(n * 8);
            for (std::size_t r = 0; r < n; ++r)
                qToLittleEndian(std::int64_t(c->ints[std::size_t(order[r])]), values + r * 8);
        }
    }

    std::vector<std::uint32_t> position;
    for (const std::vector<int>* o : t.orders) {
        if (!o || o->size() != n) {
            w.put<std::uint8_t>(0);
            continue;
        }
        if (position.empty()) {
            position.assign(t.slotCount, 0);
            for (std::size_t r = 0; r < n; ++r)
                position[std::size_t(order[r])] = std::uint32_t(r);
        }
        w.put<std::uint8_t>(1);
        char* p = w.grow(n * 4);
        for (std::size_t r = 0; r < n; ++r)
            qToLittleEndian(position[std::size_t((*o)[r])], p + r * 4);
    }

    const std::uint64_t sum = checksum(w.at(0), w.size());
    w.put<std::uint64_t>(sum);
    return w.take();
}

ParseResult parse(const char* data, std::size_t size, TableData& out)
{
    out = TableData();
    if (size < sizeof(Magic) + 4 + 8 || std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return ParseResult::Damaged;
    const std::size_t body = size - 8;
    if (checksum(data, body) != qFromLittleEndian<std::uint64_t>(data + body))
        return ParseResult::Damaged;

    Reader r(data + sizeof(Magic), body - sizeof(Magic));
    std::uint32_t version = 0;
    if (!r.get(version))
        return ParseResult::Damaged;
    if (version != FormatVersion)
        return ParseResult::UnknownVersion;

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
    if (fieldCount == 0 ? records != 0 : records > r.left() / 4)
        return ParseResult::Damaged;
    if (records > std::uint64_t(std::numeric_limits<int>::max() / 2))
        return ParseResult::Damaged;
    const std::size_t n = std::size_t(records);
    out.recordCount = n;

    out.nextAutoInc.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        std::int64_t next = 0;
        if (!r.get(next) || next < 0 || next > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return ParseResult::Damaged;
        out.nextAutoInc[i] = next;
    }

    out.columns.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        Column& c = out.columns[i];
        c.type = out.fields[i].type;
        if (c.type == FieldType::Text) {
            const char* lengths = r.take(n * 4);
            if (!lengths)
                return ParseResult::Damaged;
            std::uint64_t total = 0;
            for (std::size_t k = 0; k < n; ++k)
                total += qFromLittleEndian<std::uint32_t>(lengths + k * 4);
            const char* bytes = total <= r.left() ? r.take(std::size_t(total)) : nullptr;
            if (!bytes)
                return ParseResult::Damaged;
            c.texts.resize(n);
            const int width = out.fields[i].size;
            // Short values repeat a lot (identifiers, yes/no answers): share one string each.
            std::unordered_map<std::string_view, QString> shared;
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint32_t len = qFromLittleEndian<std::uint32_t>(lengths + k * 4);
                if (len) {
                    const bool shareable = len <= MaxSharedBytes;
                    if (shareable) {
                        auto it = shared.find(std::string_view(bytes, len));
                        if (it != shared.end()) {
                            c.texts[k] = it->second;
                            bytes += len;
                            continue;
                        }
                    }
                    QString s = QString::fromUtf8(bytes, qsizetype(len));
                    if (s.size() > width && width > 0)
                        s = cutToWidth(s, width);
                    if (shareable && shared.size() < MaxShared)
                        shared.emplace(std::string_view(bytes, len), s);
                    c.texts[k] = std::move(s);
                }
                bytes += len;
            }
        } else {
            const char* nulls = r.take(n);
            const char* values = nulls ? r.take(n * 8) : nullptr;
            if (!values)
                return ParseResult::Damaged;
            c.nulls.resize(n);
            c.ints.resize(n);
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint8_t isNull = std::uint8_t(nulls[k]);
                if (isNull > 1)
                    return ParseResult::Damaged;
                c.nulls[k] = isNull;
                c.ints[k] = isNull ? 0 : qFromLittleEndian<std::int64_t>(values + k * 8);
            }
            if (c.type == FieldType::Date) {
                // A day outside what QDate keeps would come back as a null date: refuse it.
                for (std::size_t k = 0; k < n; ++k)
                    if (!c.nulls[k] && !QDate::fromJulianDay(c.ints[k]).isValid())
                        return ParseResult::Damaged;
            } else {
                // Every value must fit its field, so that no later arithmetic on it overflows.
                const std::int64_t low = c.type == FieldType::SmallInt ? -32768
                                         : c.type == FieldType::AutoInc ? 0
                                                                        : std::numeric_limits<std::int32_t>::min();
                const std::int64_t high = c.type == FieldType::SmallInt ? 32767
                                                                        : std::numeric_limits<std::int32_t>::max();
                for (std::size_t k = 0; k < n; ++k)
                    if (!c.nulls[k] && (c.ints[k] < low || c.ints[k] > high))
                        return ParseResult::Damaged;
            }
        }
    }

    out.orders.resize(indexCount);
    std::vector<std::uint8_t> seen;
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        std::uint8_t has = 0;
        if (!r.get(has) || has > 1)
            return ParseResult::Damaged;
        if (!has)
            continue;
        const char* p = r.take(n * 4);
        if (!p)
            return ParseResult::Damaged;
        seen.assign(n, 0);
        std::vector<int>& o = out.orders[i];
        o.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t pos = qFromLittleEndian<std::uint32_t>(p + k * 4);
            if (pos >= n || seen[pos])
                return ParseResult::Damaged;
            seen[pos] = 1;
            o[k] = int(pos);
        }
    }
    if (r.left() != 0)
        return ParseResult::Damaged;
    return ParseResult::Ok;
}

} // namespace vl::datasetfile
