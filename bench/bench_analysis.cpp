// The analysis engine against SQLite on 1,000,000 answers (200 sessions of 100 respondents, 50
// questions each), one run per grouping method and a run with rules and tie conditions.
//
//     velora_bench_analysis [--data FOLDER] [--reps N] [--runs m1,m3,...] [--window]
//
// prepares the data once (the Velora table files and one SQLite database file with covering
// indexes, kept in FOLDER for later runs), then measures every run in a fresh process per
// measurement, the two sides alternating, N times, and prints each measurement and a summary of
// medians and minima with the peak resident memory and the load average of the machine. The
// SQLite side is written as someone who knows SQLite would write it (see sqlForms in
// bench_analysis_sqlite.cpp); where two SQL forms are fair, both are measured and the faster is
// the measure. Each side's result rows are hashed over every field of every row in order, and the
// program fails when a hash differs from Velora's.
//
//     velora_bench_analysis --outputs
//
// measures the outputs of the 1,000,000-answer run of method 1 with order 1 (the files, the
// result grid's save and the normal report page by page) against its gathering.
//
// A child process is started as `--measure SIDE RUN SESSIONS --data FOLDER`.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "analysis/forms/VL_QVLon.h"
#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_gridmodel.h"
#include "analysis/model/VL_outfile.h"
#include "bench/bench_analysis.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/report/report.h"
#include "platform/system/tempfiles.h"

namespace vlbench::analysis {
namespace {

// Each entry gives the key that --runs and --measure accept, the printed name, the grouping
// method, the sort order and whether the tie-conditions rules apply. Only "m1" sets an order and
// only "ties" sets rules. With no --runs, all seven are measured in this order.
const Run kRuns[] = {
    {"m1", "method 1, order 1", 1, 1, false},
    {"m2", "method 2", 2, 0, false},
    {"m3", "method 3", 3, 0, false},
    {"m4", "method 4", 4, 0, false},
    {"m5", "method 5", 5, 0, false},
    {"m6", "method 6", 6, 0, false},
    {"ties", "method 1, two rules, ties", 1, 0, true},
};

// This is a linear search by key. The reference points into the static table, so the pointers kept
// in Options::runs stay valid for the whole program.
const Run& runByKey(const QString& key)
{
    for (const Run& run : kRuns)
        if (key == QLatin1String(run.key))
            return run;
    // die is [[noreturn]] and exits with code 2, so no value needs to follow an unknown key.
    die("unknown run " + key.toStdString());
}

// ---- Velora's side --------------------------------------------------------------------------

void openCopy(vl::ClientDataSet& copy, const QString& path)
{
    // The steps go close, then rename, then open, so the dataset object already held by TdataMain
    // is pointed at the file in path instead of whatever it had. Change logging is switched off
    // only once the dataset is open.
    copy.close();
    copy.setFileName(path);
    copy.open();
    copy.setLogChanges(false);
}

// Both caches are keyed by the address of the QString a record returns. Records that hand out the
// same QString object share one serialised blob. A record with a new address only costs another
// entry holding the same bytes, so the hash does not depend on sharing.
quint64 veloraHash(const TVLAnalyse& analysis)
{
    std::unordered_map<const QString*, std::string> sessions;
    std::unordered_map<const QString*, std::string> questions;
    RowHash hash;
    std::string scratch;
    for (const TVLGroupedIntegralRecord& r : analysis.GetGroupedRecords()) {
        std::string& session = sessions[&r.SessionIndicator()];
        // A filled blob is never empty, because putText always writes eight length bytes first. So
        // empty marks an entry made just now by operator[].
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
        // The three texts are kept as named strings because RowTail holds only string_views into
        // them. They must live until hashRow has copied them into scratch.
        const std::string answer = r.Answer().toStdString();
        const std::string highest = r.HighestValue().toStdString();
        const std::string lowest = r.LowestValue().toStdString();
        // The field order here must match SQLite's side exactly, since the hash is taken over the
        // bytes in order.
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
    // All 200 flags start false and the first `sessions` are set. For example, 20 (the driver's
    // tenth) checks S001 to S020, which gives 20 × 100 × 50 = 100,000 answers.
    request.sessionsChecked.assign(std::size_t(Sessions), false);
    std::fill_n(request.sessionsChecked.begin(), sessions, true);
    request.questionsChecked.assign(std::size_t(Questions), true);
    request.groupingMethod = run.method;
    request.sortOrder = run.order;
    // These are the two rules the header describes, on the first numeric and the first character
    // question in the questionnaire's shuffled order. They come from ruleNumberQuestion and
    // ruleTextQuestion, so SQLite's side can name the same questions.
    if (run.rules) {
        request.rules = {
            {QStringLiteral("N"), ruleNumberQuestion().id, QStringLiteral("+"), QStringLiteral("100")},
            {QStringLiteral("C"), ruleTextQuestion().id, QStringLiteral("!"), QStringLiteral("Other")}};
        request.tieConditions = true;
    }

    Measurement m;
    // Measuring starts its clock here, so opening both copies and constructing the analysis are
    // part of the measured time.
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
        // The clock restarts after printing, so the time spent writing a phase line is not charged
        // to the next phase.
        step = Clock::now();
    };
    analysis.GatherRawRecords();
    phase("gather");
    analysis.GroupRecords();
    phase("group");
    analysis.OrderGroupedRecords();
    phase("order");
    // The measurement stops before the hash, so serialising and hashing the rows are neither timed
    // nor counted in the peak.
    measuring.stop();
    m.rows = analysis.GroupedRecordCount();
    // VELORA_BENCH_NOHASH leaves the hash out, for profiles of the run alone.
    m.hash = qEnvironmentVariableIsSet("VELORA_BENCH_NOHASH") ? 0 : veloraHash(analysis);
    return m;
}

// ---- the driver -----------------------------------------------------------------------------

struct Options
{
    // This is the default number of repetitions; main raises anything below 1 to 1.
    int reps = 5;
    // Set by --window; sqlForms then adds the window-function SQL form.
    bool window = false;
    // Pointers into kRuns in the order given. An empty list is replaced by every run in main.
    std::vector<const Run*> runs;
};

// One measurement in a fresh process; its report line is "ms peak_kb base_kb rows hash load cpu_ms".
Measurement child(const QStringList& arguments)
{
    // The child is this same program with --data put in front, so it reads the folder the parent
    // prepared instead of the default one.
    const vlbench::ChildRun run = vlbench::runChild(
        QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--data"), dataFolder} + arguments, vlbench::ChildPlatform::Inherited);
    if (!run.ok)
        die("a measurement failed: " + arguments.join(QLatin1Char(' ')).toStdString());
    // The child's standard output must be exactly the seven fields that measure prints, in its
    // order. Any extra text on standard output changes the count and ends the program.
    const QList<QByteArray> fields = run.output.trimmed().split(' ');
    if (fields.size() != 7)
        die("a measurement reported nothing: " + arguments.join(QLatin1Char(' ')).toStdString());
    Measurement m;
    m.ms = fields[0].toDouble();
    m.peakKb = fields[1].toDouble();
    m.baseKb = fields[2].toDouble();
    m.rows = fields[3].toLongLong();
    // The hash arrives as sixteen hex digits, so it is parsed in base 16.
    m.hash = fields[4].toULongLong(nullptr, 16);
    m.load = fields[5].toDouble();
    m.cpuMs = fields[6].toDouble();
    return m;
}

// A label and its measurements, one per repetition in the order they were taken.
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

// Commas are inserted from the right. Inserting at i does not move the digits to its left, so the
// next position is i - 3. For 1000000 the steps are "1000,000" and then "1,000,000".
std::string withThousands(qint64 n)
{
    std::string digits = std::to_string(n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), ",");
    return digits;
}

// The data is prepared and read into the page cache once, here in the parent, before any child
// starts. Each child then finds it ready and warm.
int drive(const Options& options)
{
    prepareData();
    warmFiles();
    // velora holds the full 200 sessions and small holds the first tenth. sql[f] belongs to
    // forms[f], since both are filled in the same order.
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
    // The full count is 200 sessions and the tenth is 20, passed to the child as its SESSIONS
    // argument.
    const QString full = QString::number(Sessions);
    const QString tenth = QString::number(Sessions / 10);
    std::printf("%-28s %-24s %4s %10s %10s %9s %9s %9s %5s\n", "run", "side", "rep", "ms", "cpu ms",
                "peak MiB", "base MiB", "rows", "load");
    // Each repetition measures every run once, so the runs alternate over time instead of one run
    // taking all its repetitions together.
    for (int rep = 0; rep < options.reps; ++rep) {
        for (RunSeries& r : all) {
            const QString key = QString::fromLatin1(r.run->key);
            // Velora first in even repetitions, SQLite first in odd ones.
            std::vector<std::function<void()>> steps;
            // The steps capture r by reference. This holds because they all run within this
            // iteration, before r can change.
            steps.push_back([&] {
                r.velora.ms.push_back(child({"--measure", "velora", key, full}));
                r.small.ms.push_back(child({"--measure", "velora", key, tenth}));
            });
            for (std::size_t f = 0; f < r.forms.size(); ++f)
                steps.push_back([&, f] {
                    r.sql[f].ms.push_back(
                        child({"--measure", "sqlite", key, QString::fromLatin1(r.forms[f].key)}));
                });
            // With forms A and B, even repetitions run the engine, A, B, and odd ones run B, A,
            // the engine. So no side always runs first or last.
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
                // Each SQL form is checked against the engine's full-size measurement of the same
                // repetition, on both the row count and the hash.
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
            // Every repetition of the engine must reproduce the first one's hash. The whole series
            // is checked again each repetition, so a repetition that differs is reported again in
            // each later one.
            for (std::size_t i = 1; i < r.velora.ms.size(); ++i)
                if (r.velora.ms[i].hash != r.velora.ms[0].hash) {
                    std::printf("!!! %s: Velora gave other rows in repetition %zu\n", r.run->name, i + 1);
                    mismatch = true;
                }
            // Flushing shows each repetition's lines at once even when the output goes to a pipe
            // or a file.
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
            // A ratio below 1 means the engine was faster than that SQL form.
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
        // Exit code 1 marks differing rows, apart from the 2 that die uses for failures.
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
        // For the engine the third argument is the number of sessions. For SQLite it is the key of
        // an SQL form.
        m = measureVelora(run, args[2].toInt());
    } else if (args[0] == QLatin1String("sqlite")) {
        m = measureSqlite(run, args[2]);
    } else {
        die("unknown side " + args[0].toStdString());
    }
    // These are the seven fields that child parses, in its order: the hash is sixteen hex digits
    // and the row count a decimal integer.
    std::printf("%.3f %.0f %.0f %lld %016llx %.2f %.1f\n", m.ms, m.peakKb, m.baseKb,
                static_cast<long long>(m.rows), static_cast<unsigned long long>(m.hash), m.load, m.cpuMs);
    return 0;
}

// ---- the outputs ----------------------------------------------------------------------------

double residentMb()
{
    return statusKb("VmRSS") / 1024.0;
}

// Returns the smallest of the timings work returns. work runs at least once even when runs is
// below 1. With 3, it runs three times.
template <typename Work> double fastest(int runs, Work work)
{
    double best = work();
    for (int i = 1; i < runs; ++i)
        best = std::min(best, work());
    return best;
}

// Everything here runs in this one process, unlike the driver's runs. All 200 sessions are
// checked.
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
    // The gathering time includes opening both copies, since start was taken before them. It is
    // the unit of the /gather column.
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
            // Removing the file first means every timed write creates it, so no repetition finds a
            // file from the one before.
            QFile::remove(path); // each write makes a new file, as the dialog does
            const auto t = Clock::now();
            if (!write(path))
                die("cannot write " + path.toStdString());
            return since(t);
        });
        // /gather is the write's best time over the gathering time. For example, 0.50 means half
        // as long as gathering.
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
        // The grid is built inside the timed lambda, so its construction counts with its save.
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
    // The first page is timed apart from the rest because it is what a preview shows first.
    vl::ReportPager pages(report.report());
    if (!pages.page(0))
        die("the report has no first page");
    const double firstPage = since(t);
    const double afterFirst = residentMb();
    t = Clock::now();
    int n = 1;
    // page(0) succeeded, so n starts at 1. The loop stops at the first index with no page, which
    // leaves n equal to the page count.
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
} // namespace vlbench::analysis

int main(int argc, char** argv)
{
    using namespace vlbench::analysis;
    const QStringList args = vlbench::argumentsOf(argc, argv);
    // Every path is built from dataFolder, so --data must be read before any data is prepared.
    // Without --data, the data lies in a folder of the system's temporary path.
    dataFolder = QDir(QDir::tempPath()).filePath(QStringLiteral("velora_bench_analysis"));
    Options options;
    QStringList measureArgs;
    bool outputsMode = false;
    bool measureMode = false;
    bool prepareOnly = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // value consumes the next argument by advancing i, so the loop does not read it again as
        // an option.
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
            // Empty keys such as in "m1,,m3" are skipped, and an unknown key ends the program. A
            // key given twice is measured twice.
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
            // Everything up to the next "--" option belongs to --measure. So "--data F --measure
            // velora m1 200", as child builds it, gives three arguments.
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
        // Only the outputs need fonts. Measuring children and the driver run with a
        // QCoreApplication.
        QGuiApplication app(argc, argv);
        return outputs();
    }
    QCoreApplication app(argc, argv);
    // --measure is checked before --prepare, so a child never prepares data itself.
    if (measureMode)
        return measure(measureArgs);
    if (prepareOnly) {
        prepareData();
        return 0;
    }
    return drive(options);
}
