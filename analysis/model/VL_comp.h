#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>
#include <QStringView>

#include "analysis/model/VL_anarecords.h"
#include "analysis/model/VL_bulk.h"

// The orders of the analysis: byte order of texts, the answer comparison, the sort predicates of
// the grouping methods and of the orders, and the stable merge sort they run on.

// Compares two texts in UTF-8 byte order (which is code point order); a prefix comes first.
int CompareTextBytes(QStringView a, QStringView b);
inline bool SameText(const QString& a, const QString& b)
{
    // Texts read from one table file share their storage, so most equal texts are one pointer.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The sort key of a date answer: its characters at positions 7, 8, 9, 10, 4, 5, 1, 2 (counting
// from 1), ending at the first position past the end; "dd/mm/yyyy" gives "yyyymmdd".
struct TDateSortKey
{
    std::array<char16_t, 8> characters{};
    int length = 0;
    QStringView view() const { return QStringView(characters.data(), length); }
};
TDateSortKey DateSortKey(QStringView answer);
// The keys of two date answers, in their order.
std::array<TDateSortKey, 2> DateSortKeys(QStringView a, QStringView b);

// Compares the answers of two records: byte order, or with considerDataTypes by the question
// type (numbers by their leading integer, dates by their sort key, any other type by bytes).
// Answers of two questions of different types order by the type letter first, so that the order
// stays a strict weak order.
int CompareAnswers(const TVLRawIntegralRecord& r, const TVLRawIntegralRecord& s, bool considerDataTypes);

// A 64-bit summary of a text that keeps its byte order: texts whose keys differ compare as their
// keys do; equal keys mean equal texts only when both keys are exact (texts of at most eight
// ASCII characters). The sorts compare keys first and the texts only where keys cannot decide.
struct TTextKey
{
    quint64 key = 0;
    bool exact = true;
};
TTextKey TextKey(QStringView text);

// Predicates of the grouping methods over raw records (each a strict less-than).
struct LessBySessionQuestionAnswer // methods 1 and 2
{
    bool considerDataTypes = true;
    bool operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const;
};
struct LessByQuestionAnswer // method 3
{
    bool considerDataTypes = true;
    bool operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const;
};
struct LessByQuestion // method 4
{
    bool operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const;
};
struct LessBySessionGroupingQuestion // method 5
{
    bool operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const;
};
struct LessByGroupingQuestion // method 6
{
    bool operator()(const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) const;
};

// Predicates of the orders 1 to 8 over grouped records.
struct LessOrderSessionQuestionIdAnswer // 1
{
    bool considerDataTypes = true;
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderSessionQuestionIdCountDesc // 2
{
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderSessionQuestionAnswer // 3
{
    bool considerDataTypes = true;
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderSessionQuestionCountDesc // 4
{
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderSessionGroupingQuestionId // 5
{
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderSessionGroupingQuestion // 6
{
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderGroupingQuestionId // 7
{
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};
struct LessOrderGroupingQuestion // 8
{
    bool operator()(const TVLGroupedIntegralRecord& a, const TVLGroupedIntegralRecord& b) const;
};

// A stable merge sort: items the predicate finds equal keep their order. Every read stays inside
// the sequence whatever the predicate answers, so even a predicate that is not a strict weak
// order cannot make it run past an end. Runs that are already in order are merged in one pass.
template <typename T, typename A, typename Less> void StableMergeSort(std::vector<T, A>& items, Less less)
{
    const std::size_t n = items.size();
    if (n < 2)
        return;
    constexpr std::size_t Block = 24;
    for (std::size_t start = 0; start < n; start += Block) {
        const std::size_t end = std::min(n, start + Block);
        for (std::size_t i = start + 1; i < end; ++i) {
            if (!less(items[i], items[i - 1]))
                continue;
            T moving = std::move(items[i]);
            std::size_t j = i;
            do {
                items[j] = std::move(items[j - 1]);
                --j;
            } while (j > start && less(moving, items[j - 1]));
            items[j] = std::move(moving);
        }
    }
    if (n <= Block)
        return;
    std::vector<T, A> buffer(n);
    std::vector<T, A>* from = &items;
    std::vector<T, A>* to = &buffer;
    for (std::size_t width = Block; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            const std::size_t mid = std::min(n, left + width);
            const std::size_t right = std::min(n, left + 2 * width);
            std::vector<T, A>& src = *from;
            std::vector<T, A>& dst = *to;
            if (mid >= right || !less(src[mid], src[mid - 1])) {
                // Already in order (or nothing to merge with): one copy.
                std::move(src.begin() + std::ptrdiff_t(left), src.begin() + std::ptrdiff_t(right),
                          dst.begin() + std::ptrdiff_t(left));
                continue;
            }
            std::size_t i = left;
            std::size_t j = mid;
            std::size_t k = left;
            while (i < mid && j < right) {
                // The right item goes first only when it is strictly less: that keeps equal items stable.
                if (less(src[j], src[i]))
                    dst[k++] = std::move(src[j++]);
                else
                    dst[k++] = std::move(src[i++]);
            }
            while (i < mid)
                dst[k++] = std::move(src[i++]);
            while (j < right)
                dst[k++] = std::move(src[j++]);
        }
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(buffer);
}

// Sorts the first n words ascending. The words are distinct: their bits below `low` are their
// places before the sort, ascending, and `high` bounds the bits above. So a stable sort by the bits
// from `low` up gives the whole order, and those are all a least-significant-digit radix sort
// looks at, in digits sized to the number of words (at most twelve bits); a digit that all words
// share costs one counting pass and no move, and words already in order cost one comparison each.
// `spare` is scratch of at least n words (grown when smaller); the two may trade places.
template <typename Word>
void RadixSortWords(TBulkBuffer<Word>& words, TBulkBuffer<Word>& spare, std::size_t n, unsigned low,
                    unsigned high)
{
    if (n < 2 || high <= low)
        return;
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i)
        sorted = words[i - 1] < words[i];
    if (sorted)
        return;
    if (n <= 16) {
        for (std::size_t i = 1; i < n; ++i) {
            const Word w = words[i];
            std::size_t j = i;
            for (; j > 0 && w < words[j - 1]; --j)
                words[j] = words[j - 1];
            words[j] = w;
        }
        return;
    }
    // Fewer words, smaller digits: counting a digit costs its buckets as well as its words.
    const unsigned widest = std::clamp(unsigned(std::bit_width(n)), 4u, 12u);
    const unsigned bits = high - low;
    const unsigned passes = (bits + widest - 1) / widest;
    const unsigned digit = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digit;
    constexpr std::size_t OnStack = 1024;
    std::array<std::size_t, OnStack> few;
    std::vector<std::size_t> many;
    std::size_t* counts = few.data();
    if (passes * buckets > OnStack) {
        many.resize(passes * buckets);
        counts = many.data();
    }
    std::fill_n(counts, passes * buckets, std::size_t(0));
    const auto digitOf = [&](const Word& w, unsigned pass) {
        return std::size_t(w >> (low + pass * digit)) & (buckets - 1);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (unsigned p = 0; p < passes; ++p)
            ++counts[p * buckets + digitOf(words[i], p)];
    for (unsigned p = 0; p < passes; ++p) {
        std::size_t* count = counts + p * buckets;
        if (count[digitOf(words[0], p)] == n)
            continue; // one digit for all: the order stays
        if (spare.size() < n)
            spare = TBulkBuffer<Word>(n);
        std::size_t offset = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            offset += std::exchange(count[b], offset);
        for (std::size_t i = 0; i < n; ++i) {
            const Word w = words[i];
            spare[count[digitOf(w, p)]++] = w;
        }
        std::swap(words, spare);
    }
}
