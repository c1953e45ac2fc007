// Feeds arbitrary bytes to the response-file reader as one file's text, and each of its lines to
// the line parser; checks that every collected value fits its table field, and that a file is
// refused only for its first line or for a line the parser refuses before the file's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/system/fileident.h"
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
    // Valid: the identification first; every line up to a submit line (or the last) parses.
    bool valid = !lines.isEmpty() && lines.first().startsWith(vl::fileIdentification());
    for (qsizetype i = 1; valid && i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.toLower().left(6) == QLatin1String("submit"))
            break;
        valid = parseResponseLine(line).valid;
    }
    for (bool includeBlanks : {true, false}) {
        TResponseReader reader(7);
        reader.includeBlanks = includeBlanks;
        try {
            reader.readResponseLines(QStringLiteral("fuzz.vlr"), 8, lines);
        } catch (const TResponseFileError&) {
            if (valid || !reader.collectedRecords.empty() || !reader.filesRead.isEmpty() ||
                !reader.fileSpans.empty())
                std::abort();
            continue;
        }
        // The file's span closes its records, so a read stopped after it keeps them whole.
        if (!valid || reader.filesRead.size() != 1 || reader.fileSpans.size() != 1 ||
            reader.fileSpans.front().recordsEnd != reader.collectedRecords.size() ||
            reader.fileSpans.front().grouping != 8)
            std::abort();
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
