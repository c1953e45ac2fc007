#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/dataset/tabledefs.h"

// The table file format and the column storage it shares with the engine. Internal to the
// table engine (and its fuzzer); the program uses ClientDataSet only.
namespace vl::datasetfile {

// Asks the system to back a large block with huge pages where it can: a table of millions of
// records otherwise spends much of its load, save and sort time taking its memory page by page.
void preferHugePages(void* data, std::size_t bytes);
// The memory of the engine's per-record arrays: from the arena of the ArenaScope open on this
// thread when there is one and it has room; otherwise an array of 2 MiB and more is mapped on
// its own in whole huge pages (the edges of a heap block would be taken page by page), a
// smaller one comes from the heap.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* data, std::size_t bytes);

// While a scope is open, the per-record arrays this thread allocates (those of 4 KiB and more)
// are carved one after the other from one block of memory taken in huge pages: the arrays of a
// table being loaded, whose sizes its file's header tells before any is made. Taking fresh
// memory page by page is most of what a load costs otherwise, above all for the arrays of a few
// MiB each that a table of 100,000 to 1,000,000 records is made of (on a virtual machine every
// first touch of a page can be a trap into the hypervisor). The block is only reserved: memory
// is taken as arrays are written, so a size planned above what the load needs costs nothing.
// An array freed while the scope is open gives its room back when it was the last one carved
// (the scratch of a load); one freed later gives back its whole huge pages. The block goes when
// the scope has closed and its last array is freed. Below a MiB, no block is taken.
class ArenaScope
{
public:
    explicit ArenaScope(std::size_t bytes);
    ~ArenaScope();
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    // Arrays allocated from now on come from the heap; those carved so far stay where they are.
    void close();

    class Arena;

private:
    friend void* allocateLarge(std::size_t bytes);
    Arena* m_arena = nullptr;
    ArenaScope* m_outer = nullptr;
    bool m_open = false;
};

// The allocator of the engine's per-record arrays. Entries added without a value (resize(n),
// a vector of n) are left as they are for plain numbers: every array sized so is filled right
// after, and zeroing it first would only touch its memory twice.
template <typename T> struct LargeAllocator
{
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freeLarge(p, n * sizeof(T)); }
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const LargeAllocator<U>&) const { return true; }
};

template <typename T> using RecordVector = std::vector<T, LargeAllocator<T>>;
// The room a per-record array of a loaded table gets for the records added to it: the first
// accepted answer of a large session then grows none of them, which would copy each into fresh
// memory while the user waits. Room never written costs no memory (in an arena, little: the
// room of one array shares its huge pages with the next).
inline std::size_t roomToGrow(std::size_t records)
{
    return records + records / 16 + 16;
}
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
    TextBlocks(TextBlocks&&) noexcept = default;
    TextBlocks& operator=(const TextBlocks&)
    {
        m_block = QStringPrivate();
        m_used = 0;
        m_size = 0;
        m_next = FirstBlockChars;
        return *this;
    }
    TextBlocks& operator=(TextBlocks&&) noexcept = default;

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

// A whole table as it is read from a file: records in file order, index orders as positions.
struct TableData
{
    std::vector<FieldDef> fields; // stored fields only
    std::vector<IndexDef> indexes;
    std::vector<qint64> nextAutoInc; // per field; meaningful for AutoInc fields
    std::vector<Column> columns;     // per field, recordCount entries each
    std::vector<Slots> orders;       // per index: positions in index order, or empty
    std::size_t recordCount = 0;
    // The size of the file and the check sum its last eight bytes hold: what a journal names as
    // the bytes it extends.
    std::uint64_t fileSize = 0;
    std::uint64_t fileChecksum = 0;
    // Open from the header on, so that the arrays of the table come from one block of memory,
    // and those the reader of the table makes right after it too (see ArenaScope): closing it
    // (reset) leaves the arrays where they are.
    std::unique_ptr<ArenaScope> memory;
};

// What the writer needs: columns indexed by slot, the slots in file order and, per index, the
// slots in index order (nullptr: not written; the reader then rebuilds that index).
struct TableView
{
    const std::vector<FieldDef>* fields = nullptr;
    const std::vector<IndexDef>* indexes = nullptr;
    const std::vector<qint64>* nextAutoInc = nullptr;
    std::vector<const Column*> columns;
    const FileOrder* fileOrder = nullptr;
    std::vector<const Slots*> orders;
    std::size_t slotCount = 0;
};

enum class ParseResult
{
    Ok,
    Damaged,
    UnknownVersion
};

// Version 2 keeps each text column as its list of distinct values and, per record, the number
// of its value in one, two or four bytes; numbers other than dates in 32 bits, null flags only
// where a record has one. Version 1 (a length and the bytes per text, 64-bit numbers and a
// null flag each) is still read.
constexpr std::uint32_t FormatVersion = 2;

// Writes the file to a device in pieces of a fixed size; false when the device refused a write.
bool write(const TableView& table, QIODevice& device);
// The whole file in memory (for tests and the fuzzer); the same bytes as write().
QByteArray serialize(const TableView& table);
// Checks every count and length against the bytes that remain before allocating. The arrays
// come from an arena (TableData::memory) planned for the table's records and `extraPerRecord`
// bytes a record more, which the caller allocates while it stays open.
ParseResult parse(const char* data, std::size_t size, TableData& out, std::size_t extraPerRecord = 0);
// Reads and parses a table file as parse() does, in pieces: the file is never held in memory
// whole, each piece is checked, summed and turned into the table's arrays while it is in the
// processor's cache. False when it cannot be opened or read: missing, unreadable, or not a
// regular file (a pipe would block the open and a device might never end). Its header is looked
// at first: when the header is damaged, names a newer version, or its counts cannot hold the
// file's size, `result` says so and nothing more is read. Otherwise the file is read up to the
// size it had when opened; one cut short or changed meanwhile fails its check sum. The window
// the file is read through starts at `window` bytes (the fuzzer makes it small, so that a small
// file is read in many pieces too).
bool readTable(const QString& path, TableData& out, ParseResult& result, std::size_t extraPerRecord = 0,
               std::size_t window = std::size_t(64) << 10);
// The 64-bit check sum stored in the last eight bytes of a table file.
std::uint64_t checksum(const char* data, std::size_t size);

// Cuts a text to a width in characters without splitting a surrogate pair; 0 means no limit.
QString cutToWidth(const QString& text, int width);

} // namespace vl::datasetfile
