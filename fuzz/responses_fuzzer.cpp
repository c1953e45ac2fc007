// Feeds arbitrary bytes to the response-file reader as one file's text, and each of its lines to
// the line parser; checks that every collected value fits its table field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/system/textfile.h"
#include "responses/model/VL_responsereader.h"

namespace {

// Characters, counting a surrogate pair as one.
qsizetype characters(const QString& text)
{
    return text.toUcs4().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = vl::textLines(text);
    for (const QString& line : lines) {
        const TResponseLine parsed = parseResponseLine(line.trimmed());
        if (characters(parsed.text) > kResponseLineTextWidth)
            std::abort();
        if (parsed.valid && (parsed.number == 0 || parsed.kind == TResponseLineKind::None))
            std::abort();
        if (!parsed.valid && (!parsed.text.isEmpty() || !parsed.blank))
            std::abort();
    }
    for (bool includeBlanks : {true, false}) {
        TResponseReader reader(7);
        reader.includeBlanks = includeBlanks;
        try {
            reader.readResponseLines(QStringLiteral("fuzz.vlr"), 8, lines);
        } catch (const TResponseFileError&) {
            if (!reader.collectedRecords.empty() || !reader.filesRead.isEmpty())
                std::abort();
            continue;
        }
        for (const TResponseRecord& record : reader.collectedRecords) {
            if (record.Grouping != 8 || characters(record.QuestionIndicator) > kResponseIndicatorWidth ||
                characters(record.Answer) > kResponseAnswerWidth)
                std::abort();
            if (!includeBlanks && record.Answer.isEmpty())
                std::abort();
        }
    }
    return 0;
}
