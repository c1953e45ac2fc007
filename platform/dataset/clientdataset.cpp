#include "platform/dataset/clientdataset.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <unordered_map>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetfile.h"
#include "platform/dataset/datasetjournal.h"

namespace vl {

using datasetfile::Column;
using datasetfile::RecordVector;
using datasetfile::Slots;

namespace {

// One value of the edit buffer, a calculated field or a search key. Text null = empty text.
struct Cell
{
    bool null = true;
    qint64 i = 0;
    QString s;

    bool operator==(const Cell& o) const { return null == o.null && (null || (i == o.i && s == o.s)); }
};

constexpr qint64 FileKeyGap = qint64(1) << 16;
// Changes kept for the journal between two syncs; past this (bulk work, which never asks for a
// sync per record) the next sync writes the whole table instead.
constexpr qsizetype JournalPendingLimit = qsizetype(1) << 20;
constexpr int NoCalc = -100;
constexpr int BufferCalc = -2;

QString nativeName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const QString& message)
{
    throw DatabaseError(message);
}

[[noreturn]] void failParse(datasetfile::ParseResult result, const QString& path)
{
    if (result == datasetfile::ParseResult::UnknownVersion)
        fail(QStringLiteral("Table file \"%1\" was written by a newer version of the program")
                 .arg(nativeName(path)));
    fail(QStringLiteral("Table file \"%1\" is damaged").arg(nativeName(path)));
}

bool parseDate(const QString& text, QDate& out)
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

quint64 mixHash(quint64 h, quint64 v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

int compareTextSlow(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded || cs == Qt::CaseInsensitive)
        return folded;
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Text order of the indexes: letters compare without regard to case ("apple" before "Banana");
// a case-sensitive index then lets the case decide between texts that differ in nothing else.
// ASCII, by far the most common, is compared here in one pass; anything else goes to Qt.
int compareText(const QString& a, const QString& b, Qt::CaseSensitivity cs)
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

int compareInts(bool nullA, qint64 a, bool nullB, qint64 b)
{
    if (nullA || nullB)
        return int(nullB) - int(nullA) == 0 ? 0 : (nullA ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Sorts by a 64-bit number, stably: least significant digit first, skipping the digits that
// are the same in every number (a grouping number and a rank of fifty texts leave few).
template <typename Vector, typename KeyOf> void radixSort(Vector& v, KeyOf keyOf)
{
    using T = typename Vector::value_type;
    const std::size_t m = v.size();
    quint64 any = 0;
    quint64 all = ~quint64(0);
    for (const T& e : v) {
        any |= keyOf(e);
        all &= keyOf(e);
    }
    const quint64 varying = any ^ all;
    const int digit = m < 65536 ? 8 : 16;
    const quint64 digitMask = (quint64(1) << digit) - 1;
    Vector other;
    std::vector<std::uint32_t> start(std::size_t(1) << digit);
    for (int shift = 0; shift < 64; shift += digit) {
        if (((varying >> shift) & digitMask) == 0)
            continue;
        if (other.empty())
            other.resize(m);
        std::fill(start.begin(), start.end(), 0);
        for (const T& e : v)
            ++start[(keyOf(e) >> shift) & digitMask];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : start) {
            const std::uint32_t count = c;
            c = sum;
            sum += count;
        }
        for (const T& e : v)
            other[start[(keyOf(e) >> shift) & digitMask]++] = e;
        v.swap(other);
    }
}

int bitsFor(quint64 value)
{
    int bits = 0;
    while (bits < 64 && (value >> bits) != 0)
        ++bits;
    return bits;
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
    Slots fileOrder;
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

    void fetchAhead(const Slots& v, std::size_t row) const
    {
#if defined(__GNUC__) || defined(__clang__)
        const std::size_t ahead = row + 8;
        if (ahead >= v.size())
            return;
        for (quint32 mask = scanTexts; mask; mask &= mask - 1) {
            const std::size_t col = std::size_t(__builtin_ctz(mask));
            if (col >= columns.size() || columns[col].type != FieldType::Text)
                continue;
            const Column& c = columns[col];
            __builtin_prefetch(&c.values[c.ids[std::size_t(v[ahead])]]);
        }
#else
        (void)v;
        (void)row;
#endif
    }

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
    bool editing() const
    {
        return state == State::Edit || state == State::Insert;
    }
    qint64 fileKey(int slot) const
    {
        return fileKeys.empty() ? slot : fileKeys[std::size_t(slot)];
    }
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
    void dropFileFields()
    {
        fields.clear();
        fieldDefs.clear();
        fieldsFromFile = false;
        rebuildFieldMaps();
    }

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

    static QVariant cellValue(FieldType type, bool null, qint64 i, const QString& s)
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

    static QString cellText(FieldType type, bool null, qint64 i, const QString& s)
    {
        if (type == FieldType::Text)
            return s;
        if (null)
            return QString();
        if (type == FieldType::Date)
            return QDate::fromJulianDay(i).toString(QStringLiteral("dd/MM/yyyy"));
        return QString::number(i);
    }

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

    Source source(int field)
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

    QVariant fieldValue(int field)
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

    QString fieldText(int field)
    {
        const FieldType type = fieldDefs[std::size_t(field)].type;
        const Source s = source(field);
        if (type == FieldType::Text)
            return s.text();
        return cellText(type, s.isNull(type), s.integer(), QString());
    }

    // ---- calculated fields -------------------------------------------------------------------

    int calcKey() const
    {
        if (readSlot >= 0)
            return readSlot;
        if (editing())
            return BufferCalc;
        return curSlot;
    }

    void ensureCalc()
    {
        if (calcBuffer.empty())
            return;
        const int key = calcKey();
        if (calcFor == key)
            return;
        computeCalc(key);
    }

    void computeCalc(int key)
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

    // ---- writing fields ------------------------------------------------------------------------

    void setField(int field, const QVariant& value)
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

    quint64 hashText(const IndexState& ix, const QString& s) const
    {
        return ix.cs == Qt::CaseSensitive ? qHash(s) : qHash(s.toCaseFolded());
    }

    quint64 hashSlot(const IndexState& ix, int slot) const
    {
        quint64 h = 0x51ED27;
        for (int col : ix.cols) {
            const Column& c = columns[std::size_t(col)];
            if (c.type == FieldType::Text)
                h = mixHash(h, hashText(ix, c.text(std::size_t(slot))));
            else
                h = mixHash(h, c.nulls[std::size_t(slot)] ? 0x6E756C6Cull
                                                          : quint64(c.ints[std::size_t(slot)]) * 3 + 1);
        }
        return h;
    }

    quint64 hashKey(const IndexState& ix, const std::vector<Cell>& key) const
    {
        quint64 h = 0x51ED27;
        for (std::size_t k = 0; k < ix.cols.size(); ++k) {
            const Column& c = columns[std::size_t(ix.cols[k])];
            if (c.type == FieldType::Text)
                h = mixHash(h, hashText(ix, key[k].s));
            else
                h = mixHash(h, key[k].null ? 0x6E756C6Cull : quint64(key[k].i) * 3 + 1);
        }
        return h;
    }

    void ensureHashes(IndexState& ix)
    {
        if (ix.hashBuilt)
            return;
        ix.hashes.clear();
        ix.hashes.reserve(fileOrder.size());
        for (int slot : fileOrder)
            ++ix.hashes[hashSlot(ix, slot)];
        ix.hashBuilt = true;
    }

    // Sorts slots in index order. Comparing texts record by record would chase a pointer per
    // comparison; instead each distinct text gets its rank once and the sort compares numbers.
    void sortSlots(const IndexState& ix, Slots& slots) const
    {
        if (slots.size() < 256) {
            std::sort(slots.begin(), slots.end(), [this, &ix](int a, int b) { return less(ix, a, b); });
            return;
        }
        // In file order first, so that a position breaks ties the way the file key does.
        auto byFileKey = [this](int a, int b) { return fileKey(a) < fileKey(b); };
        if (!std::is_sorted(slots.begin(), slots.end(), byFileKey))
            std::sort(slots.begin(), slots.end(), byFileKey);
        const std::size_t m = slots.size();
        std::vector<RecordVector<quint32>> ranks(ix.cols.size());
        for (std::size_t k = 0; k < ix.cols.size(); ++k) {
            const Column& c = columns[std::size_t(ix.cols[k])];
            if (c.type != FieldType::Text)
                continue;
            // Each distinct value is ranked once; the records take the rank of their value.
            RecordVector<quint32> rankOfId(c.values.size(), 0);
            RecordVector<quint32> used;
            for (int slot : slots) {
                const quint32 id = c.ids[std::size_t(slot)];
                if (!rankOfId[id]) {
                    rankOfId[id] = 1;
                    used.push_back(id);
                }
            }
            std::sort(used.begin(), used.end(),
                      [&](quint32 a, quint32 b) { return compareText(c.values[a], c.values[b], ix.cs) < 0; });
            quint32 r = 0;
            for (std::size_t j = 0; j < used.size(); ++j) {
                if (j > 0 && compareText(c.values[used[j - 1]], c.values[used[j]], ix.cs) != 0)
                    ++r;
                rankOfId[used[j]] = r;
            }
            RecordVector<quint32>& rank = ranks[k];
            rank.resize(m);
            for (std::size_t i = 0; i < m; ++i)
                rank[i] = rankOfId[c.ids[std::size_t(slots[i])]];
        }
        // Up to two key fields that fit in 32 bits each make one 64-bit key: an integer sort.
        bool packable = ix.cols.size() <= 2;
        for (std::size_t k = 0; k < ix.cols.size() && packable; ++k) {
            if (!ranks[k].empty())
                continue;
            const Column& c = columns[std::size_t(ix.cols[k])];
            for (int slot : slots) {
                const qint64 v = c.ints[std::size_t(slot)];
                if (!c.nulls[std::size_t(slot)] &&
                    (v <= std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())) {
                    packable = false;
                    break;
                }
            }
        }
        if (packable) {
            const std::size_t parts = ix.cols.size();
            RecordVector<quint64> keys(m);
            quint32 low[2] = {~0u, ~0u};
            quint32 high[2] = {0, 0};
            for (std::size_t i = 0; i < m; ++i) {
                quint64 key = 0;
                for (std::size_t k = 0; k < parts; ++k) {
                    quint32 part;
                    if (!ranks[k].empty()) {
                        part = ranks[k][i];
                    } else {
                        const Column& c = columns[std::size_t(ix.cols[k])];
                        const std::size_t slot = std::size_t(slots[i]);
                        // Null sorts first (0); values keep their order above it.
                        part = c.nulls[slot]
                                   ? 0u
                                   : quint32(c.ints[slot] - qint64(std::numeric_limits<qint32>::min()));
                    }
                    if (ix.descending)
                        part = ~part;
                    low[k] = std::min(low[k], part);
                    high[k] = std::max(high[k], part);
                    key = (key << 32) | part;
                }
                keys[i] = key;
            }
            // Usually the parts span few values: then they and the position (which keeps equal
            // keys in file order) fit one number, and the sort moves eight bytes a record.
            const int positionBits = bitsFor(m - 1);
            int widths[2] = {0, 0};
            int total = positionBits;
            for (std::size_t k = 0; k < parts; ++k)
                total += widths[k] = bitsFor(high[k] - low[k]);
            Slots sorted(m);
            if (total <= 64) {
                for (std::size_t i = 0; i < m; ++i) {
                    const quint64 key = keys[i];
                    quint64 packed = 0;
                    for (std::size_t k = 0; k < parts; ++k) {
                        const quint32 part = quint32(parts == 2 && k == 0 ? key >> 32 : key);
                        packed = (packed << widths[k]) | (part - low[k]);
                    }
                    keys[i] = (positionBits ? packed << positionBits : packed) | i;
                }
                radixSort(keys, [](quint64 k) { return k; });
                const quint64 positionMask = positionBits ? (quint64(1) << positionBits) - 1 : 0;
                for (std::size_t i = 0; i < m; ++i)
                    sorted[i] = slots[std::size_t(keys[i] & positionMask)];
            } else {
                RecordVector<std::pair<quint64, quint32>> pairs(m);
                for (std::size_t i = 0; i < m; ++i)
                    pairs[i] = {keys[i], quint32(i)};
                keys = RecordVector<quint64>();
                radixSort(pairs, [](const std::pair<quint64, quint32>& p) { return p.first; });
                for (std::size_t i = 0; i < m; ++i)
                    sorted[i] = slots[pairs[i].second];
            }
            slots.swap(sorted);
            return;
        }
        RecordVector<quint32> pos(m);
        for (std::size_t i = 0; i < m; ++i)
            pos[i] = quint32(i);
        std::sort(pos.begin(), pos.end(), [&](quint32 a, quint32 b) {
            const int sa = slots[a];
            const int sb = slots[b];
            for (std::size_t k = 0; k < ix.cols.size(); ++k) {
                int r;
                if (!ranks[k].empty()) {
                    r = ranks[k][a] < ranks[k][b] ? -1 : (ranks[k][a] > ranks[k][b] ? 1 : 0);
                } else {
                    const Column& c = columns[std::size_t(ix.cols[k])];
                    r = compareInts(c.nulls[std::size_t(sa)], c.ints[std::size_t(sa)],
                                    c.nulls[std::size_t(sb)], c.ints[std::size_t(sb)]);
                }
                if (r)
                    return ix.descending ? r > 0 : r < 0;
            }
            return a < b;
        });
        Slots sorted(m);
        for (std::size_t i = 0; i < m; ++i)
            sorted[i] = slots[pos[i]];
        slots.swap(sorted);
    }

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

    static int partBits(const IndexState& ix, std::size_t k)
    {
        return ix.cols.size() == 1 ? 62 : (k == 0 ? 32 : 30);
    }

    static int partShift(std::size_t k)
    {
        return k == 0 ? 64 : 32;
    }

    static quint64 partMask(const IndexState& ix, std::size_t k)
    {
        const int bits = partBits(ix, k);
        return ((quint64(1) << bits) - 1) << (partShift(k) - bits);
    }

    static quint64 packPart(const IndexState& ix, std::size_t k, bool isText, bool null, qint64 number,
                            const QString& text, quint64& flags)
    {
        const int bits = partBits(ix, k);
        quint64 part = 0;
        if (isText) {
            const int chars = bits / 7;
            const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
            const qsizetype n = text.size();
            bool exact = n <= chars;
            for (int c = 0; c < chars; ++c) {
                char16_t ch = c < n ? p[c] : char16_t(0);
                if (ch >= 0x80) {
                    flags |= Unpacked;
                    return 0;
                }
                if (ch == 0 && c < n)
                    exact = false; // a character that packs like the end of the text
                if (ch >= u'A' && ch <= u'Z') {
                    ch = char16_t(ch + 32);
                    exact = exact && ix.cs == Qt::CaseInsensitive;
                }
                part = (part << 7) | ch;
            }
            part <<= bits - chars * 7;
            if (!exact && k == 0)
                flags |= FirstOnly;
        } else if (!null) {
            const qint64 half = qint64(1) << (bits - 1);
            if (number <= -half || number >= half) {
                flags |= Unpacked;
                return 0;
            }
            part = quint64(number + half);
        }
        if (ix.descending)
            part = ((quint64(1) << bits) - 1) - part;
        return part << (partShift(k) - bits);
    }

    quint64 packSlot(const IndexState& ix, int slot) const
    {
        quint64 flags = 0;
        quint64 key = 0;
        const std::size_t s = std::size_t(slot);
        for (std::size_t k = 0; k < ix.cols.size() && k < 2; ++k) {
            const Column& c = columns[std::size_t(ix.cols[k])];
            if (c.type == FieldType::Text)
                key |= packPart(ix, k, true, false, 0, c.text(s), flags);
            else
                key |= packPart(ix, k, false, c.nulls[s], c.ints[s], QString(), flags);
        }
        return (flags & Unpacked) ? Unpacked : key | flags;
    }

    // The packed search values and the bits they decide.
    std::pair<quint64, quint64> packCells(const IndexState& ix, const std::vector<Cell>& key) const
    {
        quint64 flags = 0;
        quint64 packed = 0;
        quint64 mask = 0;
        for (std::size_t k = 0; k < key.size() && k < ix.cols.size() && k < 2; ++k) {
            const Column& c = columns[std::size_t(ix.cols[k])];
            packed |= packPart(ix, k, c.type == FieldType::Text, key[k].null, key[k].i, key[k].s, flags);
            mask |= partMask(ix, k);
        }
        return {(flags & Unpacked) ? Unpacked : packed | flags, mask};
    }

    // -1 or 1 when the packed keys decide the order of their records, 0 when they cannot.
    static int packedOrder(const IndexState& ix, quint64 a, quint64 b, quint64 mask)
    {
        if ((a | b) & Unpacked)
            return 0;
        if ((a | b) & FirstOnly)
            mask &= partMask(ix, 0);
        a &= mask;
        b &= mask;
        return a == b ? 0 : (a < b ? -1 : 1);
    }

    static quint64 allParts(const IndexState& ix)
    {
        return ix.cols.size() == 1 ? partMask(ix, 0) : partMask(ix, 0) | partMask(ix, 1);
    }

    // Packs the keys of many records: a text's part is the same for every record of its value,
    // so a column of fewer values than records has each value packed once; the records' parts
    // are then gathered field by field, in loops of one kind each.
    class KeyPacker
    {
    public:
        KeyPacker(const Private& p, const IndexState& ix, std::size_t records)
            : m_ix(ix), m_count(std::min<std::size_t>(ix.cols.size(), 2))
        {
            for (std::size_t k = 0; k < m_count; ++k) {
                const Column& c = p.columns[std::size_t(ix.cols[k])];
                m_columns[k] = &c;
                if (c.type != FieldType::Text || c.values.size() > records)
                    continue;
                RecordVector<quint64>& parts = m_byValue[k];
                parts.resize(c.values.size());
                for (std::size_t id = 0; id < c.values.size(); ++id) {
                    quint64 flags = 0;
                    parts[id] = packPart(ix, k, true, false, 0, c.values[id], flags) | flags;
                }
            }
        }

        // The packed keys of `count` records, as packSlot makes them.
        void pack(const int* slots, std::size_t count, quint64* out) const
        {
            std::fill(out, out + count, quint64(0));
            for (std::size_t k = 0; k < m_count; ++k) {
                const Column& c = *m_columns[k];
                if (!m_byValue[k].empty()) {
                    const quint64* parts = m_byValue[k].data();
                    c.ids.visit([&](const auto* ids) {
                        for (std::size_t i = 0; i < count; ++i)
                            out[i] |= parts[ids[std::size_t(slots[i])]];
                    });
                } else if (c.type == FieldType::Text) {
                    for (std::size_t i = 0; i < count; ++i) {
                        quint64 flags = 0;
                        out[i] |=
                            packPart(m_ix, k, true, false, 0, c.text(std::size_t(slots[i])), flags) | flags;
                    }
                } else {
                    // As packPart does for a number: null below every value, offset by half the
                    // part's range; Unpacked where a value does not fit.
                    const int bits = partBits(m_ix, k);
                    const qint64 half = qint64(1) << (bits - 1);
                    const quint64 highest = (quint64(1) << bits) - 1;
                    const int shift = partShift(k) - bits;
                    const bool descending = m_ix.descending;
                    const bool nulls = !c.nulls.none();
                    c.ints.visit([&](const auto* ints) {
                        for (std::size_t i = 0; i < count; ++i) {
                            const std::size_t s = std::size_t(slots[i]);
                            const qint64 v = ints[s];
                            quint64 part = 0;
                            if (!nulls || !c.nulls[s]) {
                                if (v <= -half || v >= half) {
                                    out[i] |= Unpacked;
                                    continue;
                                }
                                part = quint64(v + half);
                            }
                            if (descending)
                                part = highest - part;
                            out[i] |= part << shift;
                        }
                    });
                }
            }
            for (std::size_t i = 0; i < count; ++i)
                if (out[i] & Unpacked)
                    out[i] = Unpacked;
        }

    private:
        const IndexState& m_ix;
        std::size_t m_count;
        const Column* m_columns[2] = {nullptr, nullptr};
        RecordVector<quint64> m_byValue[2];
    };

    // Packs the keys of an order a piece at a time and hands each with its position to
    // f(position, key), which stops the walk by returning false; false then.
    template <typename F> bool walkPacked(const IndexState& ix, F f) const
    {
        const std::size_t n = ix.order.size();
        const KeyPacker packer(*this, ix, n);
        constexpr std::size_t Piece = 1024;
        quint64 keys[Piece];
        for (std::size_t from = 0; from < n; from += Piece) {
            const std::size_t m = std::min(Piece, n - from);
            packer.pack(ix.order.data() + from, m, keys);
            for (std::size_t i = 0; i < m; ++i)
                if (!f(from + i, keys[i]))
                    return false;
        }
        return true;
    }

    void fillKeys(IndexState& ix) const
    {
        const std::size_t n = ix.order.size();
        ix.keys.reserve(datasetfile::roomToGrow(n));
        ix.keys.resize(n);
        // Made after the keys and gone first: in an arena the keys keep its room.
        const KeyPacker packer(*this, ix, n);
        packer.pack(ix.order.data(), n, ix.keys.data());
    }

    void computeKeys(IndexState& ix) const
    {
        ix.changed();
        fillKeys(ix);
    }

    // An order read from a file goes without packed keys: a load does not make them, and a
    // table read in order (a report, an export) or searched (through the exact keys, made after
    // a run of searches) does not need them. Edits keep such an order by comparing records; a
    // merge of many records or a sort makes them. The keys are there when they number as many
    // as the order.
    static bool hasKeys(const IndexState& ix)
    {
        return ix.keys.size() == ix.order.size();
    }
    void ensureKeys(IndexState& ix) const
    {
        if (!hasKeys(ix))
            fillKeys(ix);
    }

    // Position of the first record not before the given one, with the packed keys or without.
    std::size_t positionOf(const IndexState& ix, int slot) const
    {
        if (hasKeys(ix))
            return lowerBoundSlot(ix, slot);
        return std::size_t(std::lower_bound(ix.order.begin(), ix.order.end(), slot,
                                            [this, &ix](int a, int b) { return less(ix, a, b); }) -
                           ix.order.begin());
    }

    // Position of the first record whose leading key fields are not before the values.
    std::size_t positionOfKey(IndexState& ix, const std::vector<Cell>& key) const
    {
        if (hasKeys(ix))
            return lowerBoundKey(ix, key);
        return std::size_t(
            std::lower_bound(ix.order.begin(), ix.order.end(), 0,
                             [this, &ix, &key](int slot, int) { return compareWithKey(ix, slot, key) < 0; }) -
            ix.order.begin());
    }

    // Whether consecutive records of the order are in the index's order (a stored order checked).
    bool inOrder(const IndexState& ix) const
    {
        const quint64 mask = allParts(ix);
        quint64 before = 0;
        return walkPacked(ix, [&](std::size_t r, quint64 key) {
            if (r > 0) {
                const int c = packedOrder(ix, before, key, mask);
                if (c ? c > 0 : !less(ix, ix.order[r - 1], ix.order[r]))
                    return false;
            }
            before = key;
            return true;
        });
    }

    // The record at position i of the order comes before the given record (packed key sk).
    bool lessAt(const IndexState& ix, std::size_t i, int slot, quint64 sk) const
    {
        const int r = packedOrder(ix, ix.keys[i], sk, allParts(ix));
        return r ? r < 0 : less(ix, ix.order[i], slot);
    }

    // Position of the first record not before the given one.
    std::size_t lowerBoundSlot(const IndexState& ix, int slot) const
    {
        const quint64 sk = packSlot(ix, slot);
        std::size_t lo = 0;
        std::size_t hi = ix.order.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (lessAt(ix, mid, slot, sk))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // Position of the first record whose leading key fields are not before the values.
    std::size_t lowerBoundKey(IndexState& ix, const std::vector<Cell>& key) const
    {
        const std::pair<quint64, quint64> search = packCells(ix, key);
        const quint64 sk = search.first;
        const quint64 mask = search.second;
        const auto before = [&](std::size_t at, quint64 packed) {
            const int r = packedOrder(ix, packed, sk, mask);
            return r ? r < 0 : compareWithKey(ix, ix.order[at], key) < 0;
        };
        const std::size_t n = ix.order.size();
        constexpr std::size_t Stride = IndexState::TopStride;
        if (ix.top.empty() && n >= 4 * Stride && ++ix.searchesSinceChange >= 16) {
            ix.top.resize((n + Stride - 1) / Stride);
            for (std::size_t j = 0; j < ix.top.size(); ++j)
                ix.top[j] = ix.keys[j * Stride];
        }
        std::size_t lo = 0;
        std::size_t hi = n;
        if (!ix.top.empty()) {
            // The first sampled position not before the values bounds the stretch to search.
            std::size_t tlo = 0;
            std::size_t thi = ix.top.size();
            while (tlo < thi) {
                const std::size_t mid = tlo + (thi - tlo) / 2;
                if (before(mid * Stride, ix.top[mid]))
                    tlo = mid + 1;
                else
                    thi = mid;
            }
            lo = tlo == 0 ? 0 : (tlo - 1) * Stride + 1;
            hi = std::min(tlo * Stride, n);
        }
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (before(mid, ix.keys[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // ---- exact keys ------------------------------------------------------------------------------

    static std::size_t exactCovered(const IndexState& ix)
    {
        return std::min<std::size_t>(ix.cols.size(), 2);
    }

    static quint64 exactFlip(const IndexState& ix, const IndexState::ExactPart& p, quint64 part)
    {
        return ix.descending ? ((quint64(1) << p.bits) - 1) - part : part;
    }

    // Makes the exact keys of a built index; false (and nothing made) when they do not fit.
    bool makeExact(IndexState& ix)
    {
        const std::size_t covered = exactCovered(ix);
        std::vector<IndexState::ExactPart> parts(covered);
        // Numbers first take the range of their type, which costs no pass over the records;
        // only when two of them do not fit one key is the range the records hold looked up.
        for (int pass = 0; pass < 2; ++pass) {
            int total = 0;
            for (std::size_t k = 0; k < covered; ++k) {
                IndexState::ExactPart& p = parts[k];
                const Column& c = columns[std::size_t(ix.cols[k])];
                if (c.type == FieldType::Text) {
                    if (pass == 0)
                        rankValues(ix, c, p);
                } else {
                    qint64 low = std::numeric_limits<qint32>::min();
                    qint64 high = std::numeric_limits<qint32>::max();
                    if (c.type == FieldType::SmallInt) {
                        low = -32768;
                        high = 32767;
                    }
                    if (pass == 1 || c.type == FieldType::Date) {
                        bool any = false;
                        for (int slot : fileOrder) {
                            const std::size_t at = std::size_t(slot);
                            if (c.nulls[at])
                                continue;
                            const qint64 v = c.ints[at];
                            low = any ? std::min(low, v) : v;
                            high = any ? std::max(high, v) : v;
                            any = true;
                        }
                        if (!any)
                            low = high = 0;
                    }
                    // 0: null; 1: below the lowest; 2 + (v - low): held; above: one more.
                    const quint64 span = quint64(high) - quint64(low);
                    if (span > (quint64(1) << 62))
                        return false;
                    p.low = low;
                    p.bits = bitsFor(span + 3);
                }
                total += p.bits;
            }
            if (total <= 64)
                break;
            if (pass == 1)
                return false;
        }

        const std::size_t n = ix.order.size();
        const int shift = covered == 2 ? parts[1].bits : 0;
        ix.exact.resize(n);
        for (std::size_t k = 0; k < covered; ++k) {
            const IndexState::ExactPart& p = parts[k];
            const Column& c = columns[std::size_t(ix.cols[k])];
            const int at = k == 0 ? shift : 0;
            const bool text = c.type == FieldType::Text;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t slot = std::size_t(ix.order[i]);
                const quint64 part = text            ? p.rankOf[c.ids[slot]]
                                     : c.nulls[slot] ? 0
                                                     : 2 + (quint64(c.ints[slot]) - quint64(p.low));
                const quint64 value = exactFlip(ix, p, part) << at;
                ix.exact[i] = k == 0 ? value : ix.exact[i] | value;
            }
        }
        constexpr std::size_t Fanout = IndexState::ExactFanout;
        ix.exactLevels.clear();
        for (const RecordVector<quint64>* below = &ix.exact; below->size() > Fanout;) {
            RecordVector<quint64> level((below->size() + Fanout - 1) / Fanout);
            for (std::size_t j = 0; j < level.size(); ++j)
                level[j] = (*below)[j * Fanout];
            ix.exactLevels.push_back(std::move(level));
            below = &ix.exactLevels.back();
        }
        ix.exactParts = std::move(parts);
        ix.exactMade = true;
        return true;
    }

    // Ranks every value of a text column's list, used or not: the list is what a search looks
    // the wanted text up in.
    static void rankValues(const IndexState& ix, const Column& c, IndexState::ExactPart& p)
    {
        p.sorted.resize(c.values.size());
        for (std::size_t id = 0; id < c.values.size(); ++id)
            p.sorted[id] = std::uint32_t(id);
        std::sort(p.sorted.begin(), p.sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int r = compareText(c.values[a], c.values[b], ix.cs);
            return r ? r < 0 : a < b;
        });
        p.rankOf.assign(c.values.size(), 0);
        quint32 rank = 1;
        for (std::size_t j = 0; j < p.sorted.size(); ++j) {
            if (j > 0 && compareText(c.values[p.sorted[j - 1]], c.values[p.sorted[j]], ix.cs) != 0)
                rank += 2;
            p.rankOf[p.sorted[j]] = rank;
        }
        p.bits = bitsFor(quint64(rank) + 1);
    }

    // The part of a search value. held false says that no record holds exactly the value
    // (the part then falls between those of the values around it); true says nothing. With
    // onlyHeld, a text the column's list does not hold is not placed at all.
    quint64 exactPartOf(IndexState& ix, std::size_t k, const Cell& cell, bool onlyHeld, bool& held)
    {
        const IndexState::ExactPart& p = ix.exactParts[k];
        Column& c = columns[std::size_t(ix.cols[k])];
        quint64 part;
        held = true;
        if (c.type == FieldType::Text) {
            const std::uint32_t id = c.find(cell.s);
            if ((id || cell.s.isEmpty()) && id < p.rankOf.size()) {
                part = p.rankOf[id];
            } else if (onlyHeld && ix.cs == Qt::CaseSensitive) {
                held = false;
                return 0;
            } else {
                // Not in the list as it stands (or, in a case-insensitive index, perhaps in
                // another case): its place among the ranked values.
                const auto it = std::lower_bound(p.sorted.begin(), p.sorted.end(), cell.s,
                                                 [&](std::uint32_t id, const QString& s) {
                                                     return compareText(c.values[id], s, ix.cs) < 0;
                                                 });
                if (it != p.sorted.end() && compareText(c.values[*it], cell.s, ix.cs) == 0) {
                    part = p.rankOf[*it];
                } else {
                    held = false;
                    part = it == p.sorted.end() ? (quint64(1) << p.bits) - 1 : p.rankOf[*it] - 1;
                }
            }
        } else if (cell.null) {
            part = 0;
        } else if (cell.i < p.low) {
            part = 1;
            held = false;
        } else {
            const quint64 offset = quint64(cell.i) - quint64(p.low);
            const quint64 top = (quint64(1) << p.bits) - 1;
            part = offset >= top - 2 ? top : 2 + offset;
            held = part != top;
        }
        return exactFlip(ix, p, part);
    }

    // A search of the whole order by the exact keys; false when they cannot serve it.
    bool exactSearch(IndexState& ix, const std::vector<Cell>& key, bool onlyHeld, KeySearch& out)
    {
        const std::size_t covered = exactCovered(ix);
        if (key.empty() || key.size() > covered)
            return false;
        if (!ix.exactMade) {
            if (ix.exactUnfit || ++ix.exactSearches < ix.exactWanted(ix.order.size()))
                return false;
            if (!makeExact(ix)) {
                ix.exactUnfit = true;
                return false;
            }
        }
        ++ix.exactServed;
        quint64 target = 0;
        quint64 mask = 0;
        for (std::size_t k = 0; k < key.size(); ++k) {
            bool held = true;
            const quint64 part = exactPartOf(ix, k, key[k], onlyHeld, held);
            if (!held && onlyHeld) {
                out.row = -1;
                out.exact = false;
                return true;
            }
            const int shift = k == 0 && covered == 2 ? ix.exactParts[1].bits : 0;
            target |= part << shift;
            mask |= ((quint64(1) << ix.exactParts[k].bits) - 1) << shift;
        }
        const std::size_t n = ix.exact.size();
        constexpr std::size_t Fanout = IndexState::ExactFanout;
        // From the top level down: where the first key not below the target is in a level
        // bounds the run of the level below to count in (keys before the run are below it,
        // the key after it is not).
        std::size_t at = 0;
        for (std::size_t l = ix.exactLevels.size() + 1; l-- > 0;) {
            const RecordVector<quint64>& level = l == 0 ? ix.exact : ix.exactLevels[l - 1];
            const bool top = l == ix.exactLevels.size();
            const std::size_t from = top ? 0 : (at == 0 ? 0 : (at - 1) * Fanout + 1);
            const std::size_t to = top ? level.size() : std::min(at * Fanout, level.size());
#if defined(__GNUC__) || defined(__clang__)
            if (l == 0 && from < to) // the record's slot is read next: fetch it meanwhile
                __builtin_prefetch(ix.order.data() + from);
#endif
            std::size_t below = 0;
            for (std::size_t j = from; j < to; ++j)
                below += level[j] < target;
            at = from + below;
        }
        out.row = int(at);
        out.exact = at < n && (ix.exact[at] & mask) == target;
        return true;
    }

    void ensureBuilt(IndexState& ix)
    {
        if (ix.built && ix.verified && ix.pending.empty())
            return;
        completeIndex(ix);
    }

    void completeIndex(IndexState& ix)
    {
        if (ix.built && !ix.verified) {
            ix.verified = true;
            ix.changed();
            ix.keys.clear();
            ix.built = inOrder(ix);
        }
        if (!ix.built) {
            ix.order = fileOrder;
            sortSlots(ix, ix.order);
            ix.pending.clear();
            computeKeys(ix);
            ix.built = true;
            return;
        }
        if (ix.pending.empty())
            return;
        sortSlots(ix, ix.pending);
        if (ix.order.empty()) {
            ix.order.swap(ix.pending);
            computeKeys(ix);
        } else if (ix.pending.size() <= 8) {
            // A few records (one post between two reads, as under a grid): a shift each is
            // cheaper than a merge over the whole order.
            for (int slot : ix.pending) {
                const bool keyed = hasKeys(ix);
                const std::size_t at = positionOf(ix, slot);
                ix.order.insert(ix.order.begin() + std::ptrdiff_t(at), slot);
                if (keyed)
                    ix.keys.insert(ix.keys.begin() + std::ptrdiff_t(at), packSlot(ix, slot));
            }
            ix.changed();
        } else {
            ensureKeys(ix);
            const std::size_t n = ix.order.size();
            const std::size_t m = ix.pending.size();
            RecordVector<quint64> pendingKeys(m);
            for (std::size_t j = 0; j < m; ++j)
                pendingKeys[j] = packSlot(ix, ix.pending[j]);
            Slots order(n + m);
            RecordVector<quint64> keys(n + m);
            std::size_t i = 0, j = 0, out = 0;
            while (i < n && j < m) {
                const quint64 a = pendingKeys[j];
                const quint64 b = ix.keys[i];
                const int c = packedOrder(ix, a, b, allParts(ix));
                const bool pendingFirst = c ? c < 0 : less(ix, ix.pending[j], ix.order[i]);
                if (pendingFirst) {
                    order[out] = ix.pending[j];
                    keys[out++] = a;
                    ++j;
                } else {
                    order[out] = ix.order[i];
                    keys[out++] = b;
                    ++i;
                }
            }
            for (; i < n; ++i, ++out) {
                order[out] = ix.order[i];
                keys[out] = ix.keys[i];
            }
            for (; j < m; ++j, ++out) {
                order[out] = ix.pending[j];
                keys[out] = pendingKeys[j];
            }
            ix.order.swap(order);
            ix.keys.swap(keys);
            ix.changed();
        }
        ix.pending.clear();
    }

    void indexAdd(IndexState& ix, int slot)
    {
        if (ix.hashBuilt)
            ++ix.hashes[hashSlot(ix, slot)];
        if (!ix.built)
            return;
        if (ix.verified && ix.pending.empty()) {
            if (hasKeys(ix)) {
                const quint64 sk = packSlot(ix, slot);
                if (ix.order.empty() || lessAt(ix, ix.order.size() - 1, slot, sk)) {
                    ix.order.push_back(slot);
                    ix.keys.push_back(sk);
                    ix.changed();
                    return;
                }
            } else if (less(ix, ix.order.back(), slot)) {
                ix.order.push_back(slot);
                ix.changed();
                return;
            }
        }
        ix.pending.push_back(slot);
        // Many records out of order and nobody reading (a bulk append): one sort of the whole
        // table on the next read costs less than keeping the order meanwhile.
        if (ix.pending.size() > 4096 && ix.pending.size() > ix.order.size() / 4) {
            ix.built = false;
            ix.order.clear();
            ix.keys.clear();
            ix.pending.clear();
            ix.changed();
        }
    }

    void indexRemove(IndexState& ix, int slot)
    {
        if (ix.hashBuilt) {
            auto it = ix.hashes.find(hashSlot(ix, slot));
            if (it != ix.hashes.end() && --it->second <= 0)
                ix.hashes.erase(it);
        }
        if (!ix.built)
            return;
        ensureBuilt(ix);
        const bool keyed = hasKeys(ix);
        const std::size_t at = positionOf(ix, slot);
        if (at < ix.order.size() && ix.order[at] == slot) {
            ix.order.erase(ix.order.begin() + std::ptrdiff_t(at));
            if (keyed)
                ix.keys.erase(ix.keys.begin() + std::ptrdiff_t(at));
            ix.changed();
        } else {
            ix.built = false; // cannot happen while the order is sorted; rebuild to stay correct
        }
    }

    void indexReinsert(IndexState& ix, int slot)
    {
        if (ix.hashBuilt)
            ++ix.hashes[hashSlot(ix, slot)];
        if (!ix.built)
            return;
        ensureBuilt(ix);
        const bool keyed = hasKeys(ix);
        const std::size_t at = positionOf(ix, slot);
        ix.order.insert(ix.order.begin() + std::ptrdiff_t(at), slot);
        if (keyed)
            ix.keys.insert(ix.keys.begin() + std::ptrdiff_t(at), packSlot(ix, slot));
        ix.changed();
    }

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

    bool hasDuplicateKeys(IndexState& ix)
    {
        ensureBuilt(ix);
        const quint64 mask = allParts(ix);
        quint64 before = 0;
        return !walkPacked(ix, [&](std::size_t r, quint64 key) {
            const bool twice = r > 0 && packedOrder(ix, before, key, mask) == 0 &&
                               compareKeys(ix, ix.order[r - 1], ix.order[r]) == 0;
            before = key;
            return !twice;
        });
    }

    void checkUnique()
    {
        for (IndexState& ix : indexes) {
            if (!ix.unique)
                continue;
            const std::vector<Cell> key = keyOfBuffer(ix);
            ensureHashes(ix);
            const auto h = ix.hashes.find(hashKey(ix, key));
            if (h == ix.hashes.end() || h->second <= 0)
                continue;
            ensureBuilt(ix);
            for (std::size_t at = positionOfKey(ix, key);
                 at < ix.order.size() && compareWithKey(ix, ix.order[at], key) == 0; ++at)
                if (!(state == State::Edit && ix.order[at] == editSlot))
                    fail(QStringLiteral("Key violation."));
        }
    }

    // ---- the visible rows ------------------------------------------------------------------

    const Slots& baseOrder()
    {
        if (activeIndex < 0)
            return fileOrder;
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

    int locate(const Slots& v, int slot)
    {
        if (activeIndex >= 0) {
            const IndexState& ix = indexes[std::size_t(activeIndex)];
            if (&v == &ix.order && ix.keys.size() == v.size()) {
                const std::size_t at = lowerBoundSlot(ix, slot);
                return at < v.size() && v[at] == slot ? int(at) : -1;
            }
            auto it = std::lower_bound(v.begin(), v.end(), slot,
                                       [this, &ix](int a, int b) { return less(ix, a, b); });
            if (it != v.end() && *it == slot)
                return int(it - v.begin());
            return -1;
        }
        auto it = std::find(v.begin(), v.end(), slot);
        return it == v.end() ? -1 : int(it - v.begin());
    }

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

    int newSlot()
    {
        const int slot = int(deleted.size());
        for (Column& c : columns)
            c.appendSlot();
        deleted.push_back(0);
        if (!fileKeys.empty())
            fileKeys.push_back(0);
        return slot;
    }

    // Writes the edit buffer into the record of the slot.
    void storeBuffer(int slot)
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

    void placeInFileOrder(int slot, int before)
    {
        if (before < 0 || !live(before)) {
            if (!fileKeys.empty())
                fileKeys[std::size_t(slot)] =
                    fileOrder.empty() ? FileKeyGap : fileKeys[std::size_t(fileOrder.back())] + FileKeyGap;
            fileOrder.push_back(slot);
            return;
        }
        if (fileKeys.empty()) {
            fileKeys.resize(deleted.size(), 0);
            qint64 k = 0;
            for (int s : fileOrder)
                fileKeys[std::size_t(s)] = (k += FileKeyGap);
        }
        auto it = std::find(fileOrder.begin(), fileOrder.end(), before);
        const qint64 next = fileKeys[std::size_t(before)];
        const qint64 prev =
            it == fileOrder.begin() ? next - 2 * FileKeyGap : fileKeys[std::size_t(*(it - 1))];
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

    void clearRecords()
    {
        columns.assign(columns.size(), Column());
        scanTexts = 0;
        for (std::size_t c = 0; c < columns.size(); ++c)
            columns[c].type = columnDef(int(c)).type;
        deleted.clear();
        ++generation;
        fileKeys.clear();
        fileOrder.clear();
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
        curSlot = curRow = -1;
        eof = bof = true;
        rangeValid = false;
        calcFor = NoCalc;
    }

    std::vector<IndexState> makeIndexes(const std::vector<IndexDef>& defs) const
    {
        std::vector<IndexState> out;
        for (const IndexDef& def : defs) {
            IndexState ix;
            ix.def = def;
            for (const QString& name : def.fields) {
                const int col = columnOfName(name);
                if (col < 0)
                    fail(QStringLiteral("Field '%1' not found").arg(name));
                ix.cols.push_back(col);
            }
            if (ix.cols.empty())
                fail(QStringLiteral("Index '%1' has no fields").arg(def.name));
            ix.descending = def.options & IndexDescending;
            ix.unique = def.options & (IndexUnique | IndexPrimary);
            ix.cs = (def.options & IndexCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            ix.built = true;
            out.push_back(std::move(ix));
        }
        return out;
    }

    int findIndex(const QString& name) const
    {
        for (std::size_t i = 0; i < indexes.size(); ++i)
            if (indexes[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    // With onlyExact, the row of a search that finds nothing may be left -1.
    KeySearch searchKey(const QVariantList& keyValues, bool onlyExact)
    {
        if (activeIndex < 0)
            fail(QStringLiteral("No index currently active"));
        IndexState& ix = indexes[std::size_t(activeIndex)];
        std::vector<Cell> key;
        for (qsizetype k = 0; k < keyValues.size() && std::size_t(k) < ix.cols.size(); ++k)
            key.push_back(toCell(columnDef(ix.cols[std::size_t(k)]), keyValues[k]));
        const Slots& v = rows();
        std::size_t at;
        if (&v == &ix.order) {
            KeySearch result;
            if (exactSearch(ix, key, onlyExact, result))
                return result;
            at = positionOfKey(ix, key);
        } else {
            at = std::size_t(std::lower_bound(v.begin(), v.end(), 0,
                                              [this, &ix, &key](int slot, int) {
                                                  return compareWithKey(ix, slot, key) < 0;
                                              }) -
                             v.begin());
        }
        KeySearch result;
        result.row = int(at);
        result.exact = at < v.size() && compareWithKey(ix, v[at], key) == 0;
        return result;
    }

    void startInsert(int before)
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
                if (state == State::Insert)
                    q->cancel();
                throw;
            }
            // Defaults given by the new-record event do not make the record modified.
            if (state == State::Insert)
                modified = false;
        }
    }

    // What a load adds a record to the file's arrays, from the same memory: the deletion flag
    // and the file order.
    static constexpr std::size_t LoadBytesPerRecord = sizeof(std::uint8_t) + sizeof(int);
    // Takes the records of a table read from its file (whose arrays move into the table).
    void load(datasetfile::TableData& file);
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
    void replayJournal(const datasetjournal::BaseIdentity& base);
    bool applyEntry(const datasetjournal::Entry& entry);

    void masterMoved();
    void applyDeferredRange()
    {
        if (!rangeDeferred)
            return;
        rangeDeferred = false;
        masterMoved();
    }
    void withRecord(int slot, const std::function<void()>& fn);
    // Slot of a visible row for a direct read; -1 when the row or the field is out of range.
    int slotToRead(int row, int fieldIndex);
    // The record of the slot is the one the fields read now, edit buffer included.
    bool readsAsCurrent(int slot) const;
};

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
        if (col < 32)
            p.scanTexts |= quint32(1) << col;
        return p.columns[col].text(std::size_t(p.curSlot));
    }
    return m_dataSet->d->fieldText(m_index);
}

qint64 Field::asInteger() const
{
    const ClientDataSet::Private& p = *m_dataSet->d;
    if ((m_def.type == FieldType::Integer || m_def.type == FieldType::SmallInt ||
         m_def.type == FieldType::AutoInc) &&
        !m_def.calculated && p.state == ClientDataSet::State::Browse && p.readSlot < 0 && p.curSlot >= 0) {
        const Column& c = p.columns[std::size_t(p.storedOf[std::size_t(m_index)])];
        return c.nulls[std::size_t(p.curSlot)] ? 0 : c.ints[std::size_t(p.curSlot)];
    }
    const auto s = m_dataSet->d->source(m_index);
    if (s.isNull(m_def.type))
        return 0;
    if (m_def.type == FieldType::Text) {
        bool ok = false;
        const qint64 v = s.text().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    if (m_def.type == FieldType::Date)
        return 0;
    return s.integer();
}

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
    if (m_def.type != FieldType::Text && text.trimmed().isEmpty())
        m_dataSet->d->setField(m_index, QVariant());
    else
        m_dataSet->d->setField(m_index, QVariant(text));
}

void Field::setAsInteger(qint64 value)
{
    if (m_def.type == FieldType::Text)
        m_dataSet->d->setField(m_index, QVariant(QString::number(value)));
    else
        m_dataSet->d->setField(m_index, QVariant::fromValue<qint64>(value));
}

void Field::setAsDate(const QDate& date)
{
    m_dataSet->d->setField(m_index, date.isValid() ? QVariant(date) : QVariant());
}

void Field::clear()
{
    m_dataSet->d->setField(m_index, QVariant());
}

// ============================================================================================
// ClientDataSet: definitions and files

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

ClientDataSet::~ClientDataSet()
{
    // Unsaved data still reaches its file, as closing would do; a destructor cannot report.
    try {
        if (d->active) {
            d->disabled = 1;
            close();
        }
    } catch (...) {
    }
}

void ClientDataSet::addFieldDef(const FieldDef& def)
{
    d->checkInactive();
    if (def.name.isEmpty() || findField(def.name))
        fail(QStringLiteral("Duplicate or empty field name '%1'").arg(def.name));
    if (d->fieldsFromFile) {
        d->fields.clear();
        d->fieldDefs.clear();
        d->fieldsFromFile = false;
    }
    FieldDef copy = def;
    if (copy.type != FieldType::Text)
        copy.size = 0;
    d->fieldDefs.push_back(copy);
    d->fields.emplace_back(new Field(this, copy, int(d->fieldDefs.size()) - 1));
    d->rebuildFieldMaps();
}

void ClientDataSet::addIndexDef(const IndexDef& def)
{
    d->checkInactive();
    if (d->indexesFromFile) {
        d->indexDefs.clear();
        d->indexesFromFile = false;
    }
    d->indexDefs.push_back(def);
}

const std::vector<FieldDef>& ClientDataSet::fieldDefs() const
{
    return d->fieldDefs;
}

const std::vector<IndexDef>& ClientDataSet::indexDefs() const
{
    return d->indexDefs;
}

int ClientDataSet::fieldCount() const
{
    return int(d->fields.size());
}

Field* ClientDataSet::field(int index) const
{
    if (index < 0 || std::size_t(index) >= d->fields.size())
        return nullptr;
    return d->fields[std::size_t(index)].get();
}

Field* ClientDataSet::findField(const QString& name) const
{
    for (const auto& f : d->fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field* ClientDataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

QString ClientDataSet::fileName() const
{
    return d->fileName;
}

void ClientDataSet::setFileName(const QString& fileName)
{
    // The journal belongs to the file the table was loaded from or written to.
    if (d->active && fileName != d->fileName)
        d->journal = Private::Journal();
    d->fileName = fileName;
}

void ClientDataSet::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool ClientDataSet::isReadOnly() const
{
    return d->readOnly;
}

void ClientDataSet::setLogChanges(bool on)
{
    d->logChanges = on;
}

bool ClientDataSet::logChanges() const
{
    return d->logChanges;
}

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
    const datasetjournal::BaseIdentity base{file.fileSize, file.fileChecksum};
    d->load(file);
    d->replayJournal(base);
}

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

void ClientDataSet::Private::load(datasetfile::TableData& file)
{
    const QString name = nativeName(fileName);
    const bool ownFields = !fieldDefs.empty() && !fieldsFromFile;
    std::vector<FieldDef> newDefs = ownFields ? fieldDefs : file.fields;
    const bool fileIndexes = (indexDefs.empty() || indexesFromFile) && !ownFields;
    std::vector<IndexDef> newIndexDefs = fileIndexes ? file.indexes : indexDefs;

    // Column j of the table takes column fileColumn[j] of the file.
    std::vector<int> fileColumn;
    for (const FieldDef& def : newDefs) {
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
    try {
        newIndexes = makeIndexes(newIndexDefs);
    } catch (const DatabaseError&) {
        if (!ownFields)
            dropFileFields();
        throw;
    }
    int newActive = -1;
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
        if (def.type == FieldType::AutoInc) {
            qint64 next = std::max<qint64>(1, file.nextAutoInc[from]);
            for (std::size_t r = 0; r < n; ++r)
                if (!col.nulls[r] && col.ints[r] >= next)
                    next = col.ints[r] + 1;
            nextAutoInc[c] = next;
        }
        columns.push_back(std::move(col));
    }
    deleted.reserve(datasetfile::roomToGrow(n));
    deleted.assign(n, 0);
    ++generation;
    fileKeys.clear();
    fileOrder.reserve(datasetfile::roomToGrow(n));
    fileOrder.resize(n);
    for (std::size_t r = 0; r < n; ++r)
        fileOrder[r] = int(r);
    indexes = std::move(newIndexes);

    // Reuse an order saved with the file when it was made by the same definition; otherwise
    // the index is sorted on its first use.
    for (IndexState& ix : indexes) {
        ix.built = false;
        for (std::size_t k = 0; k < file.indexes.size(); ++k) {
            const IndexDef& fd = file.indexes[k];
            const int relevant = IndexDescending | IndexCaseInsensitive;
            if (file.orders[k].size() != n || (fd.options & relevant) != (ix.def.options & relevant) ||
                fd.fields.size() != ix.def.fields.size())
                continue;
            bool same = true;
            for (std::size_t f = 0; f < std::size_t(fd.fields.size()) && same; ++f) {
                const int fileCol = int(std::find_if(file.fields.begin(), file.fields.end(),
                                                     [&](const FieldDef& x) {
                                                         return x.name.compare(fd.fields[qsizetype(f)],
                                                                               Qt::CaseInsensitive) == 0;
                                                     }) -
                                        file.fields.begin());
                same = fileColumn[std::size_t(ix.cols[f])] == fileCol;
            }
            if (!same)
                continue;
            ix.order = std::move(file.orders[k]);
            ix.built = true;
            ix.verified = false;
            break;
        }
    }

    // Records that a unique index holds twice could never be posted again: such a file is
    // refused as a whole, as any other damage is.
    for (IndexState& ix : indexes) {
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
    notifyState();
    notifyLayout();
    afterScroll();
}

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
    d->columns.assign(d->fieldOfColumn.size(), Column());
    d->scanTexts = 0;
    d->nextAutoInc.assign(d->fieldOfColumn.size(), 1);
    d->indexes = std::move(indexes);
    d->clearRecords();
    d->activeIndex = newActive;
    d->active = true;
    d->state = State::Browse;
    d->changed = false;
    d->unwritten = creation == Creation::NewFile;
    d->journal = Private::Journal();
    d->modified = false;
    if (d->rangeOn)
        d->rangeColumn = d->columnOfName(d->masterField);
    d->notifyState();
    d->notifyLayout();
}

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

QString ClientDataSet::journalFileName(const QString& fileName)
{
    return datasetjournal::pathFor(fileName);
}

void ClientDataSet::discardChanges()
{
    if (!d->active)
        return;
    if (!d->readOnly && !d->fileName.isEmpty() && d->journal.mayExist)
        datasetjournal::remove(datasetjournal::pathFor(d->fileName));
    d->deactivate();
}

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

bool ClientDataSet::isModified() const
{
    return d->editing() && d->modified;
}

bool ClientDataSet::hasChangedData() const
{
    return d->active && d->changed;
}

void ClientDataSet::saveToFile(const QString& fileName)
{
    d->checkActive();
    const QString target = fileName.isEmpty() ? d->fileName : fileName;
    if (target.isEmpty())
        fail(QStringLiteral("Missing file name"));
    const bool own = QFileInfo(target).absoluteFilePath() == QFileInfo(d->fileName).absoluteFilePath() &&
                     !d->fileName.isEmpty();
    if (d->readOnly && own)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    d->checkBrowseMode();
    d->writeWhole(target, own, own && d->journal.mayExist);
}

void ClientDataSet::Private::writeWhole(const QString& target, bool own, bool durable)
{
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
    datasetjournal::IdentityRecorder recorder(file);
    const bool written = file.open(QIODevice::WriteOnly) && datasetfile::write(view, recorder) &&
                         (!durable || (file.flush() && datasetjournal::syncData(int(file.handle())))) &&
                         file.commit() && (!durable || datasetjournal::syncFolderOf(target));
    if (!written)
        fail(QStringLiteral("Cannot write file \"%1\"").arg(nativeName(target)));
    if (!own)
        return;
    changed = false;
    unwritten = false;
    // The file now holds every change: a journal left beside it would only be stale.
    const bool hadJournal = journal.mayExist;
    journal = Journal();
    journal.base = recorder.identity();
    journal.baseKnown = true;
    if (hadJournal && !(durable && datasetjournal::remove(datasetjournal::pathFor(fileName))))
        journal.mayExist = true;
}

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
    d->checkActive();
    if (d->readOnly || d->fileName.isEmpty())
        return;
    Private::Journal& j = d->journal;
    if (!j.baseKnown || j.overflow) {
        // No file to extend yet (a new table), or changes the journal did not keep. The table
        // still counts as changed: its close writes it as it always does, so that a file taken
        // away meanwhile is put back, or its loss said, at the close.
        if (d->changed || d->unwritten) {
            const bool changed = d->changed;
            d->writeWhole(d->fileName, true, true);
            d->changed = changed;
        }
        return;
    }
    if (j.pending.isEmpty())
        return;
    const QString path = datasetjournal::pathFor(d->fileName);
    const QByteArray head = j.length > 0 ? QByteArray() : datasetjournal::header(j.base, d->columnTypes());
    j.mayExist = true;
    if (datasetjournal::append(path, j.length, head, j.pending)) {
        j.pending.clear();
        return;
    }
    if (errno != ESTALE)
        fail(QStringLiteral("Cannot write file \"%1\"").arg(nativeName(path)));
    // The journal was folded or removed by another writer of the file: only the whole table
    // says for sure what this one holds.
    const bool changed = d->changed;
    d->writeWhole(d->fileName, true, true);
    d->changed = changed;
}

std::vector<FieldType> ClientDataSet::Private::columnTypes() const
{
    std::vector<FieldType> types;
    types.reserve(columns.size());
    for (std::size_t c = 0; c < fieldOfColumn.size(); ++c)
        types.push_back(columnDef(int(c)).type);
    return types;
}

std::size_t ClientDataSet::Private::filePosition(int slot) const
{
    // The file order is sorted by file key (by slot while there are no keys).
    if (fileKeys.empty())
        return std::size_t(std::lower_bound(fileOrder.begin(), fileOrder.end(), slot) - fileOrder.begin());
    const qint64 key = fileKeys[std::size_t(slot)];
    return std::size_t(std::lower_bound(fileOrder.begin(), fileOrder.end(), key,
                                        [this](int s, qint64 k) { return fileKeys[std::size_t(s)] < k; }) -
                       fileOrder.begin());
}

void ClientDataSet::Private::journalChange(datasetjournal::Change change, std::size_t position, int slot)
{
    if (!journal.baseKnown || journal.overflow || readOnly || fileName.isEmpty())
        return;
    if (position > std::numeric_limits<std::uint32_t>::max()) {
        journalLost();
        return;
    }
    try {
        datasetjournal::EntryBuilder entry(journal.pending, change, std::uint32_t(position));
        if (change != datasetjournal::Change::Delete) {
            const std::size_t s = std::size_t(slot);
            for (const Column& c : columns) {
                if (c.type == FieldType::Text)
                    entry.text(c.text(s));
                else
                    entry.number(c.nulls[s], c.ints[s]);
            }
        }
        if (!entry.finish() || journal.pending.size() > JournalPendingLimit)
            journalLost();
    } catch (const std::bad_alloc&) {
        journalLost();
    }
}

void ClientDataSet::Private::journalLost()
{
    journal.overflow = true;
    journal.pending = QByteArray();
}

void ClientDataSet::Private::replayJournal(const datasetjournal::BaseIdentity& base)
{
    journal = Journal();
    journal.base = base;
    journal.baseKnown = true;
    const QString path = datasetjournal::pathFor(fileName);
    std::unique_ptr<QIODevice> in = datasetjournal::openForReading(path);
    if (!in)
        return;
    datasetjournal::ReadOutcome outcome;
    try {
        outcome = datasetjournal::read(*in, base, columnTypes(),
                                       [this](const datasetjournal::Entry& e) { return applyEntry(e); });
    } catch (...) {
        deactivate();
        fail(QStringLiteral("Cannot open file \"%1\"").arg(nativeName(path)));
    }
    in.reset();
    if (!outcome.fits) {
        // Written for another file (the table was written again after it) or not ours at all.
        datasetjournal::remove(path);
        return;
    }
    if (!readOnly) {
        // Closing folds the journal into the file and removes it.
        journal.length = outcome.validBytes;
        journal.mayExist = true;
        changed = true;
    }
    if (outcome.entries == 0)
        return;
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
}

bool ClientDataSet::Private::applyEntry(const datasetjournal::Entry& entry)
{
    const std::size_t count = fileOrder.size();
    const std::size_t at = entry.position;
    if (entry.change == datasetjournal::Change::Delete) {
        if (at >= count)
            return false;
        const int slot = fileOrder[at];
        for (IndexState& ix : indexes)
            indexRemove(ix, slot);
        fileOrder.erase(fileOrder.begin() + std::ptrdiff_t(at));
        deleted.set(std::size_t(slot), 1);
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
            cell.s = datasetfile::cutToWidth(value.text, columnDef(int(c)).size);
            cell.null = cell.s.isEmpty();
        } else {
            cell.null = value.null;
            cell.i = value.null ? 0 : value.number;
        }
    }
    // A key the table already holds means the journal does not belong to these records.
    const int target = inserting ? -1 : fileOrder[at];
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
        const int before = at < count ? fileOrder[at] : -1;
        const int slot = newSlot();
        storeBuffer(slot);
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

// ============================================================================================
// Navigation

void ClientDataSet::first()
{
    d->checkActive();
    d->checkBrowseMode();
    d->scanTexts = 0; // a new scan fetches ahead what it reads itself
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
    const int row = d->row();
    const int count = int(d->rows().size());
    if (row < 0 || distance == 0)
        return 0;
    const qint64 wanted = qint64(row) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, count - 1));
    if (target != row) {
        d->moveTo(target, wanted < 0, wanted >= count);
        d->afterScroll();
    } else {
        if (wanted >= count)
            d->eof = true;
        if (wanted < 0)
            d->bof = true;
    }
    return target - row;
}

bool ClientDataSet::eof() const
{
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
    return d->row() + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    d->checkActive();
    d->checkBrowseMode();
    const int count = int(d->rows().size());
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
    d->startInsert(d->curSlot);
}

void ClientDataSet::edit()
{
    d->checkWritable();
    if (d->editing())
        return;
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
            if (inserting) {
                for (std::size_t c = 0; c < d->columns.size(); ++c)
                    if (d->columns[c].type == FieldType::AutoInc) {
                        // Past its range the value could be written but never read back.
                        const qint64 high = std::numeric_limits<qint32>::max();
                        if (d->nextAutoInc[c] > high)
                            fail(QStringLiteral("%1 is not a valid value for field '%2'. The allowed "
                                                "range is %3 to %4")
                                     .arg(d->nextAutoInc[c])
                                     .arg(d->columnDef(int(c)).name)
                                     .arg(1)
                                     .arg(high));
                    }
                for (std::size_t c = 0; c < d->columns.size(); ++c)
                    if (d->columns[c].type == FieldType::AutoInc) {
                        d->buffer[c].null = false;
                        d->buffer[c].i = d->nextAutoInc[c];
                        autoValues.emplace_back(c, d->nextAutoInc[c]);
                    }
            }
            try {
                d->checkUnique();
            } catch (...) {
                for (const auto& a : autoValues)
                    d->buffer[a.first] = Cell();
                throw;
            }
            int slot;
            if (inserting) {
                slot = d->newSlot();
                d->storeBuffer(slot);
                for (const auto& a : autoValues)
                    d->nextAutoInc[a.first] = a.second + 1;
                d->placeInFileOrder(slot, d->insertBefore);
                for (IndexState& ix : d->indexes)
                    d->indexAdd(ix, slot);
            } else {
                slot = d->editSlot;
                std::vector<IndexState*> moved;
                for (IndexState& ix : d->indexes)
                    if (d->keyChanged(ix, slot)) {
                        d->indexRemove(ix, slot);
                        moved.push_back(&ix);
                    }
                d->storeBuffer(slot);
                for (IndexState* ix : moved)
                    d->indexReinsert(*ix, slot);
            }
            // In file order the posted record's row is known without a search.
            int rowAfter = -1;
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
    const std::size_t position = std::size_t(it - d->fileOrder.begin());
    if (it != d->fileOrder.end())
        d->fileOrder.erase(it);
    d->deleted.set(std::size_t(slot), 1);
    for (Column& c : d->columns)
        if (c.type == FieldType::Text)
            c.ids.set(std::size_t(slot), 0);
    d->changed = true;
    d->journalChange(datasetjournal::Change::Delete, position, slot);
    d->rangeValid = false;
    d->calcFor = NoCalc;
    const Slots& v = d->rows();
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
    for (int col = 0; col < int(d->columns.size()) && next < values.size(); ++col) {
        if (d->columns[std::size_t(col)].type == FieldType::AutoInc)
            continue;
        d->setField(d->fieldOfColumn[std::size_t(col)], values[next++]);
    }
    post();
}

// ============================================================================================
// Indexes and searching

QString ClientDataSet::indexName() const
{
    return d->indexName;
}

void ClientDataSet::setIndexName(const QString& name)
{
    if (!d->active) {
        d->indexName = name;
        return;
    }
    int index = -1;
    if (!name.isEmpty()) {
        index = d->findIndex(name);
        if (index < 0)
            fail(QStringLiteral("Index '%1' not found").arg(name));
    }
    d->checkBrowseMode();
    d->indexName = name;
    if (index == d->activeIndex)
        return;
    d->activeIndex = index;
    d->rangeValid = false;
    d->curRow = -1;
    d->row();
    d->notifyLayout();
}

QStringList ClientDataSet::indexFieldNames() const
{
    if (d->active) {
        if (d->activeIndex < 0)
            return {};
        return d->indexes[std::size_t(d->activeIndex)].def.fields;
    }
    for (const IndexDef& def : d->indexDefs)
        if (!d->indexName.isEmpty() && def.name.compare(d->indexName, Qt::CaseInsensitive) == 0)
            return def.fields;
    return {};
}

bool ClientDataSet::findKey(const QVariantList& keyValues)
{
    d->checkActive();
    d->checkBrowseMode();
    const KeySearch found = d->searchKey(keyValues, true);
    if (!found.exact)
        return false;
    d->moveTo(found.row, false, false);
    d->afterScroll();
    return true;
}

void ClientDataSet::findNearest(const QVariantList& keyValues)
{
    d->checkActive();
    d->checkBrowseMode();
    const KeySearch found = d->searchKey(keyValues, false);
    const int count = int(d->rows().size());
    if (count == 0)
        return;
    d->moveTo(std::min(found.row, count - 1), false, false);
    d->afterScroll();
}

// ============================================================================================
// Bookmarks

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    if (!d->active || d->state == State::Insert || d->row() < 0)
        return nullptr;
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
    ++d->disabled;
}

void ClientDataSet::enableControls()
{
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
        if (on == rangeOn && (!on || (has == rangeHasValue && (!has || value == rangeValue))))
            return;
        // The master's own moves post this table first; a change that comes another way
        // (the master's key edited, its table replaced) must not throw the typed record away
        // either: if it cannot be posted, it stays in edit and the range follows once it is
        // posted or cancelled.
        if (active && editing()) {
            try {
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
    if (!active || fieldIndex < 0 || std::size_t(fieldIndex) >= fields.size())
        return -1;
    const Slots& v = rows();
    if (row < 0 || std::size_t(row) >= v.size())
        return -1;
    return v[std::size_t(row)];
}

bool ClientDataSet::Private::readsAsCurrent(int slot) const
{
    return (state == State::Edit && slot == editSlot) || (slot == curSlot && !editing());
}

QVariant ClientDataSet::valueAt(int row, int fieldIndex) const
{
    const int slot = d->slotToRead(row, fieldIndex);
    if (slot < 0)
        return QVariant();
    if (d->readsAsCurrent(slot))
        return d->fieldValue(fieldIndex);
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
    QString result;
    d->withRecord(slot, [&] { result = d->fieldText(fieldIndex); });
    return result;
}

int ClientDataSet::currentRow() const
{
    if (!d->active || d->state == State::Insert)
        return -1;
    return d->row();
}

// ============================================================================================
// DataSource

DataSource::DataSource(QObject* parent) : QObject(parent) {}

void DataSource::setDataSet(ClientDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    if (dataSet)
        connect(dataSet, &QObject::destroyed, this, [this, dataSet] {
            if (m_dataSet == dataSet) {
                m_dataSet = nullptr;
                Q_EMIT dataSetChanged();
            }
        });
    Q_EMIT dataSetChanged();
}

} // namespace vl
