#pragma once

#include <deque>
#include <exception>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "analysis/model/VL_anarecords.h"
#include "frame/model/VL_layout.h"
#include "platform/system/progress.h"

class TdataMain;

// One restriction rule as the analysis dialog lists it: the question's type letter ("C", "D" or
// "N"), the question identifier, the one-character operator code and the value as text.
struct TVLRule
{
    QString type;
    QString questionId;
    QString operatorCode;
    QString value;
};

// Everything one analysis run reads from the analysis dialog, filled by the dialog before the run.
struct TVLAnalyseRequest
{
    // Checked state of each session and question by its position in the analysis copy's order
    // (the order of the dialog's check lists); a position past the end counts as unchecked.
    std::vector<bool> sessionsChecked;
    std::vector<bool> questionsChecked;

    std::vector<TVLRule> rules;
    bool andDown = true; // the two buttons of one group; one of them is down
    bool orDown = false;
    bool includeBlanks = false;
    bool tieConditions = false;

    // Grouping-level filter: operator 0 equals .. 5 smaller than or equals; no value (the edit
    // holds no number) lets every answer pass.
    int groupingLevelOperator = 4;
    std::optional<double> groupingLevelValue = 0.0;

    int groupingMethod = 1; // 1 to 6
    int sortOrder = 0;      // 0 to 8

    // The Output page, read by the outputs.
    int outputDestination = 0;
    bool showExtendedInformation = false;
    bool saveTemporary = true;
    bool startApplication = true;
    bool useDefaultFont = false;
    int breakIndex = 0;
    QString groupingSeparator = QStringLiteral("-");

    // The answer order of the settings, and where the sessions' answer tables live.
    bool considerDataTypes = true;
    TQuestionnaireLayout layout;
};

// What GroupRecords throws when the gathering admitted no answer at all.
class TVLNoDataError : public std::exception
{
public:
    static constexpr int Code = 101;
    int code() const { return Code; }
    const char* what() const noexcept override
    {
        return "Sorry, the dataset you chose does not yield any information";
    }
};

// Where a break row falls: the key of the record it was taken from and whether a break goes
// before that record.
class TBreakValue
{
public:
    QString text;
    qint32 groupingLevel = 0;
    bool isBreak = false;

    bool operator==(const TBreakValue&) const = default;
};

// The analysis engine of one run: gathers the admitted answers of the checked sessions and
// questions from the data module's analysis copies, groups them by one of six methods, orders
// them by one of eight orders and gives the outputs the grouped records and their break values.
class TVLAnalyse
{
public:
    TVLAnalyse(TVLAnalyseRequest request, TdataMain& data);
    TVLAnalyse(const TVLAnalyse&) = delete;
    TVLAnalyse& operator=(const TVLAnalyse&) = delete;
    ~TVLAnalyse();

    const TVLAnalyseRequest& request() const { return m_request; }

    // Fills the raw records from the checked sessions and questions; method 4, which counts the
    // answers of each question, keeps their number and no raw record. A session whose answer table
    // is missing or cannot be read contributes no answer and is listed in SkippedSessions; the
    // gathering goes on with the next session.
    //
    // Each of the three steps tells the progress how far it has come, between sessions and
    // between the passes over a session's answers, and throws vl::Cancelled when the user has
    // asked to stop; a large table is read and a large sort is made whole through the progress
    // (Progress::runWhole), touching only the answer copy, which no control shows, and the
    // engine's own records. A stopped run is of no further use.
    void GatherRawRecords(vl::Progress& progress = vl::noProgress());
    // Throws TVLNoDataError when nothing was gathered; otherwise fills the grouped records by the
    // request's grouping method.
    void GroupRecords(vl::Progress& progress = vl::noProgress());
    // Sorts the grouped records stably by the request's order (0 keeps the grouping order).
    void OrderGroupedRecords(vl::Progress& progress = vl::noProgress());

    const TVLRawRecords& RawRecords() const { return rawRecords; }
    // The result, in output order; valid as long as the engine lives.
    const TVLGroupedRecords& GetGroupedRecords() const { return groupedRecords; }
    int GroupedRecordCount() const { return int(groupedRecords.size()); }
    // Identifiers of the checked sessions whose answers could not be read, in gathering order.
    const QStringList& SkippedSessions() const { return skippedSessions; }

    // Break mode 0 none, 1 each session, 2 each grouping level, 3 each question; set by the
    // output before it asks for break values.
    int BreakMode() const { return breakMode; }
    void SetBreakMode(int mode) { breakMode = mode; }
    TBreakValue FirstBreakValue(int i) const;
    TBreakValue NextBreakValue(const TBreakValue& previous, int i) const;

    // The filters for one answer of a question; the answer is its stored text.
    bool AcceptBlank(const QString& answer) const;
    bool MatchRestrictedRules(const QString& questionId, const QString& answer) const;
    bool MatchRule(int i, const QString& questionId, const QString& answer) const;
    bool MatchGroupingLevel(qint32 grouping) const;

    // One comparison of a rule, the answer on the left; an unknown code gives false.
    static bool CompareRuleText(const QString& answer, QChar code, const QString& value);
    static bool CompareRuleDate(const QDate& answer, QChar code, const QDate& value);
    static bool CompareRuleNumber(qint64 answer, QChar code, qint64 value);

private:
    struct PreparedRule
    {
        QString questionId;
        char16_t type = 0;
        char16_t code = 0;
        QString upperValue;
        std::optional<QDate> date;
        std::optional<qint32> number;
    };
    // For each question of the run: its own rules, whether rules of other questions exist, and
    // the outcome of its rules for each answer text met so far (-1 not yet known).
    struct QuestionRules
    {
        std::vector<int> rules;
        bool othersExist = false;
        std::vector<qint8> outcome;
    };
    struct CheckedQuestion
    {
        const TVLQuestionFields* fields;
        QuestionRules* rules;
    };
    // The grouping numbers excluded by the tie conditions: a small set looked up for every answer.
    class GroupingSet
    {
    public:
        bool empty() const { return m_count == 0; }
        bool contains(qint32 grouping) const;
        void insert(qint32 grouping);
        void clear();

    private:
        std::size_t slot(qint32 grouping) const;
        std::vector<quint64> m_slots; // 0 empty, else the number with bit 32 set
        std::size_t m_count = 0;
    };

    // Gathers one session, its answer table being `bytes` of the whole gathering's `total`, of
    // which `done` are gathered.
    void gatherSession(const TVLSessionFields& session, const std::vector<CheckedQuestion>& questions,
                       vl::Progress& progress, qint64 done, qint64 bytes, qint64 total);
    // Opens the session's answer table and reads its questions, answers and grouping numbers as
    // numbers; a table that cannot be read gives none and names the session as skipped.
    void readAnswerTable(const TVLSessionFields& session);
    void groupRecords();
    void orderGroupedRecords();
    // Method 4 without rules: the admitted answers of each question, counted in the table's order.
    void countInTableOrder(const std::vector<CheckedQuestion>& questions);
    // Question after question in the questionnaire's order, each one's answers in the table's;
    // the progress is told every so many answers, as from `from` to `to` of the gathering's total.
    void admitInQuestionnaireOrder(const std::vector<CheckedQuestion>& questions, vl::Progress& progress,
                                   qint64 from, qint64 to, qint64 total);
    void prepareGroupingLevel();
    bool acceptBlank(quint32 value) const;
    void admitAnswer(const CheckedQuestion& question, qint32 grouping, quint32 value);
    void keepAdmitted(const TVLSessionFields& session);
    std::vector<CheckedQuestion> checkedQuestions();
    bool matchQuestionRules(const TVLQuestionFields& question, const QString& answer) const;
    quint32 blankText();

    void GroupSummarised(int method);
    void GroupQuestionCount();
    void GroupEachAnswer(int method);
    void rankSessionsAndQuestions();

    TVLAnalyseRequest m_request;
    TdataMain& m_data;
    std::vector<PreparedRule> m_rules;
    std::unordered_map<const TVLQuestionFields*, QuestionRules> m_questionRules;
    QLocale m_locale; // character rules compare upper-cased texts
    // The grouping-level filter: the numbers from low to high pass, or all others when outside.
    qint64 m_groupingLow = 0;
    qint64 m_groupingHigh = 0;
    bool m_groupingOutside = false;

    // Sessions and questions of this run; the records point into them, so they never move.
    std::deque<TVLSessionFields> m_sessions;
    std::deque<TVLQuestionFields> m_questions;
    // The session of the records that span sessions: empty texts, dates of the grouping day.
    TVLSessionFields m_crossSession;
    // The pairs and texts the records refer to, and the run values of the grouped records.
    TVLRecordTables m_tables;
    std::deque<TVLRunValues> m_runs;
    // How many records each pair of rawPairs has; they stand together from m_tables.rawStarts.
    std::vector<quint32> m_pairCounts;
    quint32 m_blankText = quint32(-1);
    // Memory the gathering touched and let go, for the grouped records to grow into.
    std::vector<void*> m_reusable;
    // Method 4 counts the admitted answers of each session and question and keeps no record.
    bool m_countOnly = false;
    std::size_t m_gatheredCount = 0;
    std::vector<std::size_t> m_questionCounts;
    // The session being read: its answers that the filters admitted, in order (by the number of
    // their text in the table), with where each question's answers end.
    std::size_t m_admittedCount = 0;
    std::vector<quint32> m_admittedValues;
    std::vector<qint32> m_admittedGroupings;
    std::vector<std::pair<const CheckedQuestion*, std::size_t>> m_admittedEnds;
    // Per number of an answer text in the session's table: the number of the text in the run
    // (Unknown, or PendingText while it waits to be found with the session's other new texts)
    // and whether it is blank.
    static constexpr quint32 PendingText = quint32(-2);
    std::span<const QString> m_answerValues;
    std::vector<quint32> m_answerTexts;
    std::vector<quint8> m_answerBlank;
    std::vector<quint32> m_pendingValues;
    std::vector<QStringView> m_pendingTexts;
    std::vector<quint32> m_pendingIds;
    // The records of the session's table as read: the number of each one's question identifier
    // (then its place among the checked questions, or -1), of its answer text, and its grouping
    // number; then their places question by question.
    QHash<QString, int> m_checkedIds;
    std::vector<int> m_questionOfNumber;
    std::vector<quint32> m_readQuestions;
    std::vector<quint32> m_readAnswers;
    std::vector<qint64> m_readGroupings;
    std::vector<std::size_t> m_readStarts;
    std::vector<std::size_t> m_readNext;
    std::vector<quint32> m_readOrder;

    GroupingSet exclusionList;
    TVLRawRecords rawRecords{m_tables};
    TVLGroupedRecords groupedRecords{m_tables};
    QStringList skippedSessions;
    int breakMode = 0;
};

// The break rows of an output: asks the engine's break values record by record, starting from the
// first record's value, so no break ever goes before the first record. Reset starts again, for an
// output that is generated more than once.
class TBreakWalk
{
public:
    explicit TBreakWalk(const TVLAnalyse& analysis);
    void Reset();
    // True when a break row goes before record i; records are asked in order from 0 on.
    bool BreakBefore(int i);
    const TBreakValue& previous() const { return m_previous; }

private:
    const TVLAnalyse& m_analysis;
    TBreakValue m_previous;
};

// The conversions of the rules: a 32-bit decimal integer (optional sign, digits, nothing else) and
// a date "dd/mm/yyyy" (one or two digits for day and month, four for the year, an existing day);
// nothing when the text is not one.
std::optional<qint32> RuleInteger(QStringView text);
std::optional<QDate> RuleDate(QStringView text);
