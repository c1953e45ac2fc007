#pragma once

// The private side of ClientDataSet, shared by the units of the table engine: the storage of
// a table's records, its indexes and cursor, and the helpers those units inline in their loops.

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <QDir>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetfile.h"
#include "platform/dataset/datasetjournal.h"

namespace vl {

using datasetfile::Column;
using datasetfile::RecordVector;
using datasetfile::Slots;

namespace tableengine {

// One value of the edit buffer, a calculated field or a search key. Text null = empty text.
struct Cell
{
    bool null = true;
    qint64 i = 0;
    QString s;

    bool operator==(const Cell& o) const { return null == o.null && (null || (i == o.i && s == o.s)); }
};

} // namespace tableengine

using tableengine::Cell;

namespace {

constexpr qint64 FileKeyGap = qint64(1) << 16;
constexpr int NoCalc = -100;
constexpr int BufferCalc = -2;

[[maybe_unused]] QString nativeName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[maybe_unused]] [[noreturn]] void fail(const QString& message)
{
    throw DatabaseError(message);
}

[[maybe_unused]] bool parseDate(const QString& text, QDate& out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    const QString& d = parts[0];
    const QString& m = parts[1];
    const QString& y = parts[2];
    auto digits = [](const QString& s) {
        return std::all_of(s.begin(), s.end(),
                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    if (d.isEmpty() || d.size() > 2 || m.isEmpty() || m.size() > 2 || y.size() != 4 || !digits(d) ||
        !digits(m) || !digits(y))
        return false;
    const QDate date(y.toInt(), m.toInt(), d.toInt());
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

[[maybe_unused]] int compareTextSlow(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded || cs == Qt::CaseInsensitive)
        return folded;
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Text order of the indexes: letters compare without regard to case ("apple" before "Banana");
// a case-sensitive index then lets the case decide between texts that differ in nothing else.
// ASCII, by far the most common, is compared here in one pass; anything else goes to Qt.
[[maybe_unused]] int compareText(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* q = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    int byCase = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        const char16_t d = q[i];
        if (c == d)
            continue;
        if ((c | d) >= 0x80)
            return compareTextSlow(a, b, cs);
        const char16_t fc = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        const char16_t fd = (d >= u'A' && d <= u'Z') ? char16_t(d + 32) : d;
        if (fc != fd)
            return fc < fd ? -1 : 1;
        if (!byCase)
            byCase = c < d ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return cs == Qt::CaseInsensitive ? 0 : byCase;
}

[[maybe_unused]] int compareInts(bool nullA, qint64 a, bool nullB, qint64 b)
{
    if (nullA || nullB)
        return int(nullB) - int(nullA) == 0 ? 0 : (nullA ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// Search position on the active index: the first visible row whose leading key is not before
// the values.
struct KeySearch
{
    int row = -1;
    bool exact = false;
};

class ClientDataSet::BookmarkData
{
public:
    const void* owner = nullptr;
    int slot = -1;
    quint64 generation = 0;
};

// An index kept as a sorted list of record slots. Records appended out of order wait in
// `pending` and are merged in on the next read, so bulk appends stay linear; a unique index
// also keeps a count per key hash so that a post can rule out a duplicate without sorting.
struct IndexState
{
    IndexDef def;
    std::vector<int> cols;
    bool descending = false;
    bool unique = false;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    Slots order;
    // Per position of `order`, its record's leading key fields packed into one number whose
    // order is the index order wherever two of them differ (see packSlot): a search compares
    // numbers in one array and reads records only where the numbers cannot decide. Made with a
    // sort; an order read from a file goes without them (see hasKeys).
    RecordVector<quint64> keys;
    // Every TopStride-th packed key: a search looks there first and then within one stretch of
    // `keys`, so that it reads a few cache lines instead of one per halving. Made after a run
    // of searches with no change in between, dropped at every change.
    static constexpr std::size_t TopStride = 32;
    RecordVector<quint64> top;
    int searchesSinceChange = 0;

    // Exact keys: per position of `order`, the leading key fields (up to two) as one number
    // whose order is the index order and whose equality is the equality of those fields. A
    // text takes twice the rank of its value among the column's values, plus one (values the
    // index holds equal share a rank); a text no record holds falls between, on an even
    // number, and a number outside the range the records hold just beyond it. A search then
    // turns the wanted text into its rank with one hash lookup and compares numbers only,
    // without reading a record or a text. Made after a run of searches without a change
    // (it costs a pass over the records), dropped at every change.
    struct ExactPart
    {
        int bits = 0;
        qint64 low = 0;                    // numbers: the lowest value a record holds
        std::vector<quint32> rankOf;       // texts: value number -> twice the rank, plus one
        std::vector<std::uint32_t> sorted; // texts: the value numbers in the index's order
    };
    std::vector<ExactPart> exactParts;
    RecordVector<quint64> exact;
    // Samples of the exact keys: the first holds every 16th key, each further one every 16th
    // of the one before, the last at most 16. A search reads one run of at most 16 numbers
    // (two cache lines) a level: the upper levels stay in the cache, the lower cost a miss or two.
    static constexpr std::size_t ExactFanout = 16;
    std::vector<RecordVector<quint64>> exactLevels;
    bool exactMade = false;
    bool exactUnfit = false; // the fields do not fit one number; tried again after a change
    std::size_t exactSearches = 0;
    std::size_t exactServed = 0;
    // Grows when a structure is dropped before it paid for itself, so that a pattern of a
    // few searches between changes does not rebuild it again and again.
    std::size_t exactPatience = 1;

    void changed()
    {
        top.clear();
        searchesSinceChange = 0;
        if (exactMade) {
            if (exactServed < exactWanted(exact.size()))
                exactPatience = std::min<std::size_t>(exactPatience * 4, std::size_t(1) << 16);
            else if (exactPatience > 1)
                exactPatience /= 2;
        }
        exact = RecordVector<quint64>();
        exactLevels.clear();
        exactParts.clear();
        exactMade = false;
        exactUnfit = false;
        exactSearches = 0;
        exactServed = 0;
    }
    // Searches without a change before the exact keys are made: a few for a small table and
    // one more for every thousand records, so that making them (a pass over the order) costs
    // less than the searches that came before.
    std::size_t exactWanted(std::size_t records) const { return (16 + records / 1024) * exactPatience; }
    Slots pending;
    bool built = false;
    bool verified = true; // an order taken from a file is checked on its first use
    bool hashBuilt = false;
    std::unordered_map<quint64, int> hashes;
};

class ClientDataSet::Private
{
public:
    explicit Private(ClientDataSet* owner) : q(owner) {}
    ~Private()
    {
        std::vector<Private*>& all = detailTables();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    Private(const Private&) = delete;
    Private& operator=(const Private&) = delete;

    // Every table that follows a master; a master asks them to post before it moves.
    static std::vector<Private*>& detailTables()
    {
        static std::vector<Private*> all;
        return all;
    }

    ClientDataSet* q;

    // Definitions
    std::vector<FieldDef> fieldDefs;
    std::vector<IndexDef> indexDefs;
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<int> storedOf; // field -> column, -1 for calculated
    std::vector<int> calcOf;   // field -> calculated slot, -1 for stored
    std::vector<int> fieldOfColumn;
    bool fieldsFromFile = false;
    bool indexesFromFile = false;

    // Records: columns indexed by slot.
    std::vector<Column> columns;
    // A slot is never given to another record until the records are loaded or emptied again
    // (a new generation), so that a bookmark (generation and slot) stays checkable.
    datasetfile::Flags deleted;
    quint64 generation = 0;
    // Orders records with equal index keys by file order; empty while the file order is the
    // order of the slots (nothing inserted before another record), which it usually is.
    RecordVector<qint64> fileKeys;
    datasetfile::FileOrder fileOrder;
    std::vector<qint64> nextAutoInc;

    std::vector<IndexState> indexes;
    int activeIndex = -1;
    QString indexName;

    // State
    bool active = false;
    State state = State::Inactive;
    bool readOnly = false;
    bool logChanges = true;
    QString fileName;
    bool changed = false;
    bool unwritten = false; // made by createDataSet and not yet written to its file
    // What makes the changes durable between two writes of the whole table (see syncChanges).
    struct Journal
    {
        bool baseKnown = false; // the file holds the table as loaded or last written: `base`
        datasetjournal::BaseIdentity base;
        QByteArray pending;    // entries of the changes posted since the last sync
        bool overflow = false; // `pending` lost changes: the next sync writes the whole table
        qint64 length = 0;     // bytes of this table's journal on disk; 0 while none is started
        bool mayExist = false; // a journal lies beside the file (replayed at open or started here)
    };
    Journal journal;
    bool modified = false;
    int curSlot = -1;
    int curRow = -1;
    bool eof = true;
    bool bof = true;

    std::vector<Cell> buffer;
    int editSlot = -1;
    int insertBefore = -1; // -1: at the end of the file order

    std::vector<Cell> calcBuffer;
    int calcFor = NoCalc;
    bool inCalc = false;
    int readSlot = -1;
    // The text columns (the first 32) read under the cursor since the scan began: a step to the
    // next record fetches their values a few records ahead, so that a scan over a column of
    // many distinct values does not wait for each.
    quint32 scanTexts = 0;

    void fetchAhead(const Slots& v, std::size_t row) const;

    int disabled = 0;

    // Master/detail range
    std::unique_ptr<DataLink> masterLink = std::make_unique<DataLink>();
    QString masterField;
    bool rangeOn = false;
    bool rangeHasValue = false;
    Cell rangeValue;
    int rangeColumn = -1;
    Slots rangeRows;
    bool rangeValid = false;
    bool rangeDeferred = false; // the master moved while a record here could not be posted

    // ---- helpers -------------------------------------------------------------------------

    void checkActive() const
    {
        if (!active)
            fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    void checkInactive() const
    {
        if (active)
            fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    }
    void checkWritable() const
    {
        checkActive();
        if (readOnly)
            fail(QStringLiteral("Cannot modify a read-only dataset"));
    }
    bool editing() const { return state == State::Edit || state == State::Insert; }
    // The stored column of a field read in bulk: text (value numbers) or integers.
    const Column& bulkColumn(const FieldDef& def, int field, bool text) const;
    qint64 fileKey(int slot) const { return fileKeys.empty() ? slot : fileKeys[std::size_t(slot)]; }
    bool live(int slot) const
    {
        return slot >= 0 && std::size_t(slot) < deleted.size() && !deleted[std::size_t(slot)];
    }

    void notifyLayout()
    {
        if (!disabled)
            Q_EMIT q->layoutChanged();
    }
    void notifyCurrent()
    {
        if (!disabled)
            Q_EMIT q->currentChanged();
    }
    void notifyRecord(int field)
    {
        if (!disabled)
            Q_EMIT q->recordChanged(field);
    }
    void notifyState()
    {
        if (!disabled)
            Q_EMIT q->stateChanged();
    }
    void notifyRows()
    {
        if (!disabled)
            Q_EMIT q->rowsChanged();
    }
    void afterScroll()
    {
        if (q->afterScroll)
            q->afterScroll(*q);
    }

    void rebuildFieldMaps()
    {
        storedOf.assign(fieldDefs.size(), -1);
        calcOf.assign(fieldDefs.size(), -1);
        fieldOfColumn.clear();
        int calcCount = 0;
        for (std::size_t f = 0; f < fieldDefs.size(); ++f) {
            if (fieldDefs[f].calculated) {
                calcOf[f] = calcCount++;
            } else {
                storedOf[f] = int(fieldOfColumn.size());
                fieldOfColumn.push_back(int(f));
            }
        }
        calcBuffer.assign(std::size_t(calcCount), Cell());
    }

    // Forgets the fields a table file gave, so that a table without own definitions takes the
    // next file's.
    void dropFileFields();

    int columnOfName(const QString& name) const
    {
        for (std::size_t f = 0; f < fieldDefs.size(); ++f)
            if (fieldDefs[f].name.compare(name, Qt::CaseInsensitive) == 0)
                return storedOf[f];
        return -1;
    }

    const FieldDef& columnDef(int col) const
    {
        return fieldDefs[std::size_t(fieldOfColumn[std::size_t(col)])];
    }

    // ---- values ----------------------------------------------------------------------------

    Cell toCell(const FieldDef& def, const QVariant& value) const
    {
        Cell c;
        // The usual kinds (a text for a text field, an int for a number) without Qt's
        // conversions: a search key is made of them thousands of times over.
        const int type = value.typeId();
        if (def.type == FieldType::Text && type == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(value.constData());
            c.s = def.size > 0 && s.size() > def.size ? datasetfile::cutToWidth(s, def.size) : s;
            c.null = c.s.isEmpty();
            return c;
        }
        if ((def.type == FieldType::Integer || def.type == FieldType::AutoInc) && type == QMetaType::Int) {
            c.null = false;
            c.i = *static_cast<const int*>(value.constData());
            return c;
        }
        if (!value.isValid() || value.isNull())
            return c;
        switch (def.type) {
        case FieldType::Text: {
            QString s = value.typeId() == QMetaType::QDate
                            ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                            : value.toString();
            c.s = datasetfile::cutToWidth(s, def.size);
            c.null = c.s.isEmpty();
            return c;
        }
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::AutoInc: {
            bool ok = false;
            qint64 v = 0;
            if (value.typeId() == QMetaType::QString) {
                const QString text = value.toString().trimmed();
                if (text.isEmpty())
                    return c;
                v = text.toLongLong(&ok);
                if (!ok)
                    fail(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
            } else {
                v = value.toLongLong(&ok);
                if (!ok)
                    fail(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
            }
            const qint64 lo = def.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
            const qint64 hi = def.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
            if (v < lo || v > hi)
                fail(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                         .arg(v)
                         .arg(def.name)
                         .arg(lo)
                         .arg(hi));
            c.null = false;
            c.i = v;
            return c;
        }
        case FieldType::Date: {
            QDate date;
            if (value.typeId() == QMetaType::QDate) {
                date = value.toDate();
            } else if (value.typeId() == QMetaType::QDateTime) {
                date = value.toDateTime().date();
            } else {
                const QString text = value.toString();
                if (text.trimmed().isEmpty())
                    return c;
                if (!parseDate(text, date))
                    fail(QStringLiteral("'%1' is not a valid date").arg(text));
            }
            if (!date.isValid())
                return c;
            c.null = false;
            c.i = date.toJulianDay();
            return c;
        }
        }
        return c;
    }

    static QVariant cellValue(FieldType type, bool null, qint64 i, const QString& s);

    static QString cellText(FieldType type, bool null, qint64 i, const QString& s);

    // Where a field's value of the record being read lives.
    struct Source
    {
        const Cell* cell = nullptr;
        const Column* column = nullptr;
        int slot = -1;

        bool isNull(FieldType type) const
        {
            if (cell)
                return cell->null;
            if (!column)
                return true;
            if (type == FieldType::Text)
                return column->textNull(std::size_t(slot));
            return column->nulls[std::size_t(slot)] != 0;
        }
        qint64 integer() const { return cell ? cell->i : (column ? column->ints[std::size_t(slot)] : 0); }
        QString text() const
        {
            if (cell)
                return cell->s;
            return column ? column->text(std::size_t(slot)) : QString();
        }
    };

    Source source(int field);

    QVariant fieldValue(int field);

    QString fieldText(int field);

    // ---- calculated fields -------------------------------------------------------------------

    int calcKey() const;

    void ensureCalc();

    void computeCalc(int key);

    // ---- writing fields ------------------------------------------------------------------------

    void setField(int field, const QVariant& value);

    // ---- index order -----------------------------------------------------------------------

    int compareColumn(const IndexState& ix, int col, int a, int b) const
    {
        const Column& c = columns[std::size_t(col)];
        if (c.type == FieldType::Text) {
            const std::uint32_t ia = c.ids[std::size_t(a)];
            const std::uint32_t ib = c.ids[std::size_t(b)];
            return ia == ib ? 0 : compareText(c.values[ia], c.values[ib], ix.cs);
        }
        return compareInts(c.nulls[std::size_t(a)], c.ints[std::size_t(a)], c.nulls[std::size_t(b)],
                           c.ints[std::size_t(b)]);
    }

    int compareKeys(const IndexState& ix, int a, int b) const
    {
        for (int col : ix.cols) {
            const int r = compareColumn(ix, col, a, b);
            if (r)
                return ix.descending ? -r : r;
        }
        return 0;
    }

    bool less(const IndexState& ix, int a, int b) const
    {
        const int r = compareKeys(ix, a, b);
        if (r)
            return r < 0;
        return fileKey(a) < fileKey(b);
    }

    // Compares a record's leading key fields with search values.
    int compareWithKey(const IndexState& ix, int slot, const std::vector<Cell>& key) const
    {
        for (std::size_t k = 0; k < key.size() && k < ix.cols.size(); ++k) {
            const Column& c = columns[std::size_t(ix.cols[k])];
            int r;
            if (c.type == FieldType::Text)
                r = compareText(c.text(std::size_t(slot)), key[k].s, ix.cs);
            else
                r = compareInts(c.nulls[std::size_t(slot)], c.ints[std::size_t(slot)], key[k].null, key[k].i);
            if (r)
                return ix.descending ? -r : r;
        }
        return 0;
    }

    std::vector<Cell> keyOfBuffer(const IndexState& ix) const
    {
        std::vector<Cell> key;
        key.reserve(ix.cols.size());
        for (int col : ix.cols)
            key.push_back(buffer[std::size_t(col)]);
        return key;
    }

    quint64 hashText(const IndexState& ix, const QString& s) const;

    quint64 hashSlot(const IndexState& ix, int slot) const;

    quint64 hashKey(const IndexState& ix, const std::vector<Cell>& key) const;

    void ensureHashes(IndexState& ix);

    // Sorts slots in index order. Comparing texts record by record would chase a pointer per
    // comparison; instead each distinct text gets its rank once and the sort compares numbers.
    void sortSlots(const IndexState& ix, Slots& slots) const;
    // Per key field, the rank of each slot's text among the texts of the slots (empty for a
    // number field).
    std::vector<RecordVector<quint32>> textRanks(const IndexState& ix, const Slots& slots) const;
    // The key fields are at most two and each fits 32 bits, so that a key is one 64-bit number.
    bool keysFitPacked(const IndexState& ix, const Slots& slots,
                       const std::vector<RecordVector<quint32>>& ranks) const;
    void sortPacked(const IndexState& ix, Slots& slots,
                    const std::vector<RecordVector<quint32>>& ranks) const;

    // ---- packed keys ---------------------------------------------------------------------------
    //
    // The first key field takes the high bits of a 64-bit number and the second (if any) the
    // bits below it; the two lowest bits are flags. Texts pack their leading characters folded
    // to lower case, seven bits each, the way the text order compares them first; numbers pack
    // as offset values with null below all of them. Where two packed numbers differ in the bits
    // they both decide, they are in the index order; where those bits are equal, the records
    // are compared in full. A value that does not fit (a number outside its part's range, a
    // text with a letter outside ASCII among its leading characters) sets Unpacked: only a full
    // comparison decides. A first-field text that the packed bits do not hold exactly (longer
    // than its part, or with capitals in a case-sensitive index, where the case decides last)
    // sets FirstOnly: equal first parts then say nothing about the second field.

    static constexpr quint64 Unpacked = 1;
    static constexpr quint64 FirstOnly = 2;

    static int partBits(const IndexState& ix, std::size_t k);

    static int partShift(std::size_t k);

    static quint64 partMask(const IndexState& ix, std::size_t k);

    static quint64 packPart(const IndexState& ix, std::size_t k, bool isText, bool null, qint64 number,
                            const QString& text, quint64& flags);

    quint64 packSlot(const IndexState& ix, int slot) const;

    // The packed search values and the bits they decide.
    std::pair<quint64, quint64> packCells(const IndexState& ix, const std::vector<Cell>& key) const;

    // -1 or 1 when the packed keys decide the order of their records, 0 when they cannot.
    static int packedOrder(const IndexState& ix, quint64 a, quint64 b, quint64 mask);

    static quint64 allParts(const IndexState& ix);

    // Packs the keys of many records: a text's part is the same for every record of its value,
    // so a column of fewer values than records has each value packed once; the records' parts
    // are then gathered field by field, in loops of one kind each.
    class KeyPacker;

    // Packs the keys of an order a piece at a time and hands each with its position to
    // f(position, key), which stops the walk by returning false; false then.
    template <typename F> bool walkPacked(const IndexState& ix, F f) const;

    void fillKeys(IndexState& ix) const;

    void computeKeys(IndexState& ix) const;

    // An order read from a file goes without packed keys: a load does not make them, and a
    // table read in order (a report, an export) or searched (through the exact keys, made after
    // a run of searches) does not need them. Edits keep such an order by comparing records; a
    // merge of many records or a sort makes them. The keys are there when they number as many
    // as the order.
    static bool hasKeys(const IndexState& ix);
    void ensureKeys(IndexState& ix) const;

    // Position of the first record not before the given one, with the packed keys or without.
    std::size_t positionOf(const IndexState& ix, int slot) const;

    // Position of the first record whose leading key fields are not before the values.
    std::size_t positionOfKey(IndexState& ix, const std::vector<Cell>& key) const;

    // Whether consecutive records of the order are in the index's order (a stored order checked).
    bool inOrder(const IndexState& ix) const;

    // The record at position i of the order comes before the given record (packed key sk).
    bool lessAt(const IndexState& ix, std::size_t i, int slot, quint64 sk) const;

    // Position of the first record not before the given one.
    std::size_t lowerBoundSlot(const IndexState& ix, int slot) const;

    // Position of the first record whose leading key fields are not before the values.
    std::size_t lowerBoundKey(IndexState& ix, const std::vector<Cell>& key) const;

    // ---- exact keys ------------------------------------------------------------------------------

    static std::size_t exactCovered(const IndexState& ix);

    static quint64 exactFlip(const IndexState& ix, const IndexState::ExactPart& p, quint64 part);

    // Makes the exact keys of a built index; false (and nothing made) when they do not fit.
    bool makeExact(IndexState& ix);

    // Ranks every value of a text column's list, used or not: the list is what a search looks
    // the wanted text up in.
    static void rankValues(const IndexState& ix, const Column& c, IndexState::ExactPart& p);

    // The part of a search value. held false says that no record holds exactly the value
    // (the part then falls between those of the values around it); true says nothing. With
    // onlyHeld, a text the column's list does not hold is not placed at all.
    quint64 exactPartOf(IndexState& ix, std::size_t k, const Cell& cell, bool onlyHeld, bool& held);

    // A search of the whole order by the exact keys; false when they cannot serve it.
    bool exactSearch(IndexState& ix, const std::vector<Cell>& key, bool onlyHeld, KeySearch& out);

    void ensureBuilt(IndexState& ix)
    {
        if (ix.built && ix.verified && ix.pending.empty())
            return;
        completeIndex(ix);
    }

    void completeIndex(IndexState& ix);

    void indexAdd(IndexState& ix, int slot);

    void indexRemove(IndexState& ix, int slot);

    void indexReinsert(IndexState& ix, int slot);

    bool keyChanged(const IndexState& ix, int slot) const
    {
        for (int col : ix.cols) {
            const Column& c = columns[std::size_t(col)];
            const Cell& b = buffer[std::size_t(col)];
            if (c.type == FieldType::Text) {
                if (c.text(std::size_t(slot)) != b.s)
                    return true;
            } else if (bool(c.nulls[std::size_t(slot)]) != b.null ||
                       (!b.null && c.ints[std::size_t(slot)] != b.i)) {
                return true;
            }
        }
        return false;
    }

    bool hasDuplicateKeys(IndexState& ix);

    void checkUnique();

    // ---- the visible rows ------------------------------------------------------------------

    const Slots& baseOrder()
    {
        if (activeIndex < 0)
            return fileOrder.array();
        IndexState& ix = indexes[std::size_t(activeIndex)];
        ensureBuilt(ix);
        return ix.order;
    }

    bool inRange(int slot) const
    {
        if (!rangeHasValue || rangeColumn < 0)
            return false;
        const Column& c = columns[std::size_t(rangeColumn)];
        if (c.type == FieldType::Text) {
            Qt::CaseSensitivity cs = Qt::CaseSensitive;
            if (activeIndex >= 0) {
                const IndexState& ix = indexes[std::size_t(activeIndex)];
                if (!ix.cols.empty() && ix.cols.front() == rangeColumn)
                    cs = ix.cs;
            }
            return QString::compare(c.text(std::size_t(slot)), rangeValue.s, cs) == 0;
        }
        return compareInts(c.nulls[std::size_t(slot)], c.ints[std::size_t(slot)], rangeValue.null,
                           rangeValue.i) == 0;
    }

    // Calls f with each visible record's slot in cursor order. In file order without a range the
    // records are read straight from the file order, which then stays a count.
    template <typename F> void forEachRow(F f)
    {
        if (activeIndex < 0 && !rangeOn) {
            fileOrder.forEach(f);
            return;
        }
        for (int slot : rows())
            f(slot);
    }

    std::size_t rowCount() { return activeIndex < 0 && !rangeOn ? fileOrder.size() : rows().size(); }

    const Slots& rows()
    {
        const Slots& base = baseOrder();
        if (!rangeOn)
            return base;
        if (!rangeValid) {
            rangeRows.clear();
            const IndexState* ix = activeIndex >= 0 ? &indexes[std::size_t(activeIndex)] : nullptr;
            if (!rangeHasValue || rangeColumn < 0) {
                // No master value: nothing is in the range.
            } else if (ix && !ix->cols.empty() && ix->cols.front() == rangeColumn) {
                // The index keeps the range together: find its ends instead of reading every
                // record, so a large detail table follows its master at once.
                const std::vector<Cell> key{rangeValue};
                const auto lo =
                    std::lower_bound(base.begin(), base.end(), 0, [this, ix, &key](int slot, int) {
                        return compareWithKey(*ix, slot, key) < 0;
                    });
                const auto hi = std::upper_bound(lo, base.end(), 0, [this, ix, &key](int, int slot) {
                    return compareWithKey(*ix, slot, key) > 0;
                });
                rangeRows.assign(lo, hi);
            } else {
                for (int slot : base)
                    if (inRange(slot))
                        rangeRows.push_back(slot);
            }
            rangeValid = true;
        }
        return rangeRows;
    }

    int locate(const Slots& v, int slot);

    // Row of the cursor in the visible rows; puts the cursor on a visible record when its own
    // record is no longer visible.
    int row()
    {
        const Slots& v = rows();
        if (curSlot >= 0 && curRow >= 0 && std::size_t(curRow) < v.size() &&
            v[std::size_t(curRow)] == curSlot)
            return curRow;
        if (curSlot >= 0 && live(curSlot)) {
            curRow = locate(v, curSlot);
            if (curRow >= 0)
                return curRow;
        }
        if (v.empty()) {
            curSlot = curRow = -1;
            eof = bof = true;
            return -1;
        }
        curRow = std::clamp(curRow, 0, int(v.size()) - 1);
        curSlot = v[std::size_t(curRow)];
        return curRow;
    }

    // Puts the cursor on a row with the given end flags. The flags are set before the move is
    // announced, so that a listener asking for bof/eof/recNo hears the new cursor in full.
    void moveTo(int newRow, bool atBof, bool atEof)
    {
        const Slots& v = rows();
        const int old = curSlot;
        if (newRow < 0 || std::size_t(newRow) >= v.size()) {
            curSlot = curRow = -1;
        } else {
            curRow = newRow;
            curSlot = v[std::size_t(newRow)];
        }
        bof = atBof;
        eof = atEof;
        if (old != curSlot)
            notifyCurrent();
    }

    // Posts the pending records of the tables that follow this one, so that a failed post
    // stops whatever was about to move this table's cursor, with the error, before it moves.
    void checkDetails()
    {
        const auto waiting = [this](const Private* p) {
            return p != this && p->active && p->editing() && p->masterLink->dataSet() == q;
        };
        if (std::none_of(detailTables().begin(), detailTables().end(), waiting))
            return;
        const std::vector<Private*> all = detailTables();
        for (Private* p : all) {
            const std::vector<Private*>& now = detailTables();
            if (p == this || std::find(now.begin(), now.end(), p) == now.end())
                continue;
            if (p->active && p->editing() && p->masterLink->dataSet() == q)
                p->checkBrowseMode();
        }
    }

    // Leaves edit or insert state the way moving off the record does.
    void checkBrowseMode()
    {
        checkDetails();
        if (!editing())
            return;
        if (modified)
            q->post();
        else
            q->cancel();
    }

    // ---- records ---------------------------------------------------------------------------

    int newSlot();

    // Writes the edit buffer into the record of the slot.
    void storeBuffer(int slot);

    void placeInFileOrder(int slot, int before);

    void clearRecords();

    std::vector<IndexState> makeIndexes(const std::vector<IndexDef>& defs) const;

    int findIndex(const QString& name) const;

    // With onlyExact, the row of a search that finds nothing may be left -1.
    KeySearch searchKey(const QVariantList& keyValues, bool onlyExact);

    void startInsert(int before);
    // Post: the next auto-increment values into the edit buffer (refused past their range), as
    // (column, value) pairs to be counted as given once the record is stored.
    std::vector<std::pair<std::size_t, qint64>> giveAutoValues();
    // Post: the edit buffer into a new record's slot or into the edited record's, with the
    // indexes kept current; the slot.
    int storeInserted(const std::vector<std::pair<std::size_t, qint64>>& autoValues);
    int storeEdited();

    // What a load adds a record to the file's arrays, from the same memory: the deletion flag,
    // should one be set while the load's block is open (the file order is only a count).
    static constexpr std::size_t LoadBytesPerRecord = sizeof(std::uint8_t);
    // Takes the records of a table read from its file (whose arrays move into the table).
    void load(datasetfile::TableData& file);
    // Load: per stored field of the definitions, the file's column of its name and type.
    std::vector<int> fileColumns(const std::vector<FieldDef>& defs, const datasetfile::TableData& file,
                                 const QString& name) const;
    // Load: the file's columns become the table's (texts cut to the fields' widths, the next
    // auto-increment values found).
    void takeColumns(datasetfile::TableData& file, const std::vector<int>& fileColumn);
    // Load: an order saved with the file is taken when it was made by the same definition;
    // otherwise the index is sorted on its first use.
    void takeFileOrders(datasetfile::TableData& file, const std::vector<int>& fileColumn);
    // Closes without writing.
    void deactivate();
    // The whole table to a file; `durable` waits for the disk, makes the rename durable and
    // then removes the journal that the file now holds.
    void writeWhole(const QString& target, bool own, bool durable);

    // Journal
    std::vector<FieldType> columnTypes() const;
    std::size_t filePosition(int slot) const;
    void journalChange(datasetjournal::Change change, std::size_t position, int slot);
    void journalLost();
    // Replays the journal beside the file; what a writer found damaged and kept aside, if any.
    std::optional<JournalDamage> replayJournal(const datasetjournal::BaseIdentity& base);
    bool applyEntry(const datasetjournal::Entry& entry);

    void masterMoved();
    void applyDeferredRange();
    void withRecord(int slot, const std::function<void()>& fn);
    // Slot of a visible row for a direct read; -1 when the row or the field is out of range.
    int slotToRead(int row, int fieldIndex);
    // The record of the slot is the one the fields read now, edit buffer included.
    bool readsAsCurrent(int slot) const;
};

} // namespace vl
