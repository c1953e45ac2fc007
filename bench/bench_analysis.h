#pragma once

// What the units of the analysis benchmark share: the shape of the data and where it lies, the
// figures of a measurement, the hash both sides give of their result rows, and the runs.
// bench_analysis_data.cpp makes the data, bench_analysis_sqlite.cpp is SQLite's side, and
// bench_analysis.cpp Velora's side, the driver and the outputs.

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include <QDate>
#include <QString>

#include "bench/benchsupport.h"
#include "frame/model/VL_layout.h"

namespace vlbench::analysis {

constexpr int Sessions = 200;
constexpr int Respondents = 100; // per session
constexpr int Questions = 50;    // each respondent answers all of them

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] inline void die(const std::string& message)
{
    std::fprintf(stderr, "velora_bench_analysis: %s\n", message.c_str());
    std::fflush(stderr);
    std::exit(2);
}

// ---- the data (bench_analysis_data.cpp) -----------------------------------------------------

struct Question
{
    QString id;
    QString type;
    QString text;
};

// The rules of the tie-conditions run: a numeric question must be at least 100 and a character
// question must not be "Other"; both fail rarely, so the tie conditions exclude some respondents.
const Question& ruleNumberQuestion();
const Question& ruleTextQuestion();

// The folder of the data (--data).
extern QString dataFolder;

// The questionnaire's files in the data folder.
TQuestionnaireLayout layout();
// The same sessions, questions and answers in one SQLite database file.
QString sqlFile();

// Writes the data into the data folder unless it holds them already.
void prepareData();
// Reads every file of the data (or of one of its folders) once, so that no measurement pays for
// a cold disk.
void warmFiles(const QString& folder = QString());

// SQLite's calls, the program stopped when one fails.
void check(int rc, sqlite3* db, const char* what);
void exec(sqlite3* db, const char* sql);

// ---- process figures --------------------------------------------------------------------------

// A figure of /proc/self/status in KiB (VmRSS, VmHWM).
inline double statusKb(const char* key)
{
    return double(vlbench::statusKiB(key));
}

// Processor time of this process so far, user and system, in milliseconds.
inline double cpuMs()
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

inline void putNumber(std::string& out, qint64 value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char((quint64(value) >> (8 * i)) & 0xFF));
}

inline void putText(std::string& out, std::string_view text)
{
    putNumber(out, qint64(text.size()));
    out.append(text);
}

inline void putText(std::string& out, const QString& text)
{
    putText(out, std::string_view(text.toUtf8().toStdString()));
}

struct Triple
{
    qint64 year = 0;
    qint64 day = 0;
    qint64 month = 0;
};

inline void putTriple(std::string& out, const Triple& t)
{
    putNumber(out, t.year);
    putNumber(out, t.day);
    putNumber(out, t.month);
}

inline Triple todayTriple()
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

inline void hashRow(RowHash& hash, std::string& scratch, const std::string& session,
                    const std::string& question, const RowTail& t)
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

// ---- SQLite's side (bench_analysis_sqlite.cpp) ----------------------------------------------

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

// The SQL forms of the run; with `window` also the form by window functions, for comparison.
std::vector<SqlForm> sqlForms(const Run& run, bool window);

// One measurement of the run by the SQL form of that key.
Measurement measureSqlite(const Run& run, const QString& formKey);

} // namespace vlbench::analysis
