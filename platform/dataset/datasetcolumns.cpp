/*
 * Implements the compact per-record stores of the table engine's columns and the list of text
 * values that feeds them. ValueNumbers and Numbers start in the narrowest element type and copy
 * into a wider array the first time a value does not fit. Flags takes no memory until a nonzero
 * flag is stored. FileOrder builds its slot array only on demand. A text Column interns each
 * distinct value once through an open-addressing table of value numbers, and TextBlocks packs the
 * values' characters into shared, reference-counted blocks that dropValues releases a block at a
 * time.
 */
#include "platform/dataset/datasetcolumns.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vl::datasetfile {

void ValueNumbers::resize(std::size_t n, std::uint32_t id)
{
    // Widening comes before the resize, so the fill value is stored unshortened; for example, at
    // width 1 an id of 300 first moves the array to 2 bytes.
    if (id > limit())
        widen(id);
    if (m_width == 1)
        m_1.resize(n, std::uint8_t(id));
    else if (m_width == 2)
        m_2.resize(n, std::uint16_t(id));
    else
        m_4.resize(n, id);
}

void ValueNumbers::reserve(std::size_t n)
{
    if (m_width == 1)
        m_1.reserve(n);
    else if (m_width == 2)
        m_2.reserve(n);
    else
        m_4.reserve(n);
}

void* ValueNumbers::prepare(std::size_t width, std::size_t n, std::size_t room)
{
    *this = ValueNumbers();
    // The width is set before reserve, so the room is taken in the array the reader will fill.
    m_width = std::uint8_t(width);
    reserve(room);
    if (m_width == 1) {
        m_1.resize(n);
        return m_1.data();
    }
    if (m_width == 2) {
        m_2.resize(n);
        return m_2.data();
    }
    m_4.resize(n);
    return m_4.data();
}

void ValueNumbers::widen(std::uint32_t id)
{
    // The wider array keeps the old one's capacity, so room reserved for more records survives the
    // widening.
    const std::size_t room = m_width == 1 ? m_1.capacity() : m_2.capacity();
    // An id above 16 bits goes straight to 4 bytes, even from width 1, so only one copy is made.
    if (id > 0xFFFFu) {
        m_4.reserve(room);
        if (m_width == 1)
            m_4.assign(m_1.begin(), m_1.end());
        else
            m_4.assign(m_2.begin(), m_2.end());
        m_width = 4;
    } else {
        m_2.reserve(room);
        m_2.assign(m_1.begin(), m_1.end());
        m_width = 2;
    }
    // The narrow arrays are swapped for empty ones to free their memory; m_2 stays when it is the
    // new live array.
    m_1 = RecordVector<std::uint8_t>();
    if (m_width == 4)
        m_2 = RecordVector<std::uint16_t>();
}

void Numbers::resize(std::size_t n, qint64 v)
{
    // For example, a fill of 2^31 does not fit in 32 bits, so the whole column moves to 64 bits
    // before any slot takes it.
    if (!m_wide && !fits(v))
        widen();
    if (m_wide)
        m_64.resize(n, v);
    else
        m_32.resize(n, qint32(v));
}

void Numbers::reserve(std::size_t n)
{
    if (m_wide)
        m_64.reserve(n);
    else
        m_32.reserve(n);
}

qint32* Numbers::prepare(std::size_t n, std::size_t room)
{
    *this = Numbers();
    // Prepared numbers are always 32-bit; a later value beyond that range widens them through set
    // or push_back.
    m_32.reserve(room);
    m_32.resize(n);
    return m_32.data();
}

void Numbers::widen()
{
    m_64.reserve(m_32.capacity());
    m_64.assign(m_32.begin(), m_32.end());
    m_32 = RecordVector<qint32>();
    m_wide = true;
}

namespace {

Slots sequence(std::size_t count, std::size_t room)
{
    Slots slots;
    slots.reserve(room);
    slots.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        slots[i] = int(i);
    return slots;
}

} // namespace

Slots FileOrder::toSlots() const
{
    // A copy taken from a sequence gets exactly count capacity and leaves this FileOrder still a
    // sequence.
    return m_sequence ? sequence(m_count, m_count) : m_slots;
}

const Slots& FileOrder::array() const
{
    if (m_sequence) {
        // With the room a loaded table's arrays get: the records added next grow none of them.
        m_slots = sequence(m_count, roomToGrow(m_count));
        m_sequence = false;
    }
    return m_slots;
}

void Flags::hold()
{
    if (!m_flags.empty())
        return;
    // The array holds m_size clear flags, with at least the room reserve asked for earlier.
    m_flags.reserve(std::max(m_room, m_size));
    m_flags.assign(m_size, 0);
}

void Flags::resize(std::size_t n, std::uint8_t v)
{
    // Only growing with a nonzero fill needs the array; for example, resize(10, 0) with no array
    // just records the size 10.
    const bool setsSome = v && n > m_size;
    if (setsSome)
        hold();
    if (setsSome || !m_flags.empty())
        m_flags.resize(n, v);
    m_size = n;
}

void Flags::assign(std::size_t n, std::uint8_t v)
{
    m_flags = RecordVector<std::uint8_t>();
    // The size is recorded even when no array is made, since all-clear flags need no memory.
    m_size = n;
    if (v && n) {
        m_flags.reserve(std::max(m_room, n));
        m_flags.assign(n, v);
    }
}

void Flags::reserve(std::size_t n)
{
    // The room is remembered for a later hold() while no array exists.
    m_room = n;
    if (!m_flags.empty())
        m_flags.reserve(n);
}

void Flags::clear()
{
    m_flags = RecordVector<std::uint8_t>();
    m_size = 0;
}

std::uint8_t* Flags::prepare(std::size_t n, std::size_t room)
{
    m_flags = RecordVector<std::uint8_t>();
    m_room = room;
    m_flags.reserve(room);
    m_flags.resize(n);
    m_size = n;
    return m_flags.data();
}

void Column::rebuildLookup(std::size_t size)
{
    m_lookup.assign(size, 0);
    m_lookupUsed = 0;
    // The size is always a power of two (16, doubled), so masking the hash picks a bucket.
    const std::size_t mask = size - 1;
    // Number 0 is the empty text, which is never looked up, so the scan starts at 1.
    for (std::uint32_t id = 1; id < values.size(); ++id) {
        if (values[id].isEmpty())
            continue;
        std::size_t h = std::size_t(qHash(values[id])) & mask;
        // A list read from a file may hold a value twice: the first keeps it.
        while (m_lookup[h] != 0 && values[m_lookup[h]] != values[id])
            h = (h + 1) & mask;
        if (m_lookup[h] == 0) {
            m_lookup[h] = id;
            ++m_lookupUsed;
        }
    }
}

std::uint32_t Column::intern(const QString& value)
{
    if (value.isEmpty())
        return 0;
    // Rebuilds when the table is absent (size 0) or one more entry would fill more than half of
    // it, so a probe always meets a free bucket. For example, with 10 values it becomes 32
    // buckets, the first size from 16 that is at least 30.
    if ((m_lookupUsed + 1) * 2 > m_lookup.size()) {
        std::size_t size = 16;
        while (size < values.size() * 3)
            size *= 2;
        rebuildLookup(size);
    }
    const std::size_t mask = m_lookup.size() - 1;
    std::size_t h = std::size_t(qHash(value)) & mask;
    for (;;) {
        const std::uint32_t id = m_lookup[h];
        if (id == 0)
            break;
        if (values[id] == value)
            return id;
        h = (h + 1) & mask;
    }
    // The probe loop left h on the free bucket where the new number goes.
    values.push_back(blocks.keep(value));
    const auto id = std::uint32_t(values.size() - 1);
    m_lookup[h] = id;
    ++m_lookupUsed;
    return id;
}

char16_t* TextBlocks::room(qsizetype length)
{
    // Values of 255 or more characters get no room, and make then builds a QString of their own.
    if (length + 1 > LongValue)
        return nullptr;
    if (!m_block.d_ptr() || m_used + length + 1 > m_size) {
        // The first blocks of a column are small, so that a small table keeps little room.
        releaseReserved();
        // For example, the first block has 128 characters and the next 256, doubling up to 8,192,
        // or as long as a single value needs.
        m_size = std::max(m_next, length + 1);
        m_next = std::min(BlockChars, m_size * 2);
        m_block = QStringPrivate(QTypedArrayData<char16_t>::allocate(m_size));
        m_used = 0;
        // A value takes at least one character and its terminator.
        m_reserved = m_size / 2;
        m_block.d_ptr()->ref_.fetchAndAddRelaxed(int(m_reserved));
    }
    return m_block.data() + m_used;
}

QString TextBlocks::commit(qsizetype length)
{
    char16_t* at = m_block.data() + m_used;
    at[length] = 0; // a value reads as a terminated string, as any other QString
    m_used += length + 1;
    // A reserved reference is used up first; only after they run out does a value cost an atomic
    // increment.
    if (m_reserved > 0)
        --m_reserved;
    else
        m_block.d_ptr()->ref();
    return QString(QStringPrivate(m_block.d_ptr(), at, length));
}

QString TextBlocks::make(const char16_t* text, qsizetype length)
{
    char16_t* at = room(length);
    if (!at)
        return QString(reinterpret_cast<const QChar*>(text), length);
    std::memcpy(at, text, std::size_t(length) * sizeof(char16_t));
    return commit(length);
}

QString TextBlocks::keep(const QString& value)
{
    // Empty and long values are returned as they are, sharing their own data rather than a block.
    if (value.isEmpty() || value.size() + 1 > LongValue)
        return value;
    return make(reinterpret_cast<const char16_t*>(value.constData()), value.size());
}

void Column::dropValues()
{
    QString* v = values.data();
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n;) {
        // Consecutive values that point into the same block are grouped; the leading empty text
        // has no block and is skipped.
        QArrayData* const block = v[i].data_ptr().d_ptr();
        std::size_t end = i + 1;
        while (end < n && v[end].data_ptr().d_ptr() == block)
            ++end;
        // A value alone in its block is left for the list's own destruction below.
        if (block && end - i > 1) {
            // The values give up their references without being destroyed one by one; the block
            // goes with the last reference, as it would with theirs.
            const int count = int(end - i);
            for (std::size_t k = i; k < end; ++k)
                new (&v[k]) QString();
            if (block->ref_.fetchAndSubOrdered(count) == count)
                QTypedArrayData<char16_t>::deallocate(block);
        }
        i = end;
    }
    values = RecordVector<QString>{QString()};
    m_lookup.clear();
}

std::uint32_t Column::find(const QString& value)
{
    if (value.isEmpty())
        return 0;
    // addValue clears the table, so the first lookup after a file's list is read builds it here.
    if (m_lookup.empty()) {
        std::size_t size = 16;
        while (size < values.size() * 3)
            size *= 2;
        rebuildLookup(size);
    }
    const std::size_t mask = m_lookup.size() - 1;
    for (std::size_t h = std::size_t(qHash(value)) & mask;; h = (h + 1) & mask) {
        const std::uint32_t id = m_lookup[h];
        // The table is never more than half full, so the probe ends at a free bucket, and reaching
        // one means the value is absent.
        if (id == 0 || values[id] == value)
            return id;
    }
}

QString cutToWidth(const QString& text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    qsizetype i = 0;
    int chars = 0;
    const qsizetype n = text.size();
    // Counts characters, taking a surrogate pair as one. For example, width 2 over "a", a pair and
    // "b" stops at i = 3 and keeps three code units.
    while (i < n && chars < width) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        ++chars;
    }
    // When the walk reached the end, no cut is needed and the original text is returned.
    return i >= n ? text : text.left(i);
}

} // namespace vl::datasetfile
