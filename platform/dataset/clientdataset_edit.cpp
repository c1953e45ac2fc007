// The cursor and the editing of a table: fields, navigation, states, post, cancel, delete, bookmarks, events,
// master/detail and direct reads.
#include "platform/dataset/clientdataset_p.h"

namespace vl {

// On GCC and Clang, asks the CPU to load early, for the row eight places ahead in v, the stored
// string of each text column flagged in scanTexts, so a forward scan finds those texts already
// cached. Near the end of v, or on other compilers, nothing is done.
inline void ClientDataSet::Private::fetchAhead(const Slots& v, std::size_t row) const
{
#if defined(__GNUC__) || defined(__clang__)
    const std::size_t ahead = row + 8;
    if (ahead >= v.size())
        return;
    // mask &= mask - 1 clears the lowest set bit on each pass, and __builtin_ctz gives that bit's
    // index. For example, scanTexts 0b1010 visits column 1 and then column 3. Flagged bits past
    // the column count, or on non-text columns, are skipped.
    for (quint32 mask = scanTexts; mask; mask &= mask - 1) {
        const std::size_t col = std::size_t(__builtin_ctz(mask));
        if (col >= columns.size() || columns[col].type != FieldType::Text)
            continue;
        const Column& c = columns[col];
        // A text cell is found in two steps: the slot's id in ids, then the string at that id in
        // values.
        __builtin_prefetch(&c.values[c.ids[std::size_t(v[ahead])]]);
    }
#else
    (void)v;
    (void)row;
#endif
}

// A null cell gives an invalid QVariant, and so does an empty text. A date is held as a Julian day
// number and becomes a QDate; every other type becomes a qint64.
inline QVariant ClientDataSet::Private::cellValue(FieldType type, bool null, qint64 i, const QString& s)
{
    if (null)
        return QVariant();
    switch (type) {
    case FieldType::Text:
        return s.isEmpty() ? QVariant() : QVariant(s);
    case FieldType::Date:
        return QVariant(QDate::fromJulianDay(i));
    default:
        return QVariant::fromValue<qint64>(i);
    }
}

// Text is returned as stored, with no null check, so a null text reads as an empty string. For
// other types, null gives an empty string and a date is shown as dd/MM/yyyy; for example, Julian
// day 2451545 gives "01/01/2000". Numbers are shown in decimal.
inline QString ClientDataSet::Private::cellText(FieldType type, bool null, qint64 i, const QString& s)
{
    if (type == FieldType::Text)
        return s;
    if (null)
        return QString();
    if (type == FieldType::Date)
        return QDate::fromJulianDay(i).toString(QStringLiteral("dd/MM/yyyy"));
    return QString::number(i);
}

// Picks where a field is read from, in this order. A calculated field (no stored column) reads
// calcBuffer after ensureCalc. A grid read (readSlot) reads the stored slot. An inactive table
// gives an empty Source. While editing, the edit buffer is read. With no current record, an empty
// Source is returned. Otherwise the current slot is read. The readSlot test comes before the
// editing test so that withRecord reads the requested row even while an edit is open.
inline ClientDataSet::Private::Source ClientDataSet::Private::source(int field)
{
    const int col = storedOf[std::size_t(field)];
    if (col < 0) {
        ensureCalc();
        return Source{&calcBuffer[std::size_t(calcOf[std::size_t(field)])], nullptr, -1};
    }
    if (readSlot >= 0)
        return Source{nullptr, &columns[std::size_t(col)], readSlot};
    if (!active)
        return Source{};
    if (editing())
        return Source{&buffer[std::size_t(col)], nullptr, -1};
    if (curSlot < 0)
        return Source{};
    return Source{nullptr, &columns[std::size_t(col)], curSlot};
}

// Null is ruled out first, so cellValue is called with null false. Text takes the string directly
// from the source.
inline QVariant ClientDataSet::Private::fieldValue(int field)
{
    const FieldType type = fieldDefs[std::size_t(field)].type;
    const Source s = source(field);
    const bool null = s.isNull(type);
    if (null)
        return QVariant();
    if (type == FieldType::Text)
        return QVariant(s.text());
    return cellValue(type, false, s.integer(), QString());
}

inline QString ClientDataSet::Private::fieldText(int field)
{
    const FieldType type = fieldDefs[std::size_t(field)].type;
    const Source s = source(field);
    if (type == FieldType::Text)
        return s.text();
    return cellText(type, s.isNull(type), s.integer(), QString());
}

// Names the record whose calculated values are wanted: the grid-read slot, BufferCalc for the edit
// buffer, or the cursor's slot, which may be -1.
inline int ClientDataSet::Private::calcKey() const
{
    if (readSlot >= 0)
        return readSlot;
    if (editing())
        return BufferCalc;
    return curSlot;
}

// Recomputes only when the wanted key differs from calcFor. Callers set calcFor to NoCalc to force
// a recompute after the record changes. A table without calculated fields skips all of this.
inline void ClientDataSet::Private::ensureCalc()
{
    if (calcBuffer.empty())
        return;
    const int key = calcKey();
    if (calcFor == key)
        return;
    computeCalc(key);
}

// Every calculated cell is cleared first, so with no handler, or no record, they read as null.
// calcFor is set before the handler runs, so a field read inside the handler finds the key current
// and does not recurse. Guard restores inCalc even when the handler throws. While inCalc is set,
// setField accepts writes to calculated fields.
inline void ClientDataSet::Private::computeCalc(int key)
{
    for (Cell& c : calcBuffer)
        c = Cell();
    calcFor = key;
    if (!q->onCalcFields || !active || (key < 0 && key != BufferCalc))
        return;
    struct Guard
    {
        bool& flag;
        bool old;
        ~Guard() { flag = old; }
    } guard{inCalc, inCalc};
    inCalc = true;
    q->onCalcFields(*q);
}

// Calculated fields are written only from inside onCalcFields, and go to calcBuffer. Stored fields
// need edit or insert state and reject AutoInc. A write converts the value with toCell, marks the
// record modified, recomputes the calculated fields on the buffer, notifies, and then runs the
// field's onChange.
inline void ClientDataSet::Private::setField(int field, const QVariant& value)
{
    const FieldDef& def = fieldDefs[std::size_t(field)];
    if (def.calculated) {
        if (!inCalc)
            fail(QStringLiteral("Field '%1' cannot be modified").arg(def.name));
        calcBuffer[std::size_t(calcOf[std::size_t(field)])] = toCell(def, value);
        return;
    }
    checkActive();
    if (!editing())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (def.type == FieldType::AutoInc)
        fail(QStringLiteral("Field '%1' cannot be modified").arg(def.name));
    buffer[std::size_t(storedOf[std::size_t(field)])] = toCell(def, value);
    modified = true;
    if (!calcBuffer.empty() && q->onCalcFields)
        computeCalc(BufferCalc);
    notifyRecord(field);
    Field* f = fields[std::size_t(field)].get();
    if (f->onChange)
        f->onChange(*f);
}

// Adds one slot to every column, to the deleted flags and, once file keys exist, to fileKeys. The
// new slot's index is the previous size of deleted, so slots are only ever appended here.
int ClientDataSet::Private::newSlot()
{
    const int slot = int(deleted.size());
    for (Column& c : columns)
        c.appendSlot();
    deleted.push_back(0);
    if (!fileKeys.empty())
        fileKeys.push_back(0);
    return slot;
}

// Copies the edit buffer into a slot. A null text is stored as an empty string; a null number is
// stored as 0 with its null bit set.
void ClientDataSet::Private::storeBuffer(int slot)
{
    const std::size_t s = std::size_t(slot);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Column& col = columns[c];
        const Cell& cell = buffer[c];
        if (col.type == FieldType::Text) {
            col.setText(s, cell.null ? QString() : cell.s);
        } else {
            col.nulls.set(s, cell.null);
            col.ints.set(s, cell.null ? 0 : cell.i);
        }
    }
}

// Puts a slot into fileOrder before another slot, or at the end when before is negative or no
// longer live. fileKeys gives each slot a sortable position spaced FileKeyGap apart; the keys are
// built only on the first insert into the middle.
void ClientDataSet::Private::placeInFileOrder(int slot, int before)
{
    if (before < 0 || !live(before)) {
        if (!fileKeys.empty())
            fileKeys[std::size_t(slot)] =
                fileOrder.empty() ? FileKeyGap : fileKeys[std::size_t(fileOrder.back())] + FileKeyGap;
        fileOrder.push_back(slot);
        return;
    }
    // The first insert into the middle numbers the current order as FileKeyGap, 2*FileKeyGap, and
    // so on.
    if (fileKeys.empty()) {
        fileKeys.resize(deleted.size(), 0);
        qint64 k = 0;
        for (int s : fileOrder)
            fileKeys[std::size_t(s)] = (k += FileKeyGap);
    }
    auto it = std::find(fileOrder.begin(), fileOrder.end(), before);
    const qint64 next = fileKeys[std::size_t(before)];
    // Before the first record, prev is set two gaps below next, so the new key lands one gap
    // below. For example, with a predecessor at 4 and next at 10, the new slot gets 7. With keys 9
    // and 10 there is no room (a difference under 2), so everything is renumbered, the new slot
    // included.
    const qint64 prev = it == fileOrder.begin() ? next - 2 * FileKeyGap : fileKeys[std::size_t(*(it - 1))];
    it = fileOrder.insert(it, slot);
    if (next - prev >= 2) {
        fileKeys[std::size_t(slot)] = prev + (next - prev) / 2;
    } else {
        // No room left between the neighbours: renumber; the relative order stays the same.
        qint64 k = 0;
        for (int s : fileOrder)
            fileKeys[std::size_t(s)] = (k += FileKeyGap);
    }
}

// Opens insert state on a blank buffer and remembers where the record is to be placed at post.
// While a master range holds a value, the key column is pre-filled with it. calcFor is reset so
// calculated fields are recomputed on the new buffer.
inline void ClientDataSet::Private::startInsert(int before)
{
    checkWritable();
    checkBrowseMode();
    insertBefore = before;
    buffer.assign(columns.size(), Cell());
    if (rangeOn && rangeHasValue && rangeColumn >= 0)
        buffer[std::size_t(rangeColumn)] = rangeValue;
    editSlot = -1;
    state = State::Insert;
    modified = false;
    calcFor = NoCalc;
    notifyState();
    notifyRecord(-1);
    if (q->onNewRecord) {
        try {
            q->onNewRecord(*q);
        } catch (...) {
            // A throwing onNewRecord leaves no half-started insert behind: the insert is
            // cancelled, and the exception passes on.
            if (state == State::Insert)
                q->cancel();
            throw;
        }
        // Defaults given by the new-record event do not make the record modified.
        if (state == State::Insert)
            modified = false;
    }
}

// Applies a master change that masterMoved held back during an edit; it runs after post and after
// cancel.
inline void ClientDataSet::Private::applyDeferredRange()
{
    if (!rangeDeferred)
        return;
    rangeDeferred = false;
    masterMoved();
}

// ============================================================================================
// Field

bool Field::isNull() const
{
    return m_dataSet->d->source(m_index).isNull(m_def.type);
}

QVariant Field::value() const
{
    return m_dataSet->d->fieldValue(m_index);
}

QString Field::asString() const
{
    // A stored text of the record under the cursor, the common read in a scan, directly.
    ClientDataSet::Private& p = *m_dataSet->d;
    if (m_def.type == FieldType::Text && !m_def.calculated && p.state == ClientDataSet::State::Browse &&
        p.readSlot < 0 && p.curSlot >= 0) {
        const std::size_t col = std::size_t(p.storedOf[std::size_t(m_index)]);
        // Only columns 0 to 31 fit the 32-bit mask; higher columns are read without fetch-ahead.
        if (col < 32)
            p.scanTexts |= quint32(1) << col;
        // This fast path skips source() and the calculation machinery; it applies only to a stored
        // text read in browse state on the cursor's record. Marking the column in scanTexts lets
        // moveBy fetch it ahead.
        return p.columns[col].text(std::size_t(p.curSlot));
    }
    return m_dataSet->d->fieldText(m_index);
}

// Gives the stored column for a bulk read. Text reads need a stored Text field; integer reads need
// a stored Integer, SmallInt or AutoInc field. Anything else fails with the field's name.
const datasetfile::Column& ClientDataSet::Private::bulkColumn(const FieldDef& def, int field, bool text) const
{
    checkActive();
    const bool integer =
        def.type == FieldType::Integer || def.type == FieldType::SmallInt || def.type == FieldType::AutoInc;
    if (def.calculated || (text ? def.type != FieldType::Text : !integer))
        fail(QStringLiteral("Field '%1' cannot be read as %2")
                 .arg(def.name, text ? QStringLiteral("value numbers") : QStringLiteral("integers")));
    return columns[std::size_t(storedOf[std::size_t(field)])];
}

void Field::valueNumbers(std::vector<quint32>& numbers) const
{
    ClientDataSet::Private& p = *m_dataSet->d;
    const datasetfile::Column& c = p.bulkColumn(m_def, m_index, true);
    numbers.resize(p.rowCount());
    // visit hands the lambda a typed pointer to the id storage. forEachRow walks the rows in the
    // current order, filling one entry per row.
    c.ids.visit([&](const auto* ids) {
        std::size_t r = 0;
        p.forEachRow([&](int slot) { numbers[r++] = ids[std::size_t(slot)]; });
    });
}

std::span<const QString> Field::valueTexts() const
{
    const datasetfile::Column& c = m_dataSet->d->bulkColumn(m_def, m_index, true);
    // Returns the column's whole value table, which the numbers from valueNumbers index into.
    return {c.values.data(), c.values.size()};
}

void Field::integers(std::vector<qint64>& values) const
{
    ClientDataSet::Private& p = *m_dataSet->d;
    const datasetfile::Column& c = p.bulkColumn(m_def, m_index, false);
    values.resize(p.rowCount());
    c.ints.visit([&](const auto* ints) {
        std::size_t r = 0;
        // When the column holds no nulls at all, the per-row null test is skipped. Otherwise null
        // cells give 0.
        if (c.nulls.none()) {
            p.forEachRow([&](int slot) { values[r++] = ints[std::size_t(slot)]; });
            return;
        }
        p.forEachRow([&](int slot) {
            const std::size_t s = std::size_t(slot);
            values[r++] = c.nulls[s] ? 0 : ints[s];
        });
    });
}

qint64 Field::asInteger() const
{
    const ClientDataSet::Private& p = *m_dataSet->d;
    if ((m_def.type == FieldType::Integer || m_def.type == FieldType::SmallInt ||
         m_def.type == FieldType::AutoInc) &&
        !m_def.calculated && p.state == ClientDataSet::State::Browse && p.readSlot < 0 && p.curSlot >= 0) {
        // This fast path reads a stored integer-type column on the cursor's record in browse
        // state; a null cell reads as 0.
        const Column& c = p.columns[std::size_t(p.storedOf[std::size_t(m_index)])];
        return c.nulls[std::size_t(p.curSlot)] ? 0 : c.ints[std::size_t(p.curSlot)];
    }
    const auto s = m_dataSet->d->source(m_index);
    if (s.isNull(m_def.type))
        return 0;
    // Text is parsed after trimming, and any parse failure gives 0; for example, " 42 " gives 42
    // and "4x" gives 0. A date gives 0, not its day number.
    if (m_def.type == FieldType::Text) {
        bool ok = false;
        const qint64 v = s.text().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    if (m_def.type == FieldType::Date)
        return 0;
    return s.integer();
}

// A date field converts its Julian day number. A text field is parsed by parseDate. Every other
// case, including null or a failed parse, gives an invalid QDate.
QDate Field::asDate() const
{
    const auto s = m_dataSet->d->source(m_index);
    if (s.isNull(m_def.type))
        return QDate();
    if (m_def.type == FieldType::Date)
        return QDate::fromJulianDay(s.integer());
    if (m_def.type == FieldType::Text) {
        QDate date;
        return parseDate(s.text(), date) ? date : QDate();
    }
    return QDate();
}

void Field::setValue(const QVariant& value)
{
    m_dataSet->d->setField(m_index, value);
}

void Field::setAsString(const QString& text)
{
    // For a non-text field, blank or whitespace-only input clears the field. A text field keeps
    // the string exactly as given.
    if (m_def.type != FieldType::Text && text.trimmed().isEmpty())
        m_dataSet->d->setField(m_index, QVariant());
    else
        m_dataSet->d->setField(m_index, QVariant(text));
}

void Field::setAsInteger(qint64 value)
{
    // A text field receives the number in decimal.
    if (m_def.type == FieldType::Text)
        m_dataSet->d->setField(m_index, QVariant(QString::number(value)));
    else
        m_dataSet->d->setField(m_index, QVariant::fromValue<qint64>(value));
}

void Field::setAsDate(const QDate& date)
{
    // An invalid date clears the field.
    m_dataSet->d->setField(m_index, date.isValid() ? QVariant(date) : QVariant());
}

void Field::clear()
{
    m_dataSet->d->setField(m_index, QVariant());
}

// ============================================================================================
// Navigation

void ClientDataSet::first()
{
    d->checkActive();
    d->checkBrowseMode();
    d->scanTexts = 0; // a new scan fetches ahead what it reads itself
    // The flags passed to moveTo mark bof and eof. first() always sets bof, and sets eof only when
    // there are no rows.
    d->moveTo(0, true, d->rows().empty());
    d->afterScroll();
}

void ClientDataSet::last()
{
    d->checkActive();
    d->checkBrowseMode();
    const int count = int(d->rows().size());
    // The cursor stands on the last record: only a move past it reaches the end.
    d->moveTo(count - 1, count == 0, count == 0);
    d->afterScroll();
}

void ClientDataSet::next()
{
    moveBy(1);
}

void ClientDataSet::prior()
{
    moveBy(-1);
}

int ClientDataSet::moveBy(int distance)
{
    d->checkActive();
    d->checkBrowseMode();
    const Slots& v = d->rows();
    // A single step forward takes this path only when the cached curRow still holds curSlot in v;
    // otherwise the cursor's row may be stale, and row() has to find it.
    if (distance == 1 && d->curRow >= 0 && std::size_t(d->curRow) + 1 < v.size() &&
        v[std::size_t(d->curRow)] == d->curSlot) {
        // The next record of a scan: no search for the cursor's row.
        ++d->curRow;
        d->curSlot = v[std::size_t(d->curRow)];
        if (d->scanTexts)
            d->fetchAhead(v, std::size_t(d->curRow));
        d->bof = d->eof = false;
        d->notifyCurrent();
        d->afterScroll();
        return 1;
    }
    // The cursor's row is found and the target clamped to the rows. The return value is the
    // distance actually moved. For example, with 5 rows, row 3 and distance 4: wanted is 7, the
    // target is 4, eof is set, and 1 is returned.
    const int row = d->row();
    const int count = int(d->rows().size());
    // With no current record, or a distance of zero, nothing moves and the end flags are left
    // unchanged.
    if (row < 0 || distance == 0)
        return 0;
    const qint64 wanted = qint64(row) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, count - 1));
    if (target != row) {
        d->moveTo(target, wanted < 0, wanted >= count);
        d->afterScroll();
    } else {
        // Already at the end: no move and no scroll event, only the end flag is set, and 0 is
        // returned.
        if (wanted >= count)
            d->eof = true;
        if (wanted < 0)
            d->bof = true;
    }
    return target - row;
}

bool ClientDataSet::eof() const
{
    // An inactive table counts as being at both ends; while editing, neither end flag holds.
    return d->active ? (d->editing() ? false : d->eof) : true;
}

bool ClientDataSet::bof() const
{
    return d->active ? (d->editing() ? false : d->bof) : true;
}

bool ClientDataSet::isEmpty() const
{
    if (!d->active)
        return true;
    // A pending insert counts as a record, even when no rows are stored.
    if (d->state == State::Insert)
        return false;
    return d->rows().empty();
}

int ClientDataSet::recordCount() const
{
    return d->active ? int(d->rows().size()) : 0;
}

int ClientDataSet::recNo() const
{
    if (!d->active || d->state == State::Insert)
        return 0;
    // Counts from 1, so with no current row (row() is -1) the result is 0.
    return d->row() + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    d->checkActive();
    d->checkBrowseMode();
    const int count = int(d->rows().size());
    // Numbers outside 1..count are silently ignored.
    if (recNo < 1 || recNo > count)
        return;
    d->moveTo(recNo - 1, false, false);
    d->afterScroll();
}

// ============================================================================================
// Editing

void ClientDataSet::append()
{
    d->startInsert(-1);
}

void ClientDataSet::insert()
{
    d->checkWritable();
    d->checkBrowseMode();
    d->row();
    // With no current record, curSlot is negative and the new record is appended.
    d->startInsert(d->curSlot);
}

void ClientDataSet::edit()
{
    d->checkWritable();
    if (d->editing())
        return;
    // With no current record, edit turns into an append.
    if (d->row() < 0) {
        append();
        return;
    }
    d->editSlot = d->curSlot;
    d->buffer.resize(d->columns.size());
    for (std::size_t c = 0; c < d->columns.size(); ++c) {
        const Column& col = d->columns[c];
        Cell& cell = d->buffer[c];
        const std::size_t s = std::size_t(d->curSlot);
        if (col.type == FieldType::Text) {
            cell.s = col.text(s);
            // An empty stored text is loaded as null, matching how cellValue reads it.
            cell.null = cell.s.isEmpty();
            cell.i = 0;
        } else {
            cell.null = col.nulls[s];
            cell.i = col.ints[s];
            cell.s.clear();
        }
    }
    d->state = State::Edit;
    d->modified = false;
    d->calcFor = NoCalc;
    d->notifyState();
}

// Gives each AutoInc column its next value in the edit buffer. The first pass checks that every
// next value fits in qint32 before any buffer cell is written, so a failure leaves the buffer
// untouched. For example, a next value of 2147483648 fails. nextAutoInc itself advances only in
// storeInserted, so a failed post uses up no numbers.
inline std::vector<std::pair<std::size_t, qint64>> ClientDataSet::Private::giveAutoValues()
{
    std::vector<std::pair<std::size_t, qint64>> autoValues;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].type == FieldType::AutoInc) {
            // Past its range the value could be written but never read back.
            const qint64 high = std::numeric_limits<qint32>::max();
            if (nextAutoInc[c] > high)
                fail(QStringLiteral("%1 is not a valid value for field '%2'. The allowed "
                                    "range is %3 to %4")
                         .arg(nextAutoInc[c])
                         .arg(columnDef(int(c)).name)
                         .arg(1)
                         .arg(high));
        }
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].type == FieldType::AutoInc) {
            buffer[c].null = false;
            buffer[c].i = nextAutoInc[c];
            autoValues.emplace_back(c, nextAutoInc[c]);
        }
    return autoValues;
}

// Stores the new record, then advances each AutoInc counter past the value it used, places the
// slot in file order at the spot chosen by insert, and adds the slot to every index.
inline int
ClientDataSet::Private::storeInserted(const std::vector<std::pair<std::size_t, qint64>>& autoValues)
{
    const int slot = newSlot();
    storeBuffer(slot);
    for (const auto& a : autoValues)
        nextAutoInc[a.first] = a.second + 1;
    placeInFileOrder(slot, insertBefore);
    for (IndexState& ix : indexes)
        indexAdd(ix, slot);
    return slot;
}

// keyChanged and indexRemove run while the slot still holds its old values. Only the indexes whose
// key changed are removed and then reinserted after the store.
inline int ClientDataSet::Private::storeEdited()
{
    const int slot = editSlot;
    std::vector<IndexState*> moved;
    for (IndexState& ix : indexes)
        if (keyChanged(ix, slot)) {
            indexRemove(ix, slot);
            moved.push_back(&ix);
        }
    storeBuffer(slot);
    for (IndexState* ix : moved)
        indexReinsert(*ix, slot);
    return slot;
}

// beforePost may cancel or post the record itself, so the state is checked again afterwards. The
// loop lets onPostError ask for a retry, which repeats the whole attempt, auto values included.
// Exceptions other than DatabaseError pass straight through. The deferred master range and
// afterPost run only after a successful store.
void ClientDataSet::post()
{
    d->checkActive();
    if (!d->editing())
        return;
    d->checkDetails();
    if (beforePost)
        beforePost(*this);
    if (!d->editing())
        return;
    for (;;) {
        try {
            const bool inserting = d->state == State::Insert;
            std::vector<std::pair<std::size_t, qint64>> autoValues;
            if (inserting)
                autoValues = d->giveAutoValues();
            try {
                d->checkUnique();
            } catch (...) {
                for (const auto& a : autoValues)
                    d->buffer[a.first] = Cell();
                throw;
            }
            const int slot = inserting ? d->storeInserted(autoValues) : d->storeEdited();
            // In file order the posted record's row is known without a search.
            int rowAfter = -1;
            // The new row is known only in file order with no range. An edited record keeps its
            // row, and an append is last. A middle insert is left at -1 so that row() locates it
            // later.
            if (d->activeIndex < 0 && !d->rangeOn) {
                if (!inserting)
                    rowAfter = d->curRow;
                else if (d->insertBefore < 0 || !d->live(d->insertBefore))
                    rowAfter = int(d->fileOrder.size()) - 1;
            }
            d->state = State::Browse;
            d->modified = false;
            d->changed = true;
            d->journalChange(inserting ? datasetjournal::Change::Insert : datasetjournal::Change::Edit,
                             d->filePosition(slot), slot);
            d->curSlot = slot;
            d->curRow = rowAfter;
            d->eof = d->bof = false;
            d->rangeValid = false;
            d->calcFor = NoCalc;
            d->editSlot = -1;
            d->notifyState();
            d->notifyRows();
            if (inserting)
                d->notifyCurrent();
            d->notifyRecord(-1);
            break;
        } catch (const DatabaseError& e) {
            // Retry loops back; Abort becomes an Abort exception; any other answer rethrows the
            // error.
            if (!onPostError)
                throw;
            const ErrorAction action = onPostError(*this, e);
            if (action == ErrorAction::Retry)
                continue;
            if (action == ErrorAction::Abort)
                throw Abort();
            throw;
        }
    }
    d->applyDeferredRange();
    if (afterPost)
        afterPost(*this);
}

void ClientDataSet::cancel()
{
    // Leaving edit state is enough to drop the buffer: the stored slot was never touched. The
    // range held back during the edit is applied afterwards.
    if (!d->active || !d->editing())
        return;
    d->state = State::Browse;
    d->modified = false;
    d->editSlot = -1;
    d->calcFor = NoCalc;
    d->notifyState();
    d->notifyRecord(-1);
    d->applyDeferredRange();
}

void ClientDataSet::deleteRecord()
{
    d->checkWritable();
    // A pending insert is only cancelled. An open edit is cancelled, discarding its changes, and
    // then the stored record is deleted.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->state == State::Edit)
        cancel();
    const int row = d->row();
    if (row < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->checkDetails();
    if (beforeDelete)
        beforeDelete(*this);
    const int slot = d->curSlot;
    for (IndexState& ix : d->indexes)
        d->indexRemove(ix, slot);
    auto it = std::find(d->fileOrder.begin(), d->fileOrder.end(), slot);
    // The slot's position is taken before it is erased; the journal records the record at its old
    // place in file order.
    const std::size_t position = std::size_t(it - d->fileOrder.begin());
    if (it != d->fileOrder.end())
        d->fileOrder.erase(it);
    // The slot stays allocated and is only flagged as deleted; only the text cells are reset, to
    // id 0.
    d->deleted.set(std::size_t(slot), 1);
    for (Column& c : d->columns)
        if (c.type == FieldType::Text)
            c.ids.set(std::size_t(slot), 0);
    d->changed = true;
    d->journalChange(datasetjournal::Change::Delete, position, slot);
    d->rangeValid = false;
    d->calcFor = NoCalc;
    const Slots& v = d->rows();
    // The cursor keeps its row index, clamped to the new last row; with no rows left, it ends on
    // -1.
    const int newRow = std::min(row, int(v.size()) - 1);
    d->curSlot = newRow >= 0 ? v[std::size_t(newRow)] : -1;
    d->curRow = newRow;
    // The cursor stands on the next record, or on the new last one: a handler that reads the
    // end flags afterwards must still see a record unless none is left.
    d->eof = v.empty();
    d->bof = v.empty();
    d->notifyRows();
    d->notifyCurrent();
    d->afterScroll();
    if (afterDelete)
        afterDelete(*this);
}

void ClientDataSet::appendRecord(const QVariantList& values)
{
    d->checkWritable();
    append();
    qsizetype next = 0;
    // Values map onto the columns in order, skipping AutoInc columns. Extra values are ignored,
    // and fields without a value stay null. For example, columns (AutoInc, Text, Integer) with
    // {"a", 3} set the text to "a" and the integer to 3.
    for (int col = 0; col < int(d->columns.size()) && next < values.size(); ++col) {
        if (d->columns[std::size_t(col)].type == FieldType::AutoInc)
            continue;
        d->setField(d->fieldOfColumn[std::size_t(col)], values[next++]);
    }
    post();
}

// ============================================================================================
// Bookmarks

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    if (!d->active || d->state == State::Insert || d->row() < 0)
        return nullptr;
    // A bookmark stores the owning table, the slot and the generation. bookmarkValid accepts it
    // only while all three match and the slot is live, so a change of generation voids every
    // earlier bookmark.
    auto data = std::make_shared<BookmarkData>();
    data->owner = d.get();
    data->slot = d->curSlot;
    data->generation = d->generation;
    return data;
}

bool ClientDataSet::bookmarkValid(const Bookmark& bookmark) const
{
    return bookmark && d->active && bookmark->owner == d.get() && d->live(bookmark->slot) &&
           d->generation == bookmark->generation;
}

void ClientDataSet::gotoBookmark(const Bookmark& bookmark)
{
    d->checkActive();
    d->checkBrowseMode();
    if (!bookmarkValid(bookmark) || (d->rangeOn && !d->inRange(bookmark->slot)))
        fail(QStringLiteral("Record not found"));
    const int old = d->curSlot;
    d->curSlot = bookmark->slot;
    // The row is left unknown (-1) and looked up when next needed. notifyCurrent fires only when
    // the slot changes, but afterScroll always runs.
    d->curRow = -1;
    d->eof = d->bof = false;
    if (old != d->curSlot)
        d->notifyCurrent();
    d->afterScroll();
}

// ============================================================================================
// Controls

void ClientDataSet::disableControls()
{
    // A nesting counter: each disable needs its own enable.
    ++d->disabled;
}

void ClientDataSet::enableControls()
{
    // Surplus enables are ignored. Only the enable that brings the count to zero redraws, with a
    // single layout notice.
    if (d->disabled == 0)
        return;
    if (--d->disabled == 0)
        d->notifyLayout();
}

bool ClientDataSet::controlsDisabled() const
{
    return d->disabled > 0;
}

// ============================================================================================
// Master/detail

void ClientDataSet::setMasterSource(DataSource* master)
{
    // The master handlers are installed once, on the first call; an empty onDataSetChanged marks
    // that first call. Every master event, whether moved, changed or record changed, ends in
    // masterMoved. The handlers capture the raw Private pointer.
    if (!d->masterLink->onDataSetChanged) {
        Private::detailTables().push_back(d.get());
        // Whatever the master does may move its cursor or change the key field's value.
        const auto moved = [p = d.get()] { p->masterMoved(); };
        d->masterLink->onDataSetChanged = moved;
        d->masterLink->setOnMoveOrChange(moved);
        d->masterLink->onRecordChanged = [p = d.get()](int) { p->masterMoved(); };
    }
    d->masterLink->setDataSource(master);
}

DataSource* ClientDataSet::masterSource() const
{
    return d->masterLink->dataSource();
}

void ClientDataSet::setMasterFields(const QString& fieldName)
{
    d->masterField = fieldName;
    // Changing the key field re-applies the range at once.
    d->masterMoved();
}

QString ClientDataSet::masterFields() const
{
    return d->masterField;
}

void ClientDataSet::Private::masterMoved()
{
    // Runs from the master's signals: nothing may escape into the master's code.
    try {
        // The range is on when a master source and a field name are both set. It has a value only
        // when the master is active, has the field, this table has a column of that name, and the
        // master holds a record or is inserting. A value that toCell cannot convert counts as no
        // value.
        const bool on = masterLink->dataSource() && !masterField.isEmpty();
        bool has = false;
        Cell value;
        if (on) {
            ClientDataSet* m = masterLink->dataSet();
            Field* mf = m && m->isActive() ? m->findField(masterField) : nullptr;
            rangeColumn = columnOfName(masterField);
            if (mf && rangeColumn >= 0 && (m->state() == State::Insert || !m->isEmpty())) {
                try {
                    value = toCell(columnDef(rangeColumn), mf->value());
                    has = true;
                } catch (const DatabaseError&) {
                    has = false;
                }
            }
        }
        // Nothing changed (same on/off, same has-value and same value): no refresh is done.
        if (on == rangeOn && (!on || (has == rangeHasValue && (!has || value == rangeValue))))
            return;
        // The master's own moves post this table first; a change that comes another way
        // (the master's key edited, its table replaced) must not throw the typed record away
        // either: if it cannot be posted, it stays in edit and the range follows once it is
        // posted or cancelled.
        if (active && editing()) {
            try {
                // checkBrowseMode tries to leave edit state, and any error it raises is dropped.
                // If the record is still in edit afterwards, the new range waits in rangeDeferred.
                checkBrowseMode();
            } catch (...) {
            }
            if (editing()) {
                rangeDeferred = true;
                return;
            }
        }
        rangeDeferred = false;
        rangeOn = on;
        rangeHasValue = has;
        rangeValue = value;
        rangeValid = false;
        if (!active)
            return;
        // A new range sends the cursor to the first matching row, and then redraws.
        moveTo(0, true, rows().empty());
        notifyLayout();
        afterScroll();
    } catch (...) {
    }
}

// ============================================================================================
// Direct reads for grids

void ClientDataSet::Private::withRecord(int slot, const std::function<void()>& fn)
{
    // Points every read at the given slot for the length of fn. The cursor's calculated values are
    // saved, and Restore puts back readSlot, calcFor and those values even when fn throws, so a
    // grid read leaves the cursor's record as it was.
    const int oldRead = readSlot;
    const int oldCalcFor = calcFor;
    std::vector<Cell> oldCalc;
    if (!calcBuffer.empty())
        oldCalc = calcBuffer;
    struct Restore
    {
        Private* p;
        int oldRead;
        int oldCalcFor;
        std::vector<Cell>& oldCalc;
        ~Restore()
        {
            p->readSlot = oldRead;
            p->calcFor = oldCalcFor;
            if (!p->calcBuffer.empty())
                p->calcBuffer.swap(oldCalc);
        }
    } restore{this, oldRead, oldCalcFor, oldCalc};
    readSlot = slot;
    fn();
}

int ClientDataSet::Private::slotToRead(int row, int fieldIndex)
{
    // Returns -1 for an inactive table, a field index out of range, or a row outside the current
    // rows; otherwise the slot at that row in the current order.
    if (!active || fieldIndex < 0 || std::size_t(fieldIndex) >= fields.size())
        return -1;
    const Slots& v = rows();
    if (row < 0 || std::size_t(row) >= v.size())
        return -1;
    return v[std::size_t(row)];
}

bool ClientDataSet::Private::readsAsCurrent(int slot) const
{
    // Returns true when the slot is the record being edited, or the cursor's slot while no edit is
    // open. Such a slot is read through source(), so that the edit buffer and the cursor's
    // calculated values apply.
    return (state == State::Edit && slot == editSlot) || (slot == curSlot && !editing());
}

QVariant ClientDataSet::valueAt(int row, int fieldIndex) const
{
    const int slot = d->slotToRead(row, fieldIndex);
    if (slot < 0)
        return QVariant();
    if (d->readsAsCurrent(slot))
        return d->fieldValue(fieldIndex);
    // Stored fields of other rows are read straight from the column, without touching readSlot or
    // the calculated values; an empty text reads as null. Only calculated fields need withRecord.
    if (d->storedOf[std::size_t(fieldIndex)] >= 0) {
        const Column& c = d->columns[std::size_t(d->storedOf[std::size_t(fieldIndex)])];
        const std::size_t s = std::size_t(slot);
        if (c.type == FieldType::Text)
            return c.textNull(s) ? QVariant() : QVariant(c.text(s));
        return Private::cellValue(c.type, c.nulls[s], c.ints[s], QString());
    }
    QVariant result;
    d->withRecord(slot, [&] { result = d->fieldValue(fieldIndex); });
    return result;
}

QString ClientDataSet::textAt(int row, int fieldIndex) const
{
    const int slot = d->slotToRead(row, fieldIndex);
    if (slot < 0)
        return QString();
    if (d->readsAsCurrent(slot))
        return d->fieldText(fieldIndex);
    // For other rows, text always goes through withRecord, calculated or not.
    QString result;
    d->withRecord(slot, [&] { result = d->fieldText(fieldIndex); });
    return result;
}

int ClientDataSet::currentRow() const
{
    // Counts from 0; -1 while inactive or inserting.
    if (!d->active || d->state == State::Insert)
        return -1;
    return d->row();
}

} // namespace vl
