// The analysis engine against SQLite on 1,000,000 answers (200 sessions of 100 respondents, 50
// questions each), one run per grouping method and a run with rules and tie conditions.
//
//     velora_bench_analysis [--data FOLDER] [--reps N] [--runs m1,m3,...] [--window]
//
// prepares the data once (the Velora table files and one SQLite database file with covering
// indexes, kept in FOLDER for later runs), then measures every run in a fresh process per
// measurement, the two sides alternating, N times, and prints each measurement and a summary of
// medians and minima with the peak resident memory and the load average of the machine. The
// SQLite side is written as someone who knows SQLite would write it (see sqlForms below); where
// two SQL forms are fair, both are measured and the faster is the measure. Each side's result
// rows are hashed over every field of every row in order, and the program fails when a hash
// differs from Velora's.
//
//     velora_bench_analysis --outputs
//
// measures the outputs of the 1,000,000-answer run of method 1 with order 1 (the files, the
// result grid's save and the normal report page by page) against its gathering.
//
// A child process is started as `--measure SIDE RUN SESSIONS --data FOLDER`.
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include "analysis/forms/VL_QVLon.h"
#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_gridmodel.h"
#include "analysis/model/VL_outfile.h"
#include "bench/benchsupport.h"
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
// Written into the data folder with the data; a folder with another stamp is prepared again.
constexpr const char* DataStamp = "velora-bench-analysis 2";

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "velora_bench_analysis: %s\n", message.c_str());
    std::fflush(stderr);
    std::exit(2);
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

// The rules of the tie-conditions run: a numeric question must be at least 100 and a character
// question must not be "Other"; both fail rarely, so the tie conditions exclude some respondents.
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

QString dataFolder;

TQuestionnaireLayout layout()
{
    const QDir dir(dataFolder);
    return TQuestionnaireLayout(dir.filePath(QStringLiteral("core")), dir.filePath(QStringLiteral("system")),
                                dir.filePath(QStringLiteral("sessions")));
}

QString sqlFile()
{
    return QDir(dataFolder).filePath(QStringLiteral("answers.db"));
}

QString stampFile()
{
    return QDir(dataFolder).filePath(QStringLiteral("stamp"));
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
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        die(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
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

// The same sessions, questions and answers in one database file. The indexes are made after the
// bulk insert, one covering index for each access path of the queries, so that no query reads the
// table itself and none sorts what an index already holds in order.
void writeSqliteFile()
{
    QFile::remove(sqlFile());
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(sqlFile()).constData(), &db), db, "open");
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    // ID is the question's place in the questionnaire, which is the order the engine gathers in.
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
    exec(db, "CREATE UNIQUE INDEX sessions_SessionIndicator ON sessions (SessionIndicator)");
    exec(db,
         "CREATE UNIQUE INDEX questions_QuestionIndicator ON questions (QuestionIndicator, QuestionType)");
    // Methods 1 and 2 and the tie-conditions run: in session, question and answer order.
    exec(db, "CREATE INDEX answers_sqa ON answers (SessionIndicator, QuestionIndicator, Answer, Grouping)");
    // Methods 3 and 4 and the answers of one rule's question.
    exec(db, "CREATE INDEX answers_qa ON answers (QuestionIndicator, Answer)");
    // Method 5.
    exec(db, "CREATE INDEX answers_sgq ON answers (SessionIndicator, Grouping, QuestionIndicator, Answer)");
    // Method 6; the session follows, since answers of one grouping number and question are
    // gathered session after session.
    exec(db, "CREATE INDEX answers_gqs ON answers (Grouping, QuestionIndicator, SessionIndicator, Answer)");
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

void prepareData()
{
    QFile stamp(stampFile());
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll().trimmed() == DataStamp)
        return;
    stamp.close();
    std::fprintf(stderr, "preparing the data in %s\n", qPrintable(dataFolder));
    const auto start = Clock::now();
    QDir(dataFolder).removeRecursively();
    QDir().mkpath(dataFolder);
    writeVeloraFiles();
    writeSqliteFile();
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(DataStamp) < 0)
        die("cannot write " + stampFile().toStdString());
    std::fprintf(stderr, "data written in %.1f s\n", since(start));
}

// Reads every file of the data (or of one of its folders) once, so that no measurement pays for
// a cold disk.
void warmFiles(const QString& folder = QString())
{
    QStringList pending{folder.isEmpty() ? dataFolder : folder};
    qint64 total = 0;
    while (!pending.isEmpty()) {
        const QDir current(pending.takeLast());
        for (const QFileInfo& info : current.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (info.isDir()) {
                pending << info.filePath();
                continue;
            }
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
    }
    std::fprintf(stderr, "%.1f MB of data read into the page cache\n", double(total) / (1024.0 * 1024.0));
}

// ---- process figures --------------------------------------------------------------------------

using vlbench::loadAverage;

// A figure of /proc/self/status in KiB (VmRSS, VmHWM).
double statusKb(const char* key)
{
    return double(vlbench::statusKiB(key));
}

// Processor time of this process so far, user and system, in milliseconds.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// ---- the result rows, hashed ----------------------------------------------------------------

// FNV-1a over every field of every row in order: texts as their UTF-8 bytes after their length,
// numbers as eight bytes. Both sides feed the same fields in the same order, so equal hashes mean
// equal rows; the session and question fields of a row are serialised once per session and
// question and fed as those bytes.
class RowHash
{
public:
    void bytes(const char* data, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            m_hash ^= quint8(data[i]);
            m_hash *= 0x100000001b3ull;
        }
    }
    quint64 value() const { return m_hash; }

private:
    quint64 m_hash = 0xcbf29ce484222325ull;
};

void putNumber(std::string& out, qint64 value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char((quint64(value) >> (8 * i)) & 0xFF));
}

void putText(std::string& out, std::string_view text)
{
    putNumber(out, qint64(text.size()));
    out.append(text);
}

void putText(std::string& out, const QString& text)
{
    putText(out, std::string_view(text.toUtf8().toStdString()));
}

struct Triple
{
    qint64 year = 0;
    qint64 day = 0;
    qint64 month = 0;
};

void putTriple(std::string& out, const Triple& t)
{
    putNumber(out, t.year);
    putNumber(out, t.day);
    putNumber(out, t.month);
}

Triple todayTriple()
{
    const QDate today = QDate::currentDate();
    return {today.year(), today.day(), today.month()};
}

// One result in the form both sides hash: the fields after the question's.
struct RowTail
{
    qint64 grouping;
    std::string_view answer;
    qint64 count;
    qint64 total;
    qint64 sum;
    qint64 average;
    std::string_view highest;
    std::string_view lowest;
};

void hashRow(RowHash& hash, std::string& scratch, const std::string& session, const std::string& question,
             const RowTail& t)
{
    scratch.clear();
    scratch += session;
    scratch += question;
    putNumber(scratch, t.grouping);
    putText(scratch, t.answer);
    putNumber(scratch, t.count);
    putNumber(scratch, t.total);
    putNumber(scratch, t.sum);
    putNumber(scratch, t.average);
    putText(scratch, t.highest);
    putText(scratch, t.lowest);
    hash.bytes(scratch.data(), scratch.size());
}

// ---- the runs -------------------------------------------------------------------------------

struct Run
{
    const char* key;
    const char* name;
    int method;
    int order;
    bool rules;
};

const Run kRuns[] = {
    {"m1", "method 1, order 1", 1, 1, false},
    {"m2", "method 2", 2, 0, false},
    {"m3", "method 3", 3, 0, false},
    {"m4", "method 4", 4, 0, false},
    {"m5", "method 5", 5, 0, false},
    {"m6", "method 6", 6, 0, false},
    {"ties", "method 1, two rules, ties", 1, 0, true},
};

const Run& runByKey(const QString& key)
{
    for (const Run& run : kRuns)
        if (key == QLatin1String(run.key))
            return run;
    die("unknown run " + key.toStdString());
}

// What a measuring process reports.
struct Measurement
{
    double ms = 0;
    double cpuMs = 0; // processor time of the measuring process, user and system
    double peakKb = 0;
    double baseKb = 0;
    qint64 rows = 0;
    quint64 hash = 0;
    double load = 0;
};

// Takes the figures of one measurement in the measuring process. As it starts: the machine's load,
// a new peak of the resident set, the resident set it starts from, then the processor time and the
// clock; as it stops: the time, the processor time and the peak.
class Measuring
{
public:
    explicit Measuring(Measurement& into) : m_into(into)
    {
        m_into.load = loadAverage();
        vlbench::resetPeakResident();
        m_into.baseKb = statusKb("VmRSS");
        m_cpuStart = cpuMs();
        m_start = Clock::now();
    }

    void stop()
    {
        m_into.ms = since(m_start) * 1000;
        m_into.cpuMs = cpuMs() - m_cpuStart;
        m_into.peakKb = statusKb("VmHWM");
    }

private:
    Measurement& m_into;
    double m_cpuStart = 0;
    Clock::time_point m_start;
};

// ---- Velora's side --------------------------------------------------------------------------

void openCopy(vl::ClientDataSet& copy, const QString& path)
{
    copy.close();
    copy.setFileName(path);
    copy.open();
    copy.setLogChanges(false);
}

quint64 veloraHash(const TVLAnalyse& analysis)
{
    std::unordered_map<const QString*, std::string> sessions;
    std::unordered_map<const QString*, std::string> questions;
    RowHash hash;
    std::string scratch;
    for (const TVLGroupedIntegralRecord& r : analysis.GetGroupedRecords()) {
        std::string& session = sessions[&r.SessionIndicator()];
        if (session.empty()) {
            for (const QString* text : {&r.SessionIndicator(), &r.Questioner(), &r.Questionnee(),
                                        &r.Location(), &r.Target(), &r.Motivation()})
                putText(session, *text);
            putNumber(session, r.Status());
            for (const TDateTriple* date : {&r.DateStarted(), &r.DateStatus(), &r.DateFinished()})
                putTriple(session, {date->year, date->day, date->month});
            putText(session, r.Description());
            putText(session, r.AdditionalRemarks());
        }
        std::string& question = questions[&r.QuestionIndicator()];
        if (question.empty()) {
            putText(question, r.QuestionIndicator());
            putText(question, r.Question());
            putText(question, r.QuestionDescription());
            putNumber(question, r.QuestionType());
        }
        const std::string answer = r.Answer().toStdString();
        const std::string highest = r.HighestValue().toStdString();
        const std::string lowest = r.LowestValue().toStdString();
        hashRow(hash, scratch, session, question,
                {r.Grouping, answer, r.Count, r.TotalCount(), r.Sum(), r.Average(), highest, lowest});
    }
    return hash.value();
}

// One Velora run over the first `sessions` sessions as the dialog's Execute runs it: open the
// question and session copies, gather, group and order.
Measurement measureVelora(const Run& run, int sessions)
{
    TdataMain data;
    const TQuestionnaireLayout l = layout();
    TVLAnalyseRequest request;
    request.layout = l;
    request.sessionsChecked.assign(std::size_t(Sessions), false);
    std::fill_n(request.sessionsChecked.begin(), sessions, true);
    request.questionsChecked.assign(std::size_t(Questions), true);
    request.groupingMethod = run.method;
    request.sortOrder = run.order;
    if (run.rules) {
        request.rules = {
            {QStringLiteral("N"), ruleNumberQuestion().id, QStringLiteral("+"), QStringLiteral("100")},
            {QStringLiteral("C"), ruleTextQuestion().id, QStringLiteral("!"), QStringLiteral("Other")}};
        request.tieConditions = true;
    }

    Measurement m;
    Measuring measuring(m);
    openCopy(*data.cdsTableQuestionnaireANALYSE, l.questionTable());
    openCopy(*data.cdsTableQuestionnaireSessionsANALYSE, l.sessionsTable());
    TVLAnalyse analysis(request, data);
    // With VELORA_BENCH_PHASES set, each step's time and the resident memory after it go to the
    // error output, for finding where a run spends its time.
    const bool phases = qEnvironmentVariableIsSet("VELORA_BENCH_PHASES");
    auto step = Clock::now();
    const auto phase = [&](const char* name) {
        if (!phases)
            return;
        std::fprintf(stderr, "  %-8s %8.1f ms  rss %6.1f MiB  hwm %6.1f MiB\n", name, since(step) * 1000,
                     statusKb("VmRSS") / 1024, statusKb("VmHWM") / 1024);
        step = Clock::now();
    };
    analysis.GatherRawRecords();
    phase("gather");
    analysis.GroupRecords();
    phase("group");
    analysis.OrderGroupedRecords();
    phase("order");
    measuring.stop();
    m.rows = analysis.GroupedRecordCount();
    // VELORA_BENCH_NOHASH leaves the hash out, for profiles of the run alone.
    m.hash = qEnvironmentVariableIsSet("VELORA_BENCH_NOHASH") ? 0 : veloraHash(analysis);
    return m;
}

// ---- SQLite's side --------------------------------------------------------------------------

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

// How the client turns the query's rows into the result.
enum class Shape
{
    Groups,       // session, question, answer, count; the SQL orders by the typed answer
    GroupsClient, // the same in byte order of the answer; the client sorts each run by type
    Answers,      // session, question, answer, grouping; the SQL orders by the typed answer
    AnswersClient,
    Counts, // question, count
    Each,   // session, question, answer, grouping, each its own run
};

struct SqlForm
{
    const char* key;
    const char* name;
    Shape shape;
    bool acrossSessions;
    std::string sql;
};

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

Measurement measureSqlite(const Run& run, const SqlForm& form)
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
Measurement measureSqliteWindow(const Run& run, const SqlForm& form)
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

// ---- the driver -----------------------------------------------------------------------------

struct Options
{
    int reps = 5;
    bool window = false;
    std::vector<const Run*> runs;
};

// One measurement in a fresh process; its report line is "ms peak_kb base_kb rows hash load cpu_ms".
Measurement child(const QStringList& arguments)
{
    const vlbench::ChildRun run = vlbench::runChild(
        QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--data"), dataFolder} + arguments, vlbench::ChildPlatform::Inherited);
    if (!run.ok)
        die("a measurement failed: " + arguments.join(QLatin1Char(' ')).toStdString());
    const QList<QByteArray> fields = run.output.trimmed().split(' ');
    if (fields.size() != 7)
        die("a measurement reported nothing: " + arguments.join(QLatin1Char(' ')).toStdString());
    Measurement m;
    m.ms = fields[0].toDouble();
    m.peakKb = fields[1].toDouble();
    m.baseKb = fields[2].toDouble();
    m.rows = fields[3].toLongLong();
    m.hash = fields[4].toULongLong(nullptr, 16);
    m.load = fields[5].toDouble();
    m.cpuMs = fields[6].toDouble();
    return m;
}

struct Series
{
    std::string label;
    std::vector<Measurement> ms;
};

// One figure of every measurement of the series.
template <typename F> std::vector<double> valuesOf(const Series& s, F f)
{
    std::vector<double> v;
    for (const Measurement& m : s.ms)
        v.push_back(f(m));
    return v;
}

template <typename F> double medianOf(const Series& s, F f)
{
    return vlbench::median(valuesOf(s, f));
}

template <typename F> double minimumOf(const Series& s, F f)
{
    return vlbench::minimum(valuesOf(s, f));
}

std::string withThousands(qint64 n)
{
    std::string digits = std::to_string(n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), ",");
    return digits;
}

int drive(const Options& options)
{
    prepareData();
    warmFiles();
    struct RunSeries
    {
        const Run* run;
        Series velora;
        Series small;
        std::vector<Series> sql;
        std::vector<SqlForm> forms;
    };
    std::vector<RunSeries> all;
    for (const Run* run : options.runs) {
        RunSeries r{run, {"Velora", {}}, {"Velora 100k", {}}, {}, sqlForms(*run, options.window)};
        for (const SqlForm& form : r.forms)
            r.sql.push_back({std::string("SQLite ") + form.name, {}});
        all.push_back(std::move(r));
    }
    bool mismatch = false;
    const QString full = QString::number(Sessions);
    const QString tenth = QString::number(Sessions / 10);
    std::printf("%-28s %-24s %4s %10s %10s %9s %9s %9s %5s\n", "run", "side", "rep", "ms", "cpu ms",
                "peak MiB", "base MiB", "rows", "load");
    for (int rep = 0; rep < options.reps; ++rep) {
        for (RunSeries& r : all) {
            const QString key = QString::fromLatin1(r.run->key);
            // Velora first in even repetitions, SQLite first in odd ones.
            std::vector<std::function<void()>> steps;
            steps.push_back([&] {
                r.velora.ms.push_back(child({"--measure", "velora", key, full}));
                r.small.ms.push_back(child({"--measure", "velora", key, tenth}));
            });
            for (std::size_t f = 0; f < r.forms.size(); ++f)
                steps.push_back([&, f] {
                    r.sql[f].ms.push_back(
                        child({"--measure", "sqlite", key, QString::fromLatin1(r.forms[f].key)}));
                });
            if (rep % 2)
                std::reverse(steps.begin(), steps.end());
            for (const auto& step : steps)
                step();
            const auto show = [&](const Series& s) {
                const Measurement& m = s.ms.back();
                std::printf("%-28s %-24s %4d %10.1f %10.1f %9.1f %9.1f %9lld %5.1f\n", r.run->name,
                            s.label.c_str(), rep + 1, m.ms, m.cpuMs, m.peakKb / 1024, m.baseKb / 1024,
                            static_cast<long long>(m.rows), m.load);
            };
            show(r.velora);
            show(r.small);
            for (std::size_t f = 0; f < r.forms.size(); ++f) {
                show(r.sql[f]);
                const Measurement& v = r.velora.ms.back();
                const Measurement& s = r.sql[f].ms.back();
                if (s.hash != v.hash || s.rows != v.rows) {
                    std::printf(
                        "!!! %s: %s gave other rows than Velora (%lld rows, hash %016llx against %lld rows, "
                        "hash %016llx)\n",
                        r.run->name, r.sql[f].label.c_str(), static_cast<long long>(s.rows),
                        static_cast<unsigned long long>(s.hash), static_cast<long long>(v.rows),
                        static_cast<unsigned long long>(v.hash));
                    mismatch = true;
                }
            }
            for (std::size_t i = 1; i < r.velora.ms.size(); ++i)
                if (r.velora.ms[i].hash != r.velora.ms[0].hash) {
                    std::printf("!!! %s: Velora gave other rows in repetition %zu\n", r.run->name, i + 1);
                    mismatch = true;
                }
            std::fflush(stdout);
        }
    }

    const auto ms = [](const Measurement& m) { return m.ms; };
    const auto peak = [](const Measurement& m) { return m.peakKb / 1024; };
    const auto load = [](const Measurement& m) { return m.load; };
    std::printf(
        "\nMedians and minima of %d measurements, each in a fresh process; peak = VmHWM of the measuring "
        "process (median), load = 1-minute load average at the start (median).\n",
        options.reps);
    std::printf("%-28s %-20s %9s %9s %6s %9s %9s %10s\n", "run (1,000,000 answers)", "side", "median ms",
                "min ms", "load", "peak MiB", "rows", "ratio");
    for (const RunSeries& r : all) {
        // The measure is the SQL form with the smaller median.
        std::size_t best = 0;
        for (std::size_t f = 1; f < r.sql.size(); ++f)
            if (medianOf(r.sql[f], ms) < medianOf(r.sql[best], ms))
                best = f;
        const double vMedian = medianOf(r.velora, ms);
        const double vMin = minimumOf(r.velora, ms);
        std::printf("%-28s %-20s %9.1f %9.1f %6.1f %9.1f %9s %10s\n", r.run->name, "Velora", vMedian, vMin,
                    medianOf(r.velora, load), medianOf(r.velora, peak),
                    withThousands(r.velora.ms.front().rows).c_str(), "");
        for (std::size_t f = 0; f < r.sql.size(); ++f) {
            char ratio[48];
            std::snprintf(ratio, sizeof ratio, "%.2f/%.2f%s", vMedian / medianOf(r.sql[f], ms),
                          vMin / minimumOf(r.sql[f], ms), f == best ? " *" : "");
            std::printf("%-28s %-20s %9.1f %9.1f %6.1f %9.1f %9s %10s\n", "", r.sql[f].label.c_str(),
                        medianOf(r.sql[f], ms), minimumOf(r.sql[f], ms), medianOf(r.sql[f], load),
                        medianOf(r.sql[f], peak), withThousands(r.sql[f].ms.front().rows).c_str(), ratio);
        }
        std::printf("%-28s %-20s %9.1f %9.1f %6.1f %9.1f %9s %10.2f\n", "", "Velora 100,000",
                    medianOf(r.small, ms), minimumOf(r.small, ms), medianOf(r.small, load),
                    medianOf(r.small, peak), withThousands(r.small.ms.front().rows).c_str(),
                    vMedian / medianOf(r.small, ms));
    }
    std::printf(
        "ratio: Velora's median / SQLite's median, then minimum / minimum; * marks the faster SQL form, the "
        "measure. The ratio on the 100,000 line is the growth from 100,000 to 1,000,000 answers (n log n "
        "allows %.1f).\n",
        10.0 * std::log(1e6) / std::log(1e5));
    if (mismatch) {
        std::printf("\n!!! RESULT ROWS DIFFER: the comparison is void.\n");
        return 1;
    }
    std::printf("Every SQL form gave Velora's rows (hash over every field of every row, in order).\n");
    return 0;
}

int measure(const QStringList& args)
{
    // args: SIDE RUN (SESSIONS | FORM)
    if (args.size() != 3)
        die("--measure needs a side, a run and a number of sessions or an SQL form");
    const Run& run = runByKey(args[1]);
    Measurement m;
    if (args[0] == QLatin1String("velora")) {
        m = measureVelora(run, args[2].toInt());
    } else if (args[0] == QLatin1String("sqlite")) {
        const std::vector<SqlForm> forms = sqlForms(run, true);
        const SqlForm& form = formByKey(forms, args[2]);
        m = form.shape == Shape::Groups && std::string_view(form.key) == "window"
                ? measureSqliteWindow(run, form)
                : measureSqlite(run, form);
    } else {
        die("unknown side " + args[0].toStdString());
    }
    std::printf("%.3f %.0f %.0f %lld %016llx %.2f %.1f\n", m.ms, m.peakKb, m.baseKb,
                static_cast<long long>(m.rows), static_cast<unsigned long long>(m.hash), m.load, m.cpuMs);
    return 0;
}

// ---- the outputs ----------------------------------------------------------------------------

double residentMb()
{
    return statusKb("VmRSS") / 1024.0;
}

template <typename Work> double fastest(int runs, Work work)
{
    double best = work();
    for (int i = 1; i < runs; ++i)
        best = std::min(best, work());
    return best;
}

int outputs()
{
    prepareData();
    warmFiles(layout().sessionsFolder());
    warmFiles(layout().coreFolder());
    TdataMain data;
    const TQuestionnaireLayout l = layout();
    const auto start = Clock::now();
    openCopy(*data.cdsTableQuestionnaireANALYSE, l.questionTable());
    openCopy(*data.cdsTableQuestionnaireSessionsANALYSE, l.sessionsTable());
    TVLAnalyseRequest request;
    request.layout = l;
    request.sessionsChecked.assign(std::size_t(Sessions), true);
    request.questionsChecked.assign(std::size_t(Questions), true);
    request.groupingMethod = 1;
    request.sortOrder = 1;
    TVLAnalyse analysis(request, data);
    analysis.GatherRawRecords();
    const double gather = since(start);
    analysis.GroupRecords();
    analysis.OrderGroupedRecords();
    analysis.SetBreakMode(1);
    std::printf(
        "outputs of method 1, order 1, break on each session: %d records, gathering %.1f ms (load %.1f)\n",
        analysis.GroupedRecordCount(), gather * 1000, loadAverage());
    std::printf("%-28s %10s %10s %8s\n", "output", "ms", "MB", "/gather");

    // Where a temporary output goes, as the dialog writes it.
    const QString folderPath = vl::tempFolder();
    const TVLOutputOptions options{false, QStringLiteral("-"), QStringLiteral("Questionnaire \"Bench\"")};
    const auto timeWrite = [&](const char* name, const QString& file, auto write) {
        const QString path = folderPath + QLatin1Char('/') + file;
        const double best = fastest(3, [&] {
            QFile::remove(path); // each write makes a new file, as the dialog does
            const auto t = Clock::now();
            if (!write(path))
                die("cannot write " + path.toStdString());
            return since(t);
        });
        std::printf("%-28s %10.1f %10.1f %8.2f\n", name, best * 1000,
                    double(QFileInfo(path).size()) / (1024.0 * 1024.0), best / gather);
        QFile::remove(path);
    };
    for (const auto& [name, kind] :
         {std::pair{"XML file", TVLOutputKind::Xml}, std::pair{"comma-separated file", TVLOutputKind::Csv},
          std::pair{"fixed-length text file", TVLOutputKind::Text},
          std::pair{"HTML file", TVLOutputKind::Html}})
        timeWrite(name, QStringLiteral("bench-output.") + OutputExtension(kind), [&](const QString& path) {
            return WriteTemporaryOutputFile(path, kind, analysis, options);
        });
    timeWrite("result grid's save", QStringLiteral("bench-grid.csv"), [&](const QString& path) {
        const TVLGridModel grid(analysis, false, QStringLiteral("-"));
        return grid.SaveCsv(path);
    });

    // The normal report as the preview lays it out. The run stays the bench's own: the report is
    // handed it without taking a share.
    TformQRPVLOutputNormal report(globalSettings,
                                  std::shared_ptr<const TVLAnalyse>(std::shared_ptr<void>(), &analysis));
    report.setSeparator(QStringLiteral("-"));
    report.setTitle(QStringLiteral("Questionnaire \"Bench\""));
    const double before = residentMb();
    auto t = Clock::now();
    vl::ReportPager pages(report.report());
    if (!pages.page(0))
        die("the report has no first page");
    const double firstPage = since(t);
    const double afterFirst = residentMb();
    t = Clock::now();
    int n = 1;
    while (pages.page(n))
        ++n;
    const double allPages = since(t);
    std::printf(
        "report preview: first page %.1f ms; all %d pages %.1f s (%.2f ms a page), %d positions kept\n",
        firstPage * 1000, n, allPages, allPages * 1000 / n, pages.keptPositions());
    std::printf("resident memory: %.1f MB before, %.1f MB after the first page, %.1f MB after the last\n",
                before, afterFirst, residentMb());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = vlbench::argumentsOf(argc, argv);
    dataFolder = QDir(QDir::tempPath()).filePath(QStringLiteral("velora_bench_analysis"));
    Options options;
    QStringList measureArgs;
    bool outputsMode = false;
    bool measureMode = false;
    bool prepareOnly = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                die(a.toStdString() + " needs a value");
            return args[++i];
        };
        if (a == QLatin1String("--data")) {
            dataFolder = QDir(value()).absolutePath();
        } else if (a == QLatin1String("--reps")) {
            options.reps = std::max(1, value().toInt());
        } else if (a == QLatin1String("--runs")) {
            for (const QString& key : value().split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.runs.push_back(&runByKey(key));
        } else if (a == QLatin1String("--window")) {
            options.window = true;
        } else if (a == QLatin1String("--outputs")) {
            outputsMode = true;
        } else if (a == QLatin1String("--prepare")) {
            prepareOnly = true;
        } else if (a == QLatin1String("--measure")) {
            measureMode = true;
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                measureArgs << args[++i];
        } else {
            die("unknown argument " + a.toStdString() +
                "; use [--data FOLDER] [--reps N] [--runs m1,m2,m3,m4,m5,m6,ties] [--window] | --outputs | "
                "--prepare");
        }
    }
    if (options.runs.empty())
        for (const Run& run : kRuns)
            options.runs.push_back(&run);

    if (outputsMode) {
        // The report's text is measured with fonts, which need the offscreen window system at least.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return outputs();
    }
    QCoreApplication app(argc, argv);
    if (measureMode)
        return measure(measureArgs);
    if (prepareOnly) {
        prepareData();
        return 0;
    }
    return drive(options);
}
