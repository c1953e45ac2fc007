// Reading and writing a table's file and its journal.
#include "platform/dataset/clientdataset_p.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vl {

namespace {

// Reports a parse result other than Ok through fail. A file from an unknown version gets its own
// message, and every other result is reported as damage. Both branches end in fail, which is what
// lets this function be marked noreturn.
[[noreturn]] void failParse(datasetfile::ParseResult result, const QString& path)
{
    if (result == datasetfile::ParseResult::UnknownVersion)
        fail(QStringLiteral("Table file \"%1\" was written by a newer version of the program")
                 .arg(nativeName(path)));
    fail(QStringLiteral("Table file \"%1\" is damaged").arg(nativeName(path)));
}

// Changes kept for the journal between two syncs; past this (bulk work, which never asks for a
// sync per record) the next sync writes the whole table instead.
constexpr qsizetype JournalPendingLimit = qsizetype(1) << 20;

// Installed once at start-up, before any table is opened, and read by the opens after it.
JournalDamageReporter& journalDamageReporter()
{
    // This is a function-local static, so it exists from the first call. setJournalDamageReporter
    // swaps a new reporter into it, and tellJournalDamage reads it.
    static JournalDamageReporter reporter;
    return reporter;
}

// Calls the installed reporter, if there is one, with the damage found in a journal. It is called
// both from open and from replayJournal just before that function throws.
void tellJournalDamage(const JournalDamage& damage)
{
    // The reporter is taken by value, so one replaced during the call does not change the one
    // already running.
    const JournalDamageReporter reporter = journalDamageReporter();
    if (!reporter)
        return;
    // Any exception from the reporter is swallowed so that it cannot stop the open, or replace the
    // error replayJournal is about to raise.
    try {
        reporter(damage);
    } catch (...) {
        // The table is open and its journal kept aside whether or not the user could be told.
    }
}

} // namespace

// Forgets field definitions that were taken from a file, so the next load takes the next file's
// fields instead of checking against these. The maps are rebuilt so that lookups by name no longer
// find them.
inline void ClientDataSet::Private::dropFileFields()
{
    fields.clear();
    fieldDefs.clear();
    fieldsFromFile = false;
    rebuildFieldMaps();
}

// Removes every record but keeps one column per stored field, with its type. This leaves an empty
// table that is ready for new records without reloading definitions.
inline void ClientDataSet::Private::clearRecords()
{
    for (Column& c : columns)
        c.dropValues();
    // Assigning default columns also resets each type, so the loop below restores the types from
    // the column definitions.
    columns.assign(columns.size(), Column());
    scanTexts = 0;
    for (std::size_t c = 0; c < columns.size(); ++c)
        columns[c].type = columnDef(int(c)).type;
    deleted.clear();
    ++generation;
    fileKeys.clear();
    fileOrder.clear();
    // An empty order is sorted by definition, so each index is left built and verified; nothing is
    // sorted on the next read. The hash counts are dropped, and checkUnique rebuilds them from the
    // (now empty) file order.
    for (IndexState& ix : indexes) {
        ix.order.clear();
        ix.keys.clear();
        ix.changed();
        ix.pending.clear();
        ix.built = true;
        ix.verified = true;
        ix.hashes.clear();
        ix.hashBuilt = false;
    }
    // With no record current, the cursor sits at both ends at once.
    curSlot = curRow = -1;
    eof = bof = true;
    rangeValid = false;
    calcFor = NoCalc;
}

// Opens the table named by fileName. A table that is already active is left as it is. A file that
// cannot be read, or does not parse, throws before any state changes. The file is loaded first and
// its journal is replayed over it afterwards; damage found in the journal is reported without
// stopping the open.
void ClientDataSet::open()
{
    if (d->active)
        return;
    const QString name = d->fileName;
    datasetfile::TableData file;
    datasetfile::ParseResult result = datasetfile::ParseResult::Ok;
    if (!datasetfile::readTable(name, file, result, Private::LoadBytesPerRecord))
        fail(QStringLiteral("Cannot open file \"%1\"").arg(nativeName(name)));
    if (result != datasetfile::ParseResult::Ok)
        failParse(result, name);
    // The size and checksum of the file just read identify the state the journal has to extend;
    // they are handed to replayJournal.
    const datasetjournal::BaseIdentity base{file.fileSize, file.fileChecksum};
    d->load(file);
    // The damage is reported only after replayJournal has finished, so the table is already active
    // when the reporter runs.
    if (const std::optional<JournalDamage> damage = d->replayJournal(base))
        tellJournalDamage(*damage);
}

// Returns the reporter that was installed before, so a caller can put it back later.
JournalDamageReporter ClientDataSet::setJournalDamageReporter(JournalDamageReporter reporter)
{
    return std::exchange(journalDamageReporter(), std::move(reporter));
}

// Loads a table from bytes held in memory instead of from the file. An active table is closed
// first, which may write it to its file. The journal is reset afterwards, so baseKnown is false
// and the next syncChanges writes the whole table rather than appending to a journal.
void ClientDataSet::loadFromBytes(const QByteArray& bytes)
{
    if (d->active)
        close();
    datasetfile::TableData file;
    const datasetfile::ParseResult result =
        datasetfile::parse(bytes.constData(), std::size_t(bytes.size()), file, Private::LoadBytesPerRecord);
    if (result != datasetfile::ParseResult::Ok)
        failParse(result, d->fileName);
    d->load(file);
    d->journal = Private::Journal();
}

// Maps each stored (non-calculated) definition to the file column with the same name, compared
// ignoring case. If several file columns match, the last one wins, because the search does not
// stop at the first. A missing field, or one whose type differs, throws. takeColumns reads the
// result by table column, so its order has to follow the stored definitions.
inline std::vector<int> ClientDataSet::Private::fileColumns(const std::vector<FieldDef>& defs,
                                                            const datasetfile::TableData& file,
                                                            const QString& name) const
{
    std::vector<int> fileColumn;
    for (const FieldDef& def : defs) {
        if (def.calculated)
            continue;
        int found = -1;
        for (std::size_t k = 0; k < file.fields.size(); ++k)
            if (file.fields[k].name.compare(def.name, Qt::CaseInsensitive) == 0)
                found = int(k);
        if (found < 0)
            fail(QStringLiteral("Field '%1' not found in table file \"%2\"").arg(def.name, name));
        if (file.fields[std::size_t(found)].type != def.type)
            fail(QStringLiteral("Field '%1' has another type in table file \"%2\"").arg(def.name, name));
        fileColumn.push_back(found);
    }
    return fileColumn;
}

// Moves the file's column arrays into the table. Texts longer than the definition's size are cut,
// but only when the file's own width is unknown (0) or wider; a narrower file width means no value
// can be too long.
inline void ClientDataSet::Private::takeColumns(datasetfile::TableData& file,
                                                const std::vector<int>& fileColumn)
{
    const std::size_t n = file.recordCount;
    columns.clear();
    scanTexts = 0;
    nextAutoInc.assign(fieldOfColumn.size(), 1);
    for (std::size_t c = 0; c < fieldOfColumn.size(); ++c) {
        const FieldDef& def = columnDef(int(c));
        const std::size_t from = std::size_t(fileColumn[c]);
        Column col = std::move(file.columns[from]);
        if (def.type == FieldType::Text && def.size > 0 &&
            (file.fields[from].size == 0 || file.fields[from].size > def.size))
            for (QString& s : col.values)
                if (s.size() > def.size)
                    s = datasetfile::cutToWidth(s, def.size);
        // The next AutoInc value is the largest of 1, the value the file recorded, and one more
        // than the largest non-null value held. For example, a file that recorded 5 while holding
        // 3 and 9 gives 10.
        if (def.type == FieldType::AutoInc) {
            qint64 next = std::max<qint64>(1, file.nextAutoInc[from]);
            for (std::size_t r = 0; r < n; ++r)
                if (!col.nulls[r] && col.ints[r] >= next)
                    next = col.ints[r] + 1;
            nextAutoInc[c] = next;
        }
        columns.push_back(std::move(col));
    }
}

// Takes the index orders stored in the file for the indexes they still fit. Each index that finds
// no match is left unbuilt.
inline void ClientDataSet::Private::takeFileOrders(datasetfile::TableData& file,
                                                   const std::vector<int>& fileColumn)
{
    const std::size_t n = file.recordCount;
    // Reuse an order saved with the file when it was made by the same definition; otherwise
    // the index is sorted on its first use.
    for (IndexState& ix : indexes) {
        ix.built = false;
        for (std::size_t k = 0; k < file.indexes.size(); ++k) {
            const IndexDef& fd = file.indexes[k];
            // Only these two options change how records are ordered, so a file order made with
            // other options differing (such as uniqueness) still fits.
            const int relevant = IndexDescending | IndexCaseInsensitive;
            // An order whose length differs from the record count cannot list every record once,
            // so it is skipped.
            if (file.orders[k].size() != n || (fd.options & relevant) != (ix.def.options & relevant) ||
                fd.fields.size() != ix.def.fields.size())
                continue;
            bool same = true;
            for (std::size_t f = 0; f < std::size_t(fd.fields.size()) && same; ++f) {
                // When a field of the file's index is missing from the file's fields, find_if
                // yields the end. fileCol is then file.fields.size(), which no column maps to, so
                // the order is not reused.
                const int fileCol = int(std::find_if(file.fields.begin(), file.fields.end(),
                                                     [&](const FieldDef& x) {
                                                         return x.name.compare(fd.fields[qsizetype(f)],
                                                                               Qt::CaseInsensitive) == 0;
                                                     }) -
                                        file.fields.begin());
                // The index fits only if each of its key fields reads the same file column as the
                // saved order's field in that position.
                same = fileColumn[std::size_t(ix.cols[f])] == fileCol;
            }
            if (!same)
                continue;
            ix.order = std::move(file.orders[k]);
            ix.built = true;
            // An order taken from the file is trusted only after completeIndex has checked it with
            // inOrder.
            ix.verified = false;
            break;
        }
    }
}

// Makes the table from a parsed file. It keeps the caller's own field definitions when there are
// any, checking the file against them; otherwise it takes the file's fields. Every failure undoes
// the fields and index definitions it took, so the table stays inactive as it was. On success it
// places the cursor on the first row and notifies listeners.
void ClientDataSet::Private::load(datasetfile::TableData& file)
{
    const QString name = nativeName(fileName);
    // Definitions set by the caller, and not left over from an earlier file, take precedence over
    // the file's.
    const bool ownFields = !fieldDefs.empty() && !fieldsFromFile;
    std::vector<FieldDef> newDefs = ownFields ? fieldDefs : file.fields;
    // The file's index definitions are used only when its fields are too, and the caller has no
    // index definitions of its own (or has only ones that came from an earlier file).
    const bool fileIndexes = (indexDefs.empty() || indexesFromFile) && !ownFields;
    std::vector<IndexDef> newIndexDefs = fileIndexes ? file.indexes : indexDefs;

    // Column j of the table takes column fileColumn[j] of the file.
    const std::vector<int> fileColumn = fileColumns(newDefs, file, name);

    // From here on nothing fails but the index definitions, which are checked before the swap.
    if (!ownFields) {
        fields.clear();
        fieldDefs = newDefs;
        for (std::size_t f = 0; f < fieldDefs.size(); ++f)
            fields.emplace_back(new Field(q, fieldDefs[f], int(f)));
        fieldsFromFile = true;
        rebuildFieldMaps();
    }
    std::vector<IndexState> newIndexes;
    // Making the indexes checks their field names against the new fields. If that fails, the
    // fields just taken are dropped before rethrowing.
    try {
        newIndexes = makeIndexes(newIndexDefs);
    } catch (const DatabaseError&) {
        if (!ownFields)
            dropFileFields();
        throw;
    }
    int newActive = -1;
    // A named index that does not exist undoes the fields the same way and throws.
    if (!indexName.isEmpty()) {
        for (std::size_t i = 0; i < newIndexes.size(); ++i)
            if (newIndexes[i].def.name.compare(indexName, Qt::CaseInsensitive) == 0)
                newActive = int(i);
        if (newActive < 0) {
            if (!ownFields)
                dropFileFields();
            fail(QStringLiteral("Index '%1' not found").arg(indexName));
        }
    }

    if (fileIndexes) {
        indexDefs = newIndexDefs;
        indexesFromFile = true;
    }
    const std::size_t n = file.recordCount;
    takeColumns(file, fileColumn);
    // Room is reserved so that later appends to the deleted flags need not reallocate at once.
    deleted.reserve(datasetfile::roomToGrow(n));
    deleted.assign(n, 0);
    ++generation;
    fileKeys.clear();
    // Records start in the order the file holds them: slot i is file position i.
    fileOrder.assignSequence(n);
    indexes = std::move(newIndexes);

    // This must come after the indexes are moved in, because it writes their orders and built
    // flags.
    takeFileOrders(file, fileColumn);

    // Records that a unique index holds twice could never be posted again: such a file is
    // refused as a whole, as any other damage is.
    for (IndexState& ix : indexes) {
        // hasDuplicateKeys sorts the index if needed. A failure here clears the records and
        // indexes as well as the definitions, since they were already installed.
        if (ix.unique && hasDuplicateKeys(ix)) {
            clearRecords();
            columns.clear();
            indexes.clear();
            if (!ownFields)
                dropFileFields();
            if (fileIndexes) {
                indexDefs.clear();
                indexesFromFile = false;
            }
            fail(QStringLiteral("Table file \"%1\" is damaged").arg(name));
        }
    }

    activeIndex = newActive;
    active = true;
    state = State::Browse;
    changed = false;
    unwritten = false;
    modified = false;
    rangeValid = false;
    calcFor = NoCalc;
    curSlot = curRow = -1;
    // The range column is looked up again because the fields may be new.
    if (rangeOn)
        rangeColumn = columnOfName(masterField);
    const Slots& v = rows();
    if (!v.empty()) {
        curRow = 0;
        curSlot = v.front();
    }
    bof = true;
    eof = v.empty();
    // The load's arrays are made; what the listeners do from here on takes its own memory.
    file.memory.reset();
    // Listeners are notified only once every flag and the cursor are final.
    notifyState();
    notifyLayout();
    afterScroll();
}

// Makes an empty active table from the definitions set beforehand. The indexes and the active
// index are checked before any state changes, so a failure leaves the table inactive.
void ClientDataSet::createDataSet(Creation creation)
{
    d->checkInactive();
    if (d->fieldDefs.empty() || d->fieldOfColumn.empty())
        fail(QStringLiteral("No fields defined"));
    std::vector<IndexState> indexes = d->makeIndexes(d->indexDefs);
    int newActive = -1;
    if (!d->indexName.isEmpty()) {
        for (std::size_t i = 0; i < indexes.size(); ++i)
            if (indexes[i].def.name.compare(d->indexName, Qt::CaseInsensitive) == 0)
                newActive = int(i);
        if (newActive < 0)
            fail(QStringLiteral("Index '%1' not found").arg(d->indexName));
    }
    // There is one column per stored field. clearRecords below gives each column its type and
    // resets each index just installed.
    d->columns.assign(d->fieldOfColumn.size(), Column());
    d->scanTexts = 0;
    d->nextAutoInc.assign(d->fieldOfColumn.size(), 1);
    d->indexes = std::move(indexes);
    d->clearRecords();
    d->activeIndex = newActive;
    d->active = true;
    d->state = State::Browse;
    d->changed = false;
    // Only a new file counts as unwritten; close then writes it even while it is empty.
    d->unwritten = creation == Creation::NewFile;
    // A fresh journal has no known base, so syncChanges writes the whole table until a file exists
    // to extend.
    d->journal = Private::Journal();
    d->modified = false;
    if (d->rangeOn)
        d->rangeColumn = d->columnOfName(d->masterField);
    d->notifyState();
    d->notifyLayout();
}

// Cancels any edit, so only posted records are written, and saves the table if it changed or was
// never written. If the save throws, deactivate is not reached and the table stays active with its
// data.
void ClientDataSet::close()
{
    if (!d->active)
        return;
    if (d->editing())
        cancel();
    // A new table reaches its file even when empty: "New" over an existing file replaces it.
    if (!d->readOnly && !d->fileName.isEmpty() && (d->changed || d->unwritten))
        saveToFile(d->fileName);
    d->deactivate();
}

// Gives the path of the journal that belongs with a table file.
QString ClientDataSet::journalFileName(const QString& fileName)
{
    return datasetjournal::pathFor(fileName);
}

// Closes without writing the table. The journal is removed when one may exist, so changes accepted
// since the last whole write are lost; a read-only table leaves the journal in place. The table
// file stays as it was last written.
void ClientDataSet::discardChanges()
{
    if (!d->active)
        return;
    if (!d->readOnly && !d->fileName.isEmpty() && d->journal.mayExist)
        datasetjournal::remove(datasetjournal::pathFor(d->fileName));
    d->deactivate();
}

// Returns the table to the inactive state. Fields and index definitions taken from a file are
// dropped; ones the caller set are kept for the next open or create.
void ClientDataSet::Private::deactivate()
{
    active = false;
    state = State::Inactive;
    clearRecords();
    columns.clear();
    indexes.clear();
    activeIndex = -1;
    changed = false;
    unwritten = false;
    modified = false;
    journal = Journal();
    buffer.clear();
    if (fieldsFromFile)
        dropFileFields();
    if (indexesFromFile) {
        indexDefs.clear();
        indexesFromFile = false;
    }
    notifyState();
    notifyLayout();
}

bool ClientDataSet::isActive() const
{
    return d->active;
}

ClientDataSet::State ClientDataSet::state() const
{
    return d->state;
}

// Reports modification only while a record is being edited or inserted.
bool ClientDataSet::isModified() const
{
    return d->editing() && d->modified;
}

bool ClientDataSet::hasChangedData() const
{
    return d->active && d->changed;
}

// Writes the whole table to fileName, or to its own file when fileName is empty. A read-only table
// may still be saved to another file; only its own file is refused. Writing is durable (synced to
// disk) only for the own file while a journal may exist, because that journal is removed
// afterwards.
void ClientDataSet::saveToFile(const QString& fileName)
{
    d->checkActive();
    const QString target = fileName.isEmpty() ? d->fileName : fileName;
    if (target.isEmpty())
        fail(QStringLiteral("Missing file name"));
    // Paths are compared in absolute form, so a relative name for the same file counts as its own.
    const bool own = QFileInfo(target).absoluteFilePath() == QFileInfo(d->fileName).absoluteFilePath() &&
                     !d->fileName.isEmpty();
    if (d->readOnly && own)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    d->checkBrowseMode();
    d->writeWhole(target, own, own && d->journal.mayExist);
}

// Writes the whole table to target through QSaveFile, so the old file is replaced only when commit
// succeeds. When durable, the data is flushed and synced before commit, and the folder is synced
// after it, so the new file survives a crash before the journal is removed. Writing to the own
// file also resets the journal onto the new file's identity.
void ClientDataSet::Private::writeWhole(const QString& target, bool own, bool durable)
{
    // Only stored fields are written, in column order; calculated fields have no column.
    std::vector<FieldDef> stored;
    for (int f : fieldOfColumn)
        stored.push_back(fieldDefs[std::size_t(f)]);
    std::vector<IndexDef> defs;
    datasetfile::TableView view;
    view.fields = &stored;
    view.nextAutoInc = &nextAutoInc;
    view.fileOrder = &fileOrder;
    view.slotCount = deleted.size();
    for (const Column& c : columns)
        view.columns.push_back(&c);
    for (IndexState& ix : indexes) {
        defs.push_back(ix.def);
        // A built index is completed first, so pending records are merged in. An unbuilt index is
        // written with no order, and a later load sorts it on first use.
        if (ix.built) {
            ensureBuilt(ix);
            view.orders.push_back(&ix.order);
        } else {
            view.orders.push_back(nullptr);
        }
    }
    view.indexes = &defs;
    // Written in pieces as it is made: the whole file is never held in memory.
    QSaveFile file(target);
    // The recorder sees every byte as it is written and yields the identity (size and checksum)
    // that a later journal must match.
    datasetjournal::IdentityRecorder recorder(file);
    bool written = false;
    QString reason;
    // The steps run in order and the first failure supplies the reason. Steps that use errno take
    // the message from errno, the others from the file.
    if (!file.open(QIODevice::WriteOnly) || !datasetfile::write(view, recorder) || (durable && !file.flush()))
        reason = file.errorString();
    else if (durable && !datasetjournal::syncData(int(file.handle())))
        reason = qt_error_string(errno);
    else if (!file.commit())
        reason = file.errorString();
    else if (durable && !datasetjournal::syncFolderOf(target))
        reason = qt_error_string(errno);
    else
        written = true;
    if (!written)
        fail(QStringLiteral("Cannot write file \"%1\": %2").arg(nativeName(target), reason));
    // Saving a copy elsewhere leaves this table's changed flags and journal untouched.
    if (!own)
        return;
    changed = false;
    unwritten = false;
    // The file now holds every change: a journal left beside it would only be stale.
    const bool hadJournal = journal.mayExist;
    journal = Journal();
    // Later journal entries extend this file, so its recorded identity becomes their base.
    journal.base = recorder.identity();
    journal.baseKnown = true;
    // If the stale journal cannot be removed, mayExist stays set, so a later save or discard tries
    // again.
    if (hadJournal && !(durable && datasetjournal::remove(datasetjournal::pathFor(fileName))))
        journal.mayExist = true;
}

// Deletes every record as one change. It is not journaled record by record, so the journal is
// marked lost and the next sync writes the whole table.
void ClientDataSet::emptyDataSet()
{
    d->checkWritable();
    d->checkDetails();
    if (d->editing())
        cancel();
    d->clearRecords();
    d->changed = true;
    d->journalLost();
    d->notifyRows();
    d->notifyLayout();
    d->afterScroll();
}

// ============================================================================================
// Journal: what makes an accepted change survive a crash without writing the whole table

void ClientDataSet::syncChanges()
{
    // Makes accepted changes survive a crash. Normally it appends the pending journal entries to
    // the journal beside the file. A read-only table, or one without a file name, does nothing.
    d->checkActive();
    if (d->readOnly || d->fileName.isEmpty())
        return;
    Private::Journal& j = d->journal;
    if (!j.baseKnown || j.overflow) {
        // No file to extend yet (a new table), or changes the journal did not keep. The table
        // still counts as changed: its close writes it as it always does, so that a file taken
        // away meanwhile is put back, or its loss said, at the close.
        if (d->changed || d->unwritten) {
            // writeWhole clears changed; it is restored so that close still writes the table, as
            // the comment above requires.
            const bool changed = d->changed;
            d->writeWhole(d->fileName, true, true);
            d->changed = changed;
        }
        return;
    }
    // With nothing pending there is nothing to append.
    if (j.pending.isEmpty())
        return;
    const QString path = datasetjournal::pathFor(d->fileName);
    // A journal that is still empty starts with a header naming its base file and its column
    // types.
    const QByteArray head = j.length > 0 ? QByteArray() : datasetjournal::header(j.base, d->columnTypes());
    // This is set before appending, so that a partly written journal is still removed by a later
    // save or discard.
    j.mayExist = true;
    // On success the entries are on disk and no longer pending.
    if (datasetjournal::append(path, j.length, head, j.pending)) {
        j.pending.clear();
        return;
    }
    // Any failure other than a stale journal is thrown, and the pending entries are kept.
    if (errno != ESTALE)
        fail(QStringLiteral("Cannot write file \"%1\": %2").arg(nativeName(path), qt_error_string(errno)));
    // The journal was folded or removed by another writer of the file: only the whole table
    // says for sure what this one holds.
    const bool changed = d->changed;
    d->writeWhole(d->fileName, true, true);
    d->changed = changed;
}

// These types describe each journal entry's values, column by column; the journal header and the
// reader both use them.
std::vector<FieldType> ClientDataSet::Private::columnTypes() const
{
    std::vector<FieldType> types;
    types.reserve(columns.size());
    for (std::size_t c = 0; c < fieldOfColumn.size(); ++c)
        types.push_back(columnDef(int(c)).type);
    return types;
}

// Gives the position slot has, or would have, in the file order. The order is a plain sequence,
// sorted by slot, or sorted by file key. For a sequence the slot is its own position, clipped to
// the end: in a sequence of 5, slot 7 gives 5.
std::size_t ClientDataSet::Private::filePosition(int slot) const
{
    // The file order is sorted by file key (by slot while there are no keys).
    if (fileOrder.isSequence())
        return std::min(std::size_t(slot), fileOrder.size());
    if (fileKeys.empty())
        return std::size_t(std::lower_bound(fileOrder.begin(), fileOrder.end(), slot) - fileOrder.begin());
    const qint64 key = fileKeys[std::size_t(slot)];
    return std::size_t(std::lower_bound(fileOrder.begin(), fileOrder.end(), key,
                                        [this](int s, qint64 k) { return fileKeys[std::size_t(s)] < k; }) -
                       fileOrder.begin());
}

// Adds one entry to the pending journal. The entry records the change and its file position, plus
// every column's value unless it is a delete. There is nothing to add when there is no base yet,
// when the journal is already lost, or when the table is read-only or has no file. Any entry that
// cannot be kept marks the journal lost; the change itself still stands.
void ClientDataSet::Private::journalChange(datasetjournal::Change change, std::size_t position, int slot)
{
    if (!journal.baseKnown || journal.overflow || readOnly || fileName.isEmpty())
        return;
    // Positions are stored in 32 bits; a table beyond that can only be written whole.
    if (position > std::numeric_limits<std::uint32_t>::max()) {
        journalLost();
        return;
    }
    try {
        datasetjournal::EntryBuilder entry(journal.pending, change, std::uint32_t(position));
        if (change != datasetjournal::Change::Delete) {
            const std::size_t s = std::size_t(slot);
            // Values go in column order, as columnTypes lists them for the reader.
            for (const Column& c : columns) {
                if (c.type == FieldType::Text)
                    entry.text(c.text(s));
                else
                    entry.number(c.nulls[s], c.ints[s]);
            }
        }
        // Past the pending limit, one whole write costs less than a long journal, so bulk work
        // falls back to it.
        if (!entry.finish() || journal.pending.size() > JournalPendingLimit)
            journalLost();
    } catch (const std::bad_alloc&) {
        journalLost();
    }
}

// The lost state lasts until writeWhole makes a fresh journal. The pending bytes are freed at once
// rather than just emptied.
void ClientDataSet::Private::journalLost()
{
    journal.overflow = true;
    journal.pending = QByteArray();
}

// Starts a journal based on the file just loaded, then applies the journal found beside it, if
// any. A writable table removes a journal that held nothing new, keeps a damaged one aside, and
// goes on from the valid part. Any exception while reading closes the table and throws. Returns
// the damage to report.
std::optional<JournalDamage> ClientDataSet::Private::replayJournal(const datasetjournal::BaseIdentity& base)
{
    journal = Journal();
    journal.base = base;
    journal.baseKnown = true;
    const QString path = datasetjournal::pathFor(fileName);
    std::unique_ptr<QIODevice> in = datasetjournal::openForReading(path);
    if (!in)
        return std::nullopt;
    datasetjournal::ReadOutcome outcome;
    try {
        // Each entry is applied as it is read; applyEntry returns false for an entry that does not
        // fit these records.
        outcome = datasetjournal::read(*in, base, columnTypes(),
                                       [this](const datasetjournal::Entry& e) { return applyEntry(e); });
    } catch (...) {
        // Part of the journal may already be applied, so the table is closed rather than left half
        // replayed.
        deactivate();
        fail(QStringLiteral("Cannot open file \"%1\"").arg(nativeName(path)));
    }
    in.reset();
    std::optional<JournalDamage> damage;
    // A reader leaves the journal as it found it: it may be a writer's, made for a newer state
    // of the file than the one read here, and its damage is the writer's to keep aside.
    if (!readOnly) {
        using datasetjournal::Shape;
        if (outcome.shape == Shape::None || outcome.shape == Shape::Stale) {
            // Nothing accepted was in it, or the table file holds all it held.
            datasetjournal::remove(path);
        } else if (outcome.damaged) {
            damage = JournalDamage{fileName, path, QString(), QString(), outcome.unread, outcome.entries};
            // The entries applied go on in a fresh journal; the damaged file is never cut.
            damage->keptAs =
                datasetjournal::keepAside(path, outcome.shape == Shape::Fits ? outcome.validBytes : 0);
            // An empty name means the copy failed. The table is closed, the damage is reported
            // with its reason, and the open fails.
            if (damage->keptAs.isEmpty()) {
                damage->reason = qt_error_string(errno);
                deactivate();
                tellJournalDamage(*damage);
                fail(QStringLiteral(
                         "Cannot open file \"%1\": its journal is damaged and cannot be kept aside: %2")
                         .arg(nativeName(fileName), damage->reason));
            }
        }
        // Appends continue after the last valid byte.
        if (outcome.shape == Shape::Fits) {
            // Closing folds the journal into the file and removes it.
            journal.length = outcome.validBytes;
            journal.mayExist = true;
            changed = true;
        }
    }
    // With no entries applied, the cursor load placed is still right.
    if (outcome.entries == 0)
        return damage;
    // The entries may have changed which record comes first, so the cursor is placed again on the
    // first row.
    curSlot = curRow = -1;
    rangeValid = false;
    calcFor = NoCalc;
    const Slots& v = rows();
    if (!v.empty()) {
        curRow = 0;
        curSlot = v.front();
    }
    bof = true;
    eof = v.empty();
    notifyLayout();
    afterScroll();
    return damage;
}

// Applies one journal entry to the loaded records. Positions are file positions. Insert may target
// one past the end; update and delete need an existing record. Returns false for an entry that
// does not fit, such as a bad position, the wrong number of values, or a key that a unique index
// already holds.
bool ClientDataSet::Private::applyEntry(const datasetjournal::Entry& entry)
{
    const std::size_t count = fileOrder.size();
    const std::size_t at = entry.position;
    if (entry.change == datasetjournal::Change::Delete) {
        if (at >= count)
            return false;
        const int slot = fileOrder[at];
        // Indexes find the record by its stored values, so it leaves them before it is marked
        // deleted.
        for (IndexState& ix : indexes)
            indexRemove(ix, slot);
        fileOrder.erase(fileOrder.begin() + std::ptrdiff_t(at));
        deleted.set(std::size_t(slot), 1);
        // The text ids of a deleted record are reset to 0.
        for (Column& c : columns)
            if (c.type == FieldType::Text)
                c.ids.set(std::size_t(slot), 0);
        rangeValid = false;
        calcFor = NoCalc;
        return true;
    }
    const bool inserting = entry.change == datasetjournal::Change::Insert;
    if ((inserting ? at > count : at >= count) || entry.values.size() != columns.size())
        return false;
    buffer.assign(columns.size(), Cell());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const datasetjournal::Value& value = entry.values[c];
        Cell& cell = buffer[c];
        if (columns[c].type == FieldType::Text) {
            // Texts are cut to the column width, and an empty text counts as null.
            cell.s = datasetfile::cutToWidth(value.text, columnDef(int(c)).size);
            cell.null = cell.s.isEmpty();
        } else {
            cell.null = value.null;
            cell.i = value.null ? 0 : value.number;
        }
    }
    // A key the table already holds means the journal does not belong to these records.
    const int target = inserting ? -1 : fileOrder[at];
    // checkUnique judges the buffer as the record being inserted or edited. An edit of the record
    // at target does not conflict with itself. Both values are restored whichever way the check
    // ends.
    state = inserting ? State::Insert : State::Edit;
    editSlot = target;
    try {
        checkUnique();
    } catch (const DatabaseError&) {
        state = State::Browse;
        editSlot = -1;
        return false;
    }
    state = State::Browse;
    editSlot = -1;
    if (inserting) {
        // The new record is placed before the record now at that position, or at the end when the
        // position is one past the last.
        const int before = at < count ? fileOrder[at] : -1;
        const int slot = newSlot();
        storeBuffer(slot);
        // A replayed AutoInc value at or above the next one pushes the counter past it, so later
        // inserts never repeat it.
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].type == FieldType::AutoInc && !buffer[c].null && buffer[c].i >= nextAutoInc[c])
                nextAutoInc[c] = buffer[c].i + 1;
        placeInFileOrder(slot, before);
        for (IndexState& ix : indexes)
            indexAdd(ix, slot);
    } else {
        std::vector<IndexState*> moved;
        for (IndexState& ix : indexes)
            if (keyChanged(ix, target)) {
                indexRemove(ix, target);
                moved.push_back(&ix);
            }
        storeBuffer(target);
        for (IndexState* ix : moved)
            indexReinsert(*ix, target);
    }
    rangeValid = false;
    calcFor = NoCalc;
    return true;
}

} // namespace vl
