// Feeds arbitrary bytes to the graphic block and graphic file parsers, builds the pillars of
// whatever parses and turns every block into a series record; checks the transposition's shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QStringList>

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
    for (const TGraphicBlockPillar& pillar : model.pillars) {
        if (pillar.answers->size() != qsizetype(model.blocks.size()) ||
            pillar.counts->size() != pillar.answers->size())
            std::abort();
        const TVLGraphicRecord record =
            makeGraphicRecord(QString(), QString(), *pillar.answers, *pillar.counts);
        if (record.Values.size() != record.Labels.size())
            std::abort();
    }
    return 0;
}
