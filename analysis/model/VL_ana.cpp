#include "analysis/model/VL_ana.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <QLocale>
#include <QScopeGuard>

#include "analysis/model/VL_comp.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/scanguard.h"

// ---- records --------------------------------------------------------------------------------

const QString BlankAnswerText = QStringLiteral("[BLANK]");

qint64 TVLRawIntegralRecord::Value() const
{
    return LeadingInteger(*answer);
}

TDateTriple TDateTriple::fromDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return {date.year(), quint8(date.day()), quint8(date.month())};
}

bool IsBlankText(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
}

qint64 LeadingInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulated as a negative number, which reaches the full range of both signs.
    constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (value < (Lowest + digit) / 10) {
            value = Lowest;
            while (i < n && text[i] >= u'0' && text[i] <= u'9')
                ++i;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == Lowest ? std::numeric_limits<qint64>::max() : -value;
}

std::optional<qint32> RuleInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

std::optional<QDate> RuleDate(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (QChar c : trimmed) {
        if (c == u'/') {
            if (++part > 2)
                return std::nullopt;
            continue;
        }
        if (c < u'0' || c > u'9' || digits[part] == 4)
            return std::nullopt;
        parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        ++digits[part];
    }
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return std::nullopt;
    const QDate date(parts[2], parts[1], parts[0]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// ---- the text store -------------------------------------------------------------------------

namespace {

// A quick hash of a text's characters, eight bytes at a time; the store's lookup needs spread,
// not protection against chosen texts, and answers are mostly short.
std::size_t textHash(QStringView text)
{
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    quint64 h = quint64(n) * 0x9E3779B97F4A7C15ull;
    for (; n >= 4; n -= 4, p += 4) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    quint64 rest = 0;
    if (n > 0)
        std::memcpy(&rest, p, std::size_t(n) * sizeof(char16_t));
    h = (h ^ rest) * 0x94D049BB133111EBull;
    return std::size_t(h ^ (h >> 29));
}

} // namespace

TVLTextStore::~TVLTextStore()
{
    for (void* block : m_outgrown)
        BulkFree(block, ReusedBytes);
    countReferences();
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const quint32 first = b == 0 ? 0 : FirstBlock + quint32(b - 1) * PerBlock;
        const quint32 capacity = b == 0 ? FirstBlock : PerBlock;
        std::destroy_n(m_blocks[b], std::min(capacity, m_size - first));
        BulkFree(m_blocks[b], capacity * sizeof(QString));
    }
}

QString* TVLTextStore::slotOf(quint32 id)
{
    if (id < FirstBlock) {
        if (m_blocks.empty())
            m_blocks.push_back(static_cast<QString*>(BulkAllocate(FirstBlock * sizeof(QString))));
        return m_blocks[0] + id;
    }
    const quint32 rest = id - FirstBlock;
    if (rest % PerBlock == 0 && m_blocks.size() == 1 + rest / PerBlock)
        m_blocks.push_back(static_cast<QString*>(BulkAllocate(PerBlock * sizeof(QString))));
    return m_blocks[1 + rest / PerBlock] + rest % PerBlock;
}

QString TVLTextStore::make(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return QString();
    if (n + 1 > BlockChars / 16)
        return text.toString(); // a long text on its own
    if (!m_characters.d_ptr() || m_used + n + 1 > m_capacity) {
        countReferences();
        m_characters = QString::DataPointer(QTypedArrayData<char16_t>::allocate(BlockChars));
        m_used = 0;
        m_capacity = BlockChars;
    }
    char16_t* at = m_characters.data() + m_used;
    std::memcpy(at, text.utf16(), std::size_t(n) * sizeof(char16_t));
    at[n] = 0; // a text reads as a terminated string, as any other QString
    m_used += n + 1;
    ++m_uncounted;
    return QString(QString::DataPointer(m_characters.d_ptr(), at, n));
}

void TVLTextStore::countReferences()
{
    if (m_uncounted > 0 && m_characters.d_ptr())
        m_characters.d_ptr()->ref_.fetchAndAddRelaxed(m_uncounted);
    m_uncounted = 0;
}

quint32 TVLTextStore::add(QStringView text)
{
    if (m_size == std::numeric_limits<quint32>::max())
        throw std::length_error("Too many answers for one analysis");
    new (slotOf(m_size)) QString(make(text));
    return m_size++;
}

bool TVLTextStore::matches(const Slot& slot, QStringView text, quint16 hashBits) const
{
    if ((slot.mark & ~InlineMark) != hashBits)
        return false;
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    if (slot.mark & InlineMark) {
        if (slot.length != n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (units[i] != char16_t(quint8(slot.ascii[i])))
                return false;
        return true;
    }
    if (slot.length == LongText)
        return (*this)[slot.idPlusOne - 1] == text;
    return slot.length == n && std::memcmp(slot.characters, units, std::size_t(n) * sizeof(char16_t)) == 0;
}

void TVLTextStore::place(quint32 id, std::size_t hash)
{
    const QString& text = (*this)[id];
    const std::size_t mask = m_slots.size() - 1;
    std::size_t h = hash & mask;
    while (m_slots[h].idPlusOne != 0)
        h = (h + 1) & mask;
    Slot& slot = m_slots[h];
    slot.idPlusOne = id + 1;
    slot.mark = quint16(hash >> 48) & ~InlineMark;
    const qsizetype n = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    bool ascii = n <= InlineChars;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii) {
        slot.length = quint16(n);
        slot.mark |= InlineMark;
        for (qsizetype i = 0; i < n; ++i)
            slot.ascii[i] = char(units[i]);
    } else {
        slot.length = n < LongText ? quint16(n) : LongText;
        slot.characters = units;
    }
    ++m_filled;
}

void TVLTextStore::rehash(std::size_t slots)
{
    const std::size_t bytes = m_slots.size() * sizeof(Slot);
    const std::vector<void*> outgrown = BulkPieces(m_slots.release().first, bytes, ReusedBytes);
    m_outgrown.insert(m_outgrown.end(), outgrown.begin(), outgrown.end());
    m_slots = TBulkBuffer<Slot>(slots);
    for (std::size_t i = 0; i < slots; ++i)
        m_slots[i].idPlusOne = 0;
    m_filled = 0;
    for (quint32 id = 0; id < m_size; ++id)
        place(id, textHash((*this)[id]));
}

void TVLTextStore::reserveLookup(std::size_t more)
{
    // At most half full; it grows fourfold while small, so that it is made again less often.
    if ((m_filled + more) * 2 > m_slots.size()) {
        const std::size_t needed = std::bit_ceil((std::size_t(m_size) + more) * 2 + 1);
        rehash(std::max<std::size_t>(1024, needed < (std::size_t(1) << 18) ? needed * 2 : needed));
    }
}

quint32 TVLTextStore::find(QStringView text, std::size_t hash)
{
    const quint16 hashBits = quint16(hash >> 48) & ~InlineMark;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t h = hash & mask;; h = (h + 1) & mask) {
        const Slot& slot = m_slots[h];
        if (slot.idPlusOne == 0) {
            const quint32 id = add(text);
            place(id, hash);
            return id;
        }
        if (matches(slot, text, hashBits))
            return slot.idPlusOne - 1;
    }
}

quint32 TVLTextStore::intern(QStringView text)
{
    reserveLookup(1);
    return find(text, textHash(text));
}

TVLTextStore::Shared& TVLTextStore::recent(QStringView text)
{
    if (m_shared.empty())
        m_shared.assign(Recent, Shared{nullptr, 0, 0, 0, false});
    const auto storage = reinterpret_cast<std::uintptr_t>(text.constData());
    return m_shared[((storage >> 1) * 0x9E3779B97F4A7C15ull) >> 51];
}

bool TVLTextStore::isKnown(const Shared& known, QStringView text) const
{
    return known.generation == m_generation && known.storage == text.constData() &&
           known.length == quint64(text.size());
}

quint32 TVLTextStore::internShared(QStringView text)
{
    Shared& known = recent(text);
    if (isKnown(known, text))
        return known.id;
    const quint32 id = intern(text);
    known = {text.constData(), quint32(text.size()), id, m_generation, false};
    return id;
}

void TVLTextStore::internShared(const QStringView* texts, quint32* ids, std::size_t n)
{
    // A text whose storage the batch met before takes the number of that first one, so each
    // storage is hashed and looked up once. The lookups then run with their slots fetched a
    // few texts ahead, so that the memory of several is on its way at once.
    m_pending.clear();
    m_hashes.clear();
    m_alias.assign(n, Unknown);
    for (std::size_t k = 0; k < n; ++k) {
        if (ids[k] != Unknown)
            continue;
        Shared& known = recent(texts[k]);
        if (isKnown(known, texts[k])) {
            if (known.pending)
                m_alias[k] = known.id;
            else
                ids[k] = known.id;
            continue;
        }
        known = {texts[k].constData(), quint32(texts[k].size()), quint32(m_pending.size()), m_generation,
                 true};
        m_alias[k] = quint32(m_pending.size());
        m_pending.push_back(quint32(k));
        m_hashes.push_back(textHash(texts[k]));
    }
    const std::size_t pending = m_pending.size();
    reserveLookup(pending);
    const std::size_t mask = m_slots.size() - 1;
    constexpr std::size_t Ahead = 16;
    for (std::size_t j = 0; j < std::min(Ahead, pending); ++j)
        __builtin_prefetch(&m_slots[m_hashes[j] & mask]);
    for (std::size_t j = 0; j < pending; ++j) {
        if (j + Ahead < pending)
            __builtin_prefetch(&m_slots[m_hashes[j + Ahead] & mask]);
        m_pending[j] = find(texts[m_pending[j]], m_hashes[j]);
    }
    for (std::size_t k = 0; k < n; ++k)
        if (m_alias[k] != Unknown)
            ids[k] = m_pending[m_alias[k]];
    // The storage met in this batch now stands for numbers the batch no longer holds.
    forgetShared();
}

void TVLTextStore::intern(const QStringView* texts, quint32* ids, std::size_t n)
{
    m_hashes.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        m_hashes[k] = textHash(texts[k]);
    reserveLookup(n);
    const std::size_t mask = m_slots.size() - 1;
    constexpr std::size_t Ahead = 16;
    for (std::size_t j = 0; j < std::min(Ahead, n); ++j)
        __builtin_prefetch(&m_slots[m_hashes[j] & mask]);
    for (std::size_t j = 0; j < n; ++j) {
        if (j + Ahead < n)
            __builtin_prefetch(&m_slots[m_hashes[j + Ahead] & mask]);
        ids[j] = find(texts[j], m_hashes[j]);
    }
}

void TVLTextStore::forgetShared()
{
    if (++m_generation == 0) {
        std::fill(m_shared.begin(), m_shared.end(), Shared{nullptr, 0, 0, 0, false});
        m_generation = 1;
    }
}

std::vector<void*> TVLTextStore::takeOutgrown()
{
    return std::exchange(m_outgrown, {});
}

std::vector<void*> TVLTextStore::dropLookup()
{
    std::vector<void*> blocks = takeOutgrown();
    const std::size_t bytes = m_slots.size() * sizeof(Slot);
    const std::vector<void*> lookup = BulkPieces(m_slots.release().first, bytes, ReusedBytes);
    blocks.insert(blocks.end(), lookup.begin(), lookup.end());
    m_filled = 0;
    std::vector<Shared>().swap(m_shared);
    return blocks;
}

// ---- the engine -----------------------------------------------------------------------------

namespace {

void freeBlocks(std::vector<void*>& blocks) noexcept
{
    for (void* block : blocks)
        BulkFree(block, TVLTextStore::ReusedBytes);
    blocks.clear();
}

} // namespace

TVLAnalyse::~TVLAnalyse()
{
    freeBlocks(m_reusable);
}

TVLAnalyse::TVLAnalyse(TVLAnalyseRequest request, TdataMain& data)
    : m_request(std::move(request)), m_data(data)
{
    prepareGroupingLevel();
    for (const TVLRule& rule : m_request.rules) {
        PreparedRule prepared;
        prepared.questionId = rule.questionId;
        prepared.type = rule.type.isEmpty() ? char16_t(0) : rule.type.front().unicode();
        prepared.code = rule.operatorCode.isEmpty() ? char16_t(0) : rule.operatorCode.front().unicode();
        switch (prepared.type) {
        case u'C':
            prepared.upperValue = m_locale.toUpper(rule.value);
            break;
        case u'D':
            prepared.date = RuleDate(rule.value);
            break;
        case u'N':
            prepared.number = RuleInteger(rule.value);
            break;
        default:
            break;
        }
        m_rules.push_back(std::move(prepared));
    }
}

bool TVLAnalyse::AcceptBlank(const QString& answer) const
{
    return !IsBlankText(answer) || m_request.includeBlanks;
}

bool TVLAnalyse::MatchRestrictedRules(const QString& questionId, const QString& answer) const
{
    const int n = int(m_rules.size());
    if (n == 0)
        return true;
    if (m_request.andDown) {
        for (int i = 0; i < n; ++i)
            if (!MatchRule(i, questionId, answer))
                return false;
        return true;
    }
    if (m_request.orDown) {
        for (int i = 0; i < n; ++i)
            if (MatchRule(i, questionId, answer))
                return true;
        return false;
    }
    return false;
}

bool TVLAnalyse::matchQuestionRules(const TVLQuestionFields& question, const QString& answer) const
{
    // The rules of other questions let every answer of this one pass, so only its own are tested.
    if (m_rules.empty())
        return true;
    const QuestionRules& own = m_questionRules.at(&question);
    if (m_request.andDown) {
        for (int i : own.rules)
            if (!MatchRule(i, question.QuestionIndicator, answer))
                return false;
        return true;
    }
    if (m_request.orDown) {
        if (own.othersExist)
            return true;
        for (int i : own.rules)
            if (MatchRule(i, question.QuestionIndicator, answer))
                return true;
        return false;
    }
    return false;
}

bool TVLAnalyse::MatchRule(int i, const QString& questionId, const QString& answer) const
{
    const PreparedRule& rule = m_rules.at(std::size_t(i));
    // A rule restricts the answers of its own question only.
    if (!SameText(rule.questionId, questionId))
        return true;
    const QChar code(rule.code);
    switch (rule.type) {
    case u'C':
        return CompareRuleText(m_locale.toUpper(answer), code, rule.upperValue);
    case u'D': {
        if (!rule.date)
            return true;
        const std::optional<QDate> date = RuleDate(answer);
        return !date || CompareRuleDate(*date, code, *rule.date);
    }
    case u'N': {
        if (!rule.number)
            return true;
        const std::optional<qint32> number = RuleInteger(answer);
        return !number || CompareRuleNumber(*number, code, *rule.number);
    }
    default:
        return true;
    }
}

bool TVLAnalyse::CompareRuleText(const QString& answer, QChar code, const QString& value)
{
    switch (code.unicode()) {
    case u'=':
        return answer == value;
    case u'!':
        return answer != value;
    case u'$':
        return answer.contains(value);
    case u'#':
        return value.contains(answer);
    default:
        return false;
    }
}

bool TVLAnalyse::CompareRuleDate(const QDate& answer, QChar code, const QDate& value)
{
    const qint64 a = answer.toJulianDay();
    const qint64 v = value.toJulianDay();
    return CompareRuleNumber(a, code, v);
}

bool TVLAnalyse::CompareRuleNumber(qint64 answer, QChar code, qint64 value)
{
    switch (code.unicode()) {
    case u'=':
        return answer == value;
    case u'!':
        return answer != value;
    case u'>':
        return answer > value;
    case u'<':
        return answer < value;
    case u'+':
        return answer >= value;
    case u'-':
        return answer <= value;
    default:
        return false;
    }
}

bool TVLAnalyse::MatchGroupingLevel(qint32 grouping) const
{
    return (grouping >= m_groupingLow && grouping <= m_groupingHigh) != m_groupingOutside;
}

void TVLAnalyse::prepareGroupingLevel()
{
    // A grouping number is whole, so each comparison with the value is one range of numbers (or,
    // for "not equal", all but one), worked out once instead of in floating point per answer.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const auto range = [this](qint64 low, qint64 high, bool outside) {
        m_groupingLow = low;
        m_groupingHigh = high;
        m_groupingOutside = outside;
    };
    range(lowest, highest, false);
    if (!m_request.groupingLevelValue)
        return;
    const double value = *m_request.groupingLevelValue;
    const int op = m_request.groupingLevelOperator;
    if (std::isnan(value)) {
        // Only "not equal" holds for a value that is no number.
        if (op != 1)
            range(1, 0, false);
        return;
    }
    // Far beyond every 32-bit number, a value compares as it would unclamped.
    const double v = std::clamp(value, -1e12, 1e12);
    const auto floor = qint64(std::floor(v));
    const auto ceil = qint64(std::ceil(v));
    const bool whole = floor == ceil;
    switch (op) {
    case 0:
        whole ? range(floor, floor, false) : range(1, 0, false);
        break;
    case 1:
        if (whole)
            range(floor, floor, true);
        break;
    case 2:
        range(floor + 1, highest, false);
        break;
    case 3:
        range(lowest, ceil - 1, false);
        break;
    case 4:
        range(ceil, highest, false);
        break;
    case 5:
        range(lowest, floor, false);
        break;
    default:
        range(1, 0, false);
        break;
    }
}

std::size_t TVLAnalyse::GroupingSet::slot(qint32 grouping) const
{
    return std::size_t((quint32(grouping) * 0x9E3779B1u) >> 7) & (m_slots.size() - 1);
}

bool TVLAnalyse::GroupingSet::contains(qint32 grouping) const
{
    if (m_count == 0)
        return false;
    const quint64 wanted = quint64(quint32(grouping)) | (quint64(1) << 32);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t h = slot(grouping);; h = (h + 1) & mask) {
        if (m_slots[h] == wanted)
            return true;
        if (m_slots[h] == 0)
            return false;
    }
}

void TVLAnalyse::GroupingSet::insert(qint32 grouping)
{
    if (contains(grouping))
        return;
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<quint64> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(64, old.size() * 2), 0);
        m_count = 0;
        for (quint64 s : old)
            if (s != 0)
                insert(qint32(quint32(s)));
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t h = slot(grouping);
    while (m_slots[h] != 0)
        h = (h + 1) & mask;
    m_slots[h] = quint64(quint32(grouping)) | (quint64(1) << 32);
    ++m_count;
}

void TVLAnalyse::GroupingSet::clear()
{
    m_slots.clear();
    m_count = 0;
}

std::vector<TVLAnalyse::CheckedQuestion> TVLAnalyse::checkedQuestions()
{
    TdataMain& d = m_data;
    vl::ClientDataSet& table = *d.cdsTableQuestionnaireANALYSE;
    std::vector<const TVLQuestionFields*> found;
    const vl::ScanGuard scan(table);
    QStringList taken;
    std::size_t position = 0;
    for (table.first(); !table.eof(); table.next(), ++position) {
        if (position >= m_request.questionsChecked.size() || !m_request.questionsChecked[position])
            continue;
        const QString id = d.cdsTableQuestionnaireANALYSEQuestionIndicator->asString();
        // A questionnaire that holds an identifier twice has its answers gathered once.
        if (taken.contains(id, Qt::CaseSensitive))
            continue;
        taken << id;
        TVLQuestionFields& q = m_questions.emplace_back();
        q.QuestionIndicator = id;
        q.Question = d.cdsTableQuestionnaireANALYSEQuestion->asString();
        q.QuestionDescription = d.cdsTableQuestionnaireANALYSEQuestionDescription->asString();
        const QString type = d.cdsTableQuestionnaireANALYSEQuestionType->asString();
        q.QuestionType = type.isEmpty() ? char16_t(0) : type.front().unicode();
        QuestionRules& own = m_questionRules[&q];
        for (int i = 0; i < int(m_rules.size()); ++i) {
            if (SameText(m_rules[std::size_t(i)].questionId, id))
                own.rules.push_back(i);
            else
                own.othersExist = true;
        }
        found.push_back(&q);
    }
    std::vector<CheckedQuestion> result;
    for (const TVLQuestionFields* q : found)
        result.push_back({q, &m_questionRules.at(q)});
    return result;
}

void TVLAnalyse::GatherRawRecords()
{
    rawRecords.entries().clear();
    m_countOnly = m_request.groupingMethod == 4;
    m_gatheredCount = 0;
    m_tables.rawPairs.clear();
    m_tables.rawStarts.clear();
    m_pairCounts.clear();
    skippedSessions.clear();
    exclusionList.clear();
    const auto emptyExclusions = qScopeGuard([this] {
        exclusionList.clear();
        // Finding texts is needed while gathering only; its memory goes to the grouped records.
        freeBlocks(m_reusable);
        m_reusable = m_tables.texts.dropLookup();
        for (auto& [question, rules] : m_questionRules)
            std::vector<qint8>().swap(rules.outcome);
    });

    TdataMain& d = m_data;
    const std::vector<CheckedQuestion> questions = checkedQuestions();
    m_questionCounts.assign(questions.size(), 0);
    m_checkedIds.clear();
    for (std::size_t q = 0; q < questions.size(); ++q)
        m_checkedIds.insert(questions[q].fields->QuestionIndicator, int(q));
    // The answer tables are read in their own order (see gatherSession), so the copy needs no
    // index meanwhile; it gets its own back afterwards.
    vl::ClientDataSet& answerCopy = *d.cdsTableQuestionnaireSessionANALYSE;
    const QString answerIndex = answerCopy.indexName();
    answerCopy.close();
    answerCopy.setIndexName(QString());
    const auto restoreIndex = qScopeGuard([&answerCopy, &answerIndex] {
        try {
            answerCopy.close();
            answerCopy.setIndexName(answerIndex);
        } catch (...) {
            // Closed, the copy only takes the name.
        }
    });
    vl::ClientDataSet& sessions = *d.cdsTableQuestionnaireSessionsANALYSE;
    const vl::ScanGuard scan(sessions);
    std::size_t position = 0;
    for (sessions.first(); !sessions.eof(); sessions.next(), ++position) {
        if (position >= m_request.sessionsChecked.size() || !m_request.sessionsChecked[position])
            continue;
        TVLSessionFields& s = m_sessions.emplace_back();
        s.SessionIndicator = d.cdsTableQuestionnaireSessionsANALYSESessionIndicator->asString();
        s.Questioner = d.cdsTableQuestionnaireSessionsANALYSEQuestioner->asString();
        s.Questionnee = d.cdsTableQuestionnaireSessionsANALYSEQuestionnee->asString();
        s.Location = d.cdsTableQuestionnaireSessionsANALYSELocation->asString();
        s.Target = d.cdsTableQuestionnaireSessionsANALYSETarget->asString();
        s.Motivation = d.cdsTableQuestionnaireSessionsANALYSEMotivation->asString();
        s.Status = quint8(d.cdsTableQuestionnaireSessionsANALYSEStatus->asInteger());
        s.DateStarted = TDateTriple::fromDate(d.cdsTableQuestionnaireSessionsANALYSEDateStarted->asDate());
        s.DateStatus = TDateTriple::fromDate(d.cdsTableQuestionnaireSessionsANALYSEDateStatus->asDate());
        s.DateFinished = TDateTriple::fromDate(d.cdsTableQuestionnaireSessionsANALYSEDateFinished->asDate());
        s.Description = d.cdsTableQuestionnaireSessionsANALYSEDescription->asString();
        s.AdditionalRemarks = d.cdsTableQuestionnaireSessionsANALYSEAdditionalRemarks->asString();
        gatherSession(s, questions);
    }
    // Counted answers are kept as one pair per question, across the sessions.
    for (std::size_t q = 0; q < m_questionCounts.size(); ++q) {
        if (m_questionCounts[q] == 0)
            continue;
        m_tables.rawPairs.push_back({nullptr, questions[q].fields, nullptr});
        m_tables.rawStarts.push_back(0);
        m_pairCounts.push_back(quint32(m_questionCounts[q]));
    }
}

void TVLAnalyse::gatherSession(const TVLSessionFields& session, const std::vector<CheckedQuestion>& questions)
{
    TdataMain& d = m_data;
    vl::ClientDataSet& answers = *d.cdsTableQuestionnaireSessionANALYSE;
    answers.disableControls();
    const auto closeAnswers = qScopeGuard([this, &answers] {
        try {
            answers.close();
        } catch (...) {
            // The copy is read-only: closing never writes, so there is nothing to lose here.
        }
        answers.setFileName(QString());
        answers.enableControls();
        m_answerValues = {};
        m_readQuestions.clear();
        m_readAnswers.clear();
        m_readGroupings.clear();
    });
    readAnswerTable(session);
    if (m_countOnly && m_rules.empty())
        countInTableOrder(questions);
    else
        admitInQuestionnaireOrder(questions);
    keepAdmitted(session);
}

void TVLAnalyse::readAnswerTable(const TVLSessionFields& session)
{
    TdataMain& d = m_data;
    vl::ClientDataSet& answers = *d.cdsTableQuestionnaireSessionANALYSE;
    vl::Field& groupingField = *d.cdsTableQuestionnaireSessionANALYSEGrouping;
    vl::Field& questionField = *d.cdsTableQuestionnaireSessionANALYSEQuestionIndicator;
    vl::Field& answerField = *d.cdsTableQuestionnaireSessionANALYSEAnswer;
    try {
        answers.close();
        const QString path = m_request.layout.sessionTable(session.SessionIndicator);
        if (path.isEmpty())
            throw vl::DatabaseError(QStringLiteral("No answer table for the session"));
        answers.setFileName(path);
        answers.open();
        answers.setLogChanges(false);
        // The answers in the table's own order. The index on the question ignores case and keeps
        // the answers of one identifier in that order, so taking each question's exact matches
        // from this reading gives what walking the index gives, without sorting the table first.
        // The table holds each distinct text of a column once and gives a record the number of
        // its text, so an identifier or an answer text is looked at once per table, not once
        // per record.
        questionField.valueNumbers(m_readQuestions);
        answerField.valueNumbers(m_readAnswers);
        groupingField.integers(m_readGroupings);
        const std::span<const QString> identifiers = questionField.valueTexts();
        m_questionOfNumber.assign(identifiers.size(), -1);
        for (std::size_t v = 0; v < identifiers.size(); ++v) {
            const auto found = m_checkedIds.constFind(identifiers[v]);
            if (found != m_checkedIds.cend())
                m_questionOfNumber[v] = found.value();
        }
        m_answerValues = answerField.valueTexts();
        m_answerTexts.assign(m_answerValues.size(), TVLTextStore::Unknown);
        // Blank or not is asked of nearly every text, so it is worked out for all of them in one
        // pass over the list.
        m_answerBlank.resize(m_answerValues.size());
        for (std::size_t v = 0; v < m_answerValues.size(); ++v)
            m_answerBlank[v] = IsBlankText(m_answerValues[v]) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::length_error&) {
        throw;
    } catch (const std::exception&) {
        // A table that cannot be read gives no answers; the session is named as skipped.
        skippedSessions << session.SessionIndicator;
        m_readQuestions.clear();
        m_readAnswers.clear();
        m_readGroupings.clear();
    }
}

void TVLAnalyse::countInTableOrder(const std::vector<CheckedQuestion>& questions)
{
    const std::size_t n = m_readQuestions.size();
    // Without rules no answer's fate depends on those met before it, so the answers are
    // counted in the table's order.
    m_readStarts.assign(questions.size(), 0);
    for (std::size_t k = 0; k < n; ++k) {
        const int q = m_questionOfNumber[m_readQuestions[k]];
        if (q >= 0 && acceptBlank(m_readAnswers[k]) && MatchGroupingLevel(qint32(m_readGroupings[k])))
            ++m_readStarts[std::size_t(q)];
    }
    for (std::size_t q = 0; q < questions.size(); ++q) {
        m_admittedCount += m_readStarts[q];
        m_admittedEnds.emplace_back(&questions[q], m_admittedCount);
    }
}

void TVLAnalyse::admitInQuestionnaireOrder(const std::vector<CheckedQuestion>& questions)
{
    const std::size_t n = m_readQuestions.size();
    // Question after question in the questionnaire's order, each one's answers in the table's:
    // the order the filters meet them in, which the tie conditions depend on.
    m_readStarts.assign(questions.size() + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const int q = m_questionOfNumber[m_readQuestions[k]];
        m_readQuestions[k] = quint32(q);
        if (q >= 0)
            ++m_readStarts[std::size_t(q) + 1];
    }
    for (std::size_t q = 1; q < m_readStarts.size(); ++q)
        m_readStarts[q] += m_readStarts[q - 1];
    m_readOrder.resize(m_readStarts.back());
    m_readNext.assign(m_readStarts.begin(), m_readStarts.end() - 1);
    for (std::size_t k = 0; k < n; ++k)
        if (m_readQuestions[k] != quint32(-1))
            m_readOrder[m_readNext[m_readQuestions[k]]++] = quint32(k);
    for (std::size_t q = 0; q < questions.size(); ++q) {
        for (std::size_t i = m_readStarts[q]; i < m_readStarts[q + 1]; ++i) {
            const quint32 k = m_readOrder[i];
            admitAnswer(questions[q], qint32(m_readGroupings[k]), m_readAnswers[k]);
        }
        m_admittedEnds.emplace_back(&questions[q], m_admittedCount);
    }
}

quint32 TVLAnalyse::blankText()
{
    if (m_blankText == quint32(-1))
        m_blankText = m_tables.texts.intern(BlankAnswerText);
    return m_blankText;
}

bool TVLAnalyse::acceptBlank(quint32 value) const
{
    return m_answerBlank[value] == 0 || m_request.includeBlanks;
}

void TVLAnalyse::admitAnswer(const CheckedQuestion& question, qint32 grouping, quint32 value)
{
    if (!acceptBlank(value))
        return;
    const bool blank = m_answerBlank[value] == 1;
    if (!m_rules.empty()) {
        // A question's rules give one outcome per answer text; many answers share a text.
        QuestionRules& own = *question.rules;
        bool passes = true;
        if (!own.rules.empty() && !(m_request.orDown && !m_request.andDown && own.othersExist)) {
            const QString& answer = m_answerValues[value];
            // The rules see the answer as stored, also where it is blank.
            quint32 text = m_answerTexts[value];
            if (blank)
                text = m_tables.texts.intern(answer);
            else if (text == TVLTextStore::Unknown || text == PendingText)
                text = m_answerTexts[value] = m_tables.texts.intern(answer);
            if (own.outcome.size() <= text)
                own.outcome.resize(std::max<std::size_t>(std::size_t(text) + 1, own.outcome.size() * 2), -1);
            if (own.outcome[text] < 0)
                own.outcome[text] = matchQuestionRules(*question.fields, answer) ? 1 : 0;
            passes = own.outcome[text] == 1;
        } else {
            // Without rules of its own the question's outcome does not depend on the answer.
            static const QString none;
            passes = matchQuestionRules(*question.fields, none);
        }
        if (!passes) {
            // Cross matching: a respondent who fails the rules loses every answer met after this one.
            if (m_request.tieConditions)
                exclusionList.insert(grouping);
            return;
        }
    }
    if (exclusionList.contains(grouping) || !MatchGroupingLevel(grouping))
        return;
    ++m_admittedCount;
    // Counting answers needs neither their texts nor their grouping numbers.
    if (m_countOnly)
        return;
    if (m_answerTexts[value] == TVLTextStore::Unknown) {
        if (blank) {
            m_answerTexts[value] = blankText();
        } else {
            m_answerTexts[value] = PendingText;
            m_pendingValues.push_back(value);
        }
    }
    m_admittedValues.push_back(value);
    m_admittedGroupings.push_back(grouping);
}

void TVLAnalyse::keepAdmitted(const TVLSessionFields& session)
{
    const std::size_t n = m_admittedCount;
    const auto empty = qScopeGuard([this] {
        m_admittedCount = 0;
        m_admittedValues.clear();
        m_admittedGroupings.clear();
        m_admittedEnds.clear();
        m_pendingValues.clear();
        m_pendingTexts.clear();
        m_pendingIds.clear();
    });
    if (n == 0)
        return;
    if (m_gatheredCount + n > std::numeric_limits<quint32>::max() ||
        m_tables.rawPairs.size() + m_admittedEnds.size() >= std::numeric_limits<quint32>::max())
        throw std::length_error("Too many answers for one analysis");
    m_gatheredCount += n;
    if (m_countOnly) {
        std::size_t k = 0;
        for (std::size_t q = 0; q < m_admittedEnds.size(); ++q) {
            m_questionCounts[q] += m_admittedEnds[q].second - k;
            k = m_admittedEnds[q].second;
        }
        return;
    }
    // The session's new texts are found together, so that the lookup's memory is fetched for
    // several at once.
    for (const quint32 value : m_pendingValues)
        m_pendingTexts.push_back(m_answerValues[value]);
    m_pendingIds.resize(m_pendingTexts.size());
    m_tables.texts.intern(m_pendingTexts.data(), m_pendingIds.data(), m_pendingTexts.size());
    for (std::size_t j = 0; j < m_pendingValues.size(); ++j)
        m_answerTexts[m_pendingValues[j]] = m_pendingIds[j];
    TChunkedArray<TVLRawEntry>& raw = rawRecords.entries();
    raw.reuse(m_tables.texts.takeOutgrown());
    std::size_t k = 0;
    for (const auto& [question, end] : m_admittedEnds) {
        if (end == k)
            continue;
        // The records of this session and question share one pair.
        m_tables.rawPairs.push_back({&session, question->fields, nullptr});
        m_tables.rawStarts.push_back(quint32(raw.size()));
        m_pairCounts.push_back(quint32(end - k));
        for (; k < end; ++k)
            raw.push_back({m_admittedGroupings[k], m_answerTexts[m_admittedValues[k]]});
    }
}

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

void TVLAnalyse::GroupRecords()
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

void TVLAnalyse::OrderGroupedRecords()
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

// ---- break values ---------------------------------------------------------------------------

TBreakValue TVLAnalyse::FirstBreakValue(int i) const
{
    const TVLGroupedIntegralRecord& record = groupedRecords.at(std::size_t(i));
    switch (breakMode) {
    case 1:
        return {record.SessionIndicator(), 0, true};
    case 2:
        return {QString(), record.Grouping, true};
    case 3:
        return {record.QuestionIndicator(), 0, true};
    default:
        return {};
    }
}

TBreakValue TVLAnalyse::NextBreakValue(const TBreakValue& previous, int i) const
{
    const TVLGroupedIntegralRecord& record = groupedRecords.at(std::size_t(i));
    const TBreakValue unchanged{previous.text, previous.groupingLevel, false};
    switch (breakMode) {
    case 1:
        if (SameText(record.SessionIndicator(), previous.text))
            return unchanged;
        return {record.SessionIndicator(), 0, true};
    case 2:
        if (record.Grouping == previous.groupingLevel)
            return unchanged;
        return {QString(), record.Grouping, true};
    case 3:
        if (SameText(record.QuestionIndicator(), previous.text))
            return unchanged;
        return {record.QuestionIndicator(), 0, true};
    default:
        return {};
    }
}

TBreakWalk::TBreakWalk(const TVLAnalyse& analysis) : m_analysis(analysis)
{
    Reset();
}

void TBreakWalk::Reset()
{
    m_previous = m_analysis.GroupedRecordCount() > 0 ? m_analysis.FirstBreakValue(0) : TBreakValue();
}

bool TBreakWalk::BreakBefore(int i)
{
    m_previous = m_analysis.NextBreakValue(m_previous, i);
    return m_previous.isBreak;
}
