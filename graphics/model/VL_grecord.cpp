/*
 * Turns count texts into chart series. countValue reads the leading number of a count leniently
 * for drawing, and makeGraphicRecord copies the name, legend and labels and converts every count.
 * The second overload adds the category positions a pillar with gaps needs.
 */
#include "graphics/model/VL_grecord.h"

#include <algorithm>
#include <limits>

qint32 countValue(const QString& count)
{
    qsizetype i = 0;
    const qsizetype n = count.size();
    // Any whitespace is skipped here, not only spaces and tabs.
    while (i < n && count.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (count.at(i) == QLatin1Char('+') || count.at(i) == QLatin1Char('-'))) {
        negative = count.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < n && count.at(i) >= QLatin1Char('0') && count.at(i) <= QLatin1Char('9')) {
        // The value is capped at 2^31 so the accumulator cannot overflow. "99999999999" is capped,
        // then clamped below to 2147483647, and with a minus sign it gives -2147483648; a text
        // with no digits gives 0.
        value = std::min(limit, value * 10 + (count.at(i).unicode() - '0'));
        ++i;
    }
    if (negative)
        value = -value;
    return qint32(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend, const QStringList& labels,
                                   const QStringList& counts)
{
    TVLGraphicRecord record;
    record.Name = name;
    record.Legend = legend;
    record.Labels = labels;
    record.Values.reserve(counts.size());
    for (const QString& count : counts)
        record.Values.append(countValue(count));
    return record;
}

TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend, const QStringList& labels,
                                   const QStringList& counts, const QList<qint32>& positions,
                                   qint32 positionCount)
{
    TVLGraphicRecord record = makeGraphicRecord(name, legend, labels, counts);
    record.Positions = positions;
    record.PositionCount = positionCount;
    return record;
}
