// Opening a lopsided graphic file in pillar layout: one block of 20,000 answers and 4,999 blocks
// of two. The pillar layout makes one series per answer position across all blocks, so a model
// that keeps an entry for every block in every pillar holds blocks times the longest block.
// Measures each step of opening (read, transpose, series records, chart series, one drawing)
// and the peak memory of the process; run it alone, as the peak is the whole process's.
#include <chrono>
#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "graphics/chart/VL_chart.h"
#include "graphics/model/VL_gblock.h"
#include "graphics/model/VL_gfile.h"
#include "graphics/model/VL_grecord.h"

namespace {

// The long block's answer count; with the 4,999 short blocks there are 5,000 blocks, so a model
// with an entry for every block in every one of the 20,000 pillars would hold 5,000 × 20,000 =
// 100,000,000 entries.
constexpr int LongBlockAnswers = 20000;
constexpr int ShortBlocks = 4999;

// Turns the KiB figure from vlbench::peakResidentKiB into MiB, e.g. 204,800 KiB gives 200.0 MiB.
double peakMiB()
{
    return double(vlbench::peakResidentKiB()) / 1024.0;
}

// Times the span from its construction to its destruction, so each step sits in a brace block of
// its own; the peak it prints is the process's peak so far, which includes every earlier step.
class Step
{
public:
    explicit Step(const char* name) : m_name(name), m_start(std::chrono::steady_clock::now()) {}
    ~Step()
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
        std::printf("%-22s %10.1f ms   peak %8.1f MiB\n", m_name, ms, peakMiB());
    }

private:
    const char* m_name;
    std::chrono::steady_clock::time_point m_start;
};

// Writes the long block first, so it is the first entry of blockPaths, then the short blocks, then
// the graphic file naming all 5,000 block files, and returns that file's path.
QString writeFiles(const QDir& dir)
{
    QStringList answers;
    QStringList counts;
    for (int i = 0; i < LongBlockAnswers; ++i) {
        answers << QStringLiteral("A%1").arg(i);
        // Counts cycle from 1 to 97: i = 96 gives 97, and i = 97 starts again at 1.
        counts << QString::number(i % 97 + 1);
    }
    TGraphicFileHeader header;
    header.title = QStringLiteral("Lopsided");
    header.layout = 1;
    header.chartType = 0;
    header.threeD = true;
    header.blockPaths << dir.filePath(QStringLiteral("long.vlb"));
    // The path was appended just before, so last() is this block's own file.
    writeGraphicBlockFile(header.blockPaths.last(), QStringLiteral("Long"), QStringLiteral("Long?"), answers,
                          counts);
    for (int b = 0; b < ShortBlocks; ++b) {
        header.blockPaths << dir.filePath(QStringLiteral("b%1.vlb").arg(b));
        // Each short block holds Yes and No, with counts b % 5 + 1 and b % 3 + 1, both between 1
        // and 5 and never zero.
        writeGraphicBlockFile(header.blockPaths.last(), QStringLiteral("B%1").arg(b), QStringLiteral("Q?"),
                              {QStringLiteral("Yes"), QStringLiteral("No")},
                              {QString::number(b % 5 + 1), QString::number(b % 3 + 1)});
    }
    const QString path = dir.filePath(QStringLiteral("lopsided.vlg"));
    writeGraphicFile(path, header);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the offscreen platform still lets the chart draw into a QImage; a platform
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = writeFiles(QDir(dir.path()));
    qint64 bytes = 0;
    // Sums the sizes of every file in the temporary folder: the 5,000 block files plus the graphic
    // file.
    for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::Files))
        bytes += info.size();
    std::printf("%d block files and a graphic file, %.0f KB in all; start peak %.1f MiB\n", ShortBlocks + 1,
                double(bytes) / 1000.0, peakMiB());

    // Taken before the model is constructed, so "open in all" also counts the construction and the
    // work between the steps, such as getData.
    const auto start = std::chrono::steady_clock::now();
    TGraphicFile model(path);
    {
        Step step("read");
        model.readFile();
    }
    {
        Step step("pillars");
        model.buildPillars();
    }
    // Fetched outside any Step, so its cost shows only in the total.
    const TGraphicData data = model.getData();
    std::vector<TVLGraphicRecord> records;
    {
        Step step("series records");
        records.reserve(data.pillars.size());
        for (const TGraphicBlockPillar& pillar : data.pillars)
            records.push_back(makeGraphicRecord(QString(), QString(), *pillar.answers, *pillar.counts,
                                                *pillar.blockIndexes, qint32(data.blocks.size())));
    }
    TVLChart chart;
    {
        Step step("chart series");
        for (const TVLGraphicRecord& record : records) {
            // Each record becomes a bar series of its own, titled by its legend; the chart
            // receives the series by move.
            std::unique_ptr<TChartSeries> series = TVLChart::createSeries(TSeriesKind::Bar);
            series->title = record.Legend;
            addRecordPoints(*series, record);
            chart.addSeries(std::move(series));
        }
    }
    {
        Step step("drawing");
        const QImage image = chart.toImage(QSize(696, 480));
        // A null image ends the run with exit status 1 before any total is printed.
        if (image.isNull())
            return 1;
    }
    const double total =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-22s %10.1f ms   peak %8.1f MiB\n", "open in all", total, peakMiB());
    return 0;
}
