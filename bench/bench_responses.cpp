// Response entry on a session of 1,000,000 answers: opening its answer table, finding the highest
// grouping number the add dialog starts from, appending answers one by one as the new-answer
// dialog does, and writing the table back on close.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "responses/model/VL_responsemodel.h"

namespace {

constexpr int RecordCount = 1000000;
constexpr int Questions = 50;
constexpr int Appends = 1000;

struct Session
{
    QTemporaryDir dir;
    TQuestionnaireLayout layout{dir.path(), dir.path(), dir.path()};
};

// A session folder "S1" holding a table of RecordCount answers, made once.
Session& session()
{
    static const std::unique_ptr<Session> made = [] {
        auto s = std::make_unique<Session>();
        TdataMain data;
        vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
        OpenSessionAnswers(answers, s->layout, QStringLiteral("S1"));
        for (int i = 0; i < RecordCount; ++i)
            answers.appendRecord({i / Questions,
                                  QStringLiteral("Q%1").arg(i % Questions, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Answer %1").arg(i % 97)});
        CloseSessionAnswers(answers);
        return s;
    }();
    return *made;
}

void BM_OpenAndHighestGrouping(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        TdataMain data;
        vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
        OpenSessionAnswers(answers, s.layout, QStringLiteral("S1"));
        benchmark::DoNotOptimize(HighestGrouping(answers));
        answers.setFileName(QString());
        answers.close();
    }
}

void BM_HighestGrouping(benchmark::State& state)
{
    Session& s = session();
    TdataMain data;
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    OpenSessionAnswers(answers, s.layout, QStringLiteral("S1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(HighestGrouping(answers));
    answers.setFileName(QString());
    answers.close();
}

void BM_AppendAndClose(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        TdataMain data;
        vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
        OpenSessionAnswers(answers, s.layout, QStringLiteral("S1"));
        const int grouping = HighestGrouping(answers) + 1;
        for (int i = 0; i < Appends; ++i)
            AppendAnswer(answers, grouping, QStringLiteral("Q%1").arg(i % Questions, 3, 10, QLatin1Char('0')),
                         QStringLiteral("typed"));
        // Written to a copy, so every run starts from the same session.
        answers.saveToFile(QDir(s.dir.path()).filePath(QStringLiteral("copy.cds")));
        answers.setFileName(QString());
        answers.close();
    }
}

} // namespace

BENCHMARK(BM_OpenAndHighestGrouping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighestGrouping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendAndClose)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
