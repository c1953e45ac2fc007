// The question statistics of investigation on a session of 1,000,000 answers: the walk over one
// question's answers through the answer copy's master/detail range, and the frequency, numeric
// and date computations over those answers, for a question with a few distinct answers and for a
// free-text question whose answers all differ.
#include <benchmark/benchmark.h>

#include <random>
#include <QCoreApplication>
#include <QDate>

#include "platform/dataset/clientdataset.h"
#include "responses/model/VL_investigation.h"

namespace {

constexpr int AnswerCount = 1000000;

// The fixed seed gives the same million answers on every run, drawn from eight texts of which two
// differ only in case.
QStringList fewDistinct()
{
    std::mt19937 rng(1103);
    const QStringList texts{"Yes", "yes", "No", "Maybe", "Rather not", "Never", "Every day", "Other"};
    QStringList out;
    out.reserve(AnswerCount);
    for (int i = 0; i < AnswerCount; ++i)
        out << texts.at(int(rng() % texts.size()));
    return out;
}

QStringList allDistinct()
{
    QStringList out;
    out.reserve(AnswerCount);
    for (int i = 0; i < AnswerCount; ++i)
        out << QStringLiteral("Free text answer number %1").arg(qint64(i) * 7919 % AnswerCount);
    return out;
}

QStringList numbers()
{
    std::mt19937 rng(4711);
    QStringList out;
    out.reserve(AnswerCount);
    for (int i = 0; i < AnswerCount; ++i)
        out << (i % 97 == 0 ? QStringLiteral("n/a") : QString::number(int(rng() % 200000) - 100000));
    return out;
}

QStringList dates()
{
    QStringList out;
    out.reserve(AnswerCount);
    const QDate first(1990, 1, 1);
    for (int i = 0; i < AnswerCount; ++i)
        out << first.addDays(i % 12000).toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

void BM_FrequenciesFewDistinct(benchmark::State& state)
{
    // The answers are made once, outside the timed loop, so only AnswerFrequencies is measured;
    // DoNotOptimize keeps its result from being discarded.
    const QStringList answers = fewDistinct();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnswerFrequencies(answers));
}
BENCHMARK(BM_FrequenciesFewDistinct)->Unit(benchmark::kMillisecond);

void BM_FrequenciesAllDistinct(benchmark::State& state)
{
    const QStringList answers = allDistinct();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnswerFrequencies(answers));
}
BENCHMARK(BM_FrequenciesAllDistinct)->Unit(benchmark::kMillisecond);

void BM_NumericQuestionRows(benchmark::State& state)
{
    const QStringList answers = numbers();
    const TQuestionValues question{"Q1", "How much?", "", "N", "Numeric"};
    // A fixed reference date keeps the date-dependent rows the same whatever day the benchmark
    // runs.
    for (auto _ : state)
        benchmark::DoNotOptimize(QuestionStatisticsRows(question, answers, QDate(2024, 1, 1)));
}
BENCHMARK(BM_NumericQuestionRows)->Unit(benchmark::kMillisecond);

void BM_DateQuestionRows(benchmark::State& state)
{
    const QStringList answers = dates();
    const TQuestionValues question{"Q1", "Since when?", "", "D", "Date"};
    for (auto _ : state)
        benchmark::DoNotOptimize(QuestionStatisticsRows(question, answers, QDate(2024, 1, 1)));
}
BENCHMARK(BM_DateQuestionRows)->Unit(benchmark::kMillisecond);

// The answer copy as investigation opens it: the index over question and answer ignoring case,
// following a question table on "QuestionIndicator"; one question holds every answer.
void BM_WalkOneQuestionOfTheAnswerCopy(benchmark::State& state)
{
    vl::ClientDataSet questions;
    questions.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    questions.createDataSet();
    questions.appendRecord({QStringLiteral("Q1")});
    questions.appendRecord({QStringLiteral("Q2")});
    // first() leaves the master on Q1, the question every answer row carries, so the detail range
    // spans all 1,000,000 rows.
    questions.first();
    vl::DataSource source;
    source.setDataSet(&questions);

    vl::ClientDataSet answers;
    answers.addFieldDef({QStringLiteral("Grouping"), vl::FieldType::Integer, 0, false});
    answers.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    answers.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 200, false});
    answers.addIndexDef({QStringLiteral("QuestionIndicator_asc"),
                         {QStringLiteral("QuestionIndicator"), QStringLiteral("Answer")},
                         vl::IndexCaseInsensitive});
    answers.createDataSet();
    const QStringList texts = fewDistinct();
    answers.disableControls();
    for (int i = 0; i < AnswerCount; ++i)
        answers.appendRecord({i, QStringLiteral("Q1"), texts.at(i)});
    // The index orders by question, then by answer ignoring case, and is chosen before the master
    // link, so the walk returns the answers in that order.
    answers.setIndexName(QStringLiteral("QuestionIndicator_asc"));
    answers.setMasterSource(&source);
    answers.setMasterFields(QStringLiteral("QuestionIndicator"));
    vl::Field& answer = *answers.fieldByName(QStringLiteral("Answer"));
    const TQuestionValues question{"Q1", "Do you agree?", "", "C", "Character"};
    for (auto _ : state) {
        // Rebuilt on each iteration, so every timing covers both the walk through the detail range
        // and the statistics over its result.
        QStringList walked;
        walked.reserve(answers.recordCount());
        for (answers.first(); !answers.eof(); answers.next())
            walked << answer.asString();
        benchmark::DoNotOptimize(QuestionStatisticsRows(question, walked, QDate(2024, 1, 1)));
    }
}
BENCHMARK(BM_WalkOneQuestionOfTheAnswerCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
