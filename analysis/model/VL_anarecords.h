#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <vector>
#include <QDate>
#include <QString>

#include "analysis/model/VL_bulk.h"

// The records of one analysis run: the session and question each answer belongs to, the raw
// record of one admitted answer and the grouped record of the result.

// A session date as three numbers; all three are 0 for an empty date.
struct TDateTriple
{
    qint32 year = 0;
    quint8 day = 0;
    quint8 month = 0;

    static TDateTriple fromDate(const QDate& date);
    bool operator==(const TDateTriple&) const = default;
};

// The texts of one session record, kept once per run and shared by all of its answers.
struct TVLSessionFields
{
    QString SessionIndicator;
    QString Questioner;
    QString Questionnee;
    QString Location;
    QString Target;
    QString Motivation;
    quint8 Status = 0;
    TDateTriple DateStarted;
    TDateTriple DateStatus;
    TDateTriple DateFinished;
    QString Description;
    QString AdditionalRemarks;
    // Place of SessionIndicator in byte order among the sessions of the run, set by the grouping
    // so that its sorts compare numbers instead of texts.
    quint32 rank = 0;
};

// The texts of one question record, kept once per run and shared by all of its answers.
struct TVLQuestionFields
{
    QString QuestionIndicator;
    QString Question;
    QString QuestionDescription;
    char16_t QuestionType = 0; // first letter of the record's type, 0 when it has none
    // Places in byte order among the questions of the run, set by the grouping: of the
    // identifier, of the text, and of the text followed by the type.
    quint32 idRank = 0;
    quint32 textRank = 0;
    quint32 textTypeRank = 0;
};

// One admitted answer joined with its session and question. The session, the question and the
// answer's text are owned by the engine that gathered the record and live as long as it does; a
// record is a few pointers to them, made when it is read.
struct TVLRawIntegralRecord
{
    const TVLSessionFields* session = nullptr;
    const TVLQuestionFields* question = nullptr;
    const QString* answer = nullptr; // as stored, or "[BLANK]"
    qint32 Grouping = 0;

    const QString& SessionIndicator() const { return session->SessionIndicator; }
    const QString& Questioner() const { return session->Questioner; }
    const QString& Questionnee() const { return session->Questionnee; }
    const QString& Location() const { return session->Location; }
    const QString& Target() const { return session->Target; }
    const QString& Motivation() const { return session->Motivation; }
    quint8 Status() const { return session->Status; }
    const TDateTriple& DateStarted() const { return session->DateStarted; }
    const TDateTriple& DateStatus() const { return session->DateStatus; }
    const TDateTriple& DateFinished() const { return session->DateFinished; }
    const QString& Description() const { return session->Description; }
    const QString& AdditionalRemarks() const { return session->AdditionalRemarks; }
    const QString& QuestionIndicator() const { return question->QuestionIndicator; }
    const QString& Question() const { return question->Question; }
    const QString& QuestionDescription() const { return question->QuestionDescription; }
    char16_t QuestionType() const { return question->QuestionType; }
    const QString& Answer() const { return *answer; }
    // The decimal integer at the start of the answer (0 when there is none).
    qint64 Value() const;
};

// What the grouped records of one run share: its number of answers, the sum and average of their
// integer values (numeric questions) and its last and first answer in the method's order.
struct TVLRunValues
{
    qint32 TotalCount = 1;
    qint64 Sum = 0;
    qint64 Average = 0;
    const QString* highest = nullptr;
    const QString* lowest = nullptr;
};

// One record of the result: the raw fields followed by the counts and values of its group and run.
// A record that is a run of its own (one answer, no sum) needs no run values.
struct TVLGroupedIntegralRecord : TVLRawIntegralRecord
{
    qint32 Count = 0; // answers in this group
    const TVLRunValues* run = nullptr;

    qint32 TotalCount() const { return run ? run->TotalCount : 1; }
    qint64 Sum() const { return run ? run->Sum : 0; }
    qint64 Average() const { return run ? run->Average : 0; }
    const QString& HighestValue() const { return run ? *run->highest : *answer; }
    const QString& LowestValue() const { return run ? *run->lowest : *answer; }
};

// The answer texts of a run, each distinct text kept once and known by its number. The texts share
// a few large blocks of characters, so keeping a text costs no allocation of its own, and copies
// of a text handed out keep their block alive after the run.
class TVLTextStore
{
public:
    TVLTextStore() = default;
    TVLTextStore(const TVLTextStore&) = delete;
    TVLTextStore& operator=(const TVLTextStore&) = delete;
    ~TVLTextStore();
    // Blocks handed out for reuse are of this size.
    static constexpr std::size_t ReusedBytes = std::size_t(2) << 20;

    // The number of the text, the same for every equal text.
    quint32 intern(QStringView text);
    // The numbers of texts[0..n) into ids, found together, so that the lookup's memory is
    // fetched for several texts at once.
    void intern(const QStringView* texts, quint32* ids, std::size_t n);
    // The same for a text of a table being read, whose equal texts share their storage there: a
    // text met before by its storage is found without comparing. forgetShared() must be called
    // when that table closes, as its storage goes with it.
    quint32 internShared(QStringView text);
    // The numbers of texts[0..n) of a table being read into ids, where an id is Unknown; many
    // at once, so that the lookup's memory is fetched for all of them together.
    static constexpr quint32 Unknown = quint32(-1);
    void internShared(const QStringView* texts, quint32* ids, std::size_t n);
    void forgetShared();
    // A number of its own for the text, whether or not an equal text has one.
    quint32 add(QStringView text);
    // Frees what finding texts needs; it is made again when a text is interned after. Its larger
    // blocks, touched already, go to the caller for reuse (to be freed with BulkFree(block,
    // TChunkedArray<T>::ChunkBytes)), as do those of the lookups it outgrew, by takeOutgrown.
    std::vector<void*> dropLookup();
    std::vector<void*> takeOutgrown();

    const QString& operator[](quint32 id) const
    {
        if (id < FirstBlock)
            return m_blocks[0][id];
        id -= FirstBlock;
        return m_blocks[1 + id / PerBlock][id % PerBlock];
    }
    quint32 size() const { return m_size; }

private:
    // The texts themselves stand in blocks that never move: a small first one, then blocks of one
    // huge page each.
    static constexpr quint32 FirstBlock = 1024;
    static constexpr quint32 PerBlock = quint32((std::size_t(2) << 20) / sizeof(QString));
    static constexpr qsizetype BlockChars = 16384;
    static constexpr std::size_t Recent = 8192;
    static constexpr qsizetype InlineChars = 8;

    // A slot of the lookup holds enough of its text to compare it: a text of ASCII characters
    // that fits is held in the slot, any other by where its characters are. So finding a text
    // mostly reads its slot alone.
    struct Slot
    {
        quint32 idPlusOne; // 0: empty
        quint16 length;    // LongText: see the text itself
        quint16 mark;      // InlineMark: the text is in `ascii`; the other bits are of its hash
        union {
            const char16_t* characters;
            char ascii[InlineChars];
        };
    };
    static constexpr quint16 InlineMark = 0x8000;
    static constexpr quint16 LongText = 0xFFFF;
    struct Shared
    {
        const void* storage;
        quint32 length;
        quint32 id;         // or, while a batch is read, its place among the batch's lookups
        quint32 generation; // of the table it was met in
        bool pending;
    };

    QString* slotOf(quint32 id);
    quint32 find(QStringView text, std::size_t hash);
    // Finds n texts, their hashes in m_hashes, with each one's slot fetched a few texts ahead so
    // that the memory of several is on its way at once; found(j, id) takes the j-th one's number.
    template <typename TextAt, typename Found> void findAhead(std::size_t n, TextAt textAt, Found found);
    Shared& recent(QStringView text);
    bool isKnown(const Shared& known, QStringView text) const;
    void reserveLookup(std::size_t more);
    QString make(QStringView text);
    void countReferences();
    void rehash(std::size_t slots);
    void place(quint32 id, std::size_t hash);
    bool matches(const Slot& slot, QStringView text, quint16 hashBits) const;

    std::vector<QString*> m_blocks;
    quint32 m_size = 0;
    // Characters of the texts: the block being filled.
    QString::DataPointer m_characters;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    // The references the texts of that block hold on it and have not counted yet: counting each
    // one as it is made is a locked instruction per text, so they are counted together before
    // the block is let go or any text is destroyed. Until then the store's own reference keeps it.
    int m_uncounted = 0;
    // Open addressing with linear probing, at most half full.
    TBulkBuffer<Slot> m_slots;
    std::size_t m_filled = 0;
    std::vector<void*> m_outgrown;
    // The texts of the table being read, by their storage there.
    std::vector<Shared> m_shared;
    quint32 m_generation = 1;
    std::vector<std::size_t> m_hashes;
    std::vector<quint32> m_pending;
    std::vector<quint32> m_alias;
};

// A session and question that records share, with the values of the records' run.
struct TVLRecordPair
{
    const TVLSessionFields* session = nullptr;
    const TVLQuestionFields* question = nullptr;
    const TVLRunValues* run = nullptr;
};

// A record as the engine keeps it: its grouping number and the number of its answer text. The
// records of one pair stand together, so where a record stands tells its pair.
struct TVLRawEntry
{
    qint32 grouping;
    quint32 answer;
};

struct TVLGroupedEntry
{
    quint32 pair;
    qint32 grouping;
    quint32 answer;
    qint32 count;
};

// What the records of a run refer to.
struct TVLRecordTables
{
    std::vector<TVLRecordPair> rawPairs;
    std::vector<quint32> rawStarts; // where the raw records of each pair start, ascending
    std::vector<TVLRecordPair> groupedPairs;
    TVLTextStore texts;
};

inline TVLRawIntegralRecord MakeRecord(const TVLRecordTables& tables, const TVLRawEntry& e, std::size_t place)
{
    const auto after = std::upper_bound(tables.rawStarts.begin(), tables.rawStarts.end(), place);
    const TVLRecordPair& pair = tables.rawPairs[std::size_t(after - tables.rawStarts.begin()) - 1];
    return {pair.session, pair.question, &tables.texts[e.answer], e.grouping};
}

inline TVLGroupedIntegralRecord MakeRecord(const TVLRecordTables& tables, const TVLGroupedEntry& e,
                                           std::size_t)
{
    const TVLRecordPair& pair = tables.groupedPairs[e.pair];
    return {{pair.session, pair.question, &tables.texts[e.answer], e.grouping}, e.count, pair.run};
}

// The records of a run in order. Reading one gives a record by value, which refers to the
// engine's sessions, questions and texts; a reference bound to it keeps it for its scope.
template <typename Entry, typename Record> class TVLRecordList
{
public:
    using value_type = Record;
    using size_type = std::size_t;

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Record;

        const_iterator() = default;
        const_iterator(const TVLRecordList* list, std::size_t i) : m_list(list), m_i(i) {}
        Record operator*() const { return (*m_list)[m_i]; }
        Record operator[](difference_type d) const
        {
            return (*m_list)[std::size_t(difference_type(m_i) + d)];
        }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_i;
            return old;
        }
        const_iterator& operator--()
        {
            --m_i;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --m_i;
            return old;
        }
        const_iterator& operator+=(difference_type d)
        {
            m_i = std::size_t(difference_type(m_i) + d);
            return *this;
        }
        const_iterator& operator-=(difference_type d) { return *this += -d; }
        friend const_iterator operator+(const_iterator it, difference_type d) { return it += d; }
        friend const_iterator operator+(difference_type d, const_iterator it) { return it += d; }
        friend const_iterator operator-(const_iterator it, difference_type d) { return it -= d; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.m_i) - difference_type(b.m_i);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_i <=> b.m_i; }

    private:
        const TVLRecordList* m_list = nullptr;
        std::size_t m_i = 0;
    };

    explicit TVLRecordList(const TVLRecordTables& tables) : m_tables(&tables) {}
    TVLRecordList(const TVLRecordList&) = delete;
    TVLRecordList& operator=(const TVLRecordList&) = delete;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    Record operator[](std::size_t i) const { return MakeRecord(*m_tables, m_entries[i], i); }
    Record at(std::size_t i) const
    {
        if (i >= m_entries.size())
            throw std::out_of_range("No such record");
        return (*this)[i];
    }
    Record front() const { return (*this)[0]; }
    Record back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // The engine's own access.
    TChunkedArray<Entry>& entries() { return m_entries; }
    const TChunkedArray<Entry>& entries() const { return m_entries; }

private:
    const TVLRecordTables* m_tables;
    TChunkedArray<Entry> m_entries;
};

using TVLRawRecords = TVLRecordList<TVLRawEntry, TVLRawIntegralRecord>;
using TVLGroupedRecords = TVLRecordList<TVLGroupedEntry, TVLGroupedIntegralRecord>;

// The answer text recorded for an answer that holds only blanks.
extern const QString BlankAnswerText;

// True when the text holds nothing but blanks and control characters.
bool IsBlankText(QStringView text);
// The decimal integer at the start of the text: leading blanks skipped, an optional sign, then
// digits up to the first other character; 0 without digits. Held to the 64-bit range.
qint64 LeadingInteger(QStringView text);
