// Feeds arbitrary bytes to the graphic block and graphic file parsers, builds the pillars of
// whatever parses and turns every pillar into a series record and a chart series; checks that the
// transposition holds exactly the blocks' answers, each where it belongs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QStringList>

#include "graphics/chart/VL_chart.h"
#include "graphics/model/VL_gblock.h"
#include "graphics/model/VL_gfile.h"
#include "graphics/model/VL_grecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = splitGraphicLines(bytes);

    for (const QString& line : lines) {
        const TAnswerPair pair = parseAnswerPair(line);
        if (pair.valid && (pair.answer.size() > GRAPHIC_ANSWER_MAX || pair.count.size() > GRAPHIC_COUNT_MAX))
            std::abort();
        (void)countValue(line);
    }

    TGraphicFile model;
    try {
        model.blocks.push_back(TGraphicFile::blockFromLines(lines));
        // The same block twice and once shortened, so the pillars get empty entries.
        TGraphicBlock shorter = TGraphicFile::blockFromLines(lines.mid(0, 4));
        model.blocks.push_back(shorter);
    } catch (const TGraphicError&) {
    }
    try {
        const TGraphicFileHeader header = parseGraphicFileHeader(lines);
        if (header.layout < 0 || header.layout > 1 || header.chartType < 0 || header.chartType > 3)
            std::abort();
    } catch (const TGraphicError&) {
    }

    model.buildPillars();
    if (int(model.pillars.size()) != model.maxAnswerCount())
        std::abort();
    // Pillar i holds answer i of every block longer than i, in block order, and nothing else.
    qsizetype entries = 0;
    for (std::size_t i = 0; i < model.pillars.size(); ++i) {
        const TGraphicBlockPillar& pillar = model.pillars[i];
        const qsizetype n = pillar.answers->size();
        if (pillar.counts->size() != n || pillar.blockIndexes->size() != n)
            std::abort();
        entries += n;
        for (qsizetype j = 0; j < n; ++j) {
            const qint32 k = pillar.blockIndexes->at(j);
            if (k < 0 || std::size_t(k) >= model.blocks.size() ||
                (j > 0 && k <= pillar.blockIndexes->at(j - 1)))
                std::abort();
            const TGraphicBlock& block = model.blocks[std::size_t(k)];
            if (block.answers->size() <= qsizetype(i) ||
                pillar.answerOf(k) != block.answers->at(qsizetype(i)) ||
                pillar.countOf(k) != block.counts->at(qsizetype(i)))
                std::abort();
        }
        const TVLGraphicRecord record =
            makeGraphicRecord(QString(), QString(), *pillar.answers, *pillar.counts, *pillar.blockIndexes,
                              qint32(model.blocks.size()));
        if (record.Values.size() != record.Labels.size() || record.Positions.size() != record.Labels.size())
            std::abort();
        TChartSeries series;
        addRecordPoints(series, record);
        if (series.points.size() != n || series.positionCount != qint32(model.blocks.size()))
            std::abort();
        for (qsizetype k = 0; k < qsizetype(model.blocks.size()); ++k) {
            if (series.labelAt(qint32(k)) != pillar.answerOf(k))
                std::abort();
        }
    }
    qsizetype answers = 0;
    for (const TGraphicBlock& block : model.blocks)
        answers += block.answers->size();
    if (entries != answers)
        std::abort();
    return 0;
}
