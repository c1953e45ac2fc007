#include "analysis/model/VL_ana.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include "analysis/model/VL_comp.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/scanguard.h"

// ---- the rules' values ----------------------------------------------------------------------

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

// ---- the engine -----------------------------------------------------------------------------

namespace {

void freeBlocks(std::vector<void*>& blocks) noexcept
{
    for (void* block : blocks)
        BulkFree(block, TVLTextStore::ReusedBytes);
    blocks.clear();
}

// An answer table from this size on is read on a thread of its own while the window waits, so
// that the window stays live; a smaller one is read in place, sooner than a thread is started.
constexpr qint64 kReadAsideBytes = 4 << 20;
// How many answers are admitted between two reports of progress.
constexpr std::size_t StepAnswers = 64 * 1024;

qint64 fileBytes(const QString& path)
{
    return path.isEmpty() ? 0 : std::max<qint64>(QFileInfo(path).size(), 0);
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

void TVLAnalyse::GatherRawRecords(vl::Progress& progress)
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
    std::vector<const TVLSessionFields*> checked;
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
        checked.push_back(&s);
    }
    // How far the gathering has come is counted in the bytes of the answer tables read. Where
    // nobody watches, no size is asked for and every table counts as large, which costs nothing
    // there.
    std::vector<qint64> bytes;
    qint64 total = 0;
    for (const TVLSessionFields* s : checked)
        total += bytes.emplace_back(progress.watched()
                                        ? fileBytes(m_request.layout.sessionTable(s->SessionIndicator))
                                        : kReadAsideBytes);
    qint64 done = 0;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        progress.setStage(QStringLiteral("Reading the answers of Session '") + checked[i]->SessionIndicator +
                          QStringLiteral("'..."));
        progress.advance(done, total);
        gatherSession(*checked[i], questions, progress, done, bytes[i], total);
        done += bytes[i];
    }
    progress.advance(total, total);
    // Counted answers are kept as one pair per question, across the sessions.
    for (std::size_t q = 0; q < m_questionCounts.size(); ++q) {
        if (m_questionCounts[q] == 0)
            continue;
        m_tables.rawPairs.push_back({nullptr, questions[q].fields, nullptr});
        m_tables.rawStarts.push_back(0);
        m_pairCounts.push_back(quint32(m_questionCounts[q]));
    }
}

void TVLAnalyse::gatherSession(const TVLSessionFields& session, const std::vector<CheckedQuestion>& questions,
                               vl::Progress& progress, qint64 done, qint64 bytes, qint64 total)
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
    if (bytes >= kReadAsideBytes)
        progress.runWhole([this, &session] { readAnswerTable(session); });
    else
        readAnswerTable(session);
    progress.advance(done + bytes / 2, total);
    if (m_countOnly && m_rules.empty())
        countInTableOrder(questions);
    else
        admitInQuestionnaireOrder(questions, progress, done + bytes / 2, done + bytes * 3 / 4, total);
    progress.advance(done + bytes * 3 / 4, total);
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

void TVLAnalyse::admitInQuestionnaireOrder(const std::vector<CheckedQuestion>& questions,
                                           vl::Progress& progress, qint64 from, qint64 to, qint64 total)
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
    // The answers are admitted in stretches between two reports of progress, whatever questions
    // they belong to.
    const std::size_t admitted = m_readStarts.back();
    std::size_t stepAt = StepAnswers;
    for (std::size_t q = 0; q < questions.size(); ++q) {
        for (std::size_t i = m_readStarts[q]; i < m_readStarts[q + 1];) {
            for (const std::size_t stretch = std::min(m_readStarts[q + 1], stepAt); i < stretch; ++i) {
                const quint32 k = m_readOrder[i];
                admitAnswer(questions[q], qint32(m_readGroupings[k]), m_readAnswers[k]);
            }
            if (i == stepAt) {
                progress.advance(from + (to - from) * qint64(i) / qint64(admitted), total);
                stepAt += StepAnswers;
            }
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
