// The table engine against SQLite on the answer table of a session, at several table sizes.
//
// Each work is measured on both engines in the same run, with SQLite set up the way its users
// set it up ("fair" rows):
//   append      appendRecord for every answer, both indexes current  |  inserts in one
//               transaction into an in-memory database that has both indexes
//   append+save the same, then saveToFile                            |  inserts in one transaction
//               into a file database, then both indexes created, committed (durable)
//   save        saveToFile                                           |  backup API from the
//               in-memory database to a file
//   load        open() of the saved file                             |  open the file database and
//               read every row (values as SQLite gives them, no QString built)
//   full scan   first()..eof() on Grouping_asc reading all fields    |  a WITHOUT ROWID table keyed
//               on (Grouping, QuestionIndicator), read in key order
//   findKey     100,000 findKey on Grouping_asc, one in ten absent   |  prepared SELECTs on the
//               saved database, all inside one read transaction
// The scan and the look-ups are measured on a warm cache, each after a first pass that is
// measured too ("first pass" rows: SQLite's page cache cold, Velora making its exact keys).
// The forms an earlier version of this benchmark used stay as extra rows ("as before") at its
// size of 1,000,000 answers, so that the two can be compared. Every figure is the minimum and
// the median of --runs runs, in wall time and in the thread's processor time; besides the total
// it gives the time per record (per look-up for findKey), so that a curve worse than n log n
// shows across the sizes. Memory held for the table closes the output.
//
//   velora_bench_tables [--sizes=100000,1000000,5000000] [--runs=3]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// Realistic answers: filled-in questionnaires (100 respondents a session) of 50 questions each,
// entered questionnaire by questionnaire; the questionnaire asks its questions in an order that
// is not the order of their identifiers. Answers are short texts, a quarter of them numbers.
std::vector<Answer> makeAnswers(int count)
{
    std::mt19937 rng(20261212);
    std::vector<QString> ids;
    for (int q = 0; q < Questions; ++q)
        ids.push_back(QStringLiteral("Q%1_%2").arg(q * 37 % Questions, 3, 10, QLatin1Char('0')).arg(q % 7));
    std::shuffle(ids.begin(), ids.end(), rng);
    const std::vector<QString> texts = {
        "Yes",  "No",      "Maybe",   "Blue", "Very satisfied", "Rather not", "12/05/2021", "1",
        "2",    "3",       "4",       "5",    "Once a week",    "Never",      "Every day",  "Rotterdam",
        "Köln", "Manager", "Student", "Other"};
    std::vector<Answer> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Answer a;
        a.grouping = i / Questions + 1;
        a.question = ids[std::size_t(i % Questions)];
        a.answer = rng() % 4 == 0 ? QString::number(rng() % 100000) : texts[rng() % texts.size()];
        a.questionUtf8 = a.question.toStdString();
        a.answerUtf8 = a.answer.toStdString();
        out.push_back(std::move(a));
    }
    return out;
}

// Keys to look up: mostly present, one in ten absent.
std::vector<std::pair<int, QString>> makeKeys(const std::vector<Answer>& data)
{
    std::mt19937 rng(7);
    std::vector<std::pair<int, QString>> out;
    const int absent = int(data.size()) / Questions + 1;
    for (int i = 0; i < Lookups; ++i) {
        const Answer& a = data[rng() % data.size()];
        out.emplace_back(i % 10 == 9 ? a.grouping + absent : a.grouping, a.question);
    }
    return out;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const char* name)
{
    return folder().filePath(QString::fromLatin1(name));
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

// ---- SQLite helpers ---------------------------------------------------------------------------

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

sqlite3* openSql(const QString& file)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(file).constData(), &db), db, "open");
    // A cache large enough for the whole table: nothing waits for the disk in the read figures.
    exec(db, "PRAGMA cache_size=-4194304");
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    return st;
}

constexpr const char* CreateTable =
    "CREATE TABLE answers (Grouping INTEGER, QuestionIndicator VARCHAR(20), Answer VARCHAR(200))";
constexpr const char* CreateIndexes = "CREATE INDEX Grouping_asc ON answers (Grouping, QuestionIndicator);"
                                      "CREATE INDEX QuestionIndicator_asc ON answers (QuestionIndicator)";

void insertAll(sqlite3* db, const std::vector<Answer>& data)
{
    sqlite3_stmt* insert = prepare(db, "INSERT INTO answers VALUES (?, ?, ?)");
    for (const Answer& a : data) {
        sqlite3_bind_int64(insert, 1, a.grouping);
        sqlite3_bind_text(insert, 2, a.questionUtf8.data(), int(a.questionUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, a.answerUtf8.data(), int(a.answerUtf8.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// ---- measuring --------------------------------------------------------------------------------

// Wall time, and the processor time of this thread: on a machine that other work keeps busy
// the wall time also counts the waits for a processor, the thread time does not (it leaves out
// waits for the disk too, on both sides alike).
struct Times
{
    double wall = 0;
    double cpu = 0;
};

Times operator+(Times a, Times b)
{
    return {a.wall + b.wall, a.cpu + b.cpu};
}

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Stamp
{
    std::chrono::steady_clock::time_point wall;
    double cpu;
};

struct Clock
{
    static Stamp now() { return {std::chrono::steady_clock::now(), threadSeconds()}; }
};

Times since(Stamp start)
{
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start.wall).count(),
            threadSeconds() - start.cpu};
}

// Heap in use, small blocks and mapped ones alike; both engines allocate through malloc.
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Row
{
    std::string work;
    std::string form; // the SQLite side
    int n = 0;
    double units = 0; // records, or look-ups
    std::vector<Times> velora;
    std::vector<Times> sqlite;
};

std::vector<Row>& rows()
{
    static std::vector<Row> r;
    return r;
}

Row& row(const std::string& work, const std::string& form, int n, double units)
{
    for (Row& r : rows())
        if (r.work == work && r.form == form && r.n == n)
            return r;
    rows().push_back(Row{work, form, n, units, {}, {}});
    return rows().back();
}

std::vector<double> part(const std::vector<Times>& all, bool cpu)
{
    std::vector<double> v;
    for (const Times& t : all)
        v.push_back(cpu ? t.cpu : t.wall);
    return v;
}

double minOf(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Memory
{
    std::string what;
    int n;
    double mib;
};

std::vector<Memory>& memory()
{
    static std::vector<Memory> m;
    return m;
}

void noteMemory(const std::string& what, int n, std::size_t before, std::size_t after)
{
    memory().push_back({what, n, double(after > before ? after - before : 0) / (1024.0 * 1024.0)});
}

// ---- one size ---------------------------------------------------------------------------------

Times veloraAppend(vl::ClientDataSet& t, const std::vector<Answer>& data)
{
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

qint64 veloraScan(vl::ClientDataSet& t)
{
    t.setIndexName(QStringLiteral("Grouping_asc"));
    vl::Field* g = t.fieldByName(QStringLiteral("Grouping"));
    vl::Field* q = t.fieldByName(QStringLiteral("QuestionIndicator"));
    vl::Field* a = t.fieldByName(QStringLiteral("Answer"));
    qint64 sum = 0;
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
        sum += g->asInteger();
        sum += q->asString().size();
        sum += a->asString().size();
    }
    t.enableControls();
    return sum;
}

qint64 sqliteScan(sqlite3_stmt* all)
{
    qint64 sum = 0;
    while (sqlite3_step(all) == SQLITE_ROW) {
        sum += sqlite3_column_int64(all, 0);
        benchmark::DoNotOptimize(sqlite3_column_text(all, 1));
        benchmark::DoNotOptimize(sqlite3_column_text(all, 2));
        sum += sqlite3_column_bytes(all, 1);
        sum += sqlite3_column_bytes(all, 2);
    }
    sqlite3_reset(all);
    return sum;
}

int veloraFind(vl::ClientDataSet& t, const std::vector<std::pair<int, QString>>& keys)
{
    t.setIndexName(QStringLiteral("Grouping_asc"));
    int found = 0;
    QVariantList key{0, QString()};
    for (const auto& k : keys) {
        key[0] = k.first;
        key[1] = k.second;
        found += t.findKey(key);
    }
    return found;
}

int sqliteFind(sqlite3_stmt* find, const std::vector<std::pair<int, QString>>& keys,
               const std::vector<std::string>& keysUtf8)
{
    int found = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        sqlite3_bind_int64(find, 1, keys[i].first);
        sqlite3_bind_text(find, 2, keysUtf8[i].data(), int(keysUtf8[i].size()), SQLITE_STATIC);
        found += sqlite3_step(find) == SQLITE_ROW;
        sqlite3_reset(find);
    }
    return found;
}

void measureSize(int n, int runs)
{
    std::fprintf(stderr, "-- %d answers\n", n);
    const std::vector<Answer> data = makeAnswers(n);
    const auto keys = makeKeys(data);
    std::vector<std::string> keysUtf8;
    for (const auto& k : keys)
        keysUtf8.push_back(k.second.toStdString());
    const double records = n;
    const QString velFile = path("session.cds");
    const QString sqlFile = path("session.db");     // as before: indexes kept while inserting
    const QString backupFile = path("backup.db");   // the in-memory database saved
    const QString durableFile = path("durable.db"); // inserts, then indexes
    const QString vacuumFile = path("vacuum.db");
    // The forms of the earlier benchmark only at its own size.
    const bool earlier = n == 1000000;

    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "   run %d\n", run + 1);
        // append, save, append+save
        {
            QFile::remove(velFile);
            const std::size_t before = heapInUse();
            auto* t = new vl::ClientDataSet;
            const Times append = veloraAppend(*t, data);
            if (run == 0)
                noteMemory("Velora, built by appends", n, before, heapInUse());
            auto start = Clock::now();
            t->saveToFile(velFile);
            const Times save = since(start);

            const std::size_t beforeSql = heapInUse();
            start = Clock::now();
            sqlite3* mem = nullptr;
            check(sqlite3_open(":memory:", &mem), mem, "open");
            exec(mem, CreateTable);
            exec(mem, CreateIndexes);
            exec(mem, "BEGIN");
            insertAll(mem, data);
            exec(mem, "COMMIT");
            const Times sqlAppend = since(start);
            if (run == 0)
                noteMemory("SQLite in memory, both indexes", n, beforeSql, heapInUse());

            QFile::remove(backupFile);
            start = Clock::now();
            sqlite3* file = nullptr;
            check(sqlite3_open(QFile::encodeName(backupFile).constData(), &file), file, "open");
            sqlite3_backup* backup = sqlite3_backup_init(file, "main", mem, "main");
            if (!backup)
                check(SQLITE_ERROR, file, "backup");
            check(sqlite3_backup_step(backup, -1), file, "backup step");
            check(sqlite3_backup_finish(backup), file, "backup finish");
            sqlite3_close(file);
            const Times sqlSave = since(start);
            sqlite3_close(mem);

            QFile::remove(durableFile);
            start = Clock::now();
            sqlite3* durable = openSql(durableFile);
            exec(durable, CreateTable);
            exec(durable, "BEGIN");
            insertAll(durable, data);
            exec(durable, CreateIndexes);
            exec(durable, "COMMIT");
            sqlite3_close(durable);
            const Times sqlDurable = since(start);

            row("append", "in memory, both indexes", n, records).velora.push_back(append);
            row("append", "in memory, both indexes", n, records).sqlite.push_back(sqlAppend);
            row("append+save", "file: inserts, then indexes", n, records).velora.push_back(append + save);
            row("append+save", "file: inserts, then indexes", n, records).sqlite.push_back(sqlDurable);
            row("save", "backup API to a file", n, records).velora.push_back(save);
            row("save", "backup API to a file", n, records).sqlite.push_back(sqlSave);

            // As before: inserts into a file database that keeps both indexes, and VACUUM INTO.
            if (earlier) {
                QFile::remove(sqlFile);
                start = Clock::now();
                sqlite3* old = openSql(sqlFile);
                exec(old, CreateTable);
                exec(old, CreateIndexes);
                exec(old, "BEGIN");
                insertAll(old, data);
                exec(old, "COMMIT");
                sqlite3_close(old);
                const Times oldAppend = since(start);
                row("append", "as before: file, indexes kept", n, records).velora.push_back(append);
                row("append", "as before: file, indexes kept", n, records).sqlite.push_back(oldAppend);
                QFile::remove(vacuumFile);
                start = Clock::now();
                old = openSql(sqlFile);
                const std::string sql = "VACUUM INTO '" + vacuumFile.toStdString() + "'";
                exec(old, sql.c_str());
                sqlite3_close(old);
                row("save", "as before: VACUUM INTO", n, records).velora.push_back(save);
                row("save", "as before: VACUUM INTO", n, records).sqlite.push_back(since(start));
            }

            // full scan and findKey on the appended table: a first pass, then the measured one
            // on a warm cache, as SQLite's below
            qint64 sum = 0;
            start = Clock::now();
            sum += veloraScan(*t);
            const Times firstScan = since(start);
            start = Clock::now();
            sum += veloraScan(*t);
            const Times scan = since(start);
            start = Clock::now();
            const int firstFound = veloraFind(*t, keys);
            const Times firstFind = since(start);
            start = Clock::now();
            const int found = veloraFind(*t, keys);
            const Times findTime = since(start);
            if (run == 0)
                noteMemory("Velora, built by appends, after the look-ups", n, before, heapInUse());
            benchmark::DoNotOptimize(sum);
            delete t;

            // SQLite's scan on a WITHOUT ROWID table, its page cache warm
            const std::size_t beforeWr = heapInUse();
            sqlite3* wr = nullptr;
            check(sqlite3_open(":memory:", &wr), wr, "open");
            exec(wr, "CREATE TABLE answers (Grouping INTEGER, QuestionIndicator VARCHAR(20), Answer "
                     "VARCHAR(200), PRIMARY KEY (Grouping, QuestionIndicator)) WITHOUT ROWID");
            exec(wr, "BEGIN");
            insertAll(wr, data);
            exec(wr, "COMMIT");
            if (run == 0)
                noteMemory("SQLite in memory, WITHOUT ROWID (one index)", n, beforeWr, heapInUse());
            sqlite3_stmt* all =
                prepare(wr, "SELECT Grouping, QuestionIndicator, Answer FROM answers ORDER BY Grouping, "
                            "QuestionIndicator");
            start = Clock::now();
            benchmark::DoNotOptimize(sqliteScan(all));
            const Times sqlFirstScan = since(start);
            start = Clock::now();
            benchmark::DoNotOptimize(sqliteScan(all));
            const Times sqlScan = since(start);
            sqlite3_finalize(all);
            sqlite3_close(wr);
            row("full scan", "WITHOUT ROWID table on the key", n, records).velora.push_back(scan);
            row("full scan", "WITHOUT ROWID table on the key", n, records).sqlite.push_back(sqlScan);
            row("full scan, first pass", "WITHOUT ROWID table on the key", n, records)
                .velora.push_back(firstScan);
            row("full scan, first pass", "WITHOUT ROWID table on the key", n, records)
                .sqlite.push_back(sqlFirstScan);

            // findKey on the saved database (both indexes), all look-ups in one read transaction
            sqlite3* saved = openSql(backupFile);
            const char* findSql =
                "SELECT rowid FROM answers WHERE Grouping = ? AND QuestionIndicator = ? LIMIT 1";
            sqlite3_stmt* find = prepare(saved, findSql);
            exec(saved, "BEGIN");
            start = Clock::now();
            const int firstFound2 = sqliteFind(find, keys, keysUtf8); // warms the page cache
            const Times sqlFirstFind = since(start);
            start = Clock::now();
            const int found2 = sqliteFind(find, keys, keysUtf8);
            const Times sqlFind = since(start);
            exec(saved, "COMMIT");
            sqlite3_finalize(find);
            sqlite3_close(saved);
            if (found != found2 || firstFound != found || firstFound2 != found2) {
                std::fprintf(stderr, "the engines found different records: %d, %d\n", found, found2);
                std::exit(1);
            }
            row("findKey x100,000", "one read transaction", n, Lookups).velora.push_back(findTime);
            row("findKey x100,000", "one read transaction", n, Lookups).sqlite.push_back(sqlFind);
            row("findKey x100,000, first pass", "one read transaction", n, Lookups)
                .velora.push_back(firstFind);
            row("findKey x100,000, first pass", "one read transaction", n, Lookups)
                .sqlite.push_back(sqlFirstFind);

            if (earlier) {
                // As before: the scan through the secondary index of the rowid table, and each
                // look-up in a transaction of its own.
                sqlite3* old = openSql(sqlFile);
                all =
                    prepare(old, "SELECT Grouping, QuestionIndicator, Answer FROM answers ORDER BY Grouping, "
                                 "QuestionIndicator");
                sqliteScan(all);
                start = Clock::now();
                benchmark::DoNotOptimize(sqliteScan(all));
                row("full scan", "as before: rowid table, index", n, records).velora.push_back(scan);
                row("full scan", "as before: rowid table, index", n, records).sqlite.push_back(since(start));
                sqlite3_finalize(all);
                find = prepare(old, findSql);
                sqliteFind(find, keys, keysUtf8);
                start = Clock::now();
                benchmark::DoNotOptimize(sqliteFind(find, keys, keysUtf8));
                row("findKey x100,000", "as before: a transaction each", n, Lookups)
                    .velora.push_back(findTime);
                row("findKey x100,000", "as before: a transaction each", n, Lookups)
                    .sqlite.push_back(since(start));
                sqlite3_finalize(find);
                sqlite3_close(old);
            }
        }

        // load: both files read once first, so that neither pays for a cold disk
        for (const QString& f : {velFile, backupFile}) {
            QFile warm(f);
            if (warm.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(warm.readAll().size());
        }
        Times load;
        {
            const std::size_t before = heapInUse();
            const auto start = Clock::now();
            vl::ClientDataSet t;
            defineAnswers(t);
            t.setIndexName(QStringLiteral("Grouping_asc"));
            t.setFileName(velFile);
            t.open();
            load = since(start);
            benchmark::DoNotOptimize(t.recordCount());
            if (run == 0) {
                // Both indexes in use, as SQLite's are.
                t.setIndexName(QStringLiteral("QuestionIndicator_asc"));
                t.first();
                t.setIndexName(QStringLiteral("Grouping_asc"));
                t.first();
                noteMemory("Velora, loaded from its file", n, before, heapInUse());
            }
        }
        auto start = Clock::now();
        sqlite3* db = openSql(backupFile);
        sqlite3_stmt* all = prepare(db, "SELECT Grouping, QuestionIndicator, Answer FROM answers");
        benchmark::DoNotOptimize(sqliteScan(all));
        sqlite3_finalize(all);
        sqlite3_close(db);
        row("load", "read every row, no QString", n, records).velora.push_back(load);
        row("load", "read every row, no QString", n, records).sqlite.push_back(since(start));

        if (!earlier)
            continue;
        start = Clock::now();
        db = openSql(backupFile);
        all = prepare(db, "SELECT Grouping, QuestionIndicator, Answer FROM answers");
        std::vector<Answer> held;
        held.reserve(std::size_t(n));
        while (sqlite3_step(all) == SQLITE_ROW) {
            Answer a;
            a.grouping = sqlite3_column_int(all, 0);
            a.question = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(all, 1)),
                                           sqlite3_column_bytes(all, 1));
            a.answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(all, 2)),
                                         sqlite3_column_bytes(all, 2));
            held.push_back(std::move(a));
        }
        sqlite3_finalize(all);
        sqlite3_close(db);
        row("load", "as before: every row into QStrings", n, records).velora.push_back(load);
        row("load", "as before: every row into QStrings", n, records).sqlite.push_back(since(start));
    }
    for (const char* f : {"session.cds", "session.db", "backup.db", "durable.db", "vacuum.db"})
        QFile::remove(path(f));
}

std::vector<int> parseSizes(const char* text)
{
    std::vector<int> out;
    for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.push_back(part.toInt());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes{100000, 1000000, 5000000};
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes = parseSizes(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else {
            std::fprintf(stderr, "usage: %s [--sizes=N,N,...] [--runs=N]\n", argv[0]);
            return 1;
        }
    }
    for (int n : sizes)
        if (n >= Questions)
            measureSize(n, runs);

    const auto printRows = [](bool fair, bool cpu) {
        std::printf(
            "| answers | work | SQLite set up as | Velora ms | SQLite ms | Velora ns/rec | SQLite ns/rec "
            "| ratio |\n|---|---|---|---|---|---|---|---|\n");
        for (const Row& r : rows()) {
            if ((r.form.rfind("as before", 0) == 0) == fair)
                continue;
            const std::vector<double> vel = part(r.velora, cpu);
            const std::vector<double> sql = part(r.sqlite, cpu);
            const double v = medianOf(vel);
            const double s = medianOf(sql);
            std::printf("| %d | %s | %s | %.1f / %.1f | %.1f / %.1f | %.1f | %.1f | %.2f |\n", r.n,
                        r.work.c_str(), r.form.c_str(), minOf(vel) * 1e3, v * 1e3, minOf(sql) * 1e3, s * 1e3,
                        v * 1e9 / r.units, s * 1e9 / r.units, s > 0 ? v / s : 0.0);
        }
    };
    std::printf(
        "%d run(s) each; times in ms, min / median; per record (per look-up for findKey) in ns and the "
        "ratio Velora / SQLite, both from the medians\n",
        runs);
    std::printf("\nWall time, SQLite set up as its users set it up:\n\n");
    printRows(true, false);
    std::printf("\nThread processor time, the same runs:\n\n");
    printRows(true, true);
    std::printf("\nThe forms of the earlier benchmark (wall time):\n\n");
    printRows(false, false);
    std::printf("\nThe forms of the earlier benchmark (thread processor time):\n\n");
    printRows(false, true);
    std::printf(
        "\nMemory held (heap in use after minus before):\n\n| answers | table | MiB |\n|---|---|---|\n");
    for (const Memory& m : memory())
        std::printf("| %d | %s | %.1f |\n", m.n, m.what.c_str(), m.mib);
    return 0;
}
