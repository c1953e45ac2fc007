// SQLite's side of the analysis benchmark: each run written as someone who knows SQLite would
// write it, one SQL form or two where both are fair, and the query's rows made into the result the
// engine gives and hashed as Velora's are.
#include "bench/bench_analysis.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <QFile>

namespace vlbench::analysis {

namespace {

// The answer order of the engine with data types considered, as SQL: numbers by their integer,
// dates "dd/mm/yyyy" by yyyymmdd, texts by their bytes. The question's type comes from a scalar
// subquery on the questions' covering index; a join would make SQLite sort all rows.
std::string typedKey(const char* question, const char* answer)
{
    const std::string a = answer;
    return std::string("CASE (SELECT QuestionType FROM questions WHERE QuestionIndicator = ") + question +
           ") WHEN 'N' THEN CAST(" + a + " AS INTEGER) WHEN 'D' THEN substr(" + a + ", 7, 4) || substr(" + a +
           ", 4, 2) || substr(" + a + ", 1, 2) ELSE " + a + " END";
}

// The exact cross matching of the tie-conditions run. An answer fails when it breaks the rule of
// its own question: the numeric rule fails for an optionally signed integer in the 32-bit range
// below 100 (anything else passes, as a conversion error does), the text rule for "Other" in any
// case. Once an answer fails, every answer with its grouping number gathered after it is left
// out: later in the same session (a later question in the questionnaire's order, or a later
// record of the same question) and in every later session. Answers gathered before it stay.
std::string failsSql(const std::string& a)
{
    const std::string n = ruleNumberQuestion().id.toStdString();
    const std::string c = ruleTextQuestion().id.toStdString();
    const std::string digits = "CASE WHEN substr(" + a + ".Answer, 1, 1) IN ('+', '-') THEN substr(" + a +
                               ".Answer, 2) ELSE " + a + ".Answer END";
    return "((" + a + ".QuestionIndicator = '" + n + "' AND " + digits + " <> '' AND " + digits +
           " NOT GLOB '*[^0-9]*' AND CAST(" + a + ".Answer AS INTEGER) BETWEEN -2147483648 AND 99) OR (" + a +
           ".QuestionIndicator = '" + c + "' AND upper(" + a + ".Answer) = 'OTHER'))";
}

std::string tiesFilter()
{
    return "WITH fails AS (SELECT f.Grouping AS g, f.SessionIndicator AS s, (SELECT ID FROM questions WHERE "
           "QuestionIndicator = f.QuestionIndicator) AS p, f.rowid AS r FROM answers f WHERE " +
           failsSql("f") +
           "), first AS (SELECT g, s, p, r FROM fails x WHERE NOT EXISTS (SELECT 1 FROM fails y WHERE y.g = "
           "x.g "
           "AND (y.s, y.p, y.r) < (x.s, x.p, x.r))) ";
}

std::string tiesWhere()
{
    return " WHERE NOT " + failsSql("a") +
           " AND NOT EXISTS (SELECT 1 FROM first WHERE first.g = a.Grouping AND (first.s, first.p, first.r) "
           "< "
           "(a.SessionIndicator, (SELECT ID FROM questions WHERE QuestionIndicator = a.QuestionIndicator), "
           "a.rowid))";
}

} // namespace

std::vector<SqlForm> sqlForms(const Run& run, bool window)
{
    std::vector<SqlForm> forms;
    const std::string key = typedKey("a.QuestionIndicator", "a.Answer");
    switch (run.method) {
    case 1: {
        const std::string with = run.rules ? tiesFilter() : std::string();
        const std::string where = run.rules ? tiesWhere() : std::string();
        const std::string group =
            with +
            "SELECT a.SessionIndicator, a.QuestionIndicator, a.Answer, COUNT(*) FROM answers "
            "a" +
            where + " GROUP BY a.SessionIndicator, a.QuestionIndicator, a.Answer ";
        forms.push_back({"sql", "SQL orders", Shape::Groups, false,
                         group + "ORDER BY a.SessionIndicator, a.QuestionIndicator, " + key});
        forms.push_back({"client", "client sorts", Shape::GroupsClient, false,
                         group + "ORDER BY a.SessionIndicator, a.QuestionIndicator, a.Answer"});
        break;
    }
    case 2: {
        const std::string select =
            "SELECT a.SessionIndicator, a.QuestionIndicator, a.Answer, a.Grouping FROM answers a ";
        forms.push_back({"sql", "SQL orders", Shape::Answers, false,
                         select + "ORDER BY a.SessionIndicator, a.QuestionIndicator, " + key + ", a.rowid"});
        forms.push_back({"client", "client sorts", Shape::AnswersClient, false,
                         select + "ORDER BY a.SessionIndicator, a.QuestionIndicator, a.Answer, a.Grouping"});
        break;
    }
    case 3: {
        const std::string group =
            "SELECT '', a.QuestionIndicator, a.Answer, COUNT(*) FROM answers a GROUP BY a.QuestionIndicator, "
            "a.Answer ";
        forms.push_back(
            {"sql", "SQL orders", Shape::Groups, true, group + "ORDER BY a.QuestionIndicator, " + key});
        forms.push_back({"client", "client sorts", Shape::GroupsClient, true,
                         group + "ORDER BY a.QuestionIndicator, a.Answer"});
        break;
    }
    case 4:
        forms.push_back(
            {"sql", "SQL", Shape::Counts, true,
             "SELECT QuestionIndicator, COUNT(*) FROM answers GROUP BY QuestionIndicator ORDER BY "
             "QuestionIndicator"});
        break;
    case 5:
        forms.push_back({"sql", "SQL", Shape::Each, false,
                         "SELECT SessionIndicator, QuestionIndicator, Answer, Grouping FROM answers ORDER BY "
                         "SessionIndicator, Grouping, QuestionIndicator"});
        break;
    case 6:
        forms.push_back({"sql", "SQL", Shape::Each, false,
                         "SELECT SessionIndicator, QuestionIndicator, Answer, Grouping FROM answers ORDER BY "
                         "Grouping, QuestionIndicator, SessionIndicator"});
        break;
    default:
        break;
    }
    if (window && run.method <= 3) {
        // The run values by window functions over the groups, for comparison only: it is the
        // slowest form.
        const bool across = run.method == 3;
        const std::string session = across ? "''" : "a.SessionIndicator";
        const std::string partition = across ? "g.q" : "g.s, g.q";
        const std::string with = run.rules ? tiesFilter() + ", " : std::string("WITH ");
        const std::string where = run.rules ? tiesWhere() : std::string();
        std::string sql =
            with + "g AS (SELECT " + session + " AS s, a.QuestionIndicator AS q, a.Answer AS answer, " +
            (run.method == 2 ? "a.Grouping AS grouping, a.rowid AS r, 1 AS cnt, " : "COUNT(*) AS cnt, ") +
            key +
            " AS k, (SELECT QuestionType FROM questions WHERE QuestionIndicator = a.QuestionIndicator) AS t "
            "FROM "
            "answers a" +
            where +
            (run.method == 2 ? std::string(" ")
                             : " GROUP BY " + session + ", a.QuestionIndicator, a.Answer ") +
            ") SELECT g.s, g.q, g.answer, " + (run.method == 2 ? "g.grouping" : "0") +
            ", g.cnt, SUM(g.cnt) OVER w, CASE WHEN g.t = 'N' THEN SUM(CAST(g.answer AS INTEGER) * g.cnt) "
            "OVER w "
            "ELSE 0 END, LAST_VALUE(g.answer) OVER o, FIRST_VALUE(g.answer) OVER o FROM g WINDOW w AS "
            "(PARTITION BY " +
            partition + "), o AS (PARTITION BY " + partition + " ORDER BY g.k" +
            (run.method == 2 ? ", g.r" : "") +
            " ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) ORDER BY " + partition + ", g.k" +
            (run.method == 2 ? ", g.r" : "");
        forms.push_back({"window", "window functions", Shape::Groups, across, sql});
    }
    return forms;
}

namespace {

const SqlForm& formByKey(const std::vector<SqlForm>& forms, const QString& key)
{
    for (const SqlForm& form : forms)
        if (key == QLatin1String(form.key))
            return form;
    die("unknown SQL form " + key.toStdString());
}

struct SessionInfo
{
    std::string hashed; // the session fields, serialised for the hash
};

struct QuestionInfo
{
    char type = 0;
    std::string hashed;
};

// What the groups of one run share, filled in when the run ends.
struct RunInfo
{
    qint64 total = 0;
    qint64 sum = 0;
    qint64 average = 0;
    std::string highest;
    std::string lowest;
};

// One result row as the client keeps it: its session and question are kept once, as the engine
// keeps them; the values of its run are shared by the rows of the run.
struct ResultRow
{
    const SessionInfo* session = nullptr;
    const QuestionInfo* question = nullptr;
    const RunInfo* run = nullptr;
    qint32 grouping = 0;
    qint32 count = 0;
    std::string answer;
};

std::string_view columnView(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}

Triple tripleOf(std::string_view text)
{
    // "dd/mm/yyyy" as the sessions table holds it; null gives zeros.
    if (text.size() != 10)
        return {};
    const auto number = [&](std::size_t from, std::size_t n) {
        qint64 v = 0;
        for (std::size_t i = from; i < from + n; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    return {number(6, 4), number(0, 2), number(3, 2)};
}

// The decimal integer at the start of the answer, as the engine reads it for sums and for the
// order of numeric answers.
qint64 leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && quint8(text[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

std::string dateKey(std::string_view answer)
{
    static constexpr std::size_t Positions[8] = {7, 8, 9, 10, 4, 5, 1, 2};
    std::string key;
    for (std::size_t position : Positions) {
        if (position > answer.size())
            break;
        key.push_back(answer[position - 1]);
    }
    return key;
}

// The answers' database, read only. Sorting in memory: the orders of these queries are cheap to
// hold.
sqlite3* openAnswers()
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(sqlFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
          "open");
    exec(db, "PRAGMA temp_store=MEMORY");
    return db;
}

// Reads the fields of every session, serialised for the hash into slot(its indicator).
template <typename Slot> void readSessions(sqlite3* db, Slot slot)
{
    sqlite3_stmt* all = nullptr;
    check(
        sqlite3_prepare_v2(db,
                           "SELECT SessionIndicator, Questioner, Questionnee, Location, Target, Motivation, "
                           "Status, DateStarted, DateStatus, DateFinished, Description, AdditionalRemarks "
                           "FROM sessions",
                           -1, &all, nullptr),
        db, "prepare");
    while (sqlite3_step(all) == SQLITE_ROW) {
        std::string& hashed = slot(columnView(all, 0));
        for (int i = 0; i < 6; ++i)
            putText(hashed, columnView(all, i));
        putNumber(hashed, sqlite3_column_int64(all, 6));
        for (int i = 7; i < 10; ++i)
            putTriple(hashed, tripleOf(columnView(all, i)));
        putText(hashed, columnView(all, 10));
        putText(hashed, columnView(all, 11));
    }
    sqlite3_finalize(all);
}

// Reads the fields of every question, serialised for the hash into slot(its indicator, its type).
template <typename Slot> void readQuestions(sqlite3* db, Slot slot)
{
    sqlite3_stmt* all = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT QuestionIndicator, Question, QuestionDescription, QuestionType FROM "
                             "questions",
                             -1, &all, nullptr),
          db, "prepare");
    while (sqlite3_step(all) == SQLITE_ROW) {
        const std::string_view type = columnView(all, 3);
        const char t = type.empty() ? 0 : type.front();
        std::string& hashed = slot(columnView(all, 0), t);
        for (int i = 0; i < 3; ++i)
            putText(hashed, columnView(all, i));
        putNumber(hashed, quint8(t));
    }
    sqlite3_finalize(all);
}

// The session fields of the records that span sessions, serialised for the hash: no texts, the
// dates today's.
std::string crossSession()
{
    std::string hashed;
    for (int i = 0; i < 6; ++i)
        putText(hashed, std::string_view());
    putNumber(hashed, 0);
    const Triple today = todayTriple();
    for (int i = 0; i < 3; ++i)
        putTriple(hashed, today);
    putText(hashed, std::string_view());
    putText(hashed, std::string_view());
    return hashed;
}

struct SqliteResult
{
    std::unordered_map<std::string, SessionInfo> sessions;
    std::unordered_map<std::string, QuestionInfo> questions;
    SessionInfo cross; // the session of the records that span sessions
    std::deque<RunInfo> runs;
    std::deque<ResultRow> rows;
};

// Sorts the rows of one run, which arrive in byte order of their answers, by the answer's type:
// each row's key is made once, the keys sorted with the rows' places, and the rows moved once.
void sortRun(std::deque<ResultRow>& rows, std::size_t from, char type)
{
    const std::size_t n = rows.size() - from;
    if (n < 2 || (type != 'N' && type != 'D'))
        return;
    std::vector<quint32> order(n);
    if (type == 'N') {
        std::vector<std::pair<qint64, quint32>> keys(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = {leadingInteger(rows[from + i].answer), quint32(i)};
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < n; ++i)
            order[i] = keys[i].second;
    } else {
        std::vector<std::pair<std::string, quint32>> keys(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = {dateKey(rows[from + i].answer), quint32(i)};
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < n; ++i)
            order[i] = keys[i].second;
    }
    std::vector<ResultRow> sorted;
    sorted.reserve(n);
    for (quint32 i : order)
        sorted.push_back(std::move(rows[from + i]));
    std::move(sorted.begin(), sorted.end(), rows.begin() + std::ptrdiff_t(from));
}

// The values of the run rows[from..] and their link to them.
void finishRun(SqliteResult& result, std::size_t from, char type)
{
    if (from == result.rows.size())
        return;
    RunInfo& run = result.runs.emplace_back();
    for (std::size_t i = from; i < result.rows.size(); ++i) {
        ResultRow& row = result.rows[i];
        run.total += row.count;
        if (type == 'N')
            run.sum += leadingInteger(row.answer) * row.count;
        row.run = &run;
    }
    if (type == 'N')
        run.average = run.sum / run.total;
    run.lowest = result.rows[from].answer;
    run.highest = result.rows.back().answer;
}

// The rows of the query turned into the result as the client keeps it: the sessions' and
// questions' fields read once, the rows of each run sorted where the client sorts them and given
// their run's values.
Measurement measureRows(const Run& run, const SqlForm& form)
{
    Measurement m;
    Measuring measuring(m);

    SqliteResult result;
    sqlite3* db = openAnswers();
    readSessions(db, [&](std::string_view session) -> std::string& {
        return result.sessions[std::string(session)].hashed;
    });
    readQuestions(db, [&](std::string_view question, char type) -> std::string& {
        QuestionInfo& q = result.questions[std::string(question)];
        q.type = type;
        return q.hashed;
    });
    result.cross.hashed = crossSession();

    sqlite3_stmt* query = nullptr;
    check(sqlite3_prepare_v2(db, form.sql.c_str(), -1, &query, nullptr), db, form.sql.c_str());
    // The last session and question seen: rows come in runs of them, so most rows need no lookup.
    std::string lastSession = "\x01";
    std::string lastQuestion = "\x01";
    const SessionInfo* session = nullptr;
    const QuestionInfo* question = nullptr;
    std::size_t runStart = 0;
    const bool client = form.shape == Shape::GroupsClient || form.shape == Shape::AnswersClient;
    const auto endRun = [&] {
        if (client)
            sortRun(result.rows, runStart, question->type);
        finishRun(result, runStart, question->type);
        runStart = result.rows.size();
    };
    int rc = 0;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        if (form.shape == Shape::Counts) {
            const std::string_view q = columnView(query, 0);
            const qint64 count = sqlite3_column_int64(query, 1);
            ResultRow& row = result.rows.emplace_back();
            row.session = &result.cross;
            row.question = &result.questions.at(std::string(q));
            row.count = qint32(count);
            row.answer = std::to_string(count);
            RunInfo& info = result.runs.emplace_back();
            info.total = count;
            info.highest = row.answer;
            info.lowest = row.answer;
            row.run = &info;
            continue;
        }
        const std::string_view s = columnView(query, 0);
        const std::string_view q = columnView(query, 1);
        const bool sameSession = form.acrossSessions || s == lastSession;
        const bool sameQuestion = q == lastQuestion;
        if (form.shape != Shape::Each && (!sameSession || !sameQuestion) && question)
            endRun();
        if (!sameSession) {
            lastSession = s;
            session = &result.sessions.at(lastSession);
        }
        if (!sameQuestion) {
            lastQuestion = q;
            question = &result.questions.at(lastQuestion);
        }
        ResultRow& row = result.rows.emplace_back();
        row.session = form.acrossSessions ? &result.cross : session;
        row.question = question;
        row.answer = columnView(query, 2);
        if (form.shape == Shape::Groups || form.shape == Shape::GroupsClient) {
            row.count = qint32(sqlite3_column_int64(query, 3));
        } else {
            row.grouping = qint32(sqlite3_column_int64(query, 3));
            row.count = 1;
        }
    }
    check(rc, db, "step");
    if (form.shape != Shape::Each && form.shape != Shape::Counts && question)
        endRun();
    sqlite3_finalize(query);
    sqlite3_close(db);
    measuring.stop();
    m.rows = qint64(result.rows.size());

    RowHash hash;
    std::string scratch;
    for (const ResultRow& row : result.rows) {
        RowTail tail{row.grouping, row.answer, row.count, 1, 0, 0, row.answer, row.answer};
        if (row.run) {
            tail.total = row.run->total;
            tail.sum = row.run->sum;
            tail.average = row.run->average;
            tail.highest = row.run->highest;
            tail.lowest = row.run->lowest;
        }
        hashRow(hash, scratch, row.session->hashed, row.question->hashed, tail);
    }
    m.hash = hash.value();
    (void)run;
    return m;
}

// The window-function form gives the run values itself; its rows are read as they come.
Measurement measureWindow(const Run& run, const SqlForm& form)
{
    Measurement m;
    Measuring measuring(m);
    SqliteResult result;
    sqlite3* db = openAnswers();
    sqlite3_stmt* query = nullptr;
    check(sqlite3_prepare_v2(db, form.sql.c_str(), -1, &query, nullptr), db, form.sql.c_str());
    struct WindowRow
    {
        std::string s, q, answer, highest, lowest;
        qint64 grouping, count, total, sum;
    };
    std::vector<WindowRow> rows;
    int rc = 0;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW)
        rows.push_back({std::string(columnView(query, 0)), std::string(columnView(query, 1)),
                        std::string(columnView(query, 2)), std::string(columnView(query, 7)),
                        std::string(columnView(query, 8)), sqlite3_column_int64(query, 3),
                        sqlite3_column_int64(query, 4), sqlite3_column_int64(query, 5),
                        sqlite3_column_int64(query, 6)});
    check(rc, db, "step");
    sqlite3_finalize(query);
    measuring.stop();
    m.rows = qint64(rows.size());
    // The hash needs the session and question fields, read after the timing.
    std::map<std::string, std::string> sessions;
    std::map<std::string, std::string> questions;
    readSessions(db,
                 [&](std::string_view session) -> std::string& { return sessions[std::string(session)]; });
    readQuestions(db, [&](std::string_view question, char) -> std::string& {
        return questions[std::string(question)];
    });
    sqlite3_close(db);
    const std::string cross = crossSession();
    RowHash hash;
    std::string scratch;
    for (const WindowRow& r : rows) {
        const qint64 sum = r.sum;
        hashRow(
            hash, scratch, form.acrossSessions ? cross : sessions.at(r.s), questions.at(r.q),
            {r.grouping, r.answer, r.count, r.total, sum, r.total ? sum / r.total : 0, r.highest, r.lowest});
    }
    m.hash = hash.value();
    (void)run;
    return m;
}

} // namespace

Measurement measureSqlite(const Run& run, const QString& formKey)
{
    const std::vector<SqlForm> forms = sqlForms(run, true);
    const SqlForm& form = formByKey(forms, formKey);
    return form.shape == Shape::Groups && std::string_view(form.key) == "window" ? measureWindow(run, form)
                                                                                 : measureRows(run, form);
}

} // namespace vlbench::analysis
