#include "platform/system/numerictext.h"

#include <limits>
#include <QRegularExpression>

std::optional<qint64> NumericEditValue(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char(','));
    if (compact.isEmpty())
        return 0;
    bool negative = false;
    if (compact.startsWith(QLatin1Char('(')) && compact.endsWith(QLatin1Char(')'))) {
        negative = true;
        compact = compact.mid(1, compact.size() - 2);
    } else if (compact.startsWith(QLatin1Char('-'))) {
        negative = true;
        compact.remove(0, 1);
    }
    static const QRegularExpression shape(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = shape.match(compact);
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return std::nullopt;
    bool ok = true;
    qint64 whole = 0;
    if (!match.captured(1).isEmpty()) {
        whole = match.captured(1).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The display format shows no decimals: a typed fraction rounds half away from zero.
    const QString fraction = match.captured(2);
    if (!fraction.isEmpty() && fraction.at(0) >= QLatin1Char('5')) {
        if (whole == std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++whole;
    }
    return negative ? -whole : whole;
}

QString NumericEditDisplay(qint64 value)
{
    const bool negative = value < 0;
    // The magnitude of the smallest value has no positive twin in 64 bits.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
}
