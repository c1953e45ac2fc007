// The table engine against SQLite on the answer table of a session: append 1,000,000 records with
// both indexes kept, save, load, a full scan in index order and 100,000 key look-ups. Each
// benchmark runs the same work on both engines once and reports both times and their ratio;
// a summary table follows the benchmark output.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dataset/clientdataset.h"

namespace {

constexpr int RecordCount = 1000000;
constexpr int Questions = 50;
constexpr int Lookups = 100000;

struct Answer
{
    int grouping;
    QString question;
    QString answer;
    std::string questionUtf8;
    std::string answerUtf8;
};

// Realistic answers: 20,000 filled-in questionnaires (about 200 sessions of 100 respondents)
// of 50 questions each, entered questionnaire by questionnaire; the questionnaire asks its
// questions in an order that is not the order of their identifiers.
const std::vector<Answer>& answers()
{
    static const std::vector<Answer> data = [] {
        std::mt19937 rng(20261212);
        std::vector<QString> ids;
        for (int q = 0; q < Questions; ++q)
            ids.push_back(
                QStringLiteral("Q%1_%2").arg(q * 37 % Questions, 3, 10, QLatin1Char('0')).arg(q % 7));
        std::shuffle(ids.begin(), ids.end(), rng);
        const std::vector<QString> texts = {
            "Yes",  "No",      "Maybe",   "Blue", "Very satisfied", "Rather not", "12/05/2021", "1",
            "2",    "3",       "4",       "5",    "Once a week",    "Never",      "Every day",  "Rotterdam",
            "Köln", "Manager", "Student", "Other"};
        std::vector<Answer> out;
        out.reserve(RecordCount);
        for (int i = 0; i < RecordCount; ++i) {
            Answer a;
            a.grouping = i / Questions + 1;
            a.question = ids[std::size_t(i % Questions)];
            a.answer = rng() % 4 == 0 ? QString::number(rng() % 100000) : texts[rng() % texts.size()];
            a.questionUtf8 = a.question.toStdString();
            a.answerUtf8 = a.answer.toStdString();
            out.push_back(std::move(a));
        }
        return out;
    }();
    return data;
}

// Keys to look up: mostly present, one in ten absent.
const std::vector<std::pair<int, QString>>& lookupKeys()
{
    static const std::vector<std::pair<int, QString>> keys = [] {
        std::mt19937 rng(7);
        std::vector<std::pair<int, QString>> out;
        const auto& data = answers();
        for (int i = 0; i < Lookups; ++i) {
            const Answer& a = data[rng() % data.size()];
            out.emplace_back(i % 10 == 9 ? a.grouping + RecordCount : a.grouping, a.question);
        }
        return out;
    }();
    return keys;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString velFile()
{
    return folder().filePath(QStringLiteral("session.cds"));
}

QString sqlFile()
{
    return folder().filePath(QStringLiteral("session.db"));
}

void defineAnswers(vl::ClientDataSet& t)
{
    t.addFieldDef({QStringLiteral("Grouping"), vl::FieldType::Integer, 0, false});
    t.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 200, false});
    t.addIndexDef({QStringLiteral("Grouping_asc"),
                   {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")},
                   0});
    t.addIndexDef({QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, 0});
    t.setLogChanges(false);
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

sqlite3* openSql(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db, "open");
    // A cache large enough for the whole table: SQLite at its best, as our engine keeps all in memory.
    exec(db, "PRAGMA cache_size=-1048576");
    return db;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures
{
    double velora = 0;
    double sqlite = 0;
};

std::map<std::string, Figures>& results()
{
    static std::map<std::string, Figures> r;
    return r;
}

std::vector<std::string>& resultOrder()
{
    static std::vector<std::string> r;
    return r;
}

void report(benchmark::State& state, const std::string& name, double velora, double sqlite)
{
    state.SetIterationTime(velora);
    state.counters["velora_ms"] = velora * 1000;
    state.counters["sqlite_ms"] = sqlite * 1000;
    state.counters["ratio"] = velora / sqlite;
    if (!results().count(name))
        resultOrder().push_back(name);
    results()[name] = {velora, sqlite};
}

// ---- the work, once per engine --------------------------------------------------------------

double veloraAppend(vl::ClientDataSet& t)
{
    const auto& data = answers();
    const auto start = Clock::now();
    defineAnswers(t);
    t.setIndexName(QStringLiteral("Grouping_asc"));
    t.createDataSet();
    QVariantList values{0, QString(), QString()};
    for (const Answer& a : data) {
        values[0] = a.grouping;
        values[1] = a.question;
        values[2] = a.answer;
        t.appendRecord(values);
    }
    // Both indexes current, as SQLite's are after the commit.
    t.first();
    t.setIndexName(QStringLiteral("QuestionIndicator_asc"));
    t.first();
    t.setIndexName(QStringLiteral("Grouping_asc"));
    return since(start);
}

double sqliteAppend()
{
    const auto& data = answers();
    QFile::remove(sqlFile());
    const auto start = Clock::now();
    sqlite3* db = openSql(sqlFile());
    exec(db, "CREATE TABLE answers (Grouping INTEGER, QuestionIndicator VARCHAR(20), Answer VARCHAR(200))");
    exec(db, "CREATE INDEX Grouping_asc ON answers (Grouping, QuestionIndicator)");
    exec(db, "CREATE INDEX QuestionIndicator_asc ON answers (QuestionIndicator)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO answers VALUES (?, ?, ?)", -1, &insert, nullptr), db,
          "prepare");
    for (const Answer& a : data) {
        sqlite3_bind_int64(insert, 1, a.grouping);
        sqlite3_bind_text(insert, 2, a.questionUtf8.data(), int(a.questionUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, a.answerUtf8.data(), int(a.answerUtf8.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return since(start);
}

vl::ClientDataSet& appended()
{
    static vl::ClientDataSet* table = [] {
        auto* t = new vl::ClientDataSet;
        veloraAppend(*t);
        return t;
    }();
    return *table;
}

void ensureSqlite()
{
    if (!QFile::exists(sqlFile()))
        sqliteAppend();
}

void ensureVeloraFile()
{
    if (!QFile::exists(velFile()))
        appended().saveToFile(velFile());
}

// ---- benchmarks -----------------------------------------------------------------------------

void BM_Append(benchmark::State& state)
{
    for (auto _ : state) {
        vl::ClientDataSet t;
        const double velora = veloraAppend(t);
        const double sqlite = sqliteAppend();
        benchmark::DoNotOptimize(t.recordCount());
        report(state, "append 1,000,000", velora, sqlite);
    }
}

void BM_Save(benchmark::State& state)
{
    vl::ClientDataSet& t = appended();
    ensureSqlite();
    for (auto _ : state) {
        QFile::remove(velFile());
        auto start = Clock::now();
        t.saveToFile(velFile());
        const double velora = since(start);

        const QString copy = folder().filePath(QStringLiteral("copy.db"));
        QFile::remove(copy);
        start = Clock::now();
        sqlite3* db = openSql(sqlFile());
        const std::string sql = "VACUUM INTO '" + copy.toStdString() + "'";
        exec(db, sql.c_str());
        sqlite3_close(db);
        const double sqlite = since(start);
        report(state, "save", velora, sqlite);
    }
}

void BM_Load(benchmark::State& state)
{
    ensureVeloraFile();
    ensureSqlite();
    for (auto _ : state) {
        // Both engines read the file once first, so that neither pays for a cold disk.
        {
            QFile warm(velFile());
            warm.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(warm.readAll().size());
            QFile warmSql(sqlFile());
            warmSql.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(warmSql.readAll().size());
        }
        auto start = Clock::now();
        double velora = 0;
        {
            start = Clock::now();
            vl::ClientDataSet t;
            defineAnswers(t);
            t.setIndexName(QStringLiteral("Grouping_asc"));
            t.setFileName(velFile());
            t.open();
            velora = since(start);
            benchmark::DoNotOptimize(t.recordCount());
        }

        // SQLite "loads" by reading every record into memory, which is what our open does.
        start = Clock::now();
        sqlite3* db = openSql(sqlFile());
        sqlite3_stmt* all = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT Grouping, QuestionIndicator, Answer FROM answers", -1, &all,
                                 nullptr),
              db, "prepare");
        std::vector<Answer> rows;
        rows.reserve(RecordCount);
        while (sqlite3_step(all) == SQLITE_ROW) {
            Answer a;
            a.grouping = sqlite3_column_int(all, 0);
            a.question = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(all, 1)),
                                           sqlite3_column_bytes(all, 1));
            a.answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(all, 2)),
                                         sqlite3_column_bytes(all, 2));
            rows.push_back(std::move(a));
        }
        sqlite3_finalize(all);
        sqlite3_close(db);
        const double sqlite = since(start);
        benchmark::DoNotOptimize(rows.size());
        report(state, "load", velora, sqlite);
    }
}

void BM_Scan(benchmark::State& state)
{
    vl::ClientDataSet& t = appended();
    ensureSqlite();
    for (auto _ : state) {
        t.setIndexName(QStringLiteral("Grouping_asc"));
        vl::Field* g = t.fieldByName(QStringLiteral("Grouping"));
        vl::Field* q = t.fieldByName(QStringLiteral("QuestionIndicator"));
        vl::Field* a = t.fieldByName(QStringLiteral("Answer"));
        qint64 sum = 0;
        auto start = Clock::now();
        t.disableControls();
        for (t.first(); !t.eof(); t.next()) {
            sum += g->asInteger();
            sum += q->asString().size();
            sum += a->asString().size();
        }
        t.enableControls();
        const double velora = since(start);
        benchmark::DoNotOptimize(sum);

        sqlite3* db = openSql(sqlFile());
        sqlite3_stmt* all = nullptr;
        check(sqlite3_prepare_v2(db,
                                 "SELECT Grouping, QuestionIndicator, Answer FROM answers ORDER BY Grouping, "
                                 "QuestionIndicator",
                                 -1, &all, nullptr),
              db, "prepare");
        // Warm SQLite's page cache first, as our table is already in memory.
        while (sqlite3_step(all) == SQLITE_ROW) {
        }
        sqlite3_reset(all);
        qint64 sum2 = 0;
        start = Clock::now();
        while (sqlite3_step(all) == SQLITE_ROW) {
            sum2 += sqlite3_column_int64(all, 0);
            sum2 += sqlite3_column_bytes(all, 1);
            sum2 += sqlite3_column_bytes(all, 2);
            benchmark::DoNotOptimize(sqlite3_column_text(all, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(all, 2));
        }
        const double sqlite = since(start);
        sqlite3_finalize(all);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum2);
        report(state, "full scan", velora, sqlite);
    }
}

void BM_FindKey(benchmark::State& state)
{
    vl::ClientDataSet& t = appended();
    ensureSqlite();
    const auto& keys = lookupKeys();
    std::vector<std::string> keysUtf8;
    for (const auto& k : keys)
        keysUtf8.push_back(k.second.toStdString());
    for (auto _ : state) {
        t.setIndexName(QStringLiteral("Grouping_asc"));
        int found = 0;
        QVariantList key{0, QString()};
        auto start = Clock::now();
        for (const auto& k : keys) {
            key[0] = k.first;
            key[1] = k.second;
            found += t.findKey(key);
        }
        const double velora = since(start);

        sqlite3* db = openSql(sqlFile());
        sqlite3_stmt* find = nullptr;
        check(sqlite3_prepare_v2(
                  db, "SELECT rowid FROM answers WHERE Grouping = ? AND QuestionIndicator = ? LIMIT 1", -1,
                  &find, nullptr),
              db, "prepare");
        int found2 = 0;
        for (int pass = 0; pass < 2; ++pass) { // the first pass warms the page cache
            found2 = 0;
            start = Clock::now();
            for (std::size_t i = 0; i < keys.size(); ++i) {
                sqlite3_bind_int64(find, 1, keys[i].first);
                sqlite3_bind_text(find, 2, keysUtf8[i].data(), int(keysUtf8[i].size()), SQLITE_STATIC);
                found2 += sqlite3_step(find) == SQLITE_ROW;
                sqlite3_reset(find);
            }
        }
        const double sqlite = since(start);
        sqlite3_finalize(find);
        sqlite3_close(db);
        if (found != found2)
            state.SkipWithError("the engines found different records");
        report(state, "findKey x100,000", velora, sqlite);
    }
}

} // namespace

BENCHMARK(BM_Append)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindKey)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-20s %12s %12s %8s\n", "work", "Velora ms", "SQLite ms", "ratio");
    for (const std::string& name : resultOrder()) {
        const Figures& f = results()[name];
        std::printf("%-20s %12.1f %12.1f %8.2f\n", name.c_str(), f.velora * 1000, f.sqlite * 1000,
                    f.velora / f.sqlite);
    }
    return 0;
}
