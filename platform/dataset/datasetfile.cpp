#include "platform/dataset/datasetfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <QBuffer>
#include <QtEndian>

#include "platform/dataset/datasetfile_p.h"

namespace vl::datasetfile {

namespace {

// Writes a table file through a buffer of a fixed size that is handed to the device whenever
// it fills: a table of millions of records never has its whole file in memory, and the buffer
// stays in the processor's cache while the check sum and the device read it.
class Writer
{
public:
    static constexpr std::size_t Capacity = std::size_t(1) << 20;

    // body: the size of everything before the check sum, known in advance.
    Writer(QIODevice& device, std::size_t body)
        : m_device(device), m_body(body), m_sum(body),
          m_buffer(static_cast<char*>(allocateLarge(Bytes)), [](char* p) { freeLarge(p, Bytes); })
    {
    }

    // Room for n bytes (at most Capacity) at the end of the buffer; advance() takes them.
    char* room(std::size_t n)
    {
        if (m_used + n > Capacity)
            flush();
        return m_buffer.get() + m_used;
    }
    void advance(std::size_t n)
    {
        m_used += n;
        m_written += n;
    }

    template <typename T> void put(T value)
    {
        qToLittleEndian(value, room(sizeof(T)));
        advance(sizeof(T));
    }

    void putBytes(const char* data, std::size_t n)
    {
        while (n > 0) {
            const std::size_t part = std::min(n, Capacity / 2);
            std::memcpy(room(part), data, part);
            advance(part);
            data += part;
            n -= part;
        }
    }

    void putString(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        put<std::uint32_t>(std::uint32_t(utf8.size()));
        putBytes(utf8.constData(), std::size_t(utf8.size()));
    }

    // count entries of width bytes each; fill(out, from, to) writes entries [from, to).
    template <typename Fill> void putArray(std::size_t count, std::size_t width, Fill fill)
    {
        const std::size_t batch = (Capacity / 2) / width;
        for (std::size_t from = 0; from < count;) {
            const std::size_t to = std::min(count, from + batch);
            fill(room((to - from) * width), from, to);
            advance((to - from) * width);
            from = to;
        }
    }

    // Appends the check sum and hands the rest to the device; false when the device refused
    // a write or the bytes were not the ones announced.
    bool finish()
    {
        if (m_written != m_body) {
            m_failed = true;
            return false;
        }
        const std::uint64_t sum = m_sum.finish(m_buffer.get(), m_used);
        char raw[8];
        qToLittleEndian(sum, raw);
        std::memcpy(m_buffer.get() + m_used, raw, 8);
        m_used += 8;
        send(m_used);
        m_used = 0;
        return !m_failed;
    }

private:
    // Hands over the whole blocks of the check sum; the few bytes past them stay for the next.
    void flush()
    {
        const std::size_t whole = m_used & ~std::size_t(31);
        m_sum.blocks(m_buffer.get(), whole);
        send(whole);
        std::memmove(m_buffer.get(), m_buffer.get() + whole, m_used - whole);
        m_used -= whole;
    }

    void send(std::size_t n)
    {
        if (m_failed || n == 0)
            return;
        if (m_device.write(m_buffer.get(), qint64(n)) != qint64(n))
            m_failed = true;
    }

    static constexpr std::size_t Bytes = Capacity + 64;
    QIODevice& m_device;
    std::size_t m_body;
    Summer m_sum;
    // From the save's block of memory where it has one (see writeTable).
    std::unique_ptr<char, void (*)(char*)> m_buffer;
    std::size_t m_used = 0;
    std::size_t m_written = 0;
    bool m_failed = false;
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

} // namespace

std::uint64_t checksum(const char* data, std::size_t size)
{
    // Four independent lanes keep the multiply latency off the critical path.
    return Summer(size).finish(data, size);
}

namespace {

std::size_t utf8Size(const QString& s)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const char16_t* end = p + s.size();
    std::size_t bytes = 0;
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            bytes += 4;
            ++p;
        } else {
            bytes += 3; // also a lone surrogate, written as U+FFFD
        }
    }
    return bytes;
}

// What a text column writes: the values that records hold, numbered in the order they first
// appear in the file, and their sizes in UTF-8.
struct TextPlan
{
    RecordVector<std::uint32_t> renumber; // value number -> number in the file (0: empty)
    RecordVector<std::uint32_t> used;     // file number - 1 -> value number
    RecordVector<std::uint32_t> lengths;  // UTF-8 bytes of each used value
    std::size_t bytes = 0;
};

} // namespace

namespace {

// The file's header: format, fields, indexes, record count and next auto-increment values.
QByteArray fileHead(const TableView& t, std::size_t n)
{
    const std::vector<FieldDef>& fields = *t.fields;
    QByteArray head;
    QBuffer buffer(&head);
    buffer.open(QIODevice::WriteOnly);
    const auto put32 = [&](std::uint32_t v) {
        char raw[4];
        qToLittleEndian(v, raw);
        buffer.write(raw, 4);
    };
    const auto putString = [&](const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        put32(std::uint32_t(utf8.size()));
        buffer.write(utf8);
    };
    buffer.write(Magic, sizeof(Magic));
    put32(FormatVersion);
    put32(std::uint32_t(fields.size()));
    for (const FieldDef& f : fields) {
        putString(f.name);
        const char type = char(f.type);
        buffer.write(&type, 1);
        put32(std::uint32_t(f.size));
    }
    put32(std::uint32_t(t.indexes->size()));
    for (const IndexDef& ix : *t.indexes) {
        putString(ix.name);
        put32(std::uint32_t(ix.options));
        put32(std::uint32_t(ix.fields.size()));
        for (const QString& f : ix.fields)
            putString(f);
    }
    char raw[8];
    qToLittleEndian(std::uint64_t(n), raw);
    buffer.write(raw, 8);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        qToLittleEndian(std::int64_t((*t.nextAutoInc)[f]), raw);
        buffer.write(raw, 8);
    }
    return head;
}

// The file order as the writer reads it: the slots themselves (nothing inserted before another
// record, nothing deleted), so that each column is read straight through...
struct SlotSequence
{
    int operator[](std::size_t r) const { return int(r); }
};
// ... or an array of them.
using SlotArray = const int*;

// A text column's plan: the values its records hold, in the order they first appear.
template <typename Order> void planTexts(TextPlan& plan, const Column* c, const Order& order, std::size_t n)
{
    const std::size_t listed = c->values.size();
    std::size_t held = 0;
    for (const QString& value : c->values)
        held += value.isEmpty() ? 0 : 1;
    plan.renumber.assign(listed, 0);
    plan.used.reserve(std::min(held, n));
    // The records are read only until every value of the list has turned up: most columns
    // (question identifiers, short answers) show all of theirs in the first records.
    c->ids.visit([&](const auto* ids) {
        for (std::size_t r = 0; r < n && plan.used.size() < held; ++r) {
            const std::uint32_t id = ids[std::size_t(order[r])];
            if (id && !plan.renumber[id] && !c->values[id].isEmpty()) {
                plan.used.push_back(id);
                plan.renumber[id] = std::uint32_t(plan.used.size());
            }
        }
    });
    plan.lengths.reserve(plan.used.size());
    for (std::uint32_t id : plan.used) {
        plan.lengths.push_back(std::uint32_t(utf8Size(c->values[id])));
        plan.bytes += plan.lengths.back();
    }
}

// Each record's number in the list in `Width` bytes, as the file holds it.
template <std::size_t Width, typename Order, typename Id>
void putValueNumbers(Writer& w, const Id* ids, const std::uint32_t* renumber, const Order& order,
                     std::size_t n)
{
    w.putArray(n, Width, [&](char* out, std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r, out += Width) {
            const std::uint32_t id = renumber[ids[std::size_t(order[r])]];
            if constexpr (Width == 1)
                *out = char(id);
            else if constexpr (Width == 2)
                qToLittleEndian(std::uint16_t(id), out);
            else
                qToLittleEndian(id, out);
        }
    });
}

// A text column: its list of distinct values, then each record's number in the list.
template <typename Order>
void writeTextColumn(Writer& w, const Column* c, const TextPlan& plan, const Order& order, std::size_t n)
{
    w.put<std::uint32_t>(std::uint32_t(plan.used.size()));
    w.putArray(plan.lengths.size(), 4, [&](char* out, std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j, out += 4)
            qToLittleEndian(plan.lengths[j], out);
    });
    for (std::size_t j = 0; j < plan.used.size(); ++j) {
        const QString& value = c->values[plan.used[j]];
        if (plan.lengths[j] <= Writer::Capacity / 2) {
            w.advance(encodeUtf8(value, w.room(plan.lengths[j])));
        } else {
            const QByteArray utf8 = value.toUtf8();
            w.putBytes(utf8.constData(), std::size_t(utf8.size()));
        }
    }
    // Each record's number in as few bytes as the list needs.
    const std::size_t width = idWidth(std::uint32_t(plan.used.size()));
    const std::uint32_t* renumber = plan.renumber.data();
    c->ids.visit([&](const auto* ids) {
        if (width == 1)
            putValueNumbers<1>(w, ids, renumber, order, n);
        else if (width == 2)
            putValueNumbers<2>(w, ids, renumber, order, n);
        else
            putValueNumbers<4>(w, ids, renumber, order, n);
    });
}

template <typename Order>
void writeNumberColumn(Writer& w, const Column* c, std::uint8_t hasNulls, const Order& order, std::size_t n)
{
    // The null flags only when a record has one; then the values, 32 bits each
    // (64 for dates).
    w.put<std::uint8_t>(hasNulls);
    if (hasNulls)
        w.putArray(n, 1, [&](char* out, std::size_t from, std::size_t to) {
            for (std::size_t r = from; r < to; ++r)
                *out++ = char(c->nulls[std::size_t(order[r])]);
        });
    c->ints.visit([&](const auto* ints) {
        if (c->type == FieldType::Date)
            w.putArray(n, 8, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 8)
                    qToLittleEndian(std::int64_t(ints[std::size_t(order[r])]), out);
            });
        else
            w.putArray(n, 4, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 4)
                    qToLittleEndian(std::int32_t(ints[std::size_t(order[r])]), out);
            });
    });
}

// The saved index orders, as positions in the file.
template <typename Order> void writeOrders(Writer& w, const TableView& t, const Order& order, std::size_t n)
{
    // Where no record was inserted or deleted, a record's slot is its place in the file.
    bool identity = t.slotCount == n;
    if constexpr (!std::is_same_v<Order, SlotSequence>)
        for (std::size_t r = 0; r < n && identity; ++r)
            identity = std::size_t(order[r]) == r;
    RecordVector<std::uint32_t> position;
    if (!identity) {
        position.assign(t.slotCount, 0);
        for (std::size_t r = 0; r < n; ++r)
            position[std::size_t(order[r])] = std::uint32_t(r);
    }
    for (const Slots* o : t.orders) {
        if (!o || o->size() != n) {
            w.put<std::uint8_t>(0);
            continue;
        }
        w.put<std::uint8_t>(1);
        const int* slots = o->data();
        if (identity)
            w.putArray(n, 4, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 4)
                    qToLittleEndian(std::uint32_t(slots[r]), out);
            });
        else
            w.putArray(n, 4, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 4)
                    qToLittleEndian(position[std::size_t(slots[r])], out);
            });
    }
}

// A save of a file of this size and more takes its scratch in huge pages.
constexpr std::size_t ScratchArenaFrom = std::size_t(4) << 20;

// The memory a save works in besides the table's: the writer's buffer, per text column the
// plan of its list, and where records were inserted or deleted their places in the file.
std::size_t scratchBytes(const TableView& t, bool positions)
{
    std::size_t bytes = Writer::Capacity + 4096;
    for (const Column* c : t.columns)
        if (c->type == FieldType::Text)
            bytes += 3 * 4 * c->values.size() + 3 * 128;
    if (positions)
        bytes += 4 * t.slotCount + 128;
    return bytes;
}

template <typename Order>
bool writeTable(const TableView& t, QIODevice& device, const Order& order, std::size_t n)
{
    // A large table's save takes its scratch from one block in huge pages: in a process whose
    // large arrays are each mapped on their own, the heap has no memory touched before, and
    // taking the buffer and the plans page by page cost a save of a million records a third
    // of its time. Below a few MiB the heap serves, page by page as it is used.
    std::optional<ArenaScope> scratch;
    std::size_t perRecord = 4 * t.orders.size();
    for (const Column* c : t.columns)
        perRecord += c->type == FieldType::Text ? 1 : c->type == FieldType::Date ? 8 : 4;
    if (n * perRecord >= ScratchArenaFrom)
        scratch.emplace(scratchBytes(t, !std::is_same_v<Order, SlotSequence>));

    // Everything is planned first: the check sum's seed is the size of the file.
    const QByteArray head = fileHead(t, n);
    std::size_t body = std::size_t(head.size());

    std::vector<TextPlan> texts(t.columns.size());
    std::vector<std::uint8_t> hasNulls(t.columns.size(), 0);
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const Column* c = t.columns[k];
        if (c->type == FieldType::Text) {
            TextPlan& plan = texts[k];
            planTexts(plan, c, order, n);
            body += 4 + plan.used.size() * 4 + plan.bytes + n * idWidth(std::uint32_t(plan.used.size()));
        } else {
            for (std::size_t r = 0; r < n && !hasNulls[k] && !c->nulls.none(); ++r)
                hasNulls[k] = c->nulls[std::size_t(order[r])] != 0;
            body += 1 + (hasNulls[k] ? n : 0) + n * (c->type == FieldType::Date ? 8 : 4);
        }
    }
    for (const Slots* o : t.orders)
        body += 1 + (o && o->size() == n ? n * 4 : 0);

    Writer w(device, body);
    w.putBytes(head.constData(), std::size_t(head.size()));
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const Column* c = t.columns[k];
        if (c->type == FieldType::Text)
            writeTextColumn(w, c, texts[k], order, n);
        else
            writeNumberColumn(w, c, hasNulls[k], order, n);
    }
    writeOrders(w, t, order, n);
    return w.finish();
}

} // namespace

bool write(const TableView& t, QIODevice& device)
{
    const FileOrder& order = *t.fileOrder;
    if (order.isSequence())
        return writeTable(t, device, SlotSequence(), order.size());
    const Slots& slots = order.array();
    return writeTable(t, device, SlotArray(slots.data()), slots.size());
}

QByteArray serialize(const TableView& t)
{
    QByteArray bytes;
    // Room for the whole file at once: growing it piece by piece would copy it again and again.
    // Room never written takes no memory.
    std::size_t room = 4096 + 4 * t.orders.size() * t.slotCount;
    for (const Column* c : t.columns)
        room += c->type == FieldType::Text ? 4 * t.slotCount + 64 * c->values.size() : 9 * t.slotCount;
    bytes.reserve(qsizetype(std::min<std::size_t>(room, std::size_t(1) << 30)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(t, buffer);
    buffer.close();
    return bytes;
}

} // namespace vl::datasetfile
