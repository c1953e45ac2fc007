#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/dataset/tabledefs.h"
#include "platform/system/errors.h"

namespace vl {

class ClientDataSet;
class DataSource;

// What a table opened for writing found in its journal when it could not take it whole (a
// damaged byte, a header that does not fit the table): the changes before the damage are
// applied, and the file is kept aside for the user, never removed.
struct JournalDamage
{
    QString table;   // the table file
    QString journal; // where the journal lay
    QString keptAs;  // where it lies now; empty when it could not be moved (then the open failed)
    QString reason;  // why it could not be moved, in the system's words
    int unread = 0;  // accepted changes in it that could not be read back: at least this many
    int applied = 0; // changes before the damage, applied to the table
};
using JournalDamageReporter = std::function<void(const JournalDamage&)>;

// One field of a table, reached by name. It reads and writes the table's current record.
class Field
{
public:
    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    bool isCalculated() const { return m_def.calculated; }
    int index() const { return m_index; }
    ClientDataSet& dataSet() const { return *m_dataSet; }

    bool isNull() const;
    QVariant value() const; // null: invalid QVariant; Text: QString; Integer kinds: qint64; Date: QDate
    // Text: as stored; integers: decimal; Date: "dd/MM/yyyy"; null: empty.
    QString asString() const;
    qint64 asInteger() const; // null or unparsable text: 0
    QDate asDate() const;     // null: invalid date

    // Reads of this stored field over every record of the current order and range at once, for
    // scans of large tables: the cursor does not move and no text is copied. Each gives the
    // values as last posted (a record being edited counts as it was). Throws DatabaseError on a
    // closed table, a calculated field or a field of another kind.
    // Text: per record, the number of its value in the field's list of distinct values, which
    // valueTexts() holds by number (number 0 is the empty text). A number keeps its value until
    // the table is closed or emptied, so work done once per number holds for every record of
    // it; the list itself may move when a record is posted, so it is asked for again after one.
    void valueNumbers(std::vector<quint32>& numbers) const;
    std::span<const QString> valueTexts() const;
    // Integer kinds (Integer, SmallInt, AutoInc): per record, its value; null as 0.
    void integers(std::vector<qint64>& values) const;

    // Writing needs the table in edit or insert state (or, for calculated fields, inside the
    // calculate-fields event). A text longer than the width is cut to it without a message.
    void setValue(const QVariant& value);
    void setAsString(const QString& text); // integers parse decimal; dates "d/M/yyyy"; empty: null
    void setAsInteger(qint64 value);
    void setAsDate(const QDate& date);
    void clear();

    // Field-change event: runs after the value of this field changed in an edit.
    std::function<void(Field&)> onChange;

private:
    friend class ClientDataSet;
    Field(ClientDataSet* dataSet, FieldDef def, int index)
        : m_dataSet(dataSet), m_def(std::move(def)), m_index(index)
    {
    }
    ClientDataSet* m_dataSet;
    FieldDef m_def;
    int m_index;
};

// A table of records kept in memory, with typed fields, named indexes kept current on every
// change, a cursor with browse/edit/insert states, bookmarks, events, a master/detail range and
// load/save of the whole table in the engine's own versioned binary file format.
//
// Semantics follow the classic client-data-set model: moving the cursor off a record in edit or
// insert state posts it (an unmodified inserted record is cancelled instead); cancel restores the
// record as it was; a unique index refuses a duplicate key at post; record numbers count from 1
// in the current order (active index, then file order) within the current range.
//
// A table belongs to the window's thread, where its controls and events are. One step of it
// (open, a sort, a read of its columns) may run on another thread while the window's thread waits
// for that step to end (vl::Progress::runWhole), only while its controls are off and no control
// shows it: until the step has returned, nothing else touches the table.
class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    enum class ErrorAction
    {
        Fail,
        Abort,
        Retry
    }; // answer of the post-error event

    class BookmarkData;
    using Bookmark = std::shared_ptr<const BookmarkData>; // null: no bookmark

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // Definitions; fixed while the table is active.
    void addFieldDef(const FieldDef& def);
    void addIndexDef(const IndexDef& def);
    const std::vector<FieldDef>& fieldDefs() const;
    const std::vector<IndexDef>& indexDefs() const;

    // Field objects exist from the definitions on, also while the table is closed.
    int fieldCount() const;
    Field* field(int index) const;
    Field* findField(const QString& name) const;   // case-insensitive; nullptr when absent
    Field* fieldByName(const QString& name) const; // throws DatabaseError "Field 'X' not found"

    // Files
    QString fileName() const;
    void setFileName(const QString& fileName);
    void setReadOnly(bool readOnly); // set before open; a read-only table refuses insert, edit and delete
    bool isReadOnly() const;
    void setLogChanges(bool on); // the engine keeps no change log; kept for the callers' sake
    bool logChanges() const;

    // Loads the table from fileName(), with the changes of a journal that extends the file (see
    // syncChanges); a table opened for writing counts them as changed. Without own field
    // definitions the file's are taken; with them, the file must hold every stored field by
    // name and type. Throws DatabaseError on a missing, unreadable, truncated or corrupt file
    // and leaves the table closed. A journal that cannot be taken whole gives the changes
    // before its damage; a table opened for writing then moves it aside and tells the reporter
    // (see setJournalDamageReporter), and fails when it cannot be moved.
    void open();
    // What an empty table made from the definitions stands for.
    enum class Creation
    {
        NewFile,    // a file the user asked for: written at its first close even when empty,
                    // replacing any file of its name
        MissingFile // in place of a file that is not there: written at its first close after a change
    };
    void createDataSet(Creation creation = Creation::NewFile);
    // Writes the table to fileName() when a file name is set and the data changed since it was
    // loaded, created or last written; then deactivates. A read-only table is never written.
    // A record still in edit or insert state is cancelled first. When the write fails the
    // table stays open (DatabaseError) so that nothing is lost.
    void close();
    // Makes the changes posted since the table was loaded or created survive a crash: each is
    // appended to the table file's journal ("<file>.journal"), which is flushed to the disk
    // before this returns; a table that has no file yet, or whose changes the journal could not
    // keep (bulk work, which does not sync), is written whole instead. Opening the file again,
    // also as a read-only copy, replays the journal; closing, or saving to the table's own file,
    // writes the whole table and removes it. Bulk work never calls this: its records reach the
    // file when the table is closed or saved. Nothing to do for a read-only table or one without
    // a file name. Throws DatabaseError when the disk refuses; the changes then stay in memory,
    // to be made durable by the next call or written by the close.
    void syncChanges();
    // Closes without writing and removes the journal: what the file holds is all that stays of
    // the changes since it was loaded.
    void discardChanges();
    // The journal of a table file, for those who remove the file by name.
    static QString journalFileName(const QString& fileName);
    // Told, once the open has ended, of every journal that a table opened for writing could not
    // take whole; the program installs one at start-up to show it to the user. Returns the one
    // it replaces. A read-only table never moves, cuts or removes a journal, and tells nothing.
    static JournalDamageReporter setJournalDamageReporter(JournalDamageReporter reporter);
    bool isActive() const;
    State state() const;
    bool isModified() const;     // the current record changed in edit or insert state
    bool hasChangedData() const; // data differs from the file since load, create or last save
    // Writes the whole table atomically; an empty name means fileName(). Throws DatabaseError.
    void saveToFile(const QString& fileName = QString());
    // Loads the table from the bytes of a table file as open() does; fileName() only names it
    // in messages. Throws DatabaseError on damaged bytes and leaves the table closed.
    void loadFromBytes(const QByteArray& bytes);
    // Removes every record (a change; the file is written at close).
    void emptyDataSet();

    // Navigation in the current order within the current range.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns how far it moved
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 1-based; 0 when empty or inserting a record not yet posted
    void setRecNo(int recNo);

    // Editing
    void append(); // a new record at the end, in insert state
    void insert(); // a new record before the current one, in insert state
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Appends and posts one record from values in the order of the stored, non-auto-increment fields.
    void appendRecord(const QVariantList& values);

    // Indexes. The empty name selects file order. Switching keeps the cursor on its record.
    QString indexName() const;
    void setIndexName(const QString& name); // throws DatabaseError "Index 'X' not found"
    QStringList indexFieldNames() const;    // fields of the active index
    // Goes to the first record whose leading key fields equal the values; false (cursor stays) when none.
    bool findKey(const QVariantList& keyValues);
    // Goes to the first record whose key is equal to or after the values (the last when none).
    void findNearest(const QVariantList& keyValues);

    // Bookmarks survive edits of other records and index changes; a deleted record's is invalid.
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& bookmark) const;
    void gotoBookmark(const Bookmark& bookmark); // throws DatabaseError for an invalid bookmark

    // Controls: while disabled, no change notifications reach data sources; enabling sends one refresh.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Master/detail: with a master source and field, only records whose field of that name
    // equals the master's current value are visible; the range follows the master.
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const;
    void setMasterFields(const QString& fieldName);
    QString masterFields() const;

    // Direct read of any visible row (0-based, current order) without moving the cursor;
    // used by grids over large tables.
    QVariant valueAt(int row, int fieldIndex) const;
    QString textAt(int row, int fieldIndex) const;
    int currentRow() const; // 0-based row of the cursor; -1 when none

    // Events
    std::function<void(ClientDataSet&)> onNewRecord;
    std::function<void(ClientDataSet&)> beforePost;
    std::function<void(ClientDataSet&)> afterPost;
    std::function<void(ClientDataSet&)> beforeDelete; // may throw vl::Abort to refuse
    std::function<void(ClientDataSet&)> afterDelete;
    std::function<void(ClientDataSet&)> onCalcFields;
    std::function<ErrorAction(ClientDataSet&, const DatabaseError&)> onPostError;
    std::function<void(ClientDataSet&)> afterScroll;

Q_SIGNALS:
    // For data sources and controls; not sent while controls are disabled.
    void layoutChanged();               // opened, closed, index, range, refresh: redraw all
    void currentChanged();              // the cursor moved to another record
    void recordChanged(int fieldIndex); // a field of the current record changed (-1: several)
    void stateChanged();                // browse/edit/insert/inactive
    void rowsChanged();                 // records added, removed or reordered

private:
    class Private;
    std::unique_ptr<Private> d;
    friend class Field;
};

// Binds data-aware controls (and detail tables) to a table.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    ClientDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet* dataSet);

Q_SIGNALS:
    void dataSetChanged(); // another table was bound

private:
    ClientDataSet* m_dataSet = nullptr;
};

} // namespace vl
