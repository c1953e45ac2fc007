#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/dataset/tabledefs.h"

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
// power cut in the middle of an append loses that change only (it was never reported as done),
// and never one before it. Damage anywhere else (a changed byte) is told apart from such a torn
// tail, so that the changes behind it can be counted and the file kept for the user.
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

// What a journal holds, as far as its reader can tell.
enum class Shape : std::uint8_t
{
    None,  // nothing that could hold an accepted change: cut short inside its header, or zeros
           // where it should be (its first append writes the header together with its first
           // entries, and none of it reached the disk)
    Stale, // whole and of these fields, but for another state of the table file: the table was
           // written again after it, and holds its changes
    Fits,  // extends this table file: its entries were read up to `validBytes`
    Unfit, // a header that is damaged, or of other fields or another version
};

struct ReadOutcome
{
    Shape shape = Shape::None;
    qint64 validBytes = 0; // header and whole entries that were applied
    int entries = 0;       // entries applied
    // The journal cannot be taken whole: its header does not fit (Unfit), or there is more after
    // the entries applied than the torn tail of an append cut short by a crash (which was never
    // reported as done, so holds no accepted change).
    bool damaged = false;
    // The accepted changes in the damaged part that could not be read back: each entry whose
    // length and check sum still agree, and one for each stretch between them where none does.
    // A lower bound: one damaged stretch may have held more than one change.
    int unread = 0;
};

// Reads a journal: checks its header against the table file's identity and stored fields, then
// hands each whole entry to `apply` in order. It stops at the first entry that is cut short or
// damaged, or that `apply` refuses (returns false for), and looks through the rest of the
// journal for what could not be read back. Allocates at most one entry at a time, never more
// than the bytes that remain. The device must be a file (it seeks).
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
// Moves a journal that cannot be taken whole out of the way, to "<journal>.damaged-<date and
// time>" (never over another file), and leaves at the journal's name its first `keep` bytes
// (the header and the entries that were replayed) as a journal of their own, or nothing when
// `keep` is 0. The damaged bytes are never lost on the way: they keep a name of their own at
// every moment. Returns the new name; empty, with errno set and the journal as it was, when the
// system refused.
QString keepAside(const QString& path, qint64 keep);
// Flushes a written file's data to the disk.
bool syncData(int fd);
// Makes the names in the folder of a file (a rename, a new or removed file) durable: the folder
// the file really lies in, when its path is a symbolic link.
bool syncFolderOf(const QString& path);
// The folder a file really lies in, its links followed.
QString realFolderOf(const QString& path);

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
