// The engine's means for large runs: its arrays, the radix sort of packed keys, the store of
// answer texts, and runs large enough that each sort takes its radix path, checked field by field
// against the predicates' own stable sorts and the run values worked out plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_bulk.h"
#include "analysis/model/VL_comp.h"
#include "tests/analysis/analysisfixture.h"

namespace {

// Fills a little over three blocks, so items span block boundaries, then checks indexed reads, the
// block-by-block walk and reuse after clear.
TEST(ChunkedArray, KeepsEveryItemAcrossItsBlocks)
{
    struct Item
    {
        quint32 a;
        qint32 b;
        quint32 c;
    };
    TChunkedArray<Item> items;
    // Three full blocks plus 17 items, so the fourth block is only partly used.
    const std::size_t n = 3 * TChunkedArray<Item>::PerChunk + 17;
    for (std::size_t i = 0; i < n; ++i)
        items.push_back({quint32(i), -qint32(i % 1000), quint32(i * 7)});
    ASSERT_EQ(items.size(), n);
    // Checks every 997th item, which lands at differing offsets inside the blocks rather than on
    // one fixed slot.
    for (std::size_t i = 0; i < n; i += 997)
        ASSERT_EQ(items[i].c, quint32(i * 7));
    std::size_t seen = 0;
    // forEachBlock gives each block's first item and its count; seen runs across all blocks, so a
    // matching seen proves the blocks come in order with none skipped or repeated.
    items.forEachBlock([&seen](const Item* block, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, ++seen)
            ASSERT_EQ(block[i].a, quint32(seen));
    });
    // The counts add up to exactly n, so the partly used last block reports only its 17 items.
    EXPECT_EQ(seen, n);
    // After clear the array is empty, and the next push lands at index 0 again.
    items.clear();
    EXPECT_TRUE(items.empty());
    items.push_back({1, 2, 3});
    EXPECT_EQ(items[0].b, 2);
}

TEST(ChunkedArray, GrowsIntoMemoryGivenToItBeforeAskingForMore)
{
    // A sort's scratch of a little more than two huge pages: two whole blocks and a rest.
    TBulkBuffer<quint64> scratch(5 * (TChunkedArray<quint64>::ChunkBytes / sizeof(quint64)) / 2);
    // Each slot holds its own index, which differs from i * 3 everywhere but slot 0, so a slot
    // handed out without being written would fail the check below.
    for (std::size_t i = 0; i < scratch.size(); ++i)
        scratch[i] = i;
    TChunkedArray<quint64> items;
    // release hands the buffer's memory to the array, and reuse lets the array fill that memory
    // before it takes blocks of its own.
    items.reuse(scratch.release());
    // Four blocks and 5 items, well past the two and a half blocks given, so the array must go on
    // from the given memory into blocks it gets itself.
    const std::size_t n = 4 * TChunkedArray<quint64>::PerChunk + 5;
    for (std::size_t i = 0; i < n; ++i)
        items.push_back(i * 3);
    for (std::size_t i = 0; i < n; i += 4099)
        ASSERT_EQ(items[i], i * 3);
    // The last item is checked on its own, since the stride of 4099 can step past it.
    EXPECT_EQ(items[n - 1], (n - 1) * 3);
}

// Words of key bits above place bits, sorted against a stable sort of the keys.
template <typename Word> void checkRadixSort(unsigned keyBits, std::size_t n, unsigned seed)
{
    // Seeded per call, so each case draws the same keys on every run.
    std::mt19937_64 rng(seed);
    // Just enough low bits to hold every index up to n - 1: for n = 5000, 4999 needs 13 bits; for
    // n = 12, 11 needs 4.
    const unsigned placeBits = unsigned(std::bit_width(n - 1));
    std::vector<Word> keys(n);
    for (Word& key : keys) {
        Word k = Word(rng());
        // A 128-bit word takes two 64-bit draws, one for each half.
        if constexpr (sizeof(Word) > 8)
            k = (k << 64) | Word(rng());
        // Few distinct values in the low digits and the high ones, so that passes are skipped
        // and equal keys are plenty.
        k &= (Word(1) << keyBits) - 1;
        // Clears a band of eight bits above the key's middle: with keyBits 31 the shift is 15, so
        // bits 19 to 26 are zero in every key.
        k &= ~(Word(0xFF0) << (keyBits / 2));
        key = k;
    }
    TBulkBuffer<Word> words(n);
    TBulkBuffer<Word> spare;
    for (std::size_t i = 0; i < n; ++i)
        words[i] = (keys[i] << placeBits) | Word(i);
    // Sorts on the key bits only, from placeBits up to placeBits plus keyBits; equal keys keep
    // their index order only if the sort is stable, which the check below demands.
    RadixSortWords(words, spare, n, placeBits, placeBits + keyBits);
    std::vector<std::size_t> expected(n);
    std::iota(expected.begin(), expected.end(), std::size_t(0));
    // Sorting the indices stably by key gives the expected order, with equal keys in rising index
    // order.
    std::stable_sort(expected.begin(), expected.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(std::size_t(words[i] & ((Word(1) << placeBits) - 1)), expected[i]) << "place " << i;
}

TEST(RadixSortWords, GivesTheStableOrderOfTheKeys)
{
    checkRadixSort<quint64>(31, 5000, 1);
    checkRadixSort<quint64>(12, 100, 2);
    // One key bit gives only two key values, so nearly every key is tied with many others.
    checkRadixSort<quint64>(1, 3000, 3);
    // Twelve words with 4 place bits: a very small run.
    checkRadixSort<quint64>(20, 12, 6);
    // 40 key bits over 9 place bits (299 needs 9) still fit a 64-bit word.
    checkRadixSort<quint64>(40, 300, 7);
    // A GCC extension type, for keys that need more than 64 bits once the place bits are added.
    __extension__ typedef unsigned __int128 Wide;
    // 90 key bits over 12 place bits (3999 needs 12) make 102 bits, which only the 128-bit word
    // holds.
    checkRadixSort<Wide>(90, 4000, 4);
    checkRadixSort<Wide>(70, 200, 5);
}

TEST(TextStore, FindsEveryTextAgainWhateverItsKind)
{
    TVLTextStore store;
    std::vector<QString> texts;
    // 5000 distinct decimal texts, none repeated, so each must get an id of its own.
    for (int i = 0; i < 5000; ++i)
        texts.push_back(QString::number(i * 37));
    // Texts of differing kinds: non-ASCII, lengths of eight and nine characters, long ones of 3000
    // and 70000 characters, and a null QString.
    texts.push_back(QStringLiteral("K\u00f6ln"));
    texts.push_back(QStringLiteral("exactly8"));
    texts.push_back(QStringLiteral("nine char"));
    texts.push_back(QString(3000, QLatin1Char('x')));
    texts.push_back(QString(70000, QLatin1Char('y')));
    texts.push_back(QString());
    std::vector<quint32> ids;
    for (const QString& t : texts)
        ids.push_back(store.intern(t));
    // Every text is distinct, so the store holds exactly one entry per text.
    EXPECT_EQ(store.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(store[ids[i]], texts[i]);
        // A copy held elsewhere is found as the same text.
        ASSERT_EQ(store.intern(QString(texts[i].constData(), texts[i].size())), ids[i]);
    }
    // A text added on its own gets a number of its own; finding starts again after dropping.
    const quint32 own = store.add(texts[3]);
    // add does not look the text up, so the same characters as texts[3] get a second id.
    EXPECT_NE(own, ids[3]);
    store.dropLookup();
    // After dropLookup, interning a text already held gives the id it had before the drop, not a
    // new one.
    EXPECT_EQ(store.intern(texts[4000]), ids[4000]);
    const quint32 fresh = store.intern(QStringLiteral("new"));
    // A new text takes the next id, size - 1, so ids follow the order in which texts arrive.
    EXPECT_EQ(fresh, quint32(store.size() - 1));
    // A copy outlives the store: texts share blocks that their copies keep.
    QString kept;
    {
        TVLTextStore other;
        kept = other[other.intern(QStringLiteral("outlives"))];
    }
    // kept still reads correctly after other has been destroyed.
    EXPECT_EQ(kept, QStringLiteral("outlives"));
}

TEST(TextStore, SharedTextsAreFoundByTheirStorageUntilForgotten)
{
    TVLTextStore store;
    const QString a = QStringLiteral("alpha");
    const QString b = QStringLiteral("beta");
    // Views of a and b over their own storage, plus a view of a literal with the same characters
    // as a but different storage.
    std::vector<QStringView> batch{a, b, a, QStringView(u"alpha"), b};
    std::vector<quint32> ids(batch.size(), TVLTextStore::Unknown);
    // One entry already carries the id that intern gave beta before the batch is run.
    ids[1] = store.intern(QStringLiteral("beta"));
    store.internShared(batch.data(), ids.data(), batch.size());
    EXPECT_EQ(ids[0], ids[2]);
    // The literal view, over other storage, still gets alpha's id: equal characters are matched
    // too.
    EXPECT_EQ(ids[0], ids[3]);
    EXPECT_EQ(ids[1], ids[4]);
    EXPECT_EQ(store[ids[0]], a);
    // Only alpha and beta are held, though the batch named them five times.
    EXPECT_EQ(store.size(), 2u);
    store.forgetShared();
    // After forgetShared, a view of a still gives alpha's first id.
    EXPECT_EQ(store.internShared(QStringView(a)), ids[0]);
}

// Three sessions of several hundred answers to each question, in spellings that the answer
// comparison finds equal (7 and 07, dates written short) and texts the packed keys cannot decide
// (long ones with one prefix, non-ASCII): every sort of a bucket takes its radix path.
class LargeRunTest : public ::testing::Test
{
protected:
    // The data module that the written tables are read into; disk is built from it and must follow
    // it in declaration order.
    TdataMain data;
    vltest::AnalysisData disk{data};

    void SetUp() override
    {
        // The fourth question has type N, and its answers below are the digits 0 to 8.
        disk.question("N", "N", "How many?")
            .question("C", "C", "Same text?")
            .question("D", "D", "When?")
            .question("T", "N", "Same text?");
        // A fixed seed, so every run writes the same answers.
        std::mt19937 rng(2024);
        const QStringList texts{"Very satisfied",
                                "Very satisfied indeed",
                                "K\u00f6ln",
                                "Koln",
                                "Yes",
                                "yes",
                                "\u00e9t\u00e9",
                                "",
                                "   ",
                                "Very"};
        const QStringList dates{"02/01/2003", "2/1/2003", "15/12/2002", "31/12/2002", "1/1/03", "01/02/2003"};
        // Sessions are written out of alphabetical order, one with a non-ASCII identifier.
        for (const char* session : {"B", "A", "\u00c4"}) {
            std::vector<vltest::AnswerRow> rows;
            // 600 respondents with four answers each make 2400 rows a session and 7200 over the
            // three sessions.
            for (int r = 0; r < 600; ++r) {
                // Grouping numbers from -50 to 649; with 600 draws from 700 values some
                // respondents share a number.
                const int grouping = int(rng() % 700) - 50;
                const int number = int(rng() % 400) - 100;
                rows.push_back(
                    {grouping, "N",
                     rng() % 5 == 0 ? QStringLiteral("0%1").arg(number) : QString::number(number)});
                rows.push_back({grouping, "C", texts[int(rng() % unsigned(texts.size()))]});
                rows.push_back({grouping, "D", dates[int(rng() % unsigned(dates.size()))]});
                rows.push_back({grouping, "T", QString::number(rng() % 9)});
            }
            disk.session(QString::fromUtf8(session), rows);
        }
        disk.write();
    }

    // Blanks are kept so every written answer is gathered; the three stages run in order, each
    // working on what the one before left.
    std::unique_ptr<TVLAnalyse> run(int method, int order, bool types)
    {
        TVLAnalyseRequest request = disk.request();
        request.groupingMethod = method;
        request.sortOrder = order;
        request.considerDataTypes = types;
        request.includeBlanks = true;
        request.groupingLevelValue = std::nullopt;
        auto analysis = std::make_unique<TVLAnalyse>(request, data);
        analysis->GatherRawRecords();
        analysis->GroupRecords();
        analysis->OrderGroupedRecords();
        return analysis;
    }

    // Every field of every grouped record, in order.
    static QStringList fields(const TVLGroupedRecords& records)
    {
        QStringList out;
        for (const TVLGroupedIntegralRecord& r : records)
            out << QStringList{r.SessionIndicator(),
                               r.Questioner(),
                               QString::number(r.DateStarted().year),
                               r.QuestionIndicator(),
                               r.Question(),
                               QString(QChar(r.QuestionType())),
                               QString::number(r.Grouping),
                               r.Answer(),
                               QString::number(r.Count),
                               QString::number(r.TotalCount()),
                               QString::number(r.Sum()),
                               QString::number(r.Average()),
                               r.HighestValue(),
                               r.LowestValue()}
                       .join(QLatin1Char('|'));
        return out;
    }

    // The grouping of methods 1 to 3 worked out plainly from the gathered answers.
    static QStringList summarised(const TVLRawRecords& raw, int method, bool types)
    {
        std::vector<TVLRawIntegralRecord> sorted(raw.begin(), raw.end());
        // Method 3 groups across sessions, so it sorts by question and answer alone; methods 1 and
        // 2 sort by session first.
        if (method == 3)
            std::stable_sort(sorted.begin(), sorted.end(), LessByQuestionAnswer{types});
        else
            std::stable_sort(sorted.begin(), sorted.end(), LessBySessionQuestionAnswer{types});
        // The empty text put in the session and questioner fields when method 3 groups across
        // sessions.
        static const QString none;
        QStringList out;
        // Each bucket head to end holds one question, and one session too unless method is 3.
        for (std::size_t head = 0; head < sorted.size();) {
            std::size_t end = head + 1;
            while (end < sorted.size() &&
                   sorted[end].QuestionIndicator() == sorted[head].QuestionIndicator() &&
                   (method == 3 || sorted[end].SessionIndicator() == sorted[head].SessionIndicator()))
                ++end;
            qint64 sum = 0;
            for (std::size_t i = head; i < end; ++i)
                sum += sorted[head].QuestionType() == u'N' ? sorted[i].Value() : 0;
            const qint64 total = qint64(end - head);
            // Equal answers form one group, except in method 2, where each answer stands alone and
            // keeps its own grouping number.
            for (std::size_t g = head; g < end;) {
                std::size_t next = g + 1;
                while (method != 2 && next < end && sorted[next].Answer() == sorted[g].Answer())
                    ++next;
                const TVLRawIntegralRecord& r = sorted[g];
                const bool across = method == 3;
                out << QStringList{across ? none : sorted[head].SessionIndicator(),
                                   across ? none : sorted[head].Questioner(),
                                   across ? QString::number(QDate::currentDate().year())
                                          : QString::number(sorted[head].DateStarted().year),
                                   sorted[head].QuestionIndicator(),
                                   sorted[head].Question(),
                                   QString(QChar(sorted[head].QuestionType())),
                                   QString::number(method == 2 ? r.Grouping : 0),
                                   r.Answer(),
                                   QString::number(next - g),
                                   QString::number(total),
                                   QString::number(sum),
                                   QString::number(sum / total),
                                   sorted[end - 1].Answer(),
                                   sorted[head].Answer()}
                           .join(QLatin1Char('|'));
                g = next;
            }
            head = end;
        }
        return out;
    }

    // Stably sorts a copy of the records by the given predicate and keeps five identifying fields
    // of each.
    template <typename Less> static QStringList sortedBy(const TVLGroupedRecords& records, Less less)
    {
        std::vector<TVLGroupedIntegralRecord> sorted(records.begin(), records.end());
        std::stable_sort(sorted.begin(), sorted.end(), less);
        QStringList out;
        for (const TVLGroupedIntegralRecord& r : sorted)
            out << QStringList{r.SessionIndicator(), r.QuestionIndicator(), QString::number(r.Grouping),
                               r.Answer(), QString::number(r.Count)}
                       .join(QLatin1Char('|'));
        return out;
    }

    static QStringList keys(const TVLGroupedRecords& records)
    {
        // A predicate that is never true leaves the stable sort's input untouched, so this lists
        // the records in the order the engine left them.
        return sortedBy(records, [](const auto&, const auto&) { return false; });
    }
};

TEST_F(LargeRunTest, SummarisingMethodsGiveThePlainGroupingFieldByField)
{
    // Every pairing of data types on and off with methods 1 to 3.
    for (const bool types : {true, false}) {
        for (const int method : {1, 2, 3}) {
            const auto analysis = run(method, 0, types);
            // 7200 rows are written and blanks are kept, so a run well over 7000 answers is
            // gathered.
            ASSERT_GT(analysis->RawRecords().size(), 7000u);
            EXPECT_EQ(fields(analysis->GetGroupedRecords()),
                      summarised(analysis->RawRecords(), method, types))
                << "method " << method << (types ? " with" : " without") << " data types";
        }
    }
}

// Methods 5 and 6 are checked against stable sorts of the raw answers, and methods 1, 3, 4 and 6
// under each sort order against stable sorts of their unsorted grouping.
TEST_F(LargeRunTest, EachAnswerMethodsAndEveryOrderSortAsTheirPredicates)
{
    for (const bool types : {true, false}) {
        // Method 2 keeps one record per gathered answer, so its raw records are the input the
        // other methods sort.
        const auto two = run(2, 0, types);
        std::vector<TVLRawIntegralRecord> raw(two->RawRecords().begin(), two->RawRecords().end());
        // Sorts a copy of the raw answers by a predicate and lists them with a count of 1 each, as
        // methods 5 and 6 should give one record per answer.
        const auto rawKeys = [&raw](auto less) {
            std::vector<TVLRawIntegralRecord> sorted = raw;
            std::stable_sort(sorted.begin(), sorted.end(), less);
            QStringList out;
            for (const TVLRawIntegralRecord& r : sorted)
                out << QStringList{r.SessionIndicator(), r.QuestionIndicator(), QString::number(r.Grouping),
                                   r.Answer(), QStringLiteral("1")}
                           .join(QLatin1Char('|'));
            return out;
        };
        EXPECT_EQ(keys(run(5, 0, types)->GetGroupedRecords()), rawKeys(LessBySessionGroupingQuestion{}));
        EXPECT_EQ(keys(run(6, 0, types)->GetGroupedRecords()), rawKeys(LessByGroupingQuestion{}));
        // Each order must match a stable sort of order 0's output, so the engine must also break
        // ties by that output's order.
        for (const int method : {1, 3, 4, 6}) {
            const auto grouped = run(method, 0, types);
            const TVLGroupedRecords& base = grouped->GetGroupedRecords();
            const std::string where =
                "method " + std::to_string(method) + (types ? " with" : " without") + " types";
            EXPECT_EQ(keys(run(method, 1, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderSessionQuestionIdAnswer{types}))
                << where;
            EXPECT_EQ(keys(run(method, 2, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderSessionQuestionIdCountDesc{}))
                << where;
            EXPECT_EQ(keys(run(method, 3, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderSessionQuestionAnswer{types}))
                << where;
            EXPECT_EQ(keys(run(method, 4, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderSessionQuestionCountDesc{}))
                << where;
            EXPECT_EQ(keys(run(method, 5, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderSessionGroupingQuestionId{}))
                << where;
            EXPECT_EQ(keys(run(method, 6, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderSessionGroupingQuestion{}))
                << where;
            EXPECT_EQ(keys(run(method, 7, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderGroupingQuestionId{}))
                << where;
            EXPECT_EQ(keys(run(method, 8, types)->GetGroupedRecords()),
                      sortedBy(base, LessOrderGroupingQuestion{}))
                << where;
        }
    }
}

} // namespace
