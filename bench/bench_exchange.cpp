// The import and export of a questionnaire against SQLite's command-line tool on the same
// answers: 20 sessions of 50 questions, 100,000 to 2,500,000 answers in all (the rows of the
// answer tables: Grouping, QuestionIndicator, Answer).
//
// Import: Velora's TQuestionnaire::Import of the questionnaire's export file (the model alone,
// without a window: folders, tables, texts and questionnaire file), against the tool importing the
// same answers from a CSV file into a table and then making the engine's two indexes, as someone
// who knows SQLite would (`.import`, then CREATE INDEX on (Grouping, QuestionIndicator) and on
// QuestionIndicator, journal and syncs off, a page cache that holds the table).
// Export: Velora's ExportQuestionnaire of the imported questionnaire, against the tool writing the
// same answers to a CSV file in the order of the QuestionIndicator index (`.mode csv`, `.once`,
// `SELECT ... ORDER BY QuestionIndicator`).
//
// Each measurement runs in a fresh process, the sides taking turns in an order that rotates from
// run to run; every figure is the median of the runs. Velora's time is the call itself, SQLite's
// the tool's whole run (the tool does nothing else). Memory: for Velora the peak resident set
// during the call above what the process held before it; for SQLite the tool's peak resident set.
// Beside them, the answers' table in memory: one table of the engine holding every answer with
// its two indexes (the resident set it adds). Each side's rows are checked after it ran (untimed):
// their number and a hash over every row, which must agree between the sides.
//
//   velora_bench_exchange [--sizes=100000,1000000,2500000] [--runs=5] [--data=FOLDER]
//
// The data are made once into FOLDER (default $TMPDIR/velora_bench_exchange) and reused.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "bench/benchsupport.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_export.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/textfile.h"

namespace {

constexpr int Sessions = 20;
constexpr int Questions = 50;

[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "velora_bench_exchange: %s\n", why.c_str());
    std::exit(2);
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

using vlbench::loadAverage;
using vlbench::median;
using vlbench::statusKiB;

// ---- the answers --------------------------------------------------------------------------

QString questionId(int q)
{
    return QStringLiteral("Q%1").arg(q, 3, 10, QLatin1Char('0'));
}

QString sessionId(int s)
{
    return QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
}

// Answer a of session s: respondents answer the 50 questions in turn; short texts, a quarter of
// them numbers.
QString answerText(int s, int a)
{
    static const QStringList texts = {"Yes",        "No",   "Maybe",      "Very satisfied",
                                      "12/05/2021", "Köln", "Once a week"};
    if ((a + s) % 4 == 0)
        return QString::number((a * 7919 + s * 104729) % 100000);
    return texts[(a * 7 + s) % texts.size()];
}

// A hash of a set of rows that does not depend on their order, and their number.
struct RowsHash
{
    quint64 sum = 0;
    qint64 rows = 0;

    void add(qint64 grouping, QByteArrayView question, QByteArrayView answer)
    {
        quint64 h = 1469598103934665603ull;
        auto bytes = [&](const char* p, qsizetype n) {
            for (qsizetype i = 0; i < n; ++i)
                h = (h ^ quint8(p[i])) * 1099511628211ull;
            h = (h ^ quint64(n)) * 1099511628211ull;
        };
        const QByteArray number = QByteArray::number(grouping);
        bytes(number.constData(), number.size());
        bytes(question.data(), question.size());
        bytes(answer.data(), answer.size());
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        sum += h;
        ++rows;
    }
    std::string text() const { return std::to_string(rows) + ":" + std::to_string(sum); }
};

struct Folders
{
    QString root;
    QString vle() const { return root + "/survey.vle"; }
    QString csv() const { return root + "/answers.csv"; }
    QString db() const { return root + "/answers.db"; }
    QString table() const { return root + "/answers.cds"; }
    QString prepared() const { return root + "/prepared"; }
    QString work() const { return root + "/work"; }
};

Folders foldersFor(const QString& data, int n)
{
    return {data + "/" + QString::number(n)};
}

void useFolders(const QString& base)
{
    globalSettings.folderQuestionnaires = base + "/questionnaires";
    globalSettings.folderAnswerFiles = base + "/answers";
    QDir().mkpath(globalSettings.folderQuestionnaires);
    QDir().mkpath(globalSettings.folderAnswerFiles);
}

void wireData(TdataMain& data)
{
    data.registerSessionsStatusChange([](vl::Field& field) {
        field.dataSet().fieldByName(QStringLiteral("DateStatus"))->setAsDate(QDate::currentDate());
    });
}

// The one table of every answer on its file: the answer table's fields and both its indexes.
void defineAnswersTable(vl::ClientDataSet& table, const Folders& f)
{
    table.addFieldDef({"Grouping", vl::FieldType::Integer, 0});
    table.addFieldDef({"QuestionIndicator", vl::FieldType::Text, 20});
    table.addFieldDef({"Answer", vl::FieldType::Text, 200});
    table.addIndexDef({"Grouping_asc", {"Grouping", "QuestionIndicator"}, 0});
    table.addIndexDef({"QuestionIndicator_asc", {"QuestionIndicator"}, 0});
    table.setFileName(f.table());
}

// The export file, the CSV file, the SQLite database of the export, the imported questionnaire and
// the one table of all answers: made once.
void prepare(const Folders& f, int n)
{
    if (QFileInfo::exists(f.root + "/ready"))
        return;
    std::printf("preparing %d answers in %s\n", n, qPrintable(f.root));
    std::fflush(stdout);
    QDir(f.root).removeRecursively();
    QDir().mkpath(f.root);

    TExportContent content;
    for (int q = 0; q < Questions; ++q)
        content.questions.append({questionId(q), QStringLiteral("Question %1?").arg(q), QString(), "C", ""});
    content.context = {"Why we ask"};
    content.goal = {"What we learn"};
    for (int i = 0; i < TExportContent::OwnerLines; ++i)
        content.owner << (i == TExportContent::OwnerGenderLine ? QStringLiteral("0")
                                                               : QStringLiteral("owner"));
    for (int i = 0; i < TExportContent::HostLines; ++i)
        content.host << QStringLiteral("host");
    QHash<QString, quint32> numbers;
    auto number = [&](const QString& text) {
        auto it = numbers.find(text);
        if (it == numbers.end()) {
            it = numbers.insert(text, quint32(content.answerTexts.size()));
            content.answerTexts.push_back(text);
        }
        return it.value();
    };
    QFile csv(f.csv());
    if (!csv.open(QIODevice::WriteOnly))
        die("cannot write " + f.csv().toStdString());
    QByteArray rows;
    const int perSession = n / Sessions;
    for (int s = 0; s < Sessions; ++s) {
        content.sessions.append({sessionId(s), "Ann Smith", "Bob", "Köln", "Adults", "Curiosity", "2",
                                 "01/02/2010", "03/04/2011", "", "Description", ""});
        TExportAnswers answers;
        answers.sessionIndicator = sessionId(s);
        for (int a = 0; a < perSession; ++a) {
            const qint32 grouping = a / Questions;
            const QString question = questionId(a % Questions);
            const QString answer = answerText(s, a);
            answers.groupings.push_back(grouping);
            answers.questions.push_back(number(question));
            answers.answers.push_back(number(answer));
            rows += QByteArray::number(grouping) + ',' + question.toUtf8() + ',' + answer.toUtf8() + '\n';
            if (rows.size() > (1 << 20)) {
                csv.write(rows);
                rows.clear();
            }
        }
        content.answers.append(std::move(answers));
    }
    csv.write(rows);
    csv.close();
    QFile vle(f.vle());
    if (!vle.open(QIODevice::WriteOnly) || vle.write(ExportText(content)) < 0)
        die("cannot write " + f.vle().toStdString());
    vle.close();

    // The questionnaire the export measurements export.
    {
        TdataMain data;
        wireData(data);
        useFolders(f.prepared());
        currentQuestionnaire.Import(f.vle());
    }
    // One table of every answer, as the engine holds it.
    {
        vl::ClientDataSet table;
        defineAnswersTable(table, f);
        table.createDataSet();
        for (const TExportAnswers& block : std::as_const(content.answers))
            for (std::size_t i = 0; i < block.size(); ++i)
                table.appendRecord({QVariant::fromValue<qint64>(block.groupings[i]),
                                    content.answerTexts[block.questions[i]],
                                    content.answerTexts[block.answers[i]]});
        table.setIndexName("Grouping_asc");
        table.setIndexName("QuestionIndicator_asc");
        table.saveToFile();
        table.close();
    }
    QFile(f.root + "/ready").open(QIODevice::WriteOnly);
}

// ---- one measurement, in its own process ---------------------------------------------------

// Velora's import of the export file into a fresh folder; prints the time, the peak and the hash
// of the answer tables made.
int childImport(const Folders& f)
{
    vl::ScriptedDialogs boxes;
    vl::setDialogs(&boxes);
    TdataMain data;
    wireData(data);
    QDir(f.work()).removeRecursively();
    useFolders(f.work());
    const long before = statusKiB("VmRSS");
    vlbench::resetPeakResident();
    const double start = nowMs();
    const QString path = currentQuestionnaire.Import(f.vle());
    const double ms = nowMs() - start;
    const long peak = statusKiB("VmHWM") - before;

    RowsHash hash;
    QDir sessions(globalSettings.folderQuestionnaires + "/survey/Sessions");
    for (const QString& session : sessions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        vl::ClientDataSet table;
        table.setFileName(sessions.filePath(session + "/session.cds"));
        table.open();
        for (table.first(); !table.eof(); table.next())
            hash.add(table.field(0)->asInteger(), table.field(1)->asString().toUtf8(),
                     table.field(2)->asString().toUtf8());
        table.close();
    }
    std::printf("result ms=%.3f peak=%ld hash=%s\n", ms, peak, hash.text().c_str());
    QDir(f.work()).removeRecursively();
    return path.isEmpty() ? 1 : 0;
}

// Velora's export of the prepared questionnaire; prints the time, the peak and the hash of the
// answers of the file written.
int childExport(const Folders& f)
{
    vl::ScriptedDialogs boxes;
    vl::setDialogs(&boxes);
    TdataMain data;
    wireData(data);
    useFolders(f.prepared());
    currentQuestionnaire.Open(globalSettings.folderQuestionnaires + "/survey.VL");
    QDir().mkpath(f.work());
    const QString out = f.work() + "/again.vle";
    const long before = statusKiB("VmRSS");
    vlbench::resetPeakResident();
    const double start = nowMs();
    const ExportResult result = ExportQuestionnaire(currentQuestionnaire, data, out);
    const double ms = nowMs() - start;
    const long peak = statusKiB("VmHWM") - before;
    if (result != ExportResult::Exported)
        return 1;
    QByteArray bytes;
    if (!vl::readFileBytes(out, bytes, nullptr, MaxExportFileBytes))
        return 1;
    const TExportContent content = ParseExport(QByteArrayView(bytes));
    RowsHash hash;
    for (const TExportAnswers& block : content.answers)
        for (std::size_t i = 0; i < block.size(); ++i)
            hash.add(block.groupings[i], content.answerTexts[block.questions[i]].toUtf8(),
                     content.answerTexts[block.answers[i]].toUtf8());
    std::printf("result ms=%.3f peak=%ld hash=%s\n", ms, peak, hash.text().c_str());
    QFile::remove(out);
    currentQuestionnaire.Discard();
    return 0;
}

// The resident set one table of every answer adds, with both its indexes.
int childTable(const Folders& f)
{
    const long before = statusKiB("VmRSS");
    vl::ClientDataSet table;
    defineAnswersTable(table, f);
    table.open();
    table.setIndexName("Grouping_asc");
    table.setIndexName("QuestionIndicator_asc");
    std::printf("result held=%ld\n", statusKiB("VmRSS") - before);
    table.close();
    return 0;
}

// ---- the driver -----------------------------------------------------------------------------

struct Run
{
    double ms = 0;
    long peakKiB = 0;
    std::string output;
};

// Starts a program with the script on its standard input; its wall time and peak resident set.
Run spawn(const std::vector<std::string>& argv, const std::string& input)
{
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        die("pipe");
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        die("fork");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) != ssize_t(input.size()))
        die("cannot hand the script over");
    close(in[1]);
    Run run;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        run.output.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.ms = nowMs() - start;
    run.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("the measurement " + argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed:\n" +
            run.output);
    return run;
}

std::string field(const std::string& output, const std::string& name)
{
    const std::size_t at = output.find(name + "=");
    if (at == std::string::npos)
        die("no " + name + " in: " + output);
    const std::size_t from = at + name.size() + 1;
    return output.substr(from, output.find_first_of(" \n", from) - from);
}

RowsHash sqliteRows(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("cannot read " + path.toStdString());
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT Grouping, QuestionIndicator, Answer FROM answers", -1, &rows, nullptr);
    RowsHash hash;
    while (sqlite3_step(rows) == SQLITE_ROW)
        hash.add(sqlite3_column_int64(rows, 0),
                 QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)),
                                sqlite3_column_bytes(rows, 1)),
                 QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)),
                                sqlite3_column_bytes(rows, 2)));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return hash;
}

// The rows of the tool's CSV file (quoted fields as CSV quotes them).
RowsHash csvRows(const QString& path)
{
    QByteArray bytes;
    if (!vl::readFileBytes(path, bytes, nullptr, qint64(1) << 32))
        die("cannot read " + path.toStdString());
    RowsHash hash;
    std::vector<QByteArray> fields(1);
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                fields.back() += bytes[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            if (fields.size() == 3)
                hash.add(fields[0].toLongLong(), fields[1], fields[2]);
            fields.assign(1, QByteArray());
        } else {
            fields.back() += c;
        }
    }
    return hash;
}

std::string sqliteImportScript(const Folders& f)
{
    return "PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\nPRAGMA cache_size=-1000000;\n"
           "CREATE TABLE answers(Grouping INTEGER, QuestionIndicator TEXT, Answer TEXT);\n"
           ".mode csv\n.import '" +
           f.csv().toStdString() +
           "' answers\n"
           "CREATE INDEX answers_grouping ON answers(Grouping, QuestionIndicator);\n"
           "CREATE INDEX answers_question ON answers(QuestionIndicator);\n";
}

std::string sqliteExportScript(const QString& out)
{
    return "PRAGMA cache_size=-1000000;\n.mode csv\n.once '" + out.toStdString() +
           "'\nSELECT Grouping, QuestionIndicator, Answer FROM answers ORDER BY QuestionIndicator;\n";
}

struct Sample
{
    double ms;
    long peakKiB;
    double load;
};

int drive(const QString& self, const QString& data, const std::vector<int>& sizes, int runs)
{
    // What the tool's export reads: the database its import makes, made once per size.
    std::map<int, long> tableKiB;
    std::map<std::pair<int, std::string>, std::vector<Sample>> samples;
    for (int n : sizes) {
        const Folders f = foldersFor(data, n);
        prepare(f, n);
        if (!QFileInfo::exists(f.db()))
            spawn({"sqlite3", f.db().toStdString()}, sqliteImportScript(f));
        tableKiB[n] = std::stol(
            field(spawn({self.toStdString(), "--child", "table", f.root.toStdString()}, "").output, "held"));
    }
    const std::vector<std::string> works = {"import velora", "import sqlite", "export velora",
                                            "export sqlite"};
    for (int run = 0; run < runs; ++run) {
        for (int n : sizes) {
            const Folders f = foldersFor(data, n);
            std::string importHash;
            std::string exportHash;
            for (std::size_t k = 0; k < works.size(); ++k) {
                const std::string& work = works[(k + std::size_t(run)) % works.size()];
                const double load = loadAverage();
                Sample s{0, 0, load};
                std::string hash;
                if (work == "import velora") {
                    const Run r = spawn({self.toStdString(), "--child", "import", f.root.toStdString()}, "");
                    s.ms = std::stod(field(r.output, "ms"));
                    s.peakKiB = std::stol(field(r.output, "peak"));
                    hash = field(r.output, "hash");
                } else if (work == "import sqlite") {
                    const QString db = f.work() + "-sqlite.db";
                    QFile::remove(db);
                    const Run r = spawn({"sqlite3", db.toStdString()}, sqliteImportScript(f));
                    s.ms = r.ms;
                    s.peakKiB = r.peakKiB;
                    hash = sqliteRows(db).text();
                    QFile::remove(db);
                } else if (work == "export velora") {
                    const Run r = spawn({self.toStdString(), "--child", "export", f.root.toStdString()}, "");
                    s.ms = std::stod(field(r.output, "ms"));
                    s.peakKiB = std::stol(field(r.output, "peak"));
                    hash = field(r.output, "hash");
                } else {
                    const QString out = f.work() + "-sqlite.csv";
                    QFile::remove(out);
                    const Run r =
                        spawn({"sqlite3", "-readonly", f.db().toStdString()}, sqliteExportScript(out));
                    s.ms = r.ms;
                    s.peakKiB = r.peakKiB;
                    hash = csvRows(out).text();
                    QFile::remove(out);
                }
                std::string& expected = work.rfind("import", 0) == 0 ? importHash : exportHash;
                if (expected.empty())
                    expected = hash;
                else if (expected != hash)
                    die("different rows at " + std::to_string(n) + " answers in " + work + ": " + hash +
                        " against " + expected);
                samples[{n, work}].push_back(s);
                std::printf("run %d, %d answers, %s: %.1f ms, peak %.1f MiB (load %.1f), rows %s\n", run + 1,
                            n, work.c_str(), s.ms, double(s.peakKiB) / 1024, load, hash.c_str());
                std::fflush(stdout);
            }
        }
    }

    std::printf(
        "\n| answers | work | Velora ms | SQLite ms | ratio | Velora peak MiB | SQLite peak MiB | "
        "answers' table MiB | peak / table | load avg |\n|---|---|---|---|---|---|---|---|---|---|\n");
    std::map<std::pair<int, std::string>, double> medians;
    for (int n : sizes) {
        for (const std::string work : {"import", "export"}) {
            std::vector<double> vms, sms, vpeak, speak, loads;
            for (const Sample& s : samples[{n, work + " velora"}]) {
                vms.push_back(s.ms);
                vpeak.push_back(double(s.peakKiB) / 1024);
                loads.push_back(s.load);
            }
            for (const Sample& s : samples[{n, work + " sqlite"}]) {
                sms.push_back(s.ms);
                speak.push_back(double(s.peakKiB) / 1024);
                loads.push_back(s.load);
            }
            const double table = double(tableKiB[n]) / 1024;
            medians[{n, work}] = median(vms);
            std::printf("| %d | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %.2f | %.1f-%.1f |\n", n,
                        work.c_str(), median(vms), median(sms), median(vms) / median(sms), median(vpeak),
                        median(speak), table, median(vpeak) / table,
                        *std::min_element(loads.begin(), loads.end()),
                        *std::max_element(loads.begin(), loads.end()));
        }
    }
    if (medians.count({1000000, "import"}) && medians.count({2500000, "import"}))
        std::printf("\n2,500,000 against 1,000,000 answers: import %.2f times, export %.2f times\n",
                    medians[{2500000, "import"}] / medians[{1000000, "import"}],
                    medians[{2500000, "export"}] / medians[{1000000, "export"}]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--child") {
        const Folders f{args[3]};
        if (args[2] == "import")
            return childImport(f);
        if (args[2] == "export")
            return childExport(f);
        if (args[2] == "table")
            return childTable(f);
        return 2;
    }
    std::vector<int> sizes = {100000, 1000000, 2500000};
    int runs = 5;
    QString data = QDir::tempPath() + "/velora_bench_exchange";
    for (const QString& arg : args.mid(1)) {
        if (arg.startsWith("--sizes=")) {
            sizes.clear();
            for (const QString& size : arg.mid(8).split(','))
                sizes.push_back(size.toInt());
        } else if (arg.startsWith("--runs=")) {
            runs = arg.mid(7).toInt();
        } else if (arg.startsWith("--data=")) {
            data = arg.mid(7);
        } else {
            std::fprintf(stderr, "usage: velora_bench_exchange [--sizes=100000,1000000,2500000] [--runs=5] "
                                 "[--data=FOLDER]\n");
            return 2;
        }
    }
    return drive(app.applicationFilePath(), data, sizes, runs);
}
