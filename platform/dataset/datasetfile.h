#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QString>

#include "platform/dataset/clientdataset.h"

// The table file format and the column storage it shares with the engine. Internal to the
// table engine (and its fuzzer); the program uses ClientDataSet only.
namespace vl::datasetfile {

// One stored field's values, one entry per record slot. Text keeps its strings (empty = null);
// the other kinds keep 64-bit numbers (dates as Julian day numbers) and a null flag.
struct Column
{
    FieldType type = FieldType::Text;
    std::vector<QString> texts;
    std::vector<qint64> ints;
    std::vector<std::uint8_t> nulls;

    void resize(std::size_t n)
    {
        if (type == FieldType::Text) {
            texts.resize(n);
        } else {
            ints.resize(n, 0);
            nulls.resize(n, 1);
        }
    }
};

// A whole table as it is read from a file: records in file order, index orders as positions.
struct TableData
{
    std::vector<FieldDef> fields; // stored fields only
    std::vector<IndexDef> indexes;
    std::vector<qint64> nextAutoInc;      // per field; meaningful for AutoInc fields
    std::vector<Column> columns;          // per field, recordCount entries each
    std::vector<std::vector<int>> orders; // per index: positions in index order, or empty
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
    const std::vector<int>* fileOrder = nullptr;
    std::vector<const std::vector<int>*> orders;
    std::size_t slotCount = 0;
};

enum class ParseResult
{
    Ok,
    Damaged,
    UnknownVersion
};

constexpr std::uint32_t FormatVersion = 1;

QByteArray serialize(const TableView& table);
// Checks every count and length against the bytes that remain before allocating.
ParseResult parse(const char* data, std::size_t size, TableData& out);
// The 64-bit check sum stored in the last eight bytes of a table file.
std::uint64_t checksum(const char* data, std::size_t size);

// Cuts a text to a width in characters without splitting a surrogate pair; 0 means no limit.
QString cutToWidth(const QString& text, int width);

} // namespace vl::datasetfile
