// The analysis engine against SQLite on 1,000,000 answers in 200 session files: open the copies,
// gather, group and order (method 1 with order 1; method 3; method 6; method 1 with two rules and
// tie conditions), and the equivalent GROUP BY queries with ORDER BY on one indexed database file.
// Velora also runs on 100,000 and 500,000 answers (the first 20 and 100 sessions) to show how its
// time grows, and the peak memory of each 1,000,000-answer run is measured. Every figure is the
// fastest of a few runs (three per smaller size, three for Velora and two for SQLite on the whole
// data). A summary table follows the benchmark output.
//
// The outputs of the 1,000,000-answer run of method 1 with order 1 and a break on each session
// follow: each output file (XML, comma-separated, fixed-length text, HTML) and the result grid's
// comma-separated save written to the private temporary folder, against the gathering's time; and
// the normal report laid out page by page as the preview shows it: its first page, then every page
// in turn, with the resident memory after the first page and after the last.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <QGuiApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "analysis/forms/VL_QVLon.h"
#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_gridmodel.h"
#include "analysis/model/VL_outfile.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/report/report.h"
#include "platform/system/tempfiles.h"

namespace {

constexpr int Sessions = 200;
constexpr int Respondents = 100; // per session
constexpr int Questions = 50;    // each respondent answers all of them

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the data -------------------------------------------------------------------------------

struct Question
{
    QString id;
    QString type;
    QString text;
};

// 50 questions in the questionnaire's own order (not the order of their identifiers): 20
// character, 20 numeric and 10 date questions.
const std::vector<Question>& questions()
{
    static const std::vector<Question> list = [] {
        std::vector<Question> out;
        for (int i = 0; i < Questions; ++i) {
            const int kind = i % 5;
            const QString type = kind < 2   ? QStringLiteral("C")
                                 : kind < 4 ? QStringLiteral("N")
                                            : QStringLiteral("D");
            out.push_back({QStringLiteral("Q%1").arg(i + 1, 2, 10, QLatin1Char('0')), type,
                           QStringLiteral("Question number %1 of the survey?").arg(i + 1)});
        }
        std::mt19937 rng(4711);
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }();
    return list;
}

QString sessionId(int s)
{
    return QStringLiteral("S%1").arg(s + 1, 3, 10, QLatin1Char('0'));
}

// The rules of the fourth run: a numeric question must be at least 100 and a character question
// must not be "Other"; both fail rarely, so the tie conditions exclude some respondents.
const Question& ruleNumberQuestion()
{
    for (const Question& q : questions())
        if (q.type == QLatin1String("N"))
            return q;
    std::abort();
}

const Question& ruleTextQuestion()
{
    for (const Question& q : questions())
        if (q.type == QLatin1String("C"))
            return q;
    std::abort();
}

// The answers of one session, respondent by respondent in the questionnaire's order, as typed
// entry stores them: short texts, numbers as typed, dates as dd/mm/yyyy.
struct Answer
{
    int grouping;
    const Question* question;
    QString answer;
};

std::vector<Answer> sessionAnswers(int session)
{
    static const QStringList texts = {"Yes",        "No",          "Maybe",  "Blue",      "Very satisfied",
                                      "Rather not", "Once a week", "Never",  "Every day", "Rotterdam",
                                      "K\u00f6ln",  "Manager",     "Student"};
    std::mt19937 rng(1000 + unsigned(session));
    const QDate first(2020, 1, 1);
    std::vector<Answer> out;
    out.reserve(std::size_t(Respondents * Questions));
    for (int r = 1; r <= Respondents; ++r) {
        for (const Question& q : questions()) {
            QString text;
            if (q.type == QLatin1String("N"))
                text = QString::number(rng() % 100000);
            else if (q.type == QLatin1String("D"))
                text = first.addDays(rng() % 1096).toString(QStringLiteral("dd/MM/yyyy"));
            else
                text =
                    rng() % 500 == 0 ? QStringLiteral("Other") : texts[int(rng() % unsigned(texts.size()))];
            out.push_back({r, &q, text});
        }
    }
    return out;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

TQuestionnaireLayout layout()
{
    return TQuestionnaireLayout(folder().filePath(QStringLiteral("core")),
                                folder().filePath(QStringLiteral("system")),
                                folder().filePath(QStringLiteral("sessions")));
}

QString sqlFile()
{
    return folder().filePath(QStringLiteral("answers.db"));
}

QString sessionText(const char* what, int s)
{
    return QStringLiteral("%1 of session %2").arg(QLatin1String(what)).arg(s + 1);
}

// The questionnaire's files as the program writes them.
void writeVeloraFiles()
{
    const TQuestionnaireLayout l = layout();
    QDir().mkpath(l.coreFolder());
    QDir().mkpath(l.sessionsFolder());
    {
        vl::ClientDataSet q;
        AddQuestionnaireTableFields(q, TQuestionnaireTable::Questions);
        q.setFileName(l.questionTable());
        q.createDataSet();
        for (const Question& question : questions())
            q.appendRecord({question.id, question.text, QStringLiteral("About ") + question.id, question.type,
                            QString()});
        q.close();
    }
    vl::ClientDataSet s;
    AddQuestionnaireTableFields(s, TQuestionnaireTable::Sessions);
    s.setFileName(l.sessionsTable());
    s.createDataSet();
    for (int i = 0; i < Sessions; ++i) {
        const QDate started = QDate(2020, 1, 1).addDays(i);
        s.appendRecord({sessionId(i), sessionText("Questioner", i), sessionText("Questionnee", i),
                        sessionText("Location", i), sessionText("Target", i), sessionText("Motivation", i),
                        i % 4, started, started.addDays(30), QVariant(), sessionText("Description", i),
                        sessionText("Remarks", i)});
        vl::ClientDataSet a;
        AddQuestionnaireTableFields(a, TQuestionnaireTable::Answers);
        a.addIndexDef({QStringLiteral("Grouping_asc"),
                       {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")},
                       0});
        a.addIndexDef({QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, 0});
        QDir().mkpath(l.sessionFolder(sessionId(i)));
        a.setFileName(l.sessionTable(sessionId(i)));
        a.createDataSet();
        for (const Answer& answer : sessionAnswers(i))
            a.appendRecord({answer.grouping, answer.question->id, answer.answer});
        a.close();
    }
    s.close();
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
        std::abort();
    }
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

void bindText(sqlite3_stmt* statement, int column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The same sessions, questions and answers in one database file, indexed as the tables are.
void writeSqliteFile()
{
    QFile::remove(sqlFile());
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(sqlFile()).constData(), &db), db, "open");
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "CREATE TABLE questions (ID INTEGER PRIMARY KEY, QuestionIndicator TEXT, Question TEXT, "
             "QuestionDescription TEXT, QuestionType TEXT, AnswerFile TEXT)");
    exec(db,
         "CREATE TABLE sessions (ID INTEGER PRIMARY KEY, SessionIndicator TEXT, Questioner TEXT, "
         "Questionnee TEXT, Location TEXT, Target TEXT, Motivation TEXT, Status INTEGER, DateStarted TEXT, "
         "DateStatus TEXT, DateFinished TEXT, Description TEXT, AdditionalRemarks TEXT)");
    exec(db, "CREATE TABLE answers (SessionIndicator TEXT, Grouping INTEGER, QuestionIndicator TEXT, Answer "
             "TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO questions VALUES (NULL, ?, ?, ?, ?, '')", -1, &insert, nullptr),
          db, "prepare");
    for (const Question& q : questions()) {
        bindText(insert, 1, q.id);
        bindText(insert, 2, q.text);
        bindText(insert, 3, QStringLiteral("About ") + q.id);
        bindText(insert, 4, q.type);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db, "INSERT INTO sessions VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)",
                             -1, &insert, nullptr),
          db, "prepare");
    for (int i = 0; i < Sessions; ++i) {
        const QDate started = QDate(2020, 1, 1).addDays(i);
        bindText(insert, 1, sessionId(i));
        bindText(insert, 2, sessionText("Questioner", i));
        bindText(insert, 3, sessionText("Questionnee", i));
        bindText(insert, 4, sessionText("Location", i));
        bindText(insert, 5, sessionText("Target", i));
        bindText(insert, 6, sessionText("Motivation", i));
        sqlite3_bind_int(insert, 7, i % 4);
        bindText(insert, 8, started.toString(QStringLiteral("dd/MM/yyyy")));
        bindText(insert, 9, started.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        bindText(insert, 10, sessionText("Description", i));
        bindText(insert, 11, sessionText("Remarks", i));
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db, "INSERT INTO answers VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db,
          "prepare");
    for (int i = 0; i < Sessions; ++i) {
        const QByteArray session = sessionId(i).toUtf8();
        for (const Answer& a : sessionAnswers(i)) {
            sqlite3_bind_text(insert, 1, session.constData(), int(session.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, a.grouping);
            bindText(insert, 3, a.question->id);
            bindText(insert, 4, a.answer);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    exec(db, "CREATE UNIQUE INDEX SessionIndicator_asc ON sessions (SessionIndicator)");
    exec(db, "CREATE INDEX QuestionIndicator_asc ON questions (QuestionIndicator)");
    exec(db, "CREATE INDEX answers_QuestionIndicator_asc ON answers (SessionIndicator, QuestionIndicator)");
    exec(db, "CREATE INDEX answers_Grouping_asc ON answers (SessionIndicator, Grouping, QuestionIndicator)");
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

void ensureData()
{
    static const bool written = [] {
        const auto start = Clock::now();
        writeVeloraFiles();
        writeSqliteFile();
        std::fprintf(stderr, "data written in %.1f s\n", since(start));
        return true;
    }();
    (void)written;
}

// Reads every file of the data once, so that no run pays for a cold disk.
void warmFiles()
{
    QStringList pending{folder().path()};
    while (!pending.isEmpty()) {
        const QDir current(pending.takeLast());
        for (const QFileInfo& info : current.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (info.isDir()) {
                pending << info.filePath();
                continue;
            }
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(file.readAll().size());
        }
    }
}

// ---- peak memory ------------------------------------------------------------------------------

// Starts a new peak of the resident set (Linux: "5" into clear_refs).
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double peakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// ---- the runs -----------------------------------------------------------------------------------

struct Run
{
    const char* name;
    int method;
    int order;
    bool rules;
};

const Run kRuns[] = {
    {"method 1, order 1", 1, 1, false},
    {"method 3", 3, 0, false},
    {"method 6", 6, 0, false},
    {"method 1, two rules, ties", 1, 0, true},
};

struct Figures
{
    double velora = 0;
    double sqlite = 0;
    double veloraSmall = 0;  // 100,000 answers
    double veloraMiddle = 0; // 500,000 answers
    double peakMb = 0;
    int veloraRecords = 0;
    int sqliteRows = 0;
};

std::map<std::string, Figures>& results()
{
    static std::map<std::string, Figures> r;
    return r;
}

TdataMain& dataModule()
{
    static TdataMain* data = new TdataMain;
    return *data;
}

void openCopy(vl::ClientDataSet& copy, const QString& path)
{
    copy.close();
    copy.setFileName(path);
    copy.open();
    copy.setLogChanges(false);
}

// Where the time of the last Velora run went: opening the copies and gathering, grouping, ordering.
struct Phases
{
    double gather = 0;
    double group = 0;
    double order = 0;
};
Phases lastPhases;

// Opens the analysis copies of the questionnaire and its sessions, as the dialog does, and makes
// the request of a run over the first `sessions` sessions and every question.
TVLAnalyseRequest openAnalysis(TdataMain& data, const TQuestionnaireLayout& l, int sessions, int method, int order)
{
    openCopy(*data.cdsTableQuestionnaireANALYSE, l.questionTable());
    openCopy(*data.cdsTableQuestionnaireSessionsANALYSE, l.sessionsTable());
    TVLAnalyseRequest request;
    request.layout = l;
    request.sessionsChecked.assign(std::size_t(Sessions), false);
    std::fill_n(request.sessionsChecked.begin(), sessions, true);
    request.questionsChecked.assign(std::size_t(Questions), true);
    request.groupingMethod = method;
    request.sortOrder = order;
    return request;
}

// One Velora run on the first `sessions` sessions: open the copies, gather, group, order. Every
// run starts with the free memory of the runs before it given back to the system, so that small
// runs do not profit from pages that earlier runs already touched.
double veloraRun(const Run& run, int sessions, int* records)
{
    TdataMain& data = dataModule();
    const TQuestionnaireLayout l = layout();
    malloc_trim(0);
    const auto start = Clock::now();
    TVLAnalyseRequest request = openAnalysis(data, l, sessions, run.method, run.order);
    if (run.rules) {
        request.rules = {
            {QStringLiteral("N"), ruleNumberQuestion().id, QStringLiteral("+"), QStringLiteral("100")},
            {QStringLiteral("C"), ruleTextQuestion().id, QStringLiteral("!"), QStringLiteral("Other")}};
        request.tieConditions = true;
    }
    {
        TVLAnalyse analysis(request, data);
        analysis.GatherRawRecords();
        lastPhases.gather = since(start);
        auto step = Clock::now();
        analysis.GroupRecords();
        lastPhases.group = since(step);
        step = Clock::now();
        analysis.OrderGroupedRecords();
        lastPhases.order = since(step);
        *records = analysis.GroupedRecordCount();
    }
    data.cdsTableQuestionnaireANALYSE->close();
    data.cdsTableQuestionnaireSessionsANALYSE->close();
    return since(start);
}

// The answer order of the engine with data types considered, as SQL.
const char* const kTypedKey =
    "CASE q.QuestionType WHEN 'N' THEN CAST(a.Answer AS INTEGER) "
    "WHEN 'D' THEN substr(a.Answer, 7, 4) || substr(a.Answer, 4, 2) || substr(a.Answer, 1, 2) "
    "ELSE a.Answer END";

std::string summarisedQuery(bool acrossSessions, const std::string& where)
{
    const std::string session = acrossSessions ? "''" : "a.SessionIndicator";
    const std::string partition = acrossSessions ? "g.q" : "g.s, g.q";
    return "WITH g AS (SELECT " + session +
           " AS s, a.QuestionIndicator AS q, q.QuestionType AS t, a.Answer AS answer, COUNT(*) AS cnt, " +
           kTypedKey + " AS k FROM answers a JOIN questions q ON q.QuestionIndicator = a.QuestionIndicator " +
           where +
           " GROUP BY s, a.QuestionIndicator, a.Answer) "
           "SELECT g.s, g.q, 0, g.answer, g.cnt, SUM(g.cnt) OVER w, "
           "CASE WHEN g.t = 'N' THEN SUM(CAST(g.answer AS INTEGER) * g.cnt) OVER w ELSE 0 END, "
           "CASE WHEN g.t = 'N' THEN SUM(CAST(g.answer AS INTEGER) * g.cnt) OVER w / SUM(g.cnt) OVER w ELSE "
           "0 END, "
           "LAST_VALUE(g.answer) OVER o, FIRST_VALUE(g.answer) OVER o "
           "FROM g WINDOW w AS (PARTITION BY " +
           partition + "), o AS (PARTITION BY " + partition +
           " ORDER BY g.k ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) "
           "ORDER BY " +
           partition + ", g.k";
}

std::string sqlFor(const Run& run)
{
    switch (run.method) {
    case 3:
        return summarisedQuery(true, "");
    case 6:
        return "SELECT a.SessionIndicator, a.QuestionIndicator, a.Grouping, a.Answer, 1, 1, 0, 0, a.Answer, "
               "a.Answer "
               "FROM answers a ORDER BY a.Grouping, a.QuestionIndicator";
    default:
        break;
    }
    if (!run.rules)
        return summarisedQuery(false, "");
    // The tie conditions as SQL: a respondent whose answer fails a rule is left out everywhere.
    const std::string n = ruleNumberQuestion().id.toStdString();
    const std::string c = ruleTextQuestion().id.toStdString();
    const std::string fails = "((a.QuestionIndicator = '" + n +
                              "' AND a.Answer GLOB '[0-9]*' AND CAST(a.Answer AS INTEGER) < 100) OR "
                              "(a.QuestionIndicator = '" +
                              c + "' AND upper(a.Answer) = 'OTHER'))";
    return summarisedQuery(false, "WHERE NOT " + fails +
                                      " AND a.Grouping NOT IN (SELECT a.Grouping FROM answers a WHERE " +
                                      fails + ")");
}

// One grouped row as the client keeps it; sessions and questions are kept once, as the engine does.
struct Row
{
    std::string session;
    std::string question;
    std::string answer;
    std::string highest;
    std::string lowest;
    qint64 grouping = 0;
    qint64 count = 0;
    qint64 total = 0;
    qint64 sum = 0;
    qint64 average = 0;
};

std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

double sqliteRun(const Run& run, int* rows)
{
    const std::string sql = sqlFor(run);
    malloc_trim(0);
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(sqlFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
          "open");
    // A cache large enough for the whole file and sorting in memory: SQLite at its best.
    exec(db, "PRAGMA cache_size=-1048576");
    exec(db, "PRAGMA temp_store=MEMORY");
    std::map<std::string, std::vector<std::string>> details;
    for (const char* table : {"SELECT * FROM sessions", "SELECT * FROM questions"}) {
        sqlite3_stmt* all = nullptr;
        check(sqlite3_prepare_v2(db, table, -1, &all, nullptr), db, "prepare");
        while (sqlite3_step(all) == SQLITE_ROW) {
            std::vector<std::string> fields;
            for (int i = 0; i < sqlite3_column_count(all); ++i)
                fields.push_back(columnText(all, i));
            details[fields[1]] = std::move(fields);
        }
        sqlite3_finalize(all);
    }
    sqlite3_stmt* query = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr), db, sql.c_str());
    std::vector<Row> result;
    int rc = 0;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        Row row;
        row.session = columnText(query, 0);
        row.question = columnText(query, 1);
        row.grouping = sqlite3_column_int64(query, 2);
        row.answer = columnText(query, 3);
        row.count = sqlite3_column_int64(query, 4);
        row.total = sqlite3_column_int64(query, 5);
        row.sum = sqlite3_column_int64(query, 6);
        row.average = sqlite3_column_int64(query, 7);
        row.highest = columnText(query, 8);
        row.lowest = columnText(query, 9);
        result.push_back(std::move(row));
    }
    check(rc, db, "step");
    sqlite3_finalize(query);
    sqlite3_close(db);
    *rows = int(result.size());
    benchmark::DoNotOptimize(details.size());
    return since(start);
}

// The fastest of a few runs: the machine's other work only ever adds time.
template <typename Work> double fastest(int runs, Work work)
{
    double best = work();
    for (int i = 1; i < runs; ++i)
        best = std::min(best, work());
    return best;
}

void BM_Analysis(benchmark::State& state)
{
    const Run& run = kRuns[state.range(0)];
    ensureData();
    warmFiles();
    for (auto _ : state) {
        Figures f;
        f.veloraSmall = fastest(3, [&] { return veloraRun(run, Sessions / 10, &f.veloraRecords); });
        f.veloraMiddle = fastest(3, [&] { return veloraRun(run, Sessions / 2, &f.veloraRecords); });
        resetPeakMemory();
        f.velora = veloraRun(run, Sessions, &f.veloraRecords);
        f.peakMb = peakMemoryMb();
        state.counters["gather_ms"] = lastPhases.gather * 1000;
        state.counters["group_ms"] = lastPhases.group * 1000;
        state.counters["order_ms"] = lastPhases.order * 1000;
        f.velora = std::min(f.velora, fastest(2, [&] { return veloraRun(run, Sessions, &f.veloraRecords); }));
        f.sqlite = fastest(2, [&] { return sqliteRun(run, &f.sqliteRows); });
        state.SetIterationTime(f.velora);
        state.counters["velora_ms"] = f.velora * 1000;
        state.counters["sqlite_ms"] = f.sqlite * 1000;
        state.counters["ratio"] = f.velora / f.sqlite;
        state.counters["peak_MB"] = f.peakMb;
        results()[run.name] = f;
    }
    state.SetLabel(run.name);
}

BENCHMARK(BM_Analysis)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the outputs --------------------------------------------------------------------------------

struct OutputFigures
{
    double gather = 0;
    int records = 0;
    std::vector<std::pair<std::string, double>> writes; // name, fastest seconds
    std::vector<std::pair<std::string, double>> megabytes;
    double firstPage = 0;
    double allPages = 0;
    int pages = 0;
    int positions = 0;
    double residentBefore = 0;
    double residentFirst = 0;
    double residentLast = 0;
};
OutputFigures outputFigures;

void BM_Outputs(benchmark::State& state)
{
    ensureData();
    warmFiles();
    for (auto _ : state) {
        TdataMain& data = dataModule();
        const TQuestionnaireLayout l = layout();
        malloc_trim(0);
        const auto start = Clock::now();
        const TVLAnalyseRequest request = openAnalysis(data, l, Sessions, 1, 1);
        TVLAnalyse analysis(request, data);
        analysis.GatherRawRecords();
        OutputFigures f;
        f.gather = since(start);
        analysis.GroupRecords();
        analysis.OrderGroupedRecords();
        analysis.SetBreakMode(1);
        f.records = analysis.GroupedRecordCount();

        // Where a temporary output goes, as the dialog writes it.
        const QString folderPath = vl::tempFolder();
        const TVLOutputOptions options{false, QStringLiteral("-"), QStringLiteral("Questionnaire \"Bench\"")};
        const auto timeWrite = [&](const std::string& name, const QString& file, auto write) {
            const QString path = folderPath + QLatin1Char('/') + file;
            const double best = fastest(3, [&] {
                QFile::remove(path); // each write makes a new file, as the dialog does
                malloc_trim(0);
                const auto t = Clock::now();
                if (!write(path))
                    std::abort();
                return since(t);
            });
            f.writes.emplace_back(name, best);
            f.megabytes.emplace_back(name, double(QFileInfo(path).size()) / (1024.0 * 1024.0));
            QFile::remove(path);
        };
        for (const auto& [name, kind] : {std::pair{"XML file", TVLOutputKind::Xml},
                                         std::pair{"comma-separated file", TVLOutputKind::Csv},
                                         std::pair{"fixed-length text file", TVLOutputKind::Text},
                                         std::pair{"HTML file", TVLOutputKind::Html}})
            timeWrite(name, QStringLiteral("bench-output.") + OutputExtension(kind),
                      [&](const QString& path) { return WriteTemporaryOutputFile(path, kind, analysis, options); });
        timeWrite("result grid's save", QStringLiteral("bench-grid.csv"), [&](const QString& path) {
            const TVLGridModel grid(analysis, false, QStringLiteral("-"));
            return grid.SaveCsv(path);
        });

        // The normal report as the preview lays it out.
        // The run stays the bench's own: the report is handed it without taking a share.
        TformQRPVLOutputNormal report(globalSettings,
                                      std::shared_ptr<const TVLAnalyse>(std::shared_ptr<void>(), &analysis));
        report.setSeparator(QStringLiteral("-"));
        report.setTitle(QStringLiteral("Questionnaire \"Bench\""));
        malloc_trim(0);
        f.residentBefore = residentMb();
        auto t = Clock::now();
        {
            vl::ReportPager pages(report.report());
            if (!pages.page(0))
                std::abort();
            f.firstPage = since(t);
            f.residentFirst = residentMb();
            t = Clock::now();
            int n = 1;
            while (pages.page(n))
                ++n;
            f.allPages = since(t);
            f.pages = n;
            f.positions = pages.keptPositions();
            f.residentLast = residentMb();
        }
        data.cdsTableQuestionnaireANALYSE->close();
        data.cdsTableQuestionnaireSessionsANALYSE->close();

        state.SetIterationTime(f.gather);
        state.counters["gather_ms"] = f.gather * 1000;
        state.counters["first_page_ms"] = f.firstPage * 1000;
        state.counters["pages"] = f.pages;
        outputFigures = f;
    }
}

BENCHMARK(BM_Outputs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void printOutputSummary()
{
    const OutputFigures& f = outputFigures;
    if (f.records == 0)
        return;
    std::printf("\noutputs of method 1, order 1, break on each session: %d records, gathering %.1f ms\n", f.records,
                f.gather * 1000);
    std::printf("%-28s %10s %10s %8s\n", "output", "ms", "MB", "/gather");
    for (std::size_t i = 0; i < f.writes.size(); ++i)
        std::printf("%-28s %10.1f %10.1f %8.2f\n", f.writes[i].first.c_str(), f.writes[i].second * 1000,
                    f.megabytes[i].second, f.writes[i].second / f.gather);
    std::printf("report preview: first page %.1f ms; all %d pages %.1f s (%.2f ms a page), %d positions kept\n",
                f.firstPage * 1000, f.pages, f.allPages, f.allPages * 1000 / f.pages, f.positions);
    std::printf("resident memory: %.1f MB before, %.1f MB after the first page, %.1f MB after the last\n",
                f.residentBefore, f.residentFirst, f.residentLast);
}

void printSummary()
{
    std::printf("\n%-28s %10s %10s %6s %9s %12s %12s %12s %8s\n", "run (1,000,000 answers)", "Velora ms",
                "SQLite ms", "ratio", "peak MB", "100k ms", "500k ms", "1M/100k", "records");
    for (const Run& run : kRuns) {
        const auto found = results().find(run.name);
        if (found == results().end())
            continue;
        const Figures& f = found->second;
        std::printf("%-28s %10.1f %10.1f %6.2f %9.1f %12.1f %12.1f %12.2f %8d\n", run.name, f.velora * 1000,
                    f.sqlite * 1000, f.velora / f.sqlite, f.peakMb, f.veloraSmall * 1000,
                    f.veloraMiddle * 1000, f.velora / f.veloraSmall, f.veloraRecords);
        if (f.sqliteRows != f.veloraRecords)
            std::printf("%-28s SQLite gave %d rows\n", "", f.sqliteRows);
    }
    // n log n from 100,000 to 1,000,000 answers is a factor of 10 * log(1e6) / log(1e5) = 12.
    std::printf("(n log n from 100,000 to 1,000,000 answers allows a factor of %.1f)\n",
                10.0 * std::log(1e6) / std::log(1e5));
}

} // namespace

int main(int argc, char** argv)
{
    // The report's text is measured with fonts, which need the offscreen window system at least.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    printOutputSummary();
    return 0;
}
