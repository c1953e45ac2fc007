#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/dataset/clientdataset.h"

// The table file format and the column storage it shares with the engine. Internal to the
// table engine (and its fuzzer); the program uses ClientDataSet only.
namespace vl::datasetfile {

// Asks the system to back a large block with huge pages where it can: a table of millions of
// records otherwise spends much of its load, save and sort time taking its memory page by page.
void preferHugePages(void* data, std::size_t bytes);
void* allocateLarge(std::size_t bytes);

// The allocator of the engine's per-record arrays.
template <typename T> struct LargeAllocator
{
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <typename U> bool operator==(const LargeAllocator<U>&) const { return true; }
};

template <typename T> using RecordVector = std::vector<T, LargeAllocator<T>>;
// The room a per-record array of a loaded table gets for the records added to it: the first
// accepted answer of a large session then grows none of them, which would copy each into fresh
// memory while the user waits. Room never written costs no memory.
inline std::size_t roomToGrow(std::size_t records)
{
    return records + records / 16 + 16;
}
using Slots = RecordVector<int>;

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
// once and compares as a number; the other kinds keep 64-bit numbers (dates as Julian day
// numbers) and a null flag.
struct Column
{
    FieldType type = FieldType::Text;
    RecordVector<std::uint32_t> ids;
    std::vector<QString> values{QString()};
    RecordVector<qint64> ints;
    RecordVector<std::uint8_t> nulls;
    TextBlocks blocks;

    const QString& text(std::size_t slot) const { return values[ids[slot]]; }
    bool textNull(std::size_t slot) const { return values[ids[slot]].isEmpty(); }
    void setText(std::size_t slot, const QString& value) { ids[slot] = intern(value); }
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
    void appendSlot()
    {
        if (type == FieldType::Text) {
            ids.push_back(0);
        } else {
            ints.push_back(0);
            nulls.push_back(1);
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
};

// What the writer needs: columns indexed by slot, the slots in file order and, per index, the
// slots in index order (nullptr: not written; the reader then rebuilds that index).
struct TableView
{
    const std::vector<FieldDef>* fields = nullptr;
    const std::vector<IndexDef>* indexes = nullptr;
    const std::vector<qint64>* nextAutoInc = nullptr;
    std::vector<const Column*> columns;
    const Slots* fileOrder = nullptr;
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
// Checks every count and length against the bytes that remain before allocating.
ParseResult parse(const char* data, std::size_t size, TableData& out);
// A table file's bytes as read from disk.
struct FileBytes
{
    struct Free
    {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data;
    std::size_t size = 0;
};
// Reads a table file whole. False when it cannot be opened or read: missing, unreadable, or not
// a regular file (a pipe would block the open and a device might never end). Its header is
// looked at first: when the header is damaged, names a newer version, or its counts cannot hold
// the file's size, `header` says so and nothing more is read. Otherwise the file is read up to
// the size it had when opened.
bool readFile(const QString& path, FileBytes& out, ParseResult& header);
// The 64-bit check sum stored in the last eight bytes of a table file.
std::uint64_t checksum(const char* data, std::size_t size);

// Cuts a text to a width in characters without splitting a surrogate pair; 0 means no limit.
QString cutToWidth(const QString& text, int width);

} // namespace vl::datasetfile
