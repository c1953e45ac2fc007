#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/dataset/clientdataset.h"

// The journal of a table file: the changes posted since the file was last written, appended
// and flushed to the disk one at a time, so that a change the user accepted survives a crash
// or a power cut without the whole table being written for it. The journal lies beside its
// table file ("<file>.journal") and names the exact bytes it extends (their size and the check
// sum a table file ends with): once the table file has been written again, the journal no
// longer fits it and is recognised as stale. Internal to the table engine (and its fuzzer).
//
// Layout, little-endian: the magic, the version, the count of stored fields, the size and the
// check sum of the table file, one type byte a field, and the check sum of all these. Then one
// entry a change: its length, the change (insert, edit, delete), the record's position in file
// order, for insert and edit the record's values (a text as its count of UTF-16 units and the
// units, any other value as a null flag and a 64-bit number), and a check sum over the length
// and the entry. A reader stops at the first entry that is cut short or does not add up: a
// power cut in the middle of an append loses that change only, and never one before it.
namespace vl::datasetjournal {

// Where the journal of a table file lies.
QString pathFor(const QString& tableFile);

// The bytes a journal extends: a table file's size and the check sum its last eight bytes hold.
struct BaseIdentity
{
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    bool operator==(const BaseIdentity&) const = default;
};
BaseIdentity identityOf(const char* data, std::size_t size);

enum class Change : std::uint8_t
{
    Insert = 1,
    Edit = 2,
    Delete = 3
};

// One stored field's value: a text (empty is null) or a number with a null flag.
struct Value
{
    bool null = true;
    qint64 number = 0;
    QString text;
};

struct Entry
{
    Change change = Change::Insert;
    std::uint32_t position = 0; // in file order, before the change
    std::vector<Value> values;  // one a stored field; none for a delete
};

// No entry is larger: a change that would be (a text of half a million characters in a field
// without a width) is made durable by writing the whole table instead.
constexpr std::size_t MaxEntryBytes = std::size_t(1) << 20;

QByteArray header(const BaseIdentity& base, const std::vector<FieldType>& columns);

// Builds one entry at the end of a buffer: the values in the order of the stored fields.
class EntryBuilder
{
public:
    EntryBuilder(QByteArray& out, Change change, std::uint32_t position);
    void text(const QString& value);
    void number(bool null, qint64 value);
    // Seals the entry; false (and the buffer as it was) when it grew past MaxEntryBytes.
    bool finish();

private:
    QByteArray& m_out;
    qsizetype m_start;
};

struct ReadOutcome
{
    bool fits = false;     // the header is whole and names this base and these fields
    qint64 validBytes = 0; // header and whole entries that were applied
    int entries = 0;
};

// Reads a journal: checks its header against the table file's identity and stored fields, then
// hands each whole entry to `apply` in order. It stops at the first entry that is cut short or
// damaged, or that `apply` refuses (returns false for). Allocates at most one entry at a time,
// never more than the bytes that remain.
ReadOutcome read(QIODevice& in, const BaseIdentity& base, const std::vector<FieldType>& columns,
                 const std::function<bool(const Entry&)>& apply);

// The journal as a file. Each returns false with errno set when the system refused.

// Opens the journal for reading when it is a regular file; nullptr when there is none (or
// something else stands at its name, which is never read: a pipe would hang the reader).
std::unique_ptr<QIODevice> openForReading(const QString& path);
// Appends bytes at `length`, the end of what the journal holds whole: anything beyond it (the
// torn tail of an append that failed) is cut off first. A length of 0 starts a new journal
// with `head`, replacing any file of that name. The bytes are on the disk when it returns true,
// and so is the journal's name in its folder; `length` then counts them. A journal that is gone
// or shorter than `length` is not this table's any more: errno is then ESTALE.
bool append(const QString& path, qint64& length, const QByteArray& head, const QByteArray& entries);
// Removes the journal when it is a file (never a folder); true when none is left.
bool remove(const QString& path);
// Flushes a written file's data to the disk.
bool syncData(int fd);
// Makes the names in the folder of a file (a rename, a new or removed file) durable.
bool syncFolderOf(const QString& path);

// Passes the bytes of a table file on to the device that writes them and keeps what the
// file's identity needs: the count of bytes and the last eight of them.
class IdentityRecorder : public QIODevice
{
public:
    explicit IdentityRecorder(QIODevice& target);
    BaseIdentity identity() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& m_target;
    std::uint64_t m_size = 0;
    unsigned char m_tail[8] = {};
};

} // namespace vl::datasetjournal
