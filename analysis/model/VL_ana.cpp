#include "analysis/model/VL_ana.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <new>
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

// ---- the engine -----------------------------------------------------------------------------

TVLAnalyse::TVLAnalyse(TVLAnalyseRequest request) : TVLAnalyse(std::move(request), *dataMain) {}

TVLAnalyse::TVLAnalyse(TVLAnalyseRequest request, TdataMain& data)
    : m_request(std::move(request)), m_data(data)
{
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
    if (!m_request.groupingLevelValue)
        return true;
    const double g = grouping;
    const double v = *m_request.groupingLevelValue;
    switch (m_request.groupingLevelOperator) {
    case 0:
        return g == v;
    case 1:
        return g != v;
    case 2:
        return g > v;
    case 3:
        return g < v;
    case 4:
        return g >= v;
    case 5:
        return g <= v;
    default:
        return false;
    }
}

std::vector<const TVLQuestionFields*> TVLAnalyse::checkedQuestions()
{
    TdataMain& d = m_data;
    vl::ClientDataSet& table = *d.cdsTableQuestionnaireANALYSE;
    std::vector<const TVLQuestionFields*> result;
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
        result.push_back(&q);
    }
    return result;
}

void TVLAnalyse::GatherRawRecords()
{
    rawRecords.clear();
    skippedSessions.clear();
    exclusionList.clear();
    const auto emptyExclusions = qScopeGuard([this] { exclusionList.clear(); });

    TdataMain& d = m_data;
    const std::vector<const TVLQuestionFields*> questions = checkedQuestions();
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
}

void TVLAnalyse::gatherSession(const TVLSessionFields& session,
                               const std::vector<const TVLQuestionFields*>& questions)
{
    TdataMain& d = m_data;
    vl::ClientDataSet& answers = *d.cdsTableQuestionnaireSessionANALYSE;
    answers.disableControls();
    const auto closeAnswers = qScopeGuard([this, &answers] {
        m_sharedTexts.clear();
        try {
            answers.close();
        } catch (...) {
            // The copy is read-only: closing never writes, so there is nothing to lose here.
        }
        answers.setFileName(QString());
        answers.enableControls();
    });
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
        QVariantList key{QString()};
        for (const TVLQuestionFields* question : questions) {
            key[0] = question->QuestionIndicator;
            if (!answers.findKey(key))
                continue;
            // The index ignores case, so "Q1" and "q1" may stand interleaved: the walk goes
            // through the whole run of the key and keeps the exact matches.
            for (; !answers.eof(); answers.next()) {
                const QString id = questionField.asString();
                if (!SameText(id, question->QuestionIndicator)) {
                    if (QString::compare(id, question->QuestionIndicator, Qt::CaseInsensitive) != 0)
                        break;
                    continue;
                }
                gatherAnswer(session, *question, qint32(groupingField.asInteger()), answerField.asString());
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        skippedSessions << session.SessionIndicator;
    }
}

void TVLAnalyse::gatherAnswer(const TVLSessionFields& session, const TVLQuestionFields& question,
                              qint32 grouping, const QString& answer)
{
    if (!AcceptBlank(answer))
        return;
    if (!matchQuestionRules(question, answer)) {
        // Cross matching: a respondent who fails the rules loses every answer met after this one.
        if (m_request.tieConditions)
            exclusionList.insert(grouping);
        return;
    }
    if (exclusionList.count(grouping) || !MatchGroupingLevel(grouping))
        return;
    TVLRawIntegralRecord& record = rawRecords.emplace_back();
    record.session = &session;
    record.question = &question;
    record.Grouping = grouping;
    record.answer = IsBlankText(answer) ? &BlankAnswerText : keepText(answer);
}

const QString* TVLAnalyse::keepText(const QString& text)
{
    // A table shares one text among its records that hold the same answer; so do the records.
    const auto found = m_sharedTexts.find(text.constData());
    if (found != m_sharedTexts.end() && found->second->size() == text.size())
        return found->second;
    const QString* kept = &m_texts.emplace_back(text);
    m_sharedTexts[text.constData()] = kept;
    return kept;
}

// ---- grouping -------------------------------------------------------------------------------

namespace {

// What a sort compares first: two numbers and whether they decide equality on their own. Each
// sort's keys follow its predicate, which decides wherever the keys are equal but not exact, so
// the result is the predicate's stable order, reached mostly without touching a record.
struct TSortKeys
{
    quint64 major = 0;
    quint64 minor = 0;
    bool exact = true;
};

struct TSortEntry
{
    quint64 major;
    quint64 minor;
    quint32 index;
    quint32 exact;
};

quint64 pair(quint32 high, quint32 low)
{
    return (quint64(high) << 32) | low;
}

quint32 signedOrder(qint32 value)
{
    return quint32(value) ^ 0x80000000u;
}

quint32 largerFirst(qint32 count)
{
    return quint32(std::numeric_limits<qint32>::max() - count) ^ 0x80000000u;
}

TSortKeys withAnswer(quint64 major, const TVLRawIntegralRecord& r, bool considerDataTypes)
{
    const TTextKey answer = AnswerKey(r, considerDataTypes);
    return {major, answer.key, answer.exact};
}

// The records in the predicate's stable order.
template <typename Record, typename Allocator, typename Less, typename Keys>
std::vector<const Record*> keyedSort(const std::vector<Record, Allocator>& records, Less less, Keys keys)
{
    std::vector<TSortEntry, TBulkAllocator<TSortEntry>> entries(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TSortKeys k = keys(records[i]);
        entries[i] = {k.major, k.minor, quint32(i), k.exact ? 1u : 0u};
    }
    StableMergeSort(entries, [&records, &less](const TSortEntry& a, const TSortEntry& b) {
        if (a.major != b.major)
            return a.major < b.major;
        if (a.minor != b.minor)
            return a.minor < b.minor;
        if (a.exact && b.exact)
            return false;
        return less(records[a.index], records[b.index]);
    });
    std::vector<const Record*> sorted;
    sorted.reserve(entries.size());
    for (const TSortEntry& entry : entries)
        sorted.push_back(&records[entry.index]);
    return sorted;
}

} // namespace

template <typename Less, typename Keys>
std::vector<const TVLRawIntegralRecord*> TVLAnalyse::sortedRawRecords(Less less, Keys keys) const
{
    if (rawRecords.size() > std::numeric_limits<quint32>::max())
        throw std::length_error("Too many answers for one analysis");
    return keyedSort(rawRecords, less, keys);
}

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
    if (rawRecords.empty())
        throw TVLNoDataError();
    groupedRecords.clear();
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

namespace {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

} // namespace

// Methods 1 (session and question, summarised), 2 (session and question, one record per answer)
// and 3 (question across sessions, summarised).
void TVLAnalyse::GroupSummarised(int method)
{
    const bool acrossSessions = method == 3;
    const bool types = m_request.considerDataTypes;
    const std::vector<const TVLRawIntegralRecord*> sorted =
        acrossSessions
            ? sortedRawRecords(
                  LessByQuestionAnswer{types},
                  [types](const TVLRawIntegralRecord& r) { return withAnswer(r.question->idRank, r, types); })
            : sortedRawRecords(LessBySessionQuestionAnswer{types}, [types](const TVLRawIntegralRecord& r) {
                  return withAnswer(pair(r.session->rank, r.question->idRank), r, types);
              });
    const std::size_t n = sorted.size();
    const auto sameRun = [acrossSessions](const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) {
        return SameText(a.QuestionIndicator(), b.QuestionIndicator()) &&
               (acrossSessions || SameText(a.SessionIndicator(), b.SessionIndicator()));
    };
    const auto sameGroup = [method, &sameRun](const TVLRawIntegralRecord& a, const TVLRawIntegralRecord& b) {
        return method != 2 && sameRun(a, b) && SameText(a.Answer(), b.Answer());
    };
    std::size_t groups = n == 0 ? 0 : 1;
    for (std::size_t i = 1; i < n; ++i)
        groups += !sameGroup(*sorted[i - 1], *sorted[i]);
    groupedRecords.reserve(groups);

    std::size_t head = 0;
    while (head < n) {
        const TVLRawIntegralRecord& first = *sorted[head];
        std::size_t end = head + 1;
        while (end < n && sameRun(first, *sorted[end]))
            ++end;

        TVLRunValues& run = m_runs.emplace_back();
        run.TotalCount = qint32(end - head);
        if (first.QuestionType() == u'N') {
            for (std::size_t i = head; i < end; ++i)
                run.Sum = saturatingAdd(run.Sum, sorted[i]->Value());
            run.Average = run.Sum / run.TotalCount;
        }
        run.highest = sorted[end - 1]->answer;
        run.lowest = sorted[head]->answer;
        const TVLSessionFields* session = acrossSessions ? &m_crossSession : first.session;

        std::size_t group = head;
        while (group < end) {
            std::size_t next = group + 1;
            while (next < end && sameGroup(*sorted[group], *sorted[next]))
                ++next;
            const TVLRawIntegralRecord& answer = *sorted[group];
            TVLGroupedIntegralRecord& record = groupedRecords.emplace_back();
            record.session = session;
            record.question = first.question;
            record.Grouping = method == 2 ? answer.Grouping : 0;
            record.answer = answer.answer;
            record.Count = qint32(next - group);
            record.run = &run;
            group = next;
        }
        head = end;
    }
}

// Method 4: the number of answers of each question across sessions.
void TVLAnalyse::GroupQuestionCount()
{
    const std::vector<const TVLRawIntegralRecord*> sorted =
        sortedRawRecords(LessByQuestion{}, [](const TVLRawIntegralRecord& r) {
            return TSortKeys{r.question->idRank, 0, true};
        });
    const std::size_t n = sorted.size();
    std::size_t head = 0;
    while (head < n) {
        const TVLRawIntegralRecord& first = *sorted[head];
        std::size_t end = head + 1;
        while (end < n && SameText(sorted[end]->QuestionIndicator(), first.QuestionIndicator()))
            ++end;
        const qint32 count = qint32(end - head);
        TVLGroupedIntegralRecord& record = groupedRecords.emplace_back();
        record.session = &m_crossSession;
        record.question = first.question;
        record.Grouping = 0;
        record.answer = &m_texts.emplace_back(QString::number(count));
        record.Count = count;
        TVLRunValues& run = m_runs.emplace_back();
        run.TotalCount = count;
        run.highest = record.answer;
        run.lowest = record.answer;
        record.run = &run;
        head = end;
    }
}

// Methods 5 (session, grouping number and question) and 6 (grouping number and question): one
// grouped record per answer.
void TVLAnalyse::GroupEachAnswer(int method)
{
    const std::vector<const TVLRawIntegralRecord*> sorted =
        method == 5 ? sortedRawRecords(LessBySessionGroupingQuestion{},
                                       [](const TVLRawIntegralRecord& r) {
                                           return TSortKeys{pair(r.session->rank, signedOrder(r.Grouping)),
                                                            r.question->idRank, true};
                                       })
                    : sortedRawRecords(LessByGroupingQuestion{}, [](const TVLRawIntegralRecord& r) {
                          return TSortKeys{signedOrder(r.Grouping), r.question->idRank, true};
                      });
    groupedRecords.reserve(sorted.size());
    for (const TVLRawIntegralRecord* raw : sorted) {
        TVLGroupedIntegralRecord& record = groupedRecords.emplace_back();
        static_cast<TVLRawIntegralRecord&>(record) = *raw;
        record.Count = 1;
    }
}

// ---- ordering -------------------------------------------------------------------------------

template <typename Less, typename Keys> void TVLAnalyse::orderBy(Less less, Keys keys)
{
    const std::vector<const TVLGroupedIntegralRecord*> sorted = keyedSort(groupedRecords, less, keys);
    bool unchanged = true;
    for (std::size_t i = 0; i < sorted.size() && unchanged; ++i)
        unchanged = sorted[i] == &groupedRecords[i];
    if (unchanged)
        return;
    TVLGroupedRecords ordered;
    ordered.reserve(sorted.size());
    for (const TVLGroupedIntegralRecord* record : sorted)
        ordered.push_back(*record);
    groupedRecords.swap(ordered);
}

void TVLAnalyse::OrderGroupedRecords()
{
    using G = TVLGroupedIntegralRecord;
    const bool types = m_request.considerDataTypes;
    const auto sessionQuestion = [](const G& r) { return pair(r.session->rank, r.question->idRank); };
    const auto sessionText = [](const G& r) { return pair(r.session->rank, r.question->textRank); };
    switch (m_request.sortOrder) {
    case 1:
        orderBy(LessOrderSessionQuestionIdAnswer{types},
                [&](const G& r) { return withAnswer(sessionQuestion(r), r, types); });
        break;
    case 2:
        orderBy(LessOrderSessionQuestionIdCountDesc{}, [&](const G& r) {
            return TSortKeys{sessionQuestion(r), largerFirst(r.Count), true};
        });
        break;
    case 3:
        // With data types the answers of questions of one text but two types part by type first.
        orderBy(LessOrderSessionQuestionAnswer{types}, [&](const G& r) {
            return withAnswer(types ? pair(r.session->rank, r.question->textTypeRank) : sessionText(r), r,
                              types);
        });
        break;
    case 4:
        orderBy(LessOrderSessionQuestionCountDesc{}, [&](const G& r) {
            return TSortKeys{sessionText(r), largerFirst(r.Count), true};
        });
        break;
    case 5:
        orderBy(LessOrderSessionGroupingQuestionId{}, [](const G& r) {
            return TSortKeys{pair(r.session->rank, signedOrder(r.Grouping)), r.question->idRank, true};
        });
        break;
    case 6:
        orderBy(LessOrderSessionGroupingQuestion{}, [](const G& r) {
            return TSortKeys{pair(r.session->rank, signedOrder(r.Grouping)), r.question->textRank, true};
        });
        break;
    case 7:
        orderBy(LessOrderGroupingQuestionId{}, [](const G& r) {
            return TSortKeys{signedOrder(r.Grouping), r.question->idRank, true};
        });
        break;
    case 8:
        orderBy(LessOrderGroupingQuestion{}, [](const G& r) {
            return TSortKeys{signedOrder(r.Grouping), r.question->textRank, true};
        });
        break;
    default:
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
