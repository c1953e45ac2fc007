#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
#include <QString>

#include "platform/dataset/datasetmemory.h"
#include "platform/dataset/tabledefs.h"

// The column storage of the table engine, which the table file format reads into and writes
// from. Internal to the table engine (and its fuzzer).
namespace vl::datasetfile {

using Slots = RecordVector<int>;

// The slots of a table's records in file order. While that is the order of the slots themselves
// (a table as it was loaded or appended to: nothing inserted before another record, nothing
// deleted) it is only their count: a load then writes no array of every record's own position,
// which at millions of records was a fifth of the fresh memory a load takes, and a save reads
// the columns straight through. The array is made at the first change that breaks that order,
// or for a caller that walks it as an array (a table shown in file order).
class FileOrder
{
public:
    using iterator = Slots::iterator;
    using const_iterator = Slots::const_iterator;

    // The slots 0 .. count-1, no array held.
    bool isSequence() const { return m_sequence; }
    std::size_t size() const { return m_sequence ? m_count : m_slots.size(); }
    bool empty() const { return size() == 0; }
    int operator[](std::size_t i) const { return m_sequence ? int(i) : m_slots[i]; }
    int back() const { return m_sequence ? int(m_count) - 1 : m_slots.back(); }
    void assignSequence(std::size_t count)
    {
        m_slots = Slots();
        m_sequence = true;
        m_count = count;
    }
    void clear() { assignSequence(0); }
    void push_back(int slot)
    {
        if (m_sequence && slot >= 0 && std::size_t(slot) == m_count)
            ++m_count;
        else
            array().push_back(slot);
    }
    // Calls f with each slot in order, without making the array.
    template <typename F> void forEach(F f) const
    {
        if (m_sequence) {
            for (std::size_t i = 0; i < m_count; ++i)
                f(int(i));
        } else {
            for (int slot : m_slots)
                f(slot);
        }
    }
    // A copy as an array (for an index sorted from file order).
    Slots toSlots() const;
    // The array itself, made from the count where there was none.
    const Slots& array() const;
    Slots& array()
    {
        static_cast<const FileOrder&>(*this).array();
        return m_slots;
    }
    iterator begin() { return array().begin(); }
    iterator end() { return array().end(); }
    const_iterator begin() const { return array().begin(); }
    const_iterator end() const { return array().end(); }
    iterator insert(const_iterator at, int slot) { return array().insert(at, slot); }
    iterator erase(const_iterator at) { return array().erase(at); }

private:
    mutable Slots m_slots;
    mutable bool m_sequence = true;
    std::size_t m_count = 0; // while a sequence
};

// Per record, the number of its value in a text column's list, in as few bytes as the list
// needs: one while it holds fewer than 256 values (question identifiers, yes/no answers), two
// below 65,536, four beyond; widened (a copy of the array) when the list grows past one of these.
class ValueNumbers
{
public:
    std::size_t size() const { return m_width == 1 ? m_1.size() : m_width == 2 ? m_2.size() : m_4.size(); }
    std::uint32_t operator[](std::size_t i) const
    {
        return m_width == 1 ? m_1[i] : m_width == 2 ? m_2[i] : m_4[i];
    }
    void set(std::size_t i, std::uint32_t id)
    {
        if (id > limit())
            widen(id);
        if (m_width == 1)
            m_1[i] = std::uint8_t(id);
        else if (m_width == 2)
            m_2[i] = std::uint16_t(id);
        else
            m_4[i] = id;
    }
    void push_back(std::uint32_t id)
    {
        if (id > limit())
            widen(id);
        if (m_width == 1)
            m_1.push_back(std::uint8_t(id));
        else if (m_width == 2)
            m_2.push_back(std::uint16_t(id));
        else
            m_4.push_back(id);
    }
    void resize(std::size_t n, std::uint32_t id);
    void reserve(std::size_t n);
    // For a reader: n numbers of `width` bytes (1, 2 or 4), unset, with room for `room`.
    void* prepare(std::size_t width, std::size_t n, std::size_t room);
    // Calls f with the array as it is held (a pointer to 8, 16 or 32-bit numbers).
    template <typename F> decltype(auto) visit(F f) const
    {
        if (m_width == 1)
            return f(m_1.data());
        if (m_width == 2)
            return f(m_2.data());
        return f(m_4.data());
    }

private:
    std::uint32_t limit() const { return m_width == 1 ? 0xFFu : m_width == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
    void widen(std::uint32_t id);
    std::uint8_t m_width = 1;
    RecordVector<std::uint8_t> m_1;
    RecordVector<std::uint16_t> m_2;
    RecordVector<std::uint32_t> m_4;
};

// Per record, a number in 32 bits while every value fits them (numbers other than dates always
// do, and the day numbers of dates within five million years of ours), in 64 after the first
// that does not.
class Numbers
{
public:
    std::size_t size() const { return m_wide ? m_64.size() : m_32.size(); }
    qint64 operator[](std::size_t i) const { return m_wide ? m_64[i] : qint64(m_32[i]); }
    void set(std::size_t i, qint64 v)
    {
        if (!m_wide && !fits(v))
            widen();
        if (m_wide)
            m_64[i] = v;
        else
            m_32[i] = qint32(v);
    }
    void push_back(qint64 v)
    {
        if (!m_wide && !fits(v))
            widen();
        if (m_wide)
            m_64.push_back(v);
        else
            m_32.push_back(qint32(v));
    }
    void resize(std::size_t n, qint64 v);
    void reserve(std::size_t n);
    // For a reader of numbers that fit 32 bits: n of them, unset, with room for `room`.
    qint32* prepare(std::size_t n, std::size_t room);
    template <typename F> decltype(auto) visit(F f) const { return m_wide ? f(m_64.data()) : f(m_32.data()); }

private:
    static bool fits(qint64 v) { return v >= -qint64(0x80000000) && v <= qint64(0x7FFFFFFF); }
    void widen();
    bool m_wide = false;
    RecordVector<qint32> m_32;
    RecordVector<qint64> m_64;
};

// Per record, a flag that most records leave clear (a null number, a deleted record): no memory
// is taken until one is set.
class Flags
{
public:
    std::size_t size() const { return m_size; }
    // No flag has been set.
    bool none() const { return m_flags.empty(); }
    std::uint8_t operator[](std::size_t i) const { return m_flags.empty() ? 0 : m_flags[i]; }
    void set(std::size_t i, std::uint8_t v)
    {
        if (m_flags.empty()) {
            if (!v)
                return;
            hold();
        }
        m_flags[i] = v;
    }
    void push_back(std::uint8_t v)
    {
        if (v || !m_flags.empty()) {
            hold();
            m_flags.push_back(v);
        }
        ++m_size;
    }
    void resize(std::size_t n, std::uint8_t v);
    void assign(std::size_t n, std::uint8_t v);
    void reserve(std::size_t n);
    void clear();
    // For a reader: n flags, unset, with room for `room`.
    std::uint8_t* prepare(std::size_t n, std::size_t room);

private:
    // Makes the flags (all clear so far) an array.
    void hold();
    RecordVector<std::uint8_t> m_flags; // empty while every flag is clear
    std::size_t m_size = 0;
    std::size_t m_room = 0;
};

// Where a text column keeps the characters of its values: blocks of characters,
// each value a QString that points into a block and shares the block's reference count. A
// value handed out is a reference count up and down, as for any QString, but on one cache line
// a block rather than one a value, which a scan over many distinct values would otherwise miss
// in the cache record after record. Blocks grow from 128 characters to 8,192 as a column takes
// more values. A value kept by the program keeps its whole block (at most 16 KB) alive; the
// block is freed with its last value. A copied column starts a block of its own.
class TextBlocks
{
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks&) {}
    TextBlocks(TextBlocks&& other) noexcept
        : m_block(std::move(other.m_block)), m_used(other.m_used), m_size(other.m_size), m_next(other.m_next),
          m_reserved(std::exchange(other.m_reserved, 0))
    {
    }
    ~TextBlocks() { releaseReserved(); }
    TextBlocks& operator=(const TextBlocks&)
    {
        releaseReserved();
        m_block = QStringPrivate();
        m_used = 0;
        m_size = 0;
        m_next = FirstBlockChars;
        return *this;
    }
    TextBlocks& operator=(TextBlocks&& other) noexcept
    {
        if (this != &other) {
            releaseReserved();
            m_block = std::move(other.m_block);
            m_used = other.m_used;
            m_size = other.m_size;
            m_next = other.m_next;
            m_reserved = std::exchange(other.m_reserved, 0);
        }
        return *this;
    }

    // A value of the given characters held in a block (a long one on its own).
    QString make(const char16_t* text, qsizetype length);
    QString keep(const QString& value);
    // Room for at most `length` characters; commit() then says how many were written.
    char16_t* room(qsizetype length);
    QString commit(qsizetype length);

private:
    static constexpr qsizetype FirstBlockChars = 128;
    static constexpr qsizetype BlockChars = 8192;
    static constexpr qsizetype LongValue = 256;
    QStringPrivate m_block;
    qsizetype m_used = 0;
    qsizetype m_size = 0;
    qsizetype m_next = FirstBlockChars;
    // References to the current block taken in one count when it was made, one for each value
    // that can still fit in it: a file's list of thousands of values then costs one atomic
    // count a block instead of one a value. What is left goes back when the block is left.
    qsizetype m_reserved = 0;

    void releaseReserved()
    {
        if (m_reserved > 0 && m_block.d_ptr())
            m_block.d_ptr()->ref_.fetchAndSubRelaxed(int(m_reserved)); // the block's own reference stays
        m_reserved = 0;
    }
};

// One stored field's values, one entry per record slot. Text keeps, per record, the number of
// its value in a list of distinct values (0: the empty text, which is null), so that a value
// repeated over many records (question identifiers, yes/no answers) is held once, is written
// once and compares as a number; the other kinds keep numbers (dates as Julian day numbers)
// and a null flag.
struct Column
{
    FieldType type = FieldType::Text;
    ValueNumbers ids;
    RecordVector<QString> values{QString()};
    Numbers ints;
    Flags nulls;
    TextBlocks blocks;

    const QString& text(std::size_t slot) const { return values[ids[slot]]; }
    bool textNull(std::size_t slot) const { return values[ids[slot]].isEmpty(); }
    void setText(std::size_t slot, const QString& value) { ids.set(slot, intern(value)); }
    // The number of a value, added to the list when it is new.
    std::uint32_t intern(const QString& value);
    // The number of a value already in the list (the first, should a file's list hold it
    // twice); 0 for the empty text and for a value the list does not hold.
    std::uint32_t find(const QString& value);
    // Lets go of the list of values, leaving the empty text alone in it. The values a file's list
    // holds lie one after another in a few blocks, so each block is let go in one count instead
    // of one count a value.
    void dropValues();
    // Appends a value to the list without looking for an equal one (a file's list).
    void addValue(const QString& value)
    {
        values.push_back(blocks.keep(value));
        m_lookup.clear();
    }

    void resize(std::size_t n)
    {
        if (type == FieldType::Text) {
            ids.resize(n, 0);
        } else {
            ints.resize(n, 0);
            nulls.resize(n, 1);
        }
    }
    // A slot for a record whose values are stored right after: its number is not flagged null
    // here, so that a column no null is stored in never takes its flags' memory (an answer
    // accepted into a loaded session would otherwise wait for them).
    void appendSlot()
    {
        if (type == FieldType::Text) {
            ids.push_back(0);
        } else {
            ints.push_back(0);
            nulls.push_back(0);
        }
    }

private:
    void rebuildLookup(std::size_t size);
    // Open addressing over value numbers (0: free), built on the first intern.
    std::vector<std::uint32_t> m_lookup;
    std::size_t m_lookupUsed = 0;
};

// Cuts a text to a width in characters without splitting a surrogate pair; 0 means no limit.
QString cutToWidth(const QString& text, int width);

} // namespace vl::datasetfile
