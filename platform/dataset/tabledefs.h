#pragma once

#include <QString>
#include <QStringList>

// The definitions of a table's fields and indexes: what the program gives a ClientDataSet and
// what a table file stores, so that the file format and the engine both reach them without
// reaching each other.
namespace vl {

// Kinds of field a table holds. Text has a fixed width in characters; AutoInc is given by the
// engine at post and read-only to the program; Date holds a calendar day or null.
enum class FieldType
{
    Text,
    Integer,
    SmallInt,
    AutoInc,
    Date
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;            // width in characters for Text; 0 otherwise
    bool calculated = false; // computed by the calculate-fields event, never stored
};

enum IndexOption : int
{
    IndexPrimary = 0x1,
    IndexUnique = 0x2,
    IndexDescending = 0x4,
    IndexCaseInsensitive = 0x8,
};

struct IndexDef
{
    QString name;
    QStringList fields; // compared in this order
    int options = 0;    // or-ed IndexOption
};

} // namespace vl
