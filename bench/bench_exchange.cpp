// The questionnaire export file on a questionnaire of 1,000,000 answers (20 sessions of 50,000
// answers to 50 questions): writing the file's text, reading and checking it, the whole import
// (folders, tables, texts and questionnaire file) and the whole export of the imported
// questionnaire (its tables and 20 answer tables read, the file written).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_export.h"
#include "frame/model/VL_settings.h"
#include "platform/system/textfile.h"

namespace {

constexpr int Sessions = 20;
constexpr int AnswersPerSession = 50000;
constexpr int Questions = 50;

struct World
{
    QTemporaryDir folder;
    TdataMain data;
    TExportContent content;
    QString text;
    QString file;
    QString imported;

    World()
    {
        data.registerSessionsStatusChange([](vl::Field& field) {
            field.dataSet().fieldByName(QStringLiteral("DateStatus"))->setAsDate(QDate::currentDate());
        });
        globalSettings.folderQuestionnaires = folder.filePath(QStringLiteral("questionnaires"));
        globalSettings.folderAnswerFiles = folder.filePath(QStringLiteral("answers"));
        QDir().mkpath(globalSettings.folderQuestionnaires);
        QDir().mkpath(globalSettings.folderAnswerFiles);

        const QStringList texts = {"Yes",        "No",   "Maybe",      "Very satisfied",
                                   "12/05/2021", "Köln", "Once a week"};
        for (int q = 0; q < Questions; ++q)
            content.questions.append({QStringLiteral("Q%1").arg(q, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("Question %1?").arg(q), QString(), QStringLiteral("C"),
                                      q % 10 == 0 ? QStringLiteral("answers%1.txt").arg(q) : QString()});
        for (int s = 0; s < Sessions; ++s) {
            const QString id = QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
            content.sessions.append({id, "Ann Smith", "Bob", "Köln", "Adults", "Curiosity", "2", "01/02/2010",
                                     "03/04/2011", "", "Description", ""});
            TExportAnswers answers;
            answers.sessionIndicator = id;
            answers.values.reserve(AnswersPerSession * 3);
            for (int a = 0; a < AnswersPerSession; ++a)
                answers.values << QString::number(a / Questions) << content.questions[a % Questions][0]
                               << texts[(a * 7 + s) % texts.size()];
            content.answers.append(answers);
        }
        content.context = {"Why we ask"};
        content.goal = {"What we learn"};
        for (int i = 0; i < 14; ++i)
            content.owner << (i == 3 ? QStringLiteral("0") : QStringLiteral("owner"));
        for (int i = 0; i < 8; ++i)
            content.host << QStringLiteral("host");
        for (int q = 0; q < Questions; q += 10)
            content.answerFiles.append({QStringLiteral("answers%1.txt").arg(q), texts});
    }
};

World& world()
{
    static World instance;
    return instance;
}

void BM_ExportText(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state)
        w.text = ExportText(w.content);
    state.counters["MB"] = double(w.text.toUtf8().size()) / 1e6;
}

void BM_ParseExport(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        const TExportContent read = ParseExport(vl::textLines(w.text));
        benchmark::DoNotOptimize(read.answers.size());
    }
}

void BM_TextLines(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        const QStringList lines = vl::textLines(w.text);
        benchmark::DoNotOptimize(lines.size());
    }
}

void BM_Import(benchmark::State& state)
{
    World& w = world();
    w.file = w.folder.filePath(QStringLiteral("big.vle"));
    if (!vl::writeTextFile(w.file, w.text)) {
        state.SkipWithError("cannot write the export file");
        return;
    }
    for (auto _ : state)
        w.imported = currentQuestionnaire.Import(w.file);
}

void BM_Export(benchmark::State& state)
{
    World& w = world();
    currentQuestionnaire.Open(w.imported);
    const QString path = w.folder.filePath(QStringLiteral("again.vle"));
    for (auto _ : state) {
        if (ExportQuestionnaire(currentQuestionnaire, w.data, path) != ExportResult::Exported)
            state.SkipWithError("the export failed");
    }
    currentQuestionnaire.Discard();
}

} // namespace

BENCHMARK(BM_ExportText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseExport)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Iterations(1)->Unit(benchmark::kMillisecond);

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
