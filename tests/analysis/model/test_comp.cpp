// The orders under the analysis: byte order of texts, answer keys and the stable merge sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

#include "analysis/model/VL_comp.h"

namespace {

TEST(TextOrder, IsUtf8ByteOrder)
{
    // Only the sign is checked: CompareTextBytes orders by UTF-8 bytes, so digits compare one
    // character at a time ("Q10" before "Q2", as '1' < '2') and capitals come before small letters
    // ('Z' is 0x5A, 'a' is 0x61).
    EXPECT_LT(CompareTextBytes(u"Q1", u"Q10"), 0);
    EXPECT_LT(CompareTextBytes(u"Q10", u"Q2"), 0);
    EXPECT_LT(CompareTextBytes(u"Zebra", u"apple"), 0);
    EXPECT_EQ(CompareTextBytes(u"", u""), 0);
    EXPECT_LT(CompareTextBytes(u"", u"a"), 0);
    // U+FFFD comes before U+1F600 in UTF-8, although its UTF-16 unit is larger than a surrogate's.
    EXPECT_LT(CompareTextBytes(u"\uFFFD", u"\U0001F600"), 0);
    // U+1F600 starts with UTF-8 byte 0xF0, above the 0xEE that starts U+E000, although its UTF-16
    // high surrogate 0xD83D is below 0xE000.
    EXPECT_GT(CompareTextBytes(u"\U0001F600", u"\uE000"), 0);
    // U+00E9 is two UTF-8 bytes led by 0xC3, below the 0xEE lead byte of U+E000.
    EXPECT_LT(CompareTextBytes(u"\u00E9", u"\uE000"), 0);
}

TEST(DateKeys, TakeYearMonthDayPositions)
{
    // The key takes characters 6-9, then 3-4, then 0-1 of a DD/MM/YYYY answer, so byte order of
    // keys is date order.
    EXPECT_EQ(DateSortKey(u"15/12/2002").view(), u"20021215");
    const auto keys = DateSortKeys(u"02/01/2003", u"15/12/2002");
    // "02/01/2003" gives "20030102", which sorts after "20021215" although its raw text sorts
    // before.
    EXPECT_GT(CompareTextBytes(keys[0].view(), keys[1].view()), 0);
    // Shorter answers end the key at the first position past their end.
    EXPECT_EQ(DateSortKey(u"5/1/2003").view(), u"03");
    // "abc" has no character 6, so the key stops before it starts and is empty.
    EXPECT_EQ(DateSortKey(u"abc").view(), u"");
    // "[BLANK]" has seven characters, so position 6 gives ']' and position 7 is already past the
    // end.
    EXPECT_EQ(DateSortKey(u"[BLANK]").view(), u"]");
}

TEST(LeadingIntegers, ReadTheNumberAtTheStart)
{
    // Leading spaces are skipped and reading stops at the first non-digit.
    EXPECT_EQ(LeadingInteger(u"  12abc"), 12);
    EXPECT_EQ(LeadingInteger(u"-7"), -7);
    EXPECT_EQ(LeadingInteger(u"+5 apples"), 5);
    EXPECT_EQ(LeadingInteger(u"[BLANK]"), 0);
    // A space between sign and digits ends the number, giving 0 as for text with no digits.
    EXPECT_EQ(LeadingInteger(u"- 3"), 0);
    // Too many digits clip to the qint64 limit of the sign instead of overflowing.
    EXPECT_EQ(LeadingInteger(u"99999999999999999999"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(LeadingInteger(u"-99999999999999999999"), std::numeric_limits<qint64>::min());
    // The exact minimum is read in full, not clipped one short.
    EXPECT_EQ(LeadingInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
}

TEST(MergeSort, IsStableAndMatchesTheLibrarysStableSort)
{
    std::mt19937 rng(42);
    // Sizes run from empty and single-item inputs to several thousand items.
    for (std::size_t size : {0u, 1u, 2u, 23u, 24u, 25u, 100u, 1000u, 4099u}) {
        std::vector<std::pair<int, int>> items;
        for (std::size_t i = 0; i < size; ++i)
            items.emplace_back(int(rng() % 17), int(i));
        std::vector<std::pair<int, int>> expected = items;
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        StableMergeSort(items, byKey);
        EXPECT_EQ(items, expected) << "size " << size;
    }
}

TEST(MergeSort, SortedAndReversedInput)
{
    std::vector<int> up(1000);
    std::iota(up.begin(), up.end(), 0);
    std::vector<int> down(up.rbegin(), up.rend());
    // Reversed input must come back ascending, and already sorted input must stay sorted.
    StableMergeSort(down, std::less<int>());
    EXPECT_EQ(down, up);
    StableMergeSort(up, std::less<int>());
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
}

TEST(MergeSort, MergeSortStaysInBoundsWithAnInconsistentPredicate)
{
    std::mt19937 rng(7);
    std::vector<int> items(5000);
    std::iota(items.begin(), items.end(), 0);
    // Answers at random, and a predicate that is true for equal items: neither is a strict weak
    // order. The sort must still end with every item once.
    StableMergeSort(items, [&rng](int, int) { return rng() % 2 == 0; });
    // Sorting a copy and matching it to 0..4999 proves no item was lost or doubled.
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(sorted[std::size_t(i)], i);
    // less_equal is true for equal items yet must still give ascending order.
    StableMergeSort(items, std::less_equal<int>());
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
}

TEST(AnswerComparison, FollowsTheQuestionType)
{
    TVLQuestionFields numeric{"N1", "", "", u'N'};
    TVLQuestionFields date{"D1", "", "", u'D'};
    TVLQuestionFields character{"C1", "", "", u'C'};
    // A deque keeps earlier elements in place on emplace_back, so the answer pointers of earlier
    // records stay valid.
    std::deque<QString> texts;
    const auto record = [&texts](const TVLQuestionFields& q, const QString& answer) {
        TVLRawIntegralRecord r;
        r.question = &q;
        r.answer = &texts.emplace_back(answer);
        return r;
    };
    // True gives ascending order by numeric value (9 before 10); false reverses the sign.
    EXPECT_LT(CompareAnswers(record(numeric, "9"), record(numeric, "10"), true), 0);
    EXPECT_GT(CompareAnswers(record(numeric, "9"), record(numeric, "10"), false), 0);
    // Numeric answers compare by value, so "07" equals "7".
    EXPECT_EQ(CompareAnswers(record(numeric, "7"), record(numeric, "07"), true), 0);
    EXPECT_LT(CompareAnswers(record(date, "31/12/2002"), record(date, "01/01/2003"), true), 0);
    // Character answers use byte order, so "B" comes before "a".
    EXPECT_LT(CompareAnswers(record(character, "B"), record(character, "a"), true), 0);
    // Answers of questions of two types order by the type letter, the same both ways round.
    EXPECT_LT(CompareAnswers(record(character, "9"), record(numeric, "10"), true), 0);
    EXPECT_GT(CompareAnswers(record(numeric, "10"), record(character, "9"), true), 0);
}

} // namespace

namespace {

// Builds texts of 0 to 11 units from ASCII, two- and three-byte UTF-8 characters and a surrogate
// pair.
QString randomText(std::mt19937& rng)
{
    static const char16_t alphabet[] = {u'a', u'b',      u'A',      u'0',      u'9',
                                        u' ', u'\u00e9', u'\uE000', u'\uFFFD', 0xD83D};
    QString text;
    const int length = int(rng() % 12);
    for (int i = 0; i < length; ++i) {
        const char16_t c = alphabet[rng() % std::size(alphabet)];
        text += QChar(c);
        // The high surrogate is always followed by its low half, so the text stays valid UTF-16
        // (U+1F600).
        if (c == 0xD83D)
            text += QChar(char16_t(0xDE00));
    }
    return text;
}

TEST(TextKeys, KeepByteOrderAndDecideOnlyWhenExact)
{
    std::mt19937 rng(99);
    for (int i = 0; i < 20000; ++i) {
        const QString a = randomText(rng);
        // A quarter of the pairs are the same text, so equal keys are tested often.
        const QString b = rng() % 4 == 0 ? a : randomText(rng);
        const TTextKey ka = TextKey(a);
        const TTextKey kb = TextKey(b);
        const int order = CompareTextBytes(a, b);
        // Different keys must agree with byte order; equal keys settle the order only when both
        // are exact, and then the texts must be equal.
        if (ka.key != kb.key) {
            ASSERT_EQ(ka.key < kb.key, order < 0) << a.toStdString() << " / " << b.toStdString();
        } else if (ka.exact && kb.exact) {
            ASSERT_EQ(order, 0) << a.toStdString() << " / " << b.toStdString();
        }
    }
    EXPECT_TRUE(TextKey(u"Yes").exact);
    // A longer text or one with a non-ASCII letter is not exact.
    EXPECT_FALSE(TextKey(u"Very satisfied").exact);
    EXPECT_FALSE(TextKey(u"K\u00f6ln").exact);
    // 'z' (0x7A) is below 0xC3, the first UTF-8 byte of 'ö', so "Kz" keys lower.
    EXPECT_LT(TextKey(u"Kz").key, TextKey(u"K\u00f6ln").key);
}

} // namespace
