// Reading response files into a session at the scale of a large web survey: 20,000 posted forms
// of 50 questions (1,000,000 answers) parsed and collected from their lines, the same answers
// appended to a session's answer table with both its indexes kept, and 2,000 response files
// read from a folder on disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "frame/model/VL_data.h"
#include "platform/system/fileident.h"
#include "platform/system/textfile.h"
#include "responses/model/VL_responsereader.h"

namespace {

constexpr int Forms = 20000;
// 20,000 forms of 50 questions give 1,000,000 answer lines.
constexpr int Questions = 50;

// The lines of one posted form, as Velresp writes them.
QStringList formLines(int form)
{
    const QString id = vl::fileIdentification();
    // The first line pairs the file identification with itself as key and value.
    QStringList lines{id + QLatin1Char('=') + id};
    for (int q = 1; q <= Questions; ++q) {
        // Question numbers are padded to five digits: q = 7 gives "00007", hence the keys ID00007
        // and VL00007.
        const QString n = QStringLiteral("%1").arg(q, 5, 10, QLatin1Char('0'));
        // 37 shares no factor with 50, so q × 37 mod 50 gives each identifier Q0 to Q49 once per
        // form: q = 1 gives Q37, q = 50 gives Q0.
        lines << QStringLiteral("ID") + n + QStringLiteral("=Q") + QString::number(q * 37 % Questions);
        lines << QStringLiteral("VL") + n + QLatin1Char('=') +
                     (q % 5 == 0 ? QString() : QStringLiteral("Answer %1 of form %2").arg(q).arg(form));
    }
    lines << QStringLiteral("SUBMIT=Submit Questionnaire");
    return lines;
}

const std::vector<QStringList>& forms()
{
    // Built once, on the first call, and shared by all three benchmarks.
    static const std::vector<QStringList> all = [] {
        std::vector<QStringList> out;
        out.reserve(Forms);
        for (int f = 0; f < Forms; ++f)
            out.push_back(formLines(f));
        return out;
    }();
    return all;
}

void BM_CollectMillionAnswers(benchmark::State& state)
{
    const std::vector<QStringList>& all = forms();
    for (auto _ : state) {
        TResponseReader reader(-1);
        for (const QStringList& lines : all)
            reader.readResponseLines(QStringLiteral("form.vlr"), ++reader.groupingLevel, lines);
        benchmark::DoNotOptimize(reader.collectedRecords.data());
        state.counters["records"] = double(reader.collectedRecords.size());
    }
}
// A fixed count of three iterations keeps the run short at this size.
BENCHMARK(BM_CollectMillionAnswers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendMillionAnswers(benchmark::State& state)
{
    // The million answers are collected once, before the loop; each iteration then times only the
    // append into a fresh table whose creation runs with the timer paused.
    TResponseReader reader(-1);
    for (const QStringList& lines : forms())
        reader.readResponseLines(QStringLiteral("form.vlr"), ++reader.groupingLevel, lines);
    for (auto _ : state) {
        state.PauseTiming();
        TdataMain data;
        vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
        table.createDataSet();
        table.setLogChanges(false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(appendResponseRecords(table, reader.collectedRecords));
        state.counters["records"] = double(table.recordCount());
    }
}
BENCHMARK(BM_AppendMillionAnswers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadFolderOf2000Files(benchmark::State& state)
{
    QTemporaryDir folder;
    // Files are named 00000000.vlr to 00001999.vlr from the first 2,000 forms, with CRLF after
    // every line including the last, and are written once, untimed.
    for (int f = 0; f < 2000; ++f)
        vl::writeTextFile(folder.filePath(QStringLiteral("%1.vlr").arg(f, 8, 10, QLatin1Char('0'))),
                          forms()[std::size_t(f)].join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    for (auto _ : state) {
        TResponseReader reader(-1);
        reader.readResponseFolder(folder.path());
        state.counters["records"] = double(reader.collectedRecords.size());
    }
}
BENCHMARK(BM_ReadFolderOf2000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
