#include "analysis/model/VL_ana.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "analysis/model/VL_comp.h"

// ---- sorting ----------------------------------------------------------------------------------

namespace {

unsigned bitsFor(quint64 value)
{
    return unsigned(std::bit_width(value));
}

__extension__ typedef unsigned __int128 Wide;

// Scratch of the sorts, kept from one bucket to the next.
struct SortScratch
{
    TBulkBuffer<quint64> words;
    TBulkBuffer<quint64> spare;
    TBulkBuffer<Wide> wideWords;
    TBulkBuffer<Wide> wideSpare;
    TBulkBuffer<quint32> items;
    // Takes the memory of a sort's scratch once the sort is done with it, for the array that the
    // walk after the sort fills.
    std::function<void(std::pair<void*, std::size_t>)> recycle;
};

template <typename Word> TBulkBuffer<Word>& atLeast(TBulkBuffer<Word>& buffer, std::size_t n)
{
    if (buffer.size() < n)
        buffer = TBulkBuffer<Word>(std::max(n, buffer.size() * 2));
    return buffer;
}

// Sorts the items at places 0..n-1 stably by up to three key fields (most significant first) and
// hands the order to `use` as three functions of the place after the sort: the item there, the
// payload that came with its key (what the walk after the sort needs, carried along so that it
// reads no item again) and one of its fields. forEach(visit) calls visit(place, key) for every
// place in order, the key being the fields followed by the payload; itemAt(place) gives the item
// at a place before the sort. The fields, the place and the payload are packed in this order into
// one word (of 64 bits, or 128 where they need more) and the words radix sorted by their fields;
// items in order already are not moved, and not even packed when nothing is carried.
template <std::size_t Fields, bool Carried, typename ForEach, typename ItemAt, typename Use>
void sortItems(std::size_t n, ForEach forEach, ItemAt itemAt, Use use, SortScratch& scratch)
{
    using Key = std::array<quint64, Fields + 1>;
    Key low;
    Key high;
    low.fill(std::numeric_limits<quint64>::max());
    high.fill(0);
    bool sorted = true;
    std::array<quint64, Fields> previous{};
    forEach([&](std::size_t k, const Key& key) {
        for (std::size_t f = 0; f <= Fields; ++f) {
            low[f] = std::min(low[f], key[f]);
            high[f] = std::max(high[f], key[f]);
        }
        std::array<quint64, Fields> fields;
        std::copy_n(key.begin(), Fields, fields.begin());
        if (k > 0 && sorted && fields < previous)
            sorted = false;
        previous = fields;
    });
    if (sorted && !Carried) {
        use(
            itemAt, [](std::size_t) { return quint64(0); },
            [](std::size_t, std::size_t) { return quint64(0); });
        return;
    }
    std::array<unsigned, Fields + 1> width;
    unsigned keyBits = 0;
    for (std::size_t f = 0; f <= Fields; ++f)
        width[f] = n == 0 ? 0 : bitsFor(high[f] - low[f]);
    for (std::size_t f = 0; f < Fields; ++f)
        keyBits += width[f];
    const unsigned payloadBits = width[Fields];
    const unsigned placeBits = n < 2 ? 1 : bitsFor(n - 1);
    const unsigned lowBits = placeBits + payloadBits;
    const auto run = [&](auto& words, auto& spare) {
        using Word = std::remove_reference_t<decltype(words[0])>;
        atLeast(words, n);
        forEach([&](std::size_t k, const Key& key) {
            Word w = 0;
            for (std::size_t f = 0; f < Fields; ++f)
                w = (w << width[f]) | Word(key[f] - low[f]);
            words[k] = (((w << placeBits) | Word(k)) << payloadBits) | Word(key[Fields] - low[Fields]);
        });
        if (!sorted)
            RadixSortWords(words, spare, n, lowBits, lowBits + keyBits);
        if constexpr (std::is_same_v<Word, quint64>)
            if (scratch.recycle && spare.size() > 0)
                scratch.recycle(spare.release());
        const Word placeMask = (Word(1) << placeBits) - 1;
        const Word payloadMask = (Word(1) << payloadBits) - 1;
        const quint64 payloadLow = low[Fields];
        // Where each field starts in a word, above the place and the payload.
        std::array<unsigned, Fields> shift;
        unsigned above = lowBits;
        for (std::size_t f = Fields; f-- > 0;) {
            shift[f] = above;
            above += width[f];
        }
        use([&words, &itemAt, placeMask, payloadBits](
                std::size_t place) { return itemAt(std::size_t((words[place] >> payloadBits) & placeMask)); },
            [&words, payloadMask, payloadLow](std::size_t place) {
                return quint64(words[place] & payloadMask) + payloadLow;
            },
            [&words, &shift, &width, &low](std::size_t place, std::size_t field) {
                const Word mask = (Word(1) << width[field]) - 1;
                return quint64((words[place] >> shift[field]) & mask) + low[field];
            });
    };
    if (keyBits + lowBits <= 64)
        run(scratch.words, scratch.spare);
    else if (keyBits + lowBits <= 128)
        run(scratch.wideWords, scratch.wideSpare);
    else
        throw std::length_error("Too many answers for one analysis");
}

// Sorts the raw records stably by the key of their pair (major) and then by up to three fields of
// their own, and hands the result to `use` bucket by bucket: the records of all pairs with one
// major key, as the functions sortItems gives and a count. keyOf(record, pair) gives a record's
// fields and payload. A pair's records stand together in gathering order, so only the records of
// one bucket are sorted at a time, and a record's pair is known from where it stands.
template <std::size_t Fields, typename MajorOf, typename KeyOf, typename Use>
void sortByBuckets(const std::vector<quint32>& starts, const std::vector<quint32>& counts, MajorOf majorOf,
                   KeyOf keyOf, Use use, std::function<void(std::pair<void*, std::size_t>)> recycle = {})
{
    std::vector<quint32> pairs(starts.size());
    for (std::size_t p = 0; p < pairs.size(); ++p)
        pairs[p] = quint32(p);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&majorOf](quint32 a, quint32 b) { return majorOf(a) < majorOf(b); });
    SortScratch scratch;
    scratch.recycle = std::move(recycle);
    for (std::size_t b = 0; b < pairs.size();) {
        std::size_t e = b + 1;
        while (e < pairs.size() && majorOf(pairs[e]) == majorOf(pairs[b]))
            ++e;
        std::size_t count = 0;
        bool contiguous = true;
        for (std::size_t p = b; p < e; ++p) {
            contiguous =
                contiguous && (p == b || starts[pairs[p]] == starts[pairs[p - 1]] + counts[pairs[p - 1]]);
            count += counts[pairs[p]];
        }
        const auto forEach = [&](auto visit) {
            std::size_t k = 0;
            for (std::size_t p = b; p < e; ++p) {
                const quint32 pair = pairs[p];
                const std::size_t start = starts[pair];
                for (quint32 j = 0; j < counts[pair]; ++j, ++k)
                    visit(k, keyOf(start + j, pair));
            }
        };
        const auto sortBucket = [&](auto itemAt) {
            sortItems<Fields, true>(
                count, forEach, itemAt,
                [&](auto recordAt, auto payloadAt, auto fieldAt) {
                    use(recordAt, payloadAt, fieldAt, count);
                },
                scratch);
        };
        if (contiguous) {
            const std::size_t start = starts[pairs[b]];
            sortBucket([start](std::size_t place) { return start + place; });
        } else {
            TBulkBuffer<quint32>& items = atLeast(scratch.items, count);
            std::size_t k = 0;
            for (std::size_t p = b; p < e; ++p)
                for (quint32 j = 0; j < counts[pairs[p]]; ++j)
                    items[k++] = starts[pairs[p]] + j;
            sortBucket([&items](std::size_t place) { return std::size_t(items[place]); });
        }
        b = e;
    }
}

// How an answer orders, by the type of its question: by its bytes, its number or its date key.
enum AnswerClass : quint8
{
    ByBytes,
    ByNumber,
    ByDate
};

AnswerClass answerClass(const TVLQuestionFields& question, bool considerDataTypes)
{
    if (!considerDataTypes)
        return ByBytes;
    switch (question.QuestionType) {
    case u'N':
        return ByNumber;
    case u'D':
        return ByDate;
    default:
        return ByBytes;
    }
}

// The sort key of each answer text that records of one class use, in that class's order: texts
// the order finds equal share a key. Texts ordered by bytes or as dates get their place among
// the class's texts; numbers are their own key, unless the keys of several classes meet in one
// sort field, where numbers too get their place.
struct AnswerKeys
{
    TBulkBuffer<quint32> rank[3];
    // The integer of each text used as a number.
    TBulkBuffer<qint64> number;
    bool numbersRanked = false;

    quint64 key(quint8 answerClass, quint32 id) const
    {
        if (answerClass == ByNumber && !numbersRanked)
            return quint64(number[id]) ^ (quint64(1) << 63);
        return rank[answerClass][id];
    }
};

// forEachAnswer(visit) calls visit(pair, answer) for every record to be sorted.
template <typename ForEachAnswer, typename ClassOf>
AnswerKeys answerKeys(const TVLTextStore& texts, ForEachAnswer forEachAnswer, ClassOf classOf,
                      bool rankNumbers)
{
    std::vector<quint8> used(texts.size(), 0);
    forEachAnswer([&](quint32 pair, quint32 answer) { used[answer] |= quint8(1u << classOf(pair)); });
    AnswerKeys keys;
    keys.numbersRanked = rankNumbers;
    for (int c = ByBytes; c <= ByDate; ++c) {
        std::vector<quint32> ids;
        for (quint32 id = 0; id < texts.size(); ++id)
            if (used[id] & (1u << c))
                ids.push_back(id);
        if (ids.empty())
            continue;
        if (c == ByNumber) {
            keys.number = TBulkBuffer<qint64>(texts.size());
            for (quint32 id : ids)
                keys.number[id] = LeadingInteger(texts[id]);
            if (!rankNumbers)
                continue;
        }
        TBulkBuffer<quint32>& rank = keys.rank[c] = TBulkBuffer<quint32>(texts.size());
        switch (c) {
        case ByNumber: {
            const TBulkBuffer<qint64>& number = keys.number;
            std::sort(ids.begin(), ids.end(), [&number](quint32 a, quint32 b) {
                return number[a] < number[b] || (number[a] == number[b] && a < b);
            });
            quint32 r = 0;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (i > 0 && number[ids[i - 1]] != number[ids[i]])
                    ++r;
                rank[ids[i]] = r;
            }
            break;
        }
        case ByDate: {
            std::vector<TDateSortKey> dates(ids.size());
            std::vector<quint32> order(ids.size());
            for (std::size_t i = 0; i < ids.size(); ++i) {
                dates[i] = DateSortKey(texts[ids[i]]);
                order[i] = quint32(i);
            }
            std::sort(order.begin(), order.end(), [&dates](quint32 a, quint32 b) {
                return CompareTextBytes(dates[a].view(), dates[b].view()) < 0;
            });
            quint32 r = 0;
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (i > 0 && CompareTextBytes(dates[order[i - 1]].view(), dates[order[i]].view()) != 0)
                    ++r;
                rank[ids[order[i]]] = r;
            }
            break;
        }
        default: {
            using Prefixed = std::pair<TTextKey, quint32>;
            std::vector<Prefixed> prefixed;
            prefixed.reserve(ids.size());
            for (quint32 id : ids)
                prefixed.emplace_back(TextKey(texts[id]), id);
            const auto compare = [&texts](const Prefixed& a, const Prefixed& b) {
                if (a.first.key != b.first.key)
                    return a.first.key < b.first.key ? -1 : 1;
                if (a.first.exact && b.first.exact)
                    return 0;
                return CompareTextBytes(texts[a.second], texts[b.second]);
            };
            std::sort(prefixed.begin(), prefixed.end(),
                      [&compare](const Prefixed& a, const Prefixed& b) { return compare(a, b) < 0; });
            quint32 r = 0;
            for (std::size_t i = 0; i < prefixed.size(); ++i) {
                if (i > 0 && compare(prefixed[i - 1], prefixed[i]) != 0)
                    ++r;
                rank[prefixed[i].second] = r;
            }
            break;
        }
        }
    }
    return keys;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

// `times` additions of `value` to `sum`, each held to the 64-bit range.
qint64 addRepeatedly(qint64 sum, qint64 value, qint64 times)
{
    qint64 product = 0;
    qint64 total = 0;
    if (!__builtin_mul_overflow(value, times, &product) && !__builtin_add_overflow(sum, product, &total))
        return total; // no partial sum leaves the range either
    for (qint64 i = 0; i < times; ++i)
        sum = saturatingAdd(sum, value);
    return sum;
}

} // namespace

// ---- grouping -------------------------------------------------------------------------------

void TVLAnalyse::rankSessionsAndQuestions()
{
    std::vector<TVLSessionFields*> sessions;
    for (TVLSessionFields& s : m_sessions)
        sessions.push_back(&s);
    sessions.push_back(&m_crossSession);
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const TVLSessionFields* a, const TVLSessionFields* b) {
                         return CompareTextBytes(a->SessionIndicator, b->SessionIndicator) < 0;
                     });
    quint32 rank = 0;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i > 0 && CompareTextBytes(sessions[i - 1]->SessionIndicator, sessions[i]->SessionIndicator) != 0)
            ++rank;
        sessions[i]->rank = rank;
    }

    std::vector<TVLQuestionFields*> questions;
    for (TVLQuestionFields& q : m_questions)
        questions.push_back(&q);
    const auto rankBy = [&questions](auto compare, quint32 TVLQuestionFields::*field) {
        std::stable_sort(questions.begin(), questions.end(),
                         [&compare](const TVLQuestionFields* a, const TVLQuestionFields* b) {
                             return compare(*a, *b) < 0;
                         });
        quint32 r = 0;
        for (std::size_t i = 0; i < questions.size(); ++i) {
            if (i > 0 && compare(*questions[i - 1], *questions[i]) != 0)
                ++r;
            questions[i]->*field = r;
        }
    };
    rankBy(
        [](const TVLQuestionFields& a, const TVLQuestionFields& b) {
            return CompareTextBytes(a.QuestionIndicator, b.QuestionIndicator);
        },
        &TVLQuestionFields::idRank);
    rankBy([](const TVLQuestionFields& a,
              const TVLQuestionFields& b) { return CompareTextBytes(a.Question, b.Question); },
           &TVLQuestionFields::textRank);
    rankBy(
        [](const TVLQuestionFields& a, const TVLQuestionFields& b) {
            if (const int c = CompareTextBytes(a.Question, b.Question))
                return c;
            return a.QuestionType < b.QuestionType ? -1 : (b.QuestionType < a.QuestionType ? 1 : 0);
        },
        &TVLQuestionFields::textTypeRank);
}

namespace {

// From this many records on a sort is made on a thread of its own while the window waits, so that
// the window stays live; a smaller one is made in place, sooner than a thread is started.
constexpr std::size_t kSortAsideRecords = 256 * 1024;

// A sort told as a stage of one step: aside when it has kSortAsideRecords or more.
void sortAsAStage(vl::Progress& progress, const QString& stage, std::size_t records,
                  const std::function<void()>& sort)
{
    progress.setStage(stage);
    progress.advance(0, 0);
    if (records >= kSortAsideRecords)
        progress.runWhole(sort);
    else
        sort();
    progress.advance(1, 1);
}

} // namespace

void TVLAnalyse::GroupRecords(vl::Progress& progress)
{
    sortAsAStage(progress, QStringLiteral("Grouping the answers..."), rawRecords.size(),
                 [this] { groupRecords(); });
}

void TVLAnalyse::groupRecords()
{
    if (m_pairCounts.empty())
        throw TVLNoDataError();
    groupedRecords.entries().clear();
    groupedRecords.entries().reuse(std::exchange(m_reusable, {}));
    m_tables.groupedPairs.clear();
    m_runs.clear();
    const TDateTriple today = TDateTriple::fromDate(QDate::currentDate());
    m_crossSession = TVLSessionFields();
    m_crossSession.DateStarted = today;
    m_crossSession.DateStatus = today;
    m_crossSession.DateFinished = today;
    rankSessionsAndQuestions();
    switch (m_request.groupingMethod) {
    case 1:
    case 2:
    case 3:
        GroupSummarised(m_request.groupingMethod);
        break;
    case 4:
        GroupQuestionCount();
        break;
    case 5:
    case 6:
        GroupEachAnswer(m_request.groupingMethod);
        break;
    default:
        break;
    }
}

// Methods 1 (session and question, summarised), 2 (session and question, one record per answer)
// and 3 (question across sessions, summarised): the records sorted by run (session and question,
// or question) and answer, then walked run by run.
void TVLAnalyse::GroupSummarised(int method)
{
    const bool acrossSessions = method == 3;
    const bool types = m_request.considerDataTypes;
    const std::vector<TVLRecordPair>& pairs = m_tables.rawPairs;
    const TChunkedArray<TVLRawEntry>& raw = rawRecords.entries();
    const TVLTextStore& texts = m_tables.texts;

    // A run's key from its pair: the ranks of its session and question, or of its question.
    quint64 questions = 0;
    for (const TVLQuestionFields& q : m_questions)
        questions = std::max<quint64>(questions, q.idRank + 1);
    std::vector<quint64> runKey(pairs.size());
    std::vector<quint8> classOf(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        runKey[p] = acrossSessions ? pairs[p].question->idRank
                                   : pairs[p].session->rank * questions + pairs[p].question->idRank;
        classOf[p] = answerClass(*pairs[p].question, types);
    }
    // Each run is one question's answers, of one class.
    const auto forEachAnswer = [&](auto visit) {
        for (std::size_t p = 0; p < pairs.size(); ++p)
            for (quint32 j = 0; j < m_pairCounts[p]; ++j)
                visit(quint32(p), raw[m_tables.rawStarts[p] + j].answer);
    };
    const AnswerKeys keys = answerKeys(
        texts, forEachAnswer, [&classOf](quint32 p) { return classOf[p]; }, false);
    // The pair and the answer ride along the sort.
    const unsigned answerBits = bitsFor(texts.size());
    const quint64 answerMask = (quint64(1) << answerBits) - 1;
    // The integer of a numeric answer, as making the keys found it.
    const auto numberOf = [&](quint32 answer) {
        return keys.number.size() == 0 ? LeadingInteger(texts[answer]) : keys.number[answer];
    };

    // Each bucket is one run.
    TChunkedArray<TVLGroupedEntry>& grouped = groupedRecords.entries();
    sortByBuckets<1>(
        m_tables.rawStarts, m_pairCounts, [&runKey](quint32 p) { return runKey[p]; },
        [&](std::size_t i, quint32 pair) {
            const quint32 answer = raw[i].answer;
            return std::array<quint64, 2>{keys.key(classOf[pair], answer),
                                          (quint64(pair) << answerBits) | answer};
        },
        [&](auto recordAt, auto payloadAt, auto, std::size_t n) {
            const auto answerAt = [&payloadAt, answerMask](std::size_t place) {
                return quint32(payloadAt(place) & answerMask);
            };
            TVLRunValues& run = m_runs.emplace_back();
            run.TotalCount = qint32(n);
            const TVLRecordPair& firstPair = pairs[std::size_t(payloadAt(0) >> answerBits)];
            const bool numeric = firstPair.question->QuestionType == u'N';
            run.lowest = &texts[answerAt(0)];
            run.highest = &texts[answerAt(n - 1)];
            const quint32 groupedPair = quint32(m_tables.groupedPairs.size());
            m_tables.groupedPairs.push_back(
                {acrossSessions ? &m_crossSession : firstPair.session, firstPair.question, &run});
            std::size_t group = 0;
            while (group < n) {
                const quint32 answer = answerAt(group);
                std::size_t next = group + 1;
                if (method != 2)
                    while (next < n && answerAt(next) == answer)
                        ++next;
                const qint32 count = qint32(next - group);
                if (numeric)
                    run.Sum = addRepeatedly(run.Sum, numberOf(answer), count);
                const qint32 grouping = method == 2 ? raw[recordAt(group)].grouping : 0;
                grouped.push_back({groupedPair, grouping, answer, count});
                group = next;
            }
            if (numeric)
                run.Average = run.Sum / run.TotalCount;
        });
}

// Method 4: the number of answers of each question across sessions, in the order of the
// questions' identifiers.
void TVLAnalyse::GroupQuestionCount()
{
    std::vector<const TVLQuestionFields*> byRank;
    std::vector<quint64> counts;
    for (std::size_t p = 0; p < m_tables.rawPairs.size(); ++p) {
        const TVLQuestionFields* question = m_tables.rawPairs[p].question;
        const std::size_t r = question->idRank;
        if (byRank.size() <= r) {
            byRank.resize(r + 1, nullptr);
            counts.resize(r + 1, 0);
        }
        byRank[r] = question;
        counts[r] += m_pairCounts[p];
    }
    for (std::size_t r = 0; r < byRank.size(); ++r) {
        if (!byRank[r] || counts[r] == 0)
            continue;
        const qint32 count = qint32(counts[r]);
        const quint32 text = m_tables.texts.add(QString::number(count));
        TVLRunValues& run = m_runs.emplace_back();
        run.TotalCount = count;
        run.highest = &m_tables.texts[text];
        run.lowest = run.highest;
        const quint32 pair = quint32(m_tables.groupedPairs.size());
        m_tables.groupedPairs.push_back({&m_crossSession, byRank[r], &run});
        groupedRecords.entries().push_back({pair, 0, text, count});
    }
}

// Methods 5 (session, grouping number and question) and 6 (grouping number and question): one
// grouped record per answer.
void TVLAnalyse::GroupEachAnswer(int method)
{
    const TChunkedArray<TVLRawEntry>& raw = rawRecords.entries();
    // The grouped records keep the pairs of their answers.
    m_tables.groupedPairs = m_tables.rawPairs;
    // The pair and the answer of a record ride along the sort as its payload, and its grouping
    // number is a field of the key, so the records are not read again in their new order.
    const unsigned answerBits = bitsFor(m_tables.texts.size());

    const auto store = [&](auto, auto payloadAt, auto fieldAt, std::size_t n) {
        TChunkedArray<TVLGroupedEntry>& grouped = groupedRecords.entries();
        const quint64 answerMask = (quint64(1) << answerBits) - 1;
        for (std::size_t k = 0; k < n; ++k) {
            const quint64 p = payloadAt(k);
            const qint32 g = qint32(quint32(fieldAt(k, 0)) ^ 0x80000000u);
            grouped.push_back({quint32(p >> answerBits), g, quint32(p & answerMask), 1});
        }
    };
    const std::vector<TVLRecordPair>& pairs = m_tables.rawPairs;
    const auto grouping = [](qint32 g) { return quint64(quint32(g) ^ 0x80000000u); };
    const auto keyOf = [&](std::size_t i, quint32 pair) {
        const TVLRawEntry& e = raw[i];
        return std::array<quint64, 3>{grouping(e.grouping), pairs[pair].question->idRank,
                                      (quint64(pair) << answerBits) | e.answer};
    };
    if (method == 5)
        sortByBuckets<2>(
            m_tables.rawStarts, m_pairCounts, [&pairs](quint32 p) { return pairs[p].session->rank; }, keyOf,
            store);
    else
        sortByBuckets<2>(
            m_tables.rawStarts, m_pairCounts, [](quint32) { return 0; }, keyOf, store,
            [this](std::pair<void*, std::size_t> memory) { groupedRecords.entries().reuse(memory); });
}

// ---- ordering -------------------------------------------------------------------------------

namespace {

// The question's rank each order compares: its identifier's or its text's (with its type,
// where answers of one text but two types part by type before their answers compare).
quint64 questionRankFor(int order, bool types, const TVLQuestionFields& q)
{
    switch (order) {
    case 1:
    case 2:
    case 5:
    case 7:
        return q.idRank;
    case 3:
        return types ? q.textTypeRank : q.textRank;
    default:
        return q.textRank;
    }
}

qint32 largestCount(const TChunkedArray<TVLGroupedEntry>& grouped)
{
    qint32 largest = 0;
    grouped.forEachBlock([&largest](const TVLGroupedEntry* e, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            largest = std::max(largest, e[i].count);
    });
    return largest;
}

// Puts the first n records in the order found (recordAt(place) is the record that goes there),
// moving each record once along the cycles of the order.
template <typename RecordAt>
void placeAlongCycles(TChunkedArray<TVLGroupedEntry>& grouped, std::size_t n, RecordAt recordAt)
{
    std::size_t first = 0;
    while (first < n && recordAt(first) == first)
        ++first;
    if (first == n)
        return; // already in order
    std::vector<bool> placed(n, false);
    for (std::size_t start = first; start < n; ++start) {
        if (placed[start] || recordAt(start) == start)
            continue;
        const TVLGroupedEntry held = grouped[start];
        std::size_t to = start;
        for (;;) {
            placed[to] = true;
            const std::size_t from = recordAt(to);
            if (from == start) {
                grouped[to] = held;
                break;
            }
            grouped[to] = grouped[from];
            to = from;
        }
    }
}

} // namespace

void TVLAnalyse::OrderGroupedRecords(vl::Progress& progress)
{
    sortAsAStage(progress, QStringLiteral("Ordering the records..."), groupedRecords.size(),
                 [this] { orderGroupedRecords(); });
}

void TVLAnalyse::orderGroupedRecords()
{
    const int order = m_request.sortOrder;
    if (order < 1 || order > 8 || groupedRecords.size() < 2)
        return;
    const bool types = m_request.considerDataTypes;
    const std::vector<TVLRecordPair>& pairs = m_tables.groupedPairs;
    TChunkedArray<TVLGroupedEntry>& grouped = groupedRecords.entries();
    const std::size_t n = grouped.size();

    const auto questionRank = [order, types](const TVLQuestionFields& q) {
        return questionRankFor(order, types, q);
    };
    quint64 questions = 0;
    for (const TVLQuestionFields& q : m_questions)
        questions = std::max(questions, questionRank(q) + 1);
    std::vector<quint64> pairKey(pairs.size());
    std::vector<quint64> sessionRank(pairs.size());
    std::vector<quint64> questionKey(pairs.size());
    std::vector<quint8> classOf(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        sessionRank[p] = pairs[p].session->rank;
        questionKey[p] = questionRank(*pairs[p].question);
        pairKey[p] = sessionRank[p] * questions + questionKey[p];
        classOf[p] = answerClass(*pairs[p].question, types);
    }
    AnswerKeys keys;
    if (order == 1 || order == 3)
        keys = answerKeys(
            m_tables.texts,
            [&grouped](auto visit) {
                grouped.forEachBlock([&visit](const TVLGroupedEntry* e, std::size_t count) {
                    for (std::size_t i = 0; i < count; ++i)
                        visit(e[i].pair, e[i].answer);
                });
            },
            [&classOf](quint32 p) { return classOf[p]; }, true);
    const qint32 largest = order == 2 || order == 4 ? largestCount(grouped) : 0;
    const auto grouping = [](qint32 g) { return quint64(quint32(g) ^ 0x80000000u); };

    SortScratch scratch;
    const auto same = [](std::size_t place) { return place; };
    const auto apply = [&](auto recordAt, auto, auto) { placeAlongCycles(grouped, n, recordAt); };

    switch (order) {
    case 1:
    case 3:
        sortItems<2, false>(
            n,
            [&](auto visit) {
                for (std::size_t i = 0; i < n; ++i) {
                    const TVLGroupedEntry& e = grouped[i];
                    visit(i, std::array<quint64, 3>{pairKey[e.pair], keys.key(classOf[e.pair], e.answer), 0});
                }
            },
            same, apply, scratch);
        break;
    case 2:
    case 4:
        sortItems<2, false>(
            n,
            [&](auto visit) {
                for (std::size_t i = 0; i < n; ++i) {
                    const TVLGroupedEntry& e = grouped[i];
                    visit(i, std::array<quint64, 3>{pairKey[e.pair], quint64(largest - e.count), 0});
                }
            },
            same, apply, scratch);
        break;
    case 5:
    case 6:
        sortItems<3, false>(
            n,
            [&](auto visit) {
                for (std::size_t i = 0; i < n; ++i) {
                    const TVLGroupedEntry& e = grouped[i];
                    visit(i, std::array<quint64, 4>{sessionRank[e.pair], grouping(e.grouping),
                                                    questionKey[e.pair], 0});
                }
            },
            same, apply, scratch);
        break;
    default:
        sortItems<2, false>(
            n,
            [&](auto visit) {
                for (std::size_t i = 0; i < n; ++i) {
                    const TVLGroupedEntry& e = grouped[i];
                    visit(i, std::array<quint64, 3>{grouping(e.grouping), questionKey[e.pair], 0});
                }
            },
            same, apply, scratch);
        break;
    }
}
