// The table engine against SQLite on the answer table of a session, at several table sizes.
//
// Every measurement runs in a process of its own: started without --one, this program is the
// driver, which starts itself once per measurement (--one WORK SIDE N FOLDER) and collects what
// each child prints. So no measurement finds memory that an earlier one took from the system and
// let go, and each pays for its first touch of fresh memory as a user's program does. The sides
// take turns, in an order that rotates from run to run, so that load from other work on the
// machine falls on all of them alike; each figure is the minimum and the median of --runs runs,
// with the load average of the machine over those runs beside it.
//
// The sides (each SQLite side is what someone who knows SQLite writes for the work):
//   velora  the table engine (vl::ClientDataSet) with the answer table's definitions
//   sqlite  row by row: a rowid table whose two indexes are kept current insert by insert,
//           all inserts in one transaction (an in-memory database for append and save)
//   bulk    SQLite's natural bulk form: a WITHOUT ROWID table keyed on (Grouping,
//           QuestionIndicator), the engine's primary order; the QuestionIndicator index made
//           after the inserts; all in one transaction
//   mapped  the works that read (load, scan, findKey) once more on the bulk form's file, read
//           through memory-mapped I/O (PRAGMA mmap_size), which SQLite leaves off by default
// The works:
//   append       the records appended, both indexes current (Velora: appendRecord, then a first
//                read on each index; SQLite: an in-memory database, committed)
//   append+save  the same into a file, durable (Velora: then saveToFile; SQLite: a file database,
//                committed with its journal and sync as SQLite does by default)
//   save         a table built beforehand (not timed) written to a new file (Velora:
//                saveToFile; SQLite: the backup API from its in-memory database)
//   load         the saved file opened (Velora: open(); SQLite: open the database and read every
//                row, the values as SQLite hands them out), and the table closed again (Velora:
//                the table destroyed; SQLite: finalize and close), each timed apart, so that
//                "load" and "load+close" hold the same steps on every side
//   scan         the loaded table read in key order, all three fields, twice: the first pass and
//                the one after it on a warm cache
//   findKey      100,000 look-ups of (Grouping, QuestionIndicator) on the loaded table, one in
//                ten absent, twice (SQLite: prepared SELECTs in one read transaction)
// Each file is read once through before a measurement that reads it, so none waits for a cold
// disk. Every side gives a hash over every field of every row, in the order it reads them (the
// rows it wrote read back from its file, the rows found by the look-ups), taken outside the
// timed steps; the driver stops with an error when two sides' hashes of the same order differ.
// Memory is the resident set of the process (VmRSS after the table was made minus before, and
// VmHWM, the peak, minus before).
//
//   velora_bench_tables [--sizes=100000,1000000,5000000] [--runs=5] [--works=append,load,...]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "platform/dataset/clientdataset.h"

namespace {

constexpr int Questions = 50;
constexpr int Lookups = 100000;

const QString GroupingIndex = QStringLiteral("Grouping_asc");
const QString QuestionIndex = QStringLiteral("QuestionIndicator_asc");

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "velora_bench_tables: %s\n", what.c_str());
    std::exit(1);
}

// ---- the data -------------------------------------------------------------------------------

// Realistic answers: filled-in questionnaires (100 respondents a session) of 50 questions each,
// entered questionnaire by questionnaire; the questionnaire asks its questions in an order that
// is not the order of their identifiers. Answers are short texts, a quarter of them numbers.
// Each side keeps the values in the form it hands to its engine: QStrings for Velora (a
// question's identifier shared by its records, as a program holds it), UTF-8 for SQLite.
struct Answers
{
    std::vector<QString> ids;
    std::vector<std::string> idsUtf8;
    std::vector<int> grouping;
    std::vector<int> question; // into ids
    std::vector<QString> answer;
    std::vector<std::string> answerUtf8;
    std::size_t size() const { return grouping.size(); }
};

std::vector<QString> questionIds(std::mt19937& rng)
{
    std::vector<QString> ids;
    for (int q = 0; q < Questions; ++q)
        ids.push_back(QStringLiteral("Q%1_%2").arg(q * 37 % Questions, 3, 10, QLatin1Char('0')).arg(q % 7));
    std::shuffle(ids.begin(), ids.end(), rng);
    return ids;
}

Answers makeAnswers(int count, bool forVelora)
{
    std::mt19937 rng(20261212);
    Answers out;
    out.ids = questionIds(rng);
    for (const QString& id : out.ids)
        out.idsUtf8.push_back(id.toStdString());
    const std::vector<QString> texts = {
        "Yes",  "No",      "Maybe",   "Blue", "Very satisfied", "Rather not", "12/05/2021", "1",
        "2",    "3",       "4",       "5",    "Once a week",    "Never",      "Every day",  "Rotterdam",
        "Köln", "Manager", "Student", "Other"};
    std::vector<std::string> textsUtf8;
    for (const QString& t : texts)
        textsUtf8.push_back(t.toStdString());
    out.grouping.reserve(std::size_t(count));
    out.question.reserve(std::size_t(count));
    if (forVelora)
        out.answer.reserve(std::size_t(count));
    else
        out.answerUtf8.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        out.grouping.push_back(i / Questions + 1);
        out.question.push_back(i % Questions);
        if (rng() % 4 == 0) {
            const unsigned number = rng() % 100000;
            if (forVelora)
                out.answer.push_back(QString::number(number));
            else
                out.answerUtf8.push_back(std::to_string(number));
        } else {
            const std::size_t t = rng() % texts.size();
            if (forVelora)
                out.answer.push_back(texts[t]);
            else
                out.answerUtf8.push_back(textsUtf8[t]);
        }
    }
    return out;
}

// Keys to look up: records picked at random, one in ten with a grouping number no record has.
struct Keys
{
    std::vector<int> grouping;
    std::vector<QString> question;
    std::vector<std::string> questionUtf8;
};

Keys makeKeys(int count)
{
    std::mt19937 idRng(20261212);
    const std::vector<QString> ids = questionIds(idRng);
    std::mt19937 rng(7);
    Keys out;
    const int absent = count / Questions + 1;
    for (int i = 0; i < Lookups; ++i) {
        const int record = int(rng() % unsigned(count));
        const int grouping = record / Questions + 1;
        out.grouping.push_back(i % 10 == 9 ? grouping + absent : grouping);
        out.question.push_back(ids[std::size_t(record % Questions)]);
        out.questionUtf8.push_back(out.question.back().toStdString());
    }
    return out;
}

// ---- what a child measures and reports ------------------------------------------------------

// Wall time, and the processor time of the process (all its threads): on a machine that other
// work keeps busy the wall time also counts the waits for a processor, the processor time does
// not (it leaves out the waits for the disk too, on all sides alike).
struct Times
{
    double wall = 0;
    double cpu = 0;
};

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Stamp
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = processSeconds();

    Times elapsed() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
                processSeconds() - cpu};
    }
};

Times operator+(Times a, Times b)
{
    return {a.wall + b.wall, a.cpu + b.cpu};
}

using vlbench::loadAverage;
using vlbench::statusKiB;

// FNV-1a over every field of every row, with the lengths of the texts.
struct Hash
{
    std::uint64_t value = 1469598103934665603ull;
    std::int64_t rows = 0;

    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void text(const char* data, std::size_t size)
    {
        const std::uint32_t length = std::uint32_t(size);
        bytes(&length, sizeof length);
        bytes(data, size);
    }
    void row(std::int64_t grouping, const char* q, std::size_t qSize, const char* a, std::size_t aSize)
    {
        bytes(&grouping, sizeof grouping);
        text(q, qSize);
        text(a, aSize);
        ++rows;
    }
    void absent() { row(-1, "", 0, "", 0); }
};

// What one child prints on its one line of output: timings, memory and hashes by name.
struct Report
{
    std::vector<std::pair<std::string, Times>> times;
    std::vector<std::pair<std::string, long>> memory; // KiB
    std::vector<std::pair<std::string, Hash>> hashes; // by the order the rows were read in

    void print() const
    {
        std::printf("result");
        for (const auto& [name, t] : times)
            std::printf(" t:%s=%.9f,%.9f", name.c_str(), t.wall, t.cpu);
        for (const auto& [name, kib] : memory)
            std::printf(" m:%s=%ld", name.c_str(), kib);
        for (const auto& [name, h] : hashes)
            std::printf(" h:%s=%016llx/%lld", name.c_str(), static_cast<unsigned long long>(h.value),
                        static_cast<long long>(h.rows));
        std::printf("\n");
        std::fflush(stdout);
    }
};

// Reads a file through once, so that the measurement after it does not wait for the disk.
void warm(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read " + file.toStdString());
    while (!f.atEnd())
        f.read(1 << 20);
}

// ---- Velora ---------------------------------------------------------------------------------

void defineAnswers(vl::ClientDataSet& t)
{
    t.addFieldDef({QStringLiteral("Grouping"), vl::FieldType::Integer, 0, false});
    t.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 200, false});
    t.addIndexDef({GroupingIndex, {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")}, 0});
    t.addIndexDef({QuestionIndex, {QStringLiteral("QuestionIndicator")}, 0});
    t.setLogChanges(false);
}

void veloraAppend(vl::ClientDataSet& t, const Answers& data)
{
    defineAnswers(t);
    t.setIndexName(GroupingIndex);
    t.createDataSet();
    QVariantList values{0, QString(), QString()};
    for (std::size_t i = 0; i < data.size(); ++i) {
        values[0] = data.grouping[i];
        values[1] = data.ids[std::size_t(data.question[i])];
        values[2] = data.answer[i];
        t.appendRecord(values);
    }
    // Both indexes current, as SQLite's are after its commit.
    t.first();
    t.setIndexName(QuestionIndex);
    t.first();
    t.setIndexName(GroupingIndex);
}

void veloraOpen(vl::ClientDataSet& t, const QString& file)
{
    defineAnswers(t);
    t.setIndexName(GroupingIndex);
    t.setFileName(file);
    t.open();
}

// Every row in the order of the index (the empty name: file order).
Hash veloraHash(vl::ClientDataSet& t, const QString& index)
{
    t.setIndexName(index);
    vl::Field* g = t.fieldByName(QStringLiteral("Grouping"));
    vl::Field* q = t.fieldByName(QStringLiteral("QuestionIndicator"));
    vl::Field* a = t.fieldByName(QStringLiteral("Answer"));
    Hash h;
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
        const QByteArray qb = q->asString().toUtf8();
        const QByteArray ab = a->asString().toUtf8();
        h.row(g->asInteger(), qb.constData(), std::size_t(qb.size()), ab.constData(), std::size_t(ab.size()));
    }
    t.enableControls();
    t.setIndexName(GroupingIndex);
    return h;
}

Hash veloraFileHash(const QString& file)
{
    vl::ClientDataSet t;
    veloraOpen(t, file);
    return veloraHash(t, GroupingIndex);
}

std::int64_t veloraScan(vl::ClientDataSet& t)
{
    t.setIndexName(GroupingIndex);
    vl::Field* g = t.fieldByName(QStringLiteral("Grouping"));
    vl::Field* q = t.fieldByName(QStringLiteral("QuestionIndicator"));
    vl::Field* a = t.fieldByName(QStringLiteral("Answer"));
    std::int64_t sum = 0;
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
        sum += g->asInteger();
        sum += q->asString().size();
        sum += a->asString().size();
    }
    t.enableControls();
    return sum;
}

int veloraFind(vl::ClientDataSet& t, const Keys& keys, Hash* hash)
{
    t.setIndexName(GroupingIndex);
    vl::Field* g = t.fieldByName(QStringLiteral("Grouping"));
    vl::Field* q = t.fieldByName(QStringLiteral("QuestionIndicator"));
    vl::Field* a = t.fieldByName(QStringLiteral("Answer"));
    int found = 0;
    QVariantList key{0, QString()};
    for (std::size_t i = 0; i < keys.grouping.size(); ++i) {
        key[0] = keys.grouping[i];
        key[1] = keys.question[i];
        const bool hit = t.findKey(key);
        found += hit;
        if (!hash)
            continue;
        if (!hit) {
            hash->absent();
            continue;
        }
        const QByteArray qb = q->asString().toUtf8();
        const QByteArray ab = a->asString().toUtf8();
        hash->row(g->asInteger(), qb.constData(), std::size_t(qb.size()), ab.constData(),
                  std::size_t(ab.size()));
    }
    return found;
}

// ---- SQLite ---------------------------------------------------------------------------------

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(std::string("sqlite: ") + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

sqlite3* openSql(const QString& file, bool mapped = false)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(file.isEmpty() ? ":memory:" : QFile::encodeName(file).constData(), &db), db, "open");
    // A page cache large enough for the whole table: no read waits for the file.
    exec(db, "PRAGMA cache_size=-4194304");
    if (mapped)
        exec(db, "PRAGMA mmap_size=4294967296"); // as far as the library allows
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    return st;
}

void insertAll(sqlite3* db, const Answers& data)
{
    sqlite3_stmt* insert = prepare(db, "INSERT INTO answers VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string& q = data.idsUtf8[std::size_t(data.question[i])];
        const std::string& a = data.answerUtf8[i];
        sqlite3_bind_int64(insert, 1, data.grouping[i]);
        sqlite3_bind_text(insert, 2, q.data(), int(q.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, a.data(), int(a.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// The row-by-row form: a rowid table whose indexes take every insert as it comes.
void buildRowByRow(sqlite3* db, const Answers& data)
{
    exec(db, "BEGIN");
    exec(db, "CREATE TABLE answers (Grouping INTEGER, QuestionIndicator VARCHAR(20), Answer VARCHAR(200))");
    exec(db, "CREATE INDEX Grouping_asc ON answers (Grouping, QuestionIndicator)");
    exec(db, "CREATE INDEX QuestionIndicator_asc ON answers (QuestionIndicator)");
    insertAll(db, data);
    exec(db, "COMMIT");
}

// The bulk form: the table is the primary order itself, the other index made once at the end.
void buildBulk(sqlite3* db, const Answers& data)
{
    exec(db, "BEGIN");
    exec(db, "CREATE TABLE answers (Grouping INTEGER, QuestionIndicator VARCHAR(20), Answer VARCHAR(200), "
             "PRIMARY KEY (Grouping, QuestionIndicator)) WITHOUT ROWID");
    insertAll(db, data);
    exec(db, "CREATE INDEX QuestionIndicator_asc ON answers (QuestionIndicator)");
    exec(db, "COMMIT");
}

constexpr const char* AllRows = "SELECT Grouping, QuestionIndicator, Answer FROM answers";
constexpr const char* KeyOrder =
    "SELECT Grouping, QuestionIndicator, Answer FROM answers ORDER BY Grouping, QuestionIndicator";

void hashRow(Hash& h, sqlite3_stmt* st)
{
    const auto* q = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::size_t qSize = std::size_t(sqlite3_column_bytes(st, 1));
    const auto* a = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    const std::size_t aSize = std::size_t(sqlite3_column_bytes(st, 2));
    h.row(sqlite3_column_int64(st, 0), q ? q : "", qSize, a ? a : "", aSize);
}

Hash sqliteHash(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = prepare(db, sql);
    Hash h;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        hashRow(h, st);
    check(rc, db, sql);
    sqlite3_finalize(st);
    return h;
}

Hash sqliteFileHash(const QString& file)
{
    sqlite3* db = openSql(file);
    const Hash h = sqliteHash(db, KeyOrder);
    sqlite3_close(db);
    return h;
}

// Every row through the statement, the values as SQLite hands them out.
std::int64_t sqliteRead(sqlite3_stmt* st)
{
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        sum += reinterpret_cast<std::intptr_t>(sqlite3_column_text(st, 1)) & 1;
        sum += reinterpret_cast<std::intptr_t>(sqlite3_column_text(st, 2)) & 1;
        sum += sqlite3_column_bytes(st, 1);
        sum += sqlite3_column_bytes(st, 2);
    }
    sqlite3_reset(st);
    return sum;
}

int sqliteFind(sqlite3_stmt* find, const Keys& keys, Hash* hash)
{
    int found = 0;
    for (std::size_t i = 0; i < keys.grouping.size(); ++i) {
        const std::string& q = keys.questionUtf8[i];
        sqlite3_bind_int64(find, 1, keys.grouping[i]);
        sqlite3_bind_text(find, 2, q.data(), int(q.size()), SQLITE_STATIC);
        const bool hit = sqlite3_step(find) == SQLITE_ROW;
        found += hit;
        if (hash) {
            if (hit)
                hashRow(*hash, find);
            else
                hash->absent();
        }
        sqlite3_reset(find);
    }
    return found;
}

// ---- one measurement, in a process of its own -----------------------------------------------

struct Files
{
    explicit Files(const QString& folder) : dir(folder) {}
    QString velora() const { return dir.filePath(QStringLiteral("session.cds")); }
    QString sqlite(const std::string& side) const
    {
        return dir.filePath(side == "sqlite" ? QStringLiteral("rowbyrow.db") : QStringLiteral("bulk.db"));
    }
    QString scratch(const std::string& side) const
    {
        return dir.filePath(QStringLiteral("written-%1").arg(QString::fromStdString(side)));
    }
    QDir dir;
};

void removeDatabase(const QString& file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
}

Report measureVelora(const std::string& work, int n, const Files& files)
{
    Report r;
    if (work == "append" || work == "append+save" || work == "save" || work == "prepare") {
        const Answers data = makeAnswers(n, true);
        const QString file = work == "prepare" ? files.velora() : files.scratch("velora");
        QFile::remove(file);
        const long before = statusKiB("VmRSS");
        vlbench::resetPeakResident();
        auto* t = new vl::ClientDataSet;
        const Stamp start;
        veloraAppend(*t, data);
        const Times append = start.elapsed();
        if (work == "append") {
            r.memory = {{"held", statusKiB("VmRSS") - before}, {"peak", statusKiB("VmHWM") - before}};
            r.times = {{"append", append}};
            r.hashes = {{"key", veloraHash(*t, GroupingIndex)}, {"question", veloraHash(*t, QuestionIndex)}};
            delete t;
            return r;
        }
        const Stamp saving;
        t->saveToFile(file);
        const Times save = saving.elapsed();
        delete t;
        if (work == "save")
            r.times = {{"save", save}};
        else if (work == "append+save")
            r.times = {{"append+save", append + save}};
        r.hashes = {{"key", veloraFileHash(file)}};
        if (work != "prepare")
            QFile::remove(file);
        return r;
    }
    if (work == "load") {
        warm(files.velora());
        const long before = statusKiB("VmRSS");
        vlbench::resetPeakResident();
        const Stamp start;
        auto* t = new vl::ClientDataSet;
        veloraOpen(*t, files.velora());
        const Times load = start.elapsed();
        const long loaded = statusKiB("VmRSS") - before;
        const long peak = statusKiB("VmHWM") - before;
        r.hashes = {{"file", veloraHash(*t, QString())}, {"key", veloraHash(*t, GroupingIndex)}};
        // Both indexes in use, as the program's answer table has them.
        veloraHash(*t, QuestionIndex);
        const long indexed = statusKiB("VmRSS") - before;
        const Stamp closing;
        delete t;
        const Times close = closing.elapsed();
        r.times = {{"load", load}, {"load+close", load + close}};
        r.memory = {{"loaded", loaded}, {"peak", peak}, {"indexes", indexed}};
        return r;
    }
    if (work == "scan" || work == "findKey") {
        const Keys keys = work == "findKey" ? makeKeys(n) : Keys();
        warm(files.velora());
        vl::ClientDataSet t;
        veloraOpen(t, files.velora());
        std::int64_t sum = 0;
        Stamp start;
        sum += work == "scan" ? veloraScan(t) : veloraFind(t, keys, nullptr);
        const Times first = start.elapsed();
        start = Stamp();
        sum += work == "scan" ? veloraScan(t) : veloraFind(t, keys, nullptr);
        const Times again = start.elapsed();
        r.times = {{"first_pass", first}, {"warm", again}};
        if (work == "scan") {
            r.hashes = {{"key", veloraHash(t, GroupingIndex)}};
        } else {
            Hash h;
            veloraFind(t, keys, &h);
            r.hashes = {{"found", h}};
        }
        std::printf("sum %lld\n", static_cast<long long>(sum));
        return r;
    }
    fail("no work " + work);
}

Report measureSqlite(const std::string& work, const std::string& side, int n, const Files& files)
{
    Report r;
    const bool mapped = side == "mapped";
    const bool bulk = side == "bulk" || mapped;
    if (mapped && work != "load" && work != "scan" && work != "findKey")
        fail("the mapped side only reads");
    const auto build = [bulk](sqlite3* db, const Answers& data) {
        if (bulk)
            buildBulk(db, data);
        else
            buildRowByRow(db, data);
    };
    if (work == "append") {
        const Answers data = makeAnswers(n, false);
        const long before = statusKiB("VmRSS");
        vlbench::resetPeakResident();
        const Stamp start;
        sqlite3* db = openSql(QString());
        build(db, data);
        r.times = {{"append", start.elapsed()}};
        r.memory = {{"held", statusKiB("VmRSS") - before}, {"peak", statusKiB("VmHWM") - before}};
        r.hashes = {
            {"key", sqliteHash(db, KeyOrder)},
            {"question", sqliteHash(db, bulk ? "SELECT Grouping, QuestionIndicator, Answer FROM answers "
                                               "ORDER BY QuestionIndicator, Grouping"
                                             : "SELECT Grouping, QuestionIndicator, Answer FROM answers "
                                               "ORDER BY QuestionIndicator, rowid")}};
        sqlite3_close(db);
        return r;
    }
    if (work == "append+save" || work == "prepare") {
        const Answers data = makeAnswers(n, false);
        const QString file = work == "prepare" ? files.sqlite(side) : files.scratch(side);
        removeDatabase(file);
        const Stamp start;
        sqlite3* db = openSql(file);
        build(db, data);
        sqlite3_close(db);
        if (work != "prepare")
            r.times = {{"append+save", start.elapsed()}};
        r.hashes = {{"key", sqliteFileHash(file)}};
        if (work != "prepare")
            removeDatabase(file);
        return r;
    }
    if (work == "save") {
        const Answers data = makeAnswers(n, false);
        sqlite3* memory = openSql(QString());
        build(memory, data);
        const QString file = files.scratch(side);
        removeDatabase(file);
        const Stamp start;
        sqlite3* db = nullptr;
        check(sqlite3_open(QFile::encodeName(file).constData(), &db), db, "open");
        sqlite3_backup* backup = sqlite3_backup_init(db, "main", memory, "main");
        if (!backup)
            check(SQLITE_ERROR, db, "backup");
        check(sqlite3_backup_step(backup, -1), db, "backup step");
        check(sqlite3_backup_finish(backup), db, "backup finish");
        sqlite3_close(db);
        r.times = {{"save", start.elapsed()}};
        sqlite3_close(memory);
        r.hashes = {{"key", sqliteFileHash(file)}};
        removeDatabase(file);
        return r;
    }
    const QString file = files.sqlite(side);
    if (work == "load") {
        warm(file);
        const long before = statusKiB("VmRSS");
        vlbench::resetPeakResident();
        const Stamp start;
        sqlite3* db = openSql(file, mapped);
        sqlite3_stmt* all = prepare(db, AllRows);
        const std::int64_t sum = sqliteRead(all);
        const Times load = start.elapsed();
        const long loaded = statusKiB("VmRSS") - before;
        const long peak = statusKiB("VmHWM") - before;
        // The same statement read again for the hash: the order of the load (a rowid table in
        // the order of its inserts, a WITHOUT ROWID table in key order).
        Hash h;
        while (sqlite3_step(all) == SQLITE_ROW)
            hashRow(h, all);
        sqlite3_reset(all);
        r.hashes = {{bulk ? "key" : "file", h}};
        const Stamp closing;
        sqlite3_finalize(all);
        sqlite3_close(db);
        const Times close = closing.elapsed();
        r.times = {{"load", load}, {"load+close", load + close}};
        r.memory = {{"loaded", loaded}, {"peak", peak}};
        std::printf("sum %lld\n", static_cast<long long>(sum));
        return r;
    }
    if (work == "scan" || work == "findKey") {
        const Keys keys = work == "findKey" ? makeKeys(n) : Keys();
        warm(file);
        sqlite3* db = openSql(file, mapped);
        sqlite3_stmt* st =
            work == "scan"
                ? prepare(db, KeyOrder)
                : prepare(
                      db,
                      bulk
                          ? "SELECT 1 FROM answers WHERE Grouping = ? AND QuestionIndicator = ?"
                          : "SELECT rowid FROM answers WHERE Grouping = ? AND QuestionIndicator = ? LIMIT 1");
        exec(db, "BEGIN"); // one read transaction for all the statements
        std::int64_t sum = 0;
        Stamp start;
        sum += work == "scan" ? sqliteRead(st) : sqliteFind(st, keys, nullptr);
        const Times first = start.elapsed();
        start = Stamp();
        sum += work == "scan" ? sqliteRead(st) : sqliteFind(st, keys, nullptr);
        const Times again = start.elapsed();
        sqlite3_finalize(st);
        r.times = {{"first_pass", first}, {"warm", again}};
        if (work == "scan") {
            r.hashes = {{"key", sqliteHash(db, KeyOrder)}};
        } else {
            sqlite3_stmt* rows = prepare(db, "SELECT Grouping, QuestionIndicator, Answer FROM answers "
                                             "WHERE Grouping = ? AND QuestionIndicator = ? LIMIT 1");
            Hash h;
            sqliteFind(rows, keys, &h);
            sqlite3_finalize(rows);
            r.hashes = {{"found", h}};
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
        std::printf("sum %lld\n", static_cast<long long>(sum));
        return r;
    }
    fail("no work " + work);
}

int measureOne(const std::string& work, const std::string& side, int n, const QString& folder)
{
    const Files files(folder);
    const Report r = side == "velora" ? measureVelora(work, n, files) : measureSqlite(work, side, n, files);
    r.print();
    return 0;
}

// ---- the driver -----------------------------------------------------------------------------

const std::vector<std::string> Sides = {"velora", "sqlite", "bulk", "mapped"};

std::vector<std::string> sidesOf(const std::string& work)
{
    if (work == "load" || work == "scan" || work == "findKey")
        return Sides;
    return {Sides.begin(), Sides.end() - 1};
}

const std::vector<std::string> AllWorks = {"append", "append+save", "save", "load", "scan", "findKey"};

struct Sample
{
    Times times;
    double load; // the machine's load average (one minute) as the child started
};

struct Collected
{
    // (n, work, timing) -> side -> samples
    std::map<std::tuple<int, std::string, std::string>, std::map<std::string, std::vector<Sample>>> times;
    // (n, work, what) -> side -> KiB
    std::map<std::tuple<int, std::string, std::string>, std::map<std::string, std::vector<long>>> memory;
    // (n, order) -> the hash and who gave it first
    std::map<std::pair<int, std::string>, std::pair<std::string, std::string>> hashes;
    std::vector<std::string> timingOrder; // (work/timing) in the order first seen
};

void runChild(const QString& program, const std::string& work, const std::string& side, int n,
              const QString& folder, Collected& c)
{
    const double load = loadAverage();
    const vlbench::ChildRun child =
        vlbench::runChild(program,
                          {QStringLiteral("--one"), QString::fromStdString(work),
                           QString::fromStdString(side), QString::number(n), folder},
                          vlbench::ChildPlatform::Inherited);
    if (!child.ok)
        throw std::runtime_error("the measurement " + work + " " + side + " " + std::to_string(n) +
                                 " failed");
    const QList<QByteArray> lines = child.output.split('\n');
    QByteArray result;
    for (const QByteArray& line : lines)
        if (line.startsWith("result"))
            result = line;
    if (result.isEmpty())
        throw std::runtime_error("the measurement " + work + " " + side + " gave no result");
    std::string shown;
    for (const QByteArray& token : result.split(' ')) {
        const int eq = token.indexOf('=');
        if (eq < 0)
            continue;
        const std::string name = token.mid(2, eq - 2).toStdString();
        const QByteArray value = token.mid(eq + 1);
        if (token.startsWith("t:")) {
            const QList<QByteArray> parts = value.split(',');
            const Sample s{{parts.value(0).toDouble(), parts.value(1).toDouble()}, load};
            c.times[{n, work, name}][side].push_back(s);
            const std::string key = work + "/" + name;
            if (std::find(c.timingOrder.begin(), c.timingOrder.end(), key) == c.timingOrder.end())
                c.timingOrder.push_back(key);
            char text[64];
            std::snprintf(text, sizeof text, " %s %.1f ms", name.c_str(), s.times.wall * 1e3);
            shown += text;
        } else if (token.startsWith("m:")) {
            c.memory[{n, work, name}][side].push_back(value.toLong());
        } else if (token.startsWith("h:")) {
            const std::string who = work + " " + side;
            auto [it, added] =
                c.hashes.emplace(std::make_pair(n, name), std::make_pair(value.toStdString(), who));
            if (!added && it->second.first != value.toStdString())
                throw std::runtime_error("different rows at " + std::to_string(n) + " answers in " + name +
                                         " order: " + who + " read " + value.toStdString() + ", " +
                                         it->second.second + " read " + it->second.first);
        }
    }
    std::fprintf(stderr, "   %-11s %-6s load %5.2f:%s\n", work.c_str(), side.c_str(), load, shown.c_str());
}

std::string group(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    const std::string s = text;
    const std::size_t sign = s[0] == '-' ? 1 : 0;
    const std::size_t point = std::min(s.find('.'), s.size());
    std::string out = s.substr(0, sign);
    for (std::size_t i = sign; i < point; ++i) {
        out += s[i];
        if (i + 1 < point && (point - i - 1) % 3 == 0)
            out += ',';
    }
    return out + s.substr(point);
}

void printTimes(const Collected& c, const std::vector<int>& sizes, bool cpu)
{
    std::printf(
        "| answers | work | Velora ms | SQLite row by row ms | ratio | SQLite bulk ms | ratio | SQLite bulk, "
        "mapped reads ms | ratio | load avg |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (int n : sizes) {
        for (const std::string& key : c.timingOrder) {
            const std::size_t slash = key.find('/');
            const std::string work = key.substr(0, slash);
            const std::string timing = key.substr(slash + 1);
            const auto found = c.times.find({n, work, timing});
            if (found == c.times.end())
                continue;
            std::string cells;
            double velora = 0;
            std::vector<double> loads;
            for (const std::string& side : Sides) {
                std::vector<double> v;
                const auto s = found->second.find(side);
                if (s != found->second.end())
                    for (const Sample& sample : s->second) {
                        v.push_back(cpu ? sample.times.cpu : sample.times.wall);
                        loads.push_back(sample.load);
                    }
                const double median = vlbench::median(v);
                cells += " " +
                         (v.empty() ? std::string("")
                                    : group(vlbench::minimum(v) * 1e3, 1) + " / " + group(median * 1e3, 1)) +
                         " |";
                if (side == "velora") {
                    velora = median;
                } else {
                    char ratio[32];
                    std::snprintf(ratio, sizeof ratio, " %.2f |", median > 0 ? velora / median : 0.0);
                    cells += v.empty() ? std::string(" |") : std::string(ratio);
                }
            }
            std::string name = timing.rfind(work, 0) == 0 ? timing : work + ", " + timing;
            std::replace(name.begin(), name.end(), '_', ' ');
            char loadText[64];
            std::snprintf(loadText, sizeof loadText, " %.1f-%.1f |", vlbench::minimum(loads),
                          loads.empty() ? 0.0 : *std::max_element(loads.begin(), loads.end()));
            std::printf("| %s | %s |%s%s\n", group(n, 0).c_str(), name.c_str(), cells.c_str(), loadText);
        }
    }
}

void printMemory(const Collected& c, const std::vector<int>& sizes)
{
    std::printf(
        "| answers | table | resident | Velora MiB | SQLite row by row MiB | SQLite bulk MiB | SQLite bulk, "
        "mapped reads MiB |\n|---|---|---|---|---|---|---|\n");
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"append", "held"}, {"append", "peak"}, {"load", "loaded"}, {"load", "indexes"}, {"load", "peak"}};
    for (int n : sizes) {
        for (const auto& [work, what] : rows) {
            const auto found = c.memory.find({n, work, what});
            if (found == c.memory.end())
                continue;
            std::string cells;
            for (const std::string& side : Sides) {
                const auto s = found->second.find(side);
                std::vector<double> v;
                if (s != found->second.end())
                    for (long kib : s->second)
                        v.push_back(double(kib) / 1024.0);
                cells += v.empty() ? std::string(" |") : " " + group(vlbench::median(v), 1) + " |";
            }
            const char* table =
                work == "append" ? "built by appends (SQLite in memory)" : "loaded from its file";
            const char* resident = what == "held"     ? "held (VmRSS after - before)"
                                   : what == "peak"   ? "peak (VmHWM - VmRSS before)"
                                   : what == "loaded" ? "held after the load"
                                                      : "held with both indexes in use";
            std::printf("| %s | %s | %s |%s\n", group(n, 0).c_str(), table, resident, cells.c_str());
        }
    }
}

std::vector<int> parseSizes(const char* text)
{
    std::vector<int> out;
    for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.push_back(part.toInt());
    return out;
}

std::string firstLine(const char* file, const char* prefix)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(line.find(':') + 2);
    return {};
}

// Every measurement of every size, the sides in turn; the files of a size go when it is done.
void measureAll(const QString& program, const QString& folder, const std::vector<int>& sizes, int runs,
                const std::vector<std::string>& works, Collected& c)
{
    const QDir dir(folder);
    for (int n : sizes) {
        std::fprintf(stderr, "-- %d answers: the files\n", n);
        for (const std::string& side : sidesOf("prepare"))
            runChild(program, "prepare", side, n, folder, c);
        for (int run = 0; run < runs; ++run) {
            std::fprintf(stderr, "-- %d answers, run %d\n", n, run + 1);
            for (const std::string& work : works) {
                const std::vector<std::string> sides = sidesOf(work);
                for (std::size_t k = 0; k < sides.size(); ++k)
                    runChild(program, work, sides[(k + std::size_t(run)) % sides.size()], n, folder, c);
            }
        }
        for (const QString& name : dir.entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
    }
}

int drive(const std::vector<int>& sizes, int runs, const std::vector<std::string>& works)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    const QString program = QCoreApplication::applicationFilePath();
    Collected c;
    const double loadAtStart = loadAverage();
    // A failed measurement or two sides' different rows end the run, the folder removed.
    try {
        measureAll(program, dir.path(), sizes, runs, works, c);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "velora_bench_tables: %s\n", error.what());
        return 1;
    }
    std::printf("%s, %d cores (%s), SQLite %s, %s\n",
                QDate::currentDate().toString(Qt::ISODate).toUtf8().constData(),
                int(sysconf(_SC_NPROCESSORS_ONLN)), firstLine("/proc/cpuinfo", "model name").c_str(),
                sqlite3_libversion(), QSysInfo::kernelVersion().toUtf8().constData());
    std::printf(
        "every measurement a process of its own; %d run(s) of each, sides in rotating order; load average "
        "%.2f at the start, %.2f at the end\n",
        runs, loadAtStart, loadAverage());
    std::printf(
        "times in ms, minimum / median; ratio Velora / SQLite from the medians; load avg: the one-minute "
        "load average as the measurements of the row started, lowest-highest\n");
    std::printf("\nWall time:\n\n");
    printTimes(c, sizes, false);
    std::printf("\nProcessor time of the process, the same runs:\n\n");
    printTimes(c, sizes, true);
    std::printf("\nResident memory (medians):\n\n");
    printMemory(c, sizes);
    std::printf("\nRows checked: ");
    for (const auto& [key, value] : c.hashes)
        std::printf("%d %s %s; ", key.first, key.second.c_str(), value.first.c_str());
    std::printf("every side gave the same rows\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--one") == 0)
        return measureOne(argv[2], argv[3], std::atoi(argv[4]), QString::fromLocal8Bit(argv[5]));

    std::vector<int> sizes{100000, 1000000, 5000000};
    int runs = 5;
    std::vector<std::string> works = AllWorks;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes = parseSizes(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--works=", 8) == 0) {
            works.clear();
            for (const QString& w :
                 QString::fromLatin1(argv[i] + 8).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (std::find(AllWorks.begin(), AllWorks.end(), w.toStdString()) == AllWorks.end())
                    fail("no work " + w.toStdString());
                works.push_back(w.toStdString());
            }
        } else {
            std::fprintf(stderr, "usage: %s [--sizes=N,N,...] [--runs=N] [--works=%s]\n", argv[0],
                         "append,append+save,save,load,scan,findKey");
            return 1;
        }
    }
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](int n) { return n < Questions; }), sizes.end());
    return drive(sizes, runs, works);
}
