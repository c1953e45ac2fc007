#include "platform/system/numerictext.h"

#include <QRegularExpression>

std::optional<qint64> NumericEditValue(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    // A comma separates thousands, as the box shows them; one with fewer than three digits after
    // it is a decimal comma ("27,5"), and dropping it would store a number ten times the one meant.
    static const QRegularExpression decimalComma(QStringLiteral(",(?!\\d{3})"));
    if (decimalComma.match(compact).hasMatch())
        return std::nullopt;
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
    // Digits only: a number with a fraction is no whole number, and rounding it would store a
    // number nobody typed.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(compact).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = compact.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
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
