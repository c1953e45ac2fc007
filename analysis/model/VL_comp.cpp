/*
 * Defines the analysis orders: a UTF-16 comparison that yields code point order, the date sort
 * key, the answer comparison and the 64-bit text key. The record predicates are built on these.
 * Each predicate compares fields in a fixed sequence and falls to the next only on a tie, so the
 * first field decides most comparisons. Session and question comparisons first test the records'
 * session or question fields for equality, and compare the texts only when those fields differ.
 */
#include "analysis/model/VL_comp.h"

namespace {

// UTF-16 units in code point order: surrogates (which encode the code points above U+FFFF) go
// above every other unit.
inline char16_t codePointOrder(char16_t unit)
{
    // Units from 0xE000 move down by 0x800 and surrogates move up by 0x2000, so a surrogate lands
    // above every other unit. For example, 0xD83D (a lead surrogate) becomes 0xF83D, above
    // 0xFFFD's 0xF7FD, just as U+1F600 is above U+FFFD.
    return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
}

template <typename T> inline int compareNumbers(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

inline int compareSessionIds(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b)
{
    // Equal session fields give 0 at once; otherwise the identifier texts decide, and those may
    // still compare equal.
    return a.session == b.session ? 0 : CompareTextBytes(a.SessionIndicator(), b.SessionIndicator());
}

inline int compareQuestionIds(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b)
{
    return a.question == b.question ? 0 : CompareTextBytes(a.QuestionIndicator(), b.QuestionIndicator());
}

inline int compareQuestionTexts(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b)
{
    // The question field also stands for the question text here, so equal fields skip the text
    // comparison just as they do for identifiers.
    return a.question == b.question ? 0 : CompareTextBytes(a.Question(), b.Question());
}

} // namespace

int CompareTextBytes(QStringView a, QStringView b)
{
    // Two views over one storage with one length are equal without reading a unit.
    if (a.data() == b.data() && a.size() == b.size())
        return 0;
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = pa[i];
        char16_t y = pb[i];
        if (x == y)
            continue;
        // Below 0xD800 the raw unit order already matches code point order. A unit under 0xD800
        // sorts below both surrogates and 0xE000 and above, so remapping is needed only when both
        // units are at least 0xD800.
        if (x >= 0xD800 && y >= 0xD800) {
            x = codePointOrder(x);
            y = codePointOrder(y);
        }
        return x < y ? -1 : 1;
    }
    // All shared units are equal, so the shorter text is a prefix and comes first.
    return compareNumbers(a.size(), b.size());
}

TDateSortKey DateSortKey(QStringView answer)
{
    // For "25/12/2023", positions 7 to 10 give "2023", 4 and 5 give "12", and 1 and 2 give "25",
    // making "20231225".
    static constexpr int Positions[8] = {7, 8, 9, 10, 4, 5, 1, 2};
    TDateSortKey key;
    for (int position : Positions) {
        // Position 7 is read first, so any answer shorter than seven characters gets the empty
        // key, and all such answers compare equal. An eight-character answer gives a two-character
        // key.
        if (position > answer.size())
            break;
        key.characters[std::size_t(key.length++)] = answer.utf16()[position - 1];
    }
    return key;
}

std::array<TDateSortKey, 2> DateSortKeys(QStringView a, QStringView b)
{
    return {DateSortKey(a), DateSortKey(b)};
}

int CompareAnswers(const TVLRawIntegralRecord& r, const TVLRawIntegralRecord& s, bool considerDataTypes)
{
    if (!considerDataTypes)
        return CompareTextBytes(r.Answer(), s.Answer());
    const char16_t type = r.QuestionType();
    // Different types order by the type letter alone, before any answer is read.
    if (type != s.QuestionType())
        return compareNumbers(type, s.QuestionType());
    switch (type) {
    case u'N':
        // Number answers compare by Value(), not by their text.
        return compareNumbers(r.Value(), s.Value());
    case u'D': {
        const auto keys = DateSortKeys(r.Answer(), s.Answer());
        return CompareTextBytes(keys[0].view(), keys[1].view());
    }
    default:
        return CompareTextBytes(r.Answer(), s.Answer());
    }
}

TTextKey TextKey(QStringView text)
{
    TTextKey result;
    const qsizetype n = text.size();
    // Each ASCII unit fills one byte from the top, so "AB" packs as 0x4142000000000000 and is
    // exact.
    for (qsizetype i = 0; i < 8; ++i) {
        if (i == n)
            return result;
        const char16_t c = text.utf16()[i];
        if (c == 0) {
            // A NUL packs like the end of the text, so the key cannot tell them apart.
            result.exact = false;
        } else if (c >= 0x80) {
            // Every ASCII text with this prefix sorts before, every other needs its texts compared.
            result.key |= quint64(0xFF) << (56 - 8 * i);
            result.exact = false;
            return result;
        }
        result.key |= quint64(c) << (56 - 8 * i);
    }
    // Only the first eight units are packed, so a longer text needs its full text compared on
    // equal keys.
    if (n > 8)
        result.exact = false;
    return result;
}

bool LessBySessionQuestionAnswer::operator()(const TVLRawIntegralRecord& a,
                                             const TVLRawIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    if (const int c = compareQuestionIds(a, b))
        return c < 0;
    // Answers decide only between records of one session and one question identifier.
    return CompareAnswers(a, b, considerDataTypes) < 0;
}

bool LessByQuestionAnswer::operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const
{
    if (const int c = compareQuestionIds(a, b))
        return c < 0;
    return CompareAnswers(a, b, considerDataTypes) < 0;
}

bool LessByQuestion::operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const
{
    return compareQuestionIds(a, b) < 0;
}

bool LessBySessionGroupingQuestion::operator()(const TVLRawIntegralRecord& a,
                                               const TVLRawIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    // Grouping compares as a number, between the session and the question identifier.
    if (a.Grouping != b.Grouping)
        return a.Grouping < b.Grouping;
    return compareQuestionIds(a, b) < 0;
}

bool LessByGroupingQuestion::operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const
{
    if (a.Grouping != b.Grouping)
        return a.Grouping < b.Grouping;
    return compareQuestionIds(a, b) < 0;
}

bool LessOrderSessionQuestionIdAnswer::operator()(const TVLGroupedIntegralRecord& a,
                                                  const TVLGroupedIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    if (const int c = compareQuestionIds(a, b))
        return c < 0;
    return CompareAnswers(a, b, considerDataTypes) < 0;
}

bool LessOrderSessionQuestionIdCountDesc::operator()(const TVLGroupedIntegralRecord& a,
                                                     const TVLGroupedIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    if (const int c = compareQuestionIds(a, b))
        return c < 0;
    // Within one session and question identifier, the larger count comes first. Equal counts are
    // not less either way, so a stable sort keeps their order.
    return a.Count > b.Count;
}

bool LessOrderSessionQuestionAnswer::operator()(const TVLGroupedIntegralRecord& a,
                                                const TVLGroupedIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    // Orders 3 and 4 use the question text where orders 1 and 2 use its identifier.
    if (const int c = compareQuestionTexts(a, b))
        return c < 0;
    return CompareAnswers(a, b, considerDataTypes) < 0;
}

bool LessOrderSessionQuestionCountDesc::operator()(const TVLGroupedIntegralRecord& a,
                                                   const TVLGroupedIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    if (const int c = compareQuestionTexts(a, b))
        return c < 0;
    return a.Count > b.Count;
}

bool LessOrderSessionGroupingQuestionId::operator()(const TVLGroupedIntegralRecord& a,
                                                    const TVLGroupedIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    if (a.Grouping != b.Grouping)
        return a.Grouping < b.Grouping;
    return compareQuestionIds(a, b) < 0;
}

bool LessOrderSessionGroupingQuestion::operator()(const TVLGroupedIntegralRecord& a,
                                                  const TVLGroupedIntegralRecord& b) const
{
    if (const int c = compareSessionIds(a, b))
        return c < 0;
    if (a.Grouping != b.Grouping)
        return a.Grouping < b.Grouping;
    return compareQuestionTexts(a, b) < 0;
}

bool LessOrderGroupingQuestionId::operator()(const TVLGroupedIntegralRecord& a,
                                             const TVLGroupedIntegralRecord& b) const
{
    // Without a session level, records of every session with one grouping sit together.
    if (a.Grouping != b.Grouping)
        return a.Grouping < b.Grouping;
    return compareQuestionIds(a, b) < 0;
}

bool LessOrderGroupingQuestion::operator()(const TVLGroupedIntegralRecord& a,
                                           const TVLGroupedIntegralRecord& b) const
{
    if (a.Grouping != b.Grouping)
        return a.Grouping < b.Grouping;
    // Ties on grouping and question text compare equal, so a stable sort keeps their earlier
    // order.
    return compareQuestionTexts(a, b) < 0;
}
