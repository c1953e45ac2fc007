#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/dataset/datasetcolumns.h"
#include "platform/dataset/datasetmemory.h"
#include "platform/dataset/tabledefs.h"

// The table file format. Internal to the table engine (and its fuzzer); the program uses
// ClientDataSet only.
namespace vl::datasetfile {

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

} // namespace vl::datasetfile
