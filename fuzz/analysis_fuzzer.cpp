// Reads the bytes as answers, one a line, and puts them through everything the analysis reads
// from an answer: the rule conversions and comparisons, the leading integer, the date and text
// sort keys, and the stable sort by those keys. A key that contradicts the byte order of its
// texts, or a sort that loses or reorders equal items, aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>
#include <QString>
#include <QStringList>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_comp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QLatin1Char('\n'));
    const QDate anchor(2003, 1, 1);
    std::vector<std::pair<TTextKey, qsizetype>> keys;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        (void)LeadingInteger(line);
        (void)IsBlankText(line);
        if (const auto number = RuleInteger(line))
            (void)TVLAnalyse::CompareRuleNumber(*number, QLatin1Char('<'), 5);
        if (const auto date = RuleDate(line))
            (void)TVLAnalyse::CompareRuleDate(*date, QLatin1Char('+'), anchor);
        (void)TVLAnalyse::CompareRuleText(line.toUpper(), QLatin1Char('$'), QStringLiteral("A"));
        (void)TextKey(DateSortKey(line).view());
        keys.emplace_back(TextKey(line), i);
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const QString& a = lines[keys[i - 1].second];
        const QString& b = lines[keys[i].second];
        const int order = CompareTextBytes(a, b);
        if (keys[i - 1].first.key != keys[i].first.key) {
            if ((keys[i - 1].first.key < keys[i].first.key) != (order < 0))
                std::abort();
        } else if (keys[i - 1].first.exact && keys[i].first.exact && order != 0) {
            std::abort();
        }
    }
    StableMergeSort(keys, [&lines](const auto& a, const auto& b) {
        if (a.first.key != b.first.key)
            return a.first.key < b.first.key;
        if (a.first.exact && b.first.exact)
            return false;
        return CompareTextBytes(lines[a.second], lines[b.second]) < 0;
    });
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const int order = CompareTextBytes(lines[keys[i - 1].second], lines[keys[i].second]);
        if (order > 0 || (order == 0 && keys[i - 1].second > keys[i].second))
            std::abort();
    }
    return 0;
}
