// Grouping methods 1 to 6, orders 0 to 8 and the break values, run on gathered answers.
#include <gtest/gtest.h>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_comp.h"
#include "tests/analysis/analysisfixture.h"

namespace {

// "S|Q|grouping|answer|count" of each grouped record, in order.
QStringList groupedKeys(const TVLAnalyse& analysis)
{
    QStringList keys;
    // Builds the keys in the order the engine stored the records, so comparing whole lists checks
    // membership, counts and order at once.
    for (const TVLGroupedIntegralRecord& r : analysis.GetGroupedRecords())
        keys << QStringList{r.SessionIndicator(), r.QuestionIndicator(), QString::number(r.Grouping),
                            r.Answer(), QString::number(r.Count)}
                    .join(QLatin1Char('|'));
    return keys;
}

class GroupTest : public ::testing::Test
{
protected:
    // Declared before disk so it is constructed first: members initialise in declaration order,
    // and disk is built on this object.
    TdataMain data;
    vltest::AnalysisData disk{data};

    // Builds a request from the written fixture and overrides method, order and type handling. It
    // then gathers, groups and orders in that sequence, the same sequence every test here uses.
    std::unique_ptr<TVLAnalyse> run(int method, int order = 0, bool considerDataTypes = true)
    {
        TVLAnalyseRequest request = disk.request();
        request.groupingMethod = method;
        request.sortOrder = order;
        request.considerDataTypes = considerDataTypes;
        // Every grouping number, negative ones included.
        request.groupingLevelValue = std::nullopt;
        auto analysis = std::make_unique<TVLAnalyse>(request, data);
        analysis->GatherRawRecords();
        analysis->GroupRecords();
        analysis->OrderGroupedRecords();
        return analysis;
    }

    // Today's date as the engine puts it on records that span sessions; the test may run
    // across midnight, so the day before the run is accepted too.
    static bool isToday(const TDateTriple& date, const QDate& before)
    {
        // Accepts either the day captured before the run or the current day. A run that crosses
        // midnight between the two reads still passes, and a date from any other day fails.
        return date == TDateTriple::fromDate(before) || date == TDateTriple::fromDate(QDate::currentDate());
    }
};

TEST_F(GroupTest, SessionQuestionSummarisedCountsTotalsAndRunValues)
{
    disk.question("Q", "N");
    disk.session("A", {{1, "Q", "3"}, {2, "Q", "10"}, {3, "Q", "3"}, {4, "Q", "2"}});
    disk.write();
    // Method 1 merges equal answers per session and question, and 3 appears twice, so the counts
    // are 1, 2, 1 in the numeric answer order 2, 3, 10. Every record carries the figures of the
    // whole session and question: total 4, sum 3+10+3+2 = 18, and average 18/4 = 4.5 shown as 4.
    const auto analysis = run(1);
    EXPECT_EQ(groupedKeys(*analysis), (QStringList{"A|Q|0|2|1", "A|Q|0|3|2", "A|Q|0|10|1"}));
    for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords()) {
        EXPECT_EQ(r.TotalCount(), 4);
        EXPECT_EQ(r.Sum(), 18);
        EXPECT_EQ(r.Average(), 4);
        // Highest and lowest compare as numbers here, so 10 beats 2; a text comparison would make
        // "3" the highest.
        EXPECT_EQ(r.HighestValue(), "10");
        EXPECT_EQ(r.LowestValue(), "2");
        EXPECT_EQ(r.Questioner(), QString());
        // The fixture gives each session the location "Loc " plus its indicator and leaves the
        // questioner empty.
        EXPECT_EQ(r.Location(), "Loc A");
    }
}

TEST_F(GroupTest, WithoutDataTypesAnswersOrderByBytes)
{
    disk.question("Q", "N");
    disk.session("A", {{1, "Q", "3"}, {2, "Q", "10"}, {3, "Q", "3"}, {4, "Q", "2"}});
    disk.write();
    // With considerDataTypes false the answers compare as bytes. "10" sorts before "2" because '1'
    // < '2', so the lowest value is "10" and the highest "3".
    const auto analysis = run(1, 0, false);
    EXPECT_EQ(groupedKeys(*analysis), (QStringList{"A|Q|0|10|1", "A|Q|0|2|1", "A|Q|0|3|2"}));
    EXPECT_EQ(analysis->GetGroupedRecords().front().HighestValue(), "3");
    EXPECT_EQ(analysis->GetGroupedRecords().front().LowestValue(), "10");
    // Summing still reads the texts as numbers, so the sum stays 18 whichever comparison is used.
    EXPECT_EQ(analysis->GetGroupedRecords().front().Sum(), 18);
}

TEST_F(GroupTest, EqualNumbersSpelledDifferentlyFormSeparateGroups)
{
    disk.question("Q", "N");
    disk.session("A", {{1, "Q", "7"}, {2, "Q", "07"}, {3, "Q", "7"}, {4, "Q", "1"}});
    disk.write();
    // As the expected list shows, 7 and 07 compare equal as numbers, so the sort keeps them in
    // gathered order 7, 07, 7. Grouping merges only adjacent identical texts, which leaves the two
    // 7s as separate records with count 1 each.
    EXPECT_EQ(groupedKeys(*run(1)), (QStringList{"A|Q|0|1|1", "A|Q|0|7|1", "A|Q|0|07|1", "A|Q|0|7|1"}));
}

TEST_F(GroupTest, CharacterQuestionsHaveNoSum)
{
    disk.question("Q", "C");
    disk.session("A", {{1, "Q", "12"}, {2, "Q", "30"}});
    disk.write();
    const auto analysis = run(1);
    // Character answers are not summed: sum and average stay 0 even though both texts look like
    // numbers.
    ASSERT_EQ(analysis->GroupedRecordCount(), 2);
    for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords()) {
        EXPECT_EQ(r.Sum(), 0);
        EXPECT_EQ(r.Average(), 0);
    }
}

TEST_F(GroupTest, SumsDoNotOverflowThirtyTwoBitsAndAveragesTruncate)
{
    disk.question("Big", "N").question("Neg", "N").question("Small", "N");
    disk.session("A", {{1, "Big", "2000000000"},
                       {2, "Big", "2000000000"},
                       {3, "Big", "2000000001"},
                       {1, "Neg", "-3"},
                       {2, "Neg", "0"},
                       {1, "Small", "1"},
                       {2, "Small", "2 apples"},
                       {3, "Small", "no number"}});
    disk.write();
    const auto analysis = run(1);
    const auto& records = analysis->GetGroupedRecords();
    // Returns a copy of the first record of the question. On a miss it adds a non-fatal failure
    // and returns a default record, so the remaining checks still run.
    const auto find = [&](const QString& question) {
        for (const TVLGroupedIntegralRecord& r : records)
            if (r.QuestionIndicator() == question)
                return r;
        ADD_FAILURE() << "no record of " << question.toStdString();
        return TVLGroupedIntegralRecord();
    };
    // 2000000000 + 2000000000 + 2000000001 = 6000000001, past the 32-bit limit of about 2.1e9. The
    // average 6000000001 / 3 = 2000000000.33 truncates to 2000000000.
    EXPECT_EQ(find("Big").Sum(), 6000000001LL);
    EXPECT_EQ(find("Big").Average(), 2000000000LL);
    EXPECT_EQ(find("Neg").Sum(), -3);
    // (-3 + 0) / 2 = -1.5 becomes -1: the average truncates toward zero, not down to -2.
    EXPECT_EQ(find("Neg").Average(), -1);
    // "2 apples" counts 2, "no number" counts 0.
    EXPECT_EQ(find("Small").Sum(), 3);
    // 1 + 2 + 0 = 3 over three answers gives 1.
    EXPECT_EQ(find("Small").Average(), 1);
    // The answer without a number is expected as the lowest value, below "1".
    EXPECT_EQ(find("Small").LowestValue(), "no number");
}

TEST_F(GroupTest, SessionQuestionKeepsEveryAnswer)
{
    disk.question("Q", "N");
    disk.session("A", {{1, "Q", "3"}, {2, "Q", "10"}, {3, "Q", "3"}, {4, "Q", "2"}});
    disk.write();
    // Method 2 keeps one record per answer, each with its own grouping number (the row's first
    // field), sorted by answer as a number. The two 3s keep their gathered order: grouping 1, then
    // grouping 3.
    const auto analysis = run(2);
    EXPECT_EQ(groupedKeys(*analysis), (QStringList{"A|Q|4|2|1", "A|Q|1|3|1", "A|Q|3|3|1", "A|Q|2|10|1"}));
    for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords()) {
        // Total and sum still span the whole session and question: 4 answers and 18.
        EXPECT_EQ(r.TotalCount(), 4);
        EXPECT_EQ(r.Sum(), 18);
    }
}

TEST_F(GroupTest, QuestionSummarisedSpansSessionsWithoutSessionTexts)
{
    disk.question("Q", "C");
    disk.session("A", {{1, "Q", "yes"}, {2, "Q", "no"}});
    disk.session("B", {{1, "Q", "yes"}});
    disk.write();
    const QDate before = QDate::currentDate();
    // Method 3 merges answers across sessions, so "yes" from A and from B gives count 2 out of a
    // total of 3. The session indicator is empty in every key.
    const auto analysis = run(3);
    EXPECT_EQ(groupedKeys(*analysis), (QStringList{"|Q|0|no|1", "|Q|0|yes|2"}));
    for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords()) {
        EXPECT_EQ(r.TotalCount(), 3);
        EXPECT_TRUE(r.Location().isEmpty());
        EXPECT_TRUE(r.Description().isEmpty());
        EXPECT_EQ(r.Status(), 0);
        // All three dates of these merged records must be the day of the run.
        EXPECT_TRUE(isToday(r.DateStarted(), before));
        EXPECT_TRUE(isToday(r.DateStatus(), before));
        EXPECT_TRUE(isToday(r.DateFinished(), before));
        // The question text is the fixture's text for a question declared without one.
        EXPECT_EQ(r.Question(), "Text of Q");
    }
}

TEST_F(GroupTest, CountAnswersGivesOneRecordPerQuestion)
{
    disk.question("Q1", "C").question("Q2", "N");
    std::vector<vltest::AnswerRow> answers;
    for (int i = 0; i < 12; ++i)
        answers.push_back({i, "Q1", QString::number(i)});
    answers.push_back({1, "Q2", "5"});
    disk.session("A", answers);
    disk.write();
    const QDate before = QDate::currentDate();
    // Method 4 makes one record per question whose answer is the number of answers as text. Q1 has
    // 12 rows (groupings 0 to 11), so its answer is "12" with count 12; Q2 has one answer.
    const auto analysis = run(4);
    EXPECT_EQ(groupedKeys(*analysis), (QStringList{"|Q1|0|12|12", "|Q2|0|1|1"}));
    const TVLGroupedIntegralRecord& first = analysis->GetGroupedRecords().front();
    EXPECT_EQ(first.TotalCount(), 12);
    // Q1 is a character question, so its sum and average are 0, and both highest and lowest hold
    // the count text.
    EXPECT_EQ(first.Sum(), 0);
    EXPECT_EQ(first.Average(), 0);
    EXPECT_EQ(first.HighestValue(), "12");
    EXPECT_EQ(first.LowestValue(), "12");
    EXPECT_TRUE(isToday(first.DateFinished(), before));
}

TEST_F(GroupTest, GroupingLevelMethodsKeepEachAnswer)
{
    disk.question("Q2", "C").question("Q1", "C");
    disk.session("B", {{2, "Q1", "b21"}, {1, "Q2", "b12"}});
    disk.session("A", {{2, "Q2", "a22"}, {1, "Q1", "a11"}, {2, "Q1", "a21"}});
    disk.write();
    // Questions are declared Q2 first and sessions B first, so the expected orders cannot come
    // from declaration order. Method 5 sorts by session, then grouping, then question indicator,
    // so within A at grouping 2, Q1 precedes Q2.
    auto analysis = run(5);
    EXPECT_EQ(groupedKeys(*analysis),
              (QStringList{"A|Q1|1|a11|1", "A|Q1|2|a21|1", "A|Q2|2|a22|1", "B|Q2|1|b12|1", "B|Q1|2|b21|1"}));
    for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords()) {
        EXPECT_EQ(r.TotalCount(), 1);
        EXPECT_EQ(r.HighestValue(), r.Answer());
        EXPECT_EQ(r.LowestValue(), r.Answer());
        EXPECT_EQ(r.Location(), "Loc " + r.SessionIndicator());
    }
    // Method 6 drops the session from the front of the key and sorts by grouping, then question.
    // Sessions therefore interleave: grouping 1 gives A|Q1, then B|Q2.
    analysis = run(6);
    EXPECT_EQ(groupedKeys(*analysis),
              (QStringList{"A|Q1|1|a11|1", "B|Q2|1|b12|1", "A|Q1|2|a21|1", "B|Q1|2|b21|1", "A|Q2|2|a22|1"}));
}

TEST_F(GroupTest, DatesOrderChronologically)
{
    disk.question("D", "D");
    disk.session("A", {{1, "D", "02/01/2003"}, {2, "D", "15/12/2002"}});
    disk.write();
    // Date answers are written day/month/year. As text the January date would sort first, but
    // chronologically the December one does, for the record order and for lowest and highest
    // alike.
    const auto analysis = run(1);
    EXPECT_EQ(groupedKeys(*analysis), (QStringList{"A|D|0|15/12/2002|1", "A|D|0|02/01/2003|1"}));
    EXPECT_EQ(analysis->GetGroupedRecords().front().LowestValue(), "15/12/2002");
    EXPECT_EQ(analysis->GetGroupedRecords().front().HighestValue(), "02/01/2003");
}

TEST_F(GroupTest, NothingGatheredIsTheNoDataOutcome)
{
    disk.question("Q", "C");
    disk.session("A", {{1, "Q", "x"}});
    disk.write();
    // Drives the steps by hand because run() would let the exception escape before the record
    // count could be checked.
    TVLAnalyseRequest request = disk.request();
    // Unchecks the only session, so gathering finds nothing and grouping has to throw.
    request.sessionsChecked = {false};
    TVLAnalyse analysis(request, data);
    analysis.GatherRawRecords();
    try {
        analysis.GroupRecords();
        // FAIL() ends the test here if GroupRecords returned normally.
        FAIL() << "no data expected";
    } catch (const TVLNoDataError& error) {
        EXPECT_EQ(error.code(), 101);
        EXPECT_STREQ(error.what(), "Sorry, the dataset you chose does not yield any information");
    }
    // The failed grouping leaves no grouped records behind.
    EXPECT_EQ(analysis.GroupedRecordCount(), 0);
}

TEST_F(GroupTest, UnknownMethodLeavesNoRecords)
{
    disk.question("Q", "C");
    disk.session("A", {{1, "Q", "x"}});
    disk.write();
    // Method 7 lies outside 1 to 6: it throws no exception and just gives an empty result.
    EXPECT_EQ(run(7)->GroupedRecordCount(), 0);
}

// Method 1 on two sessions; Q1's text sorts after Q2's.
class OrderTest : public GroupTest, public ::testing::WithParamInterface<std::pair<int, QStringList>>
{
protected:
    // Question texts run opposite to the indicators ("Zebra?" for Q1, "Apple?" for Q2), so text
    // orders differ from indicator orders. Session B is written first, and the counts differ (y
    // twice, n twice), so orders by count show a difference.
    void SetUp() override
    {
        disk.question("Q1", "C", "Zebra?").question("Q2", "C", "Apple?");
        disk.session("B", {{1, "Q1", "x"}, {1, "Q2", "n"}, {2, "Q2", "n"}});
        disk.session("A", {{1, "Q1", "y"}, {2, "Q1", "y"}, {3, "Q1", "x"}, {1, "Q2", "m"}});
        disk.write();
    }
};

TEST_P(OrderTest, KeepsGroupingOrderAmongEqualKeys)
{
    // Each parameter pairs an order number with its expected key list, and the order number is
    // printed with any failure.
    EXPECT_EQ(groupedKeys(*run(1, GetParam().first)), GetParam().second) << "order " << GetParam().first;
}

// Session, question indicator, answer: the order method 1 leaves, which orders 0, 1 and 5 must
// keep.
const QStringList kGroupingOrder{"A|Q1|0|x|1", "A|Q1|0|y|2", "A|Q2|0|m|1", "B|Q1|0|x|1", "B|Q2|0|n|2"};
// Within each session Q2 ("Apple?") comes before Q1 ("Zebra?"), and the answers keep their order.
const QStringList kByQuestionText{"A|Q2|0|m|1", "A|Q1|0|x|1", "A|Q1|0|y|2", "B|Q2|0|n|2", "B|Q1|0|x|1"};

// Order 2 puts higher counts first within a question (y with 2 before x with 1), and order 4 does
// the same after sorting by question text. Orders 7 and 8 drop the session from the front, so
// sessions interleave under each question, ordered by indicator (7) or by text (8).
INSTANTIATE_TEST_SUITE_P(
    Orders, OrderTest,
    ::testing::Values(
        std::pair{0, kGroupingOrder}, std::pair{1, kGroupingOrder},
        std::pair{2, QStringList{"A|Q1|0|y|2", "A|Q1|0|x|1", "A|Q2|0|m|1", "B|Q1|0|x|1", "B|Q2|0|n|2"}},
        std::pair{3, kByQuestionText},
        std::pair{4, QStringList{"A|Q2|0|m|1", "A|Q1|0|y|2", "A|Q1|0|x|1", "B|Q2|0|n|2", "B|Q1|0|x|1"}},
        std::pair{5, kGroupingOrder}, std::pair{6, kByQuestionText},
        std::pair{7, QStringList{"A|Q1|0|x|1", "A|Q1|0|y|2", "B|Q1|0|x|1", "A|Q2|0|m|1", "B|Q2|0|n|2"}},
        std::pair{8, QStringList{"A|Q2|0|m|1", "B|Q2|0|n|2", "A|Q1|0|x|1", "A|Q1|0|y|2", "B|Q1|0|x|1"}}));

TEST_F(GroupTest, OrdersByGroupingLevelSortSignedNumbers)
{
    disk.question("Q1", "C", "Zebra?").question("Q2", "C", "Apple?");
    // The grouping numbers include -1 and 0, and orders 5, 6 and 8 all sort by grouping first, so
    // -1 leads under each of them.
    disk.session("A", {{2, "Q1", "a"}, {-1, "Q2", "b"}, {2, "Q2", "c"}, {0, "Q1", "d"}});
    disk.write();
    // Order 5 breaks the grouping-2 tie by indicator (Q1 first), while orders 6 and 8 break it by
    // question text (Q2, "Apple?", first).
    EXPECT_EQ(groupedKeys(*run(2, 5)),
              (QStringList{"A|Q2|-1|b|1", "A|Q1|0|d|1", "A|Q1|2|a|1", "A|Q2|2|c|1"}));
    EXPECT_EQ(groupedKeys(*run(2, 6)),
              (QStringList{"A|Q2|-1|b|1", "A|Q1|0|d|1", "A|Q2|2|c|1", "A|Q1|2|a|1"}));
    EXPECT_EQ(groupedKeys(*run(2, 8)),
              (QStringList{"A|Q2|-1|b|1", "A|Q1|0|d|1", "A|Q2|2|c|1", "A|Q1|2|a|1"}));
}

TEST_F(GroupTest, BreakValuesPerMode)
{
    disk.question("Q1", "C").question("Q2", "C");
    disk.session("A", {{1, "Q1", "a"}, {2, "Q2", "b"}});
    disk.session("B", {{2, "Q1", "c"}});
    disk.write();
    // Method 2 with order 1 yields three records: A|Q1 at grouping 1, A|Q2 at grouping 2 and B|Q1
    // at grouping 2.
    auto analysis = run(2, 1); // A|Q1|1, A|Q2|2, B|Q1|2
    ASSERT_EQ(analysis->GroupedRecordCount(), 3);

    struct Case
    {
        int mode;
        TBreakValue first;
        std::vector<bool> breaks; // before records 1 and 2
    };
    // Each case gives the first break value expected for record 0 and whether records 1 and 2
    // start a break. Mode 1 compares sessions (A, A, B), mode 2 grouping numbers (1, 2, 2) and
    // mode 3 questions (Q1, Q2, Q1). Modes 0 and 9 yield an empty value and no breaks.
    const Case cases[] = {{0, {}, {false, false}},
                          {1, {"A", 0, true}, {false, true}},
                          {2, {"", 1, true}, {true, false}},
                          {3, {"Q1", 0, true}, {true, true}},
                          {9, {}, {false, false}}};
    for (const Case& c : cases) {
        analysis->SetBreakMode(c.mode);
        EXPECT_EQ(analysis->FirstBreakValue(0), c.first) << "mode " << c.mode;
        TBreakValue previous = analysis->FirstBreakValue(0);
        // Record 0 compared with its own first value is not a break in any mode.
        EXPECT_FALSE(analysis->NextBreakValue(previous, 0).isBreak) << "mode " << c.mode;
        for (int i = 1; i < 3; ++i) {
            // Each step feeds the previous result back in, as a report walking the records would.
            previous = analysis->NextBreakValue(previous, i);
            EXPECT_EQ(previous.isBreak, c.breaks[std::size_t(i - 1)]) << "mode " << c.mode << " record " << i;
        }
    }
    analysis->SetBreakMode(1);
    // Record 1 is also session A, so the result keeps the given value, its number 7 included, and
    // only clears isBreak.
    const TBreakValue same = analysis->NextBreakValue({"A", 7, true}, 1);
    EXPECT_EQ(same, (TBreakValue{"A", 7, false}));
}

TEST_F(GroupTest, BreakWalkResetKeepsTheFirstRecordFreeOfSeparators)
{
    disk.question("Q1", "C");
    disk.session("A", {{1, "Q1", "a"}});
    disk.session("B", {{1, "Q1", "b"}});
    disk.session("C", {{1, "Q1", "c"}});
    disk.write();
    const auto analysis = run(1, 0);
    analysis->SetBreakMode(1);
    // The walk keeps the last value between BreakBefore calls, so a second pass over the same
    // records needs Reset first.
    TBreakWalk walk(*analysis);
    const auto generate = [&] {
        std::vector<bool> breaks;
        for (int i = 0; i < analysis->GroupedRecordCount(); ++i)
            breaks.push_back(walk.BreakBefore(i));
        return breaks;
    };
    // Sessions A, B and C under mode 1: no break before the first record, and one before each
    // later record.
    const std::vector<bool> expected{false, true, true};
    EXPECT_EQ(generate(), expected);
    // A report generated again starts from the first record's value, not from the last one's.
    walk.Reset();
    EXPECT_EQ(generate(), expected);
}

} // namespace

namespace {

// Answers whose keys cannot decide (long texts with one prefix, non-ASCII letters, dates in
// several spellings) must still come out in the predicates' own stable order.
class PredicateOrderTest : public GroupTest
{
protected:
    // Three sessions hold identical rows: texts that tie under case, accent, prefix or
    // trailing-blank comparisons, numbers with a leading zero, a sign or no digits, and dates in
    // several spellings. Questions C and D share one text, so text orders fall back to later keys.
    void SetUp() override
    {
        disk.question("C", "C", "Same text?").question("N", "N", "Numbers?").question("D", "D", "Same text?");
        const QStringList texts{
            "Very satisfied", "Very satisfied indeed", "K\u00f6ln", "Koln", "K\u00f6ln ", "Yes", "yes",
            "\u00e9t\u00e9",  "Very satisfied"};
        const QStringList numbers{"10", "9", "09", "-3", "abc", "7", "10"};
        const QStringList dates{"02/01/2003", "2/1/2003", "15/12/2002", "31/12/2002", "1/1/03", "02/01/2003"};
        // Session "Ä" is non-ASCII. It is written as UTF-8 in the source and decoded with
        // fromUtf8.
        for (const char* session : {"B", "A", "\u00c4"}) {
            std::vector<vltest::AnswerRow> rows;
            int grouping = 0;
            // The grouping counter runs on across all three lists (texts 0 to 8, numbers 9 to 15,
            // dates 16 to 21). The modulus spreads the rows over a few grouping numbers, so many
            // records tie on grouping.
            for (const QString& t : texts)
                rows.push_back({grouping++ % 3, "C", t});
            for (const QString& n : numbers)
                rows.push_back({grouping++ % 4, "N", n});
            for (const QString& d : dates)
                rows.push_back({grouping++ % 2, "D", d});
            disk.session(QString::fromUtf8(session), rows);
        }
        disk.write();
    }

    // The records as the library's stable sort leaves them under one predicate.
    template <typename Records, typename Less> static QStringList reference(const Records& records, Less less)
    {
        // Copies the records so the input list stays untouched, then uses std::stable_sort, which
        // keeps the input order of records the predicate treats as equal.
        std::vector<typename Records::value_type> sorted(records.begin(), records.end());
        std::stable_sort(sorted.begin(), sorted.end(), less);
        QStringList keys;
        // The key leaves out the count, so raw and grouped records produce keys in the same
        // format.
        for (const auto& r : sorted)
            keys << r.SessionIndicator() + "|" + r.QuestionIndicator() + "|" + QString::number(r.Grouping) +
                        "|" + r.Answer();
        return keys;
    }

    static QStringList keysOf(const TVLGroupedRecords& records)
    {
        // A predicate that never orders two records leaves stable_sort's input order unchanged, so
        // this lists the records as they are stored.
        return reference(records, [](const auto&, const auto&) { return false; });
    }
};

TEST_F(PredicateOrderTest, MethodsSortAsTheirPredicates)
{
    for (const bool types : {true, false}) {
        // Methods 2, 5 and 6 keep one record per answer in the method's sort order of the
        // gathered answers.
        const auto two = run(2, 0, types);
        // The raw records of the method 2 run are the input that all three predicates sort; each
        // run gathers from the same written data.
        const TVLRawRecords& gathered = two->RawRecords();
        // Only the method 2 predicate is built with the types flag, which decides whether answers
        // compare as numbers or as bytes.
        EXPECT_EQ(keysOf(two->GetGroupedRecords()), reference(gathered, LessBySessionQuestionAnswer{types}));
        EXPECT_EQ(keysOf(run(5, 0, types)->GetGroupedRecords()),
                  reference(gathered, LessBySessionGroupingQuestion{}));
        EXPECT_EQ(keysOf(run(6, 0, types)->GetGroupedRecords()),
                  reference(gathered, LessByGroupingQuestion{}));
    }
}

TEST_F(PredicateOrderTest, OrdersSortAsTheirPredicates)
{
    for (const bool types : {true, false}) {
        for (const int method : {1, 2, 3}) {
            const auto grouped = run(method, 0, types);
            // The order-0 result of each method is the input that every order predicate sorts. An
            // order must equal that stable sort, so ties keep the order-0 sequence.
            const TVLGroupedRecords& base = grouped->GetGroupedRecords();
            // Orders 1 and 3 take the types flag; the other six predicates take none.
            EXPECT_EQ(keysOf(run(method, 1, types)->GetGroupedRecords()),
                      reference(base, LessOrderSessionQuestionIdAnswer{types}));
            EXPECT_EQ(keysOf(run(method, 2, types)->GetGroupedRecords()),
                      reference(base, LessOrderSessionQuestionIdCountDesc{}));
            EXPECT_EQ(keysOf(run(method, 3, types)->GetGroupedRecords()),
                      reference(base, LessOrderSessionQuestionAnswer{types}));
            EXPECT_EQ(keysOf(run(method, 4, types)->GetGroupedRecords()),
                      reference(base, LessOrderSessionQuestionCountDesc{}));
            EXPECT_EQ(keysOf(run(method, 5, types)->GetGroupedRecords()),
                      reference(base, LessOrderSessionGroupingQuestionId{}));
            EXPECT_EQ(keysOf(run(method, 6, types)->GetGroupedRecords()),
                      reference(base, LessOrderSessionGroupingQuestion{}));
            EXPECT_EQ(keysOf(run(method, 7, types)->GetGroupedRecords()),
                      reference(base, LessOrderGroupingQuestionId{}));
            EXPECT_EQ(keysOf(run(method, 8, types)->GetGroupedRecords()),
                      reference(base, LessOrderGroupingQuestion{}));
        }
    }
}

} // namespace
