#include "platform/system/datetext.h"

#include <algorithm>
#include <QRegularExpression>

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

bool IsBlankDateText(const QString& text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return false;
    return true;
}

std::optional<QDate> ParseDateText(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = shape.match(compact);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> ReadTypedDate(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    // Without separators only the full eight digits say where day and month end: 5031990 could
    // be the 5th of March or nothing, so it is no date.
    const bool digitsOnly = compact.size() == 8 && std::all_of(compact.cbegin(), compact.cend(), [](QChar c) {
                                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                            });
    if (digitsOnly)
        compact = compact.left(2) + QLatin1Char('/') + compact.mid(2, 2) + QLatin1Char('/') + compact.mid(4);
    return ParseDateText(compact);
}

QString InvalidDateMessage(const QString& text)
{
    return QLatin1Char('\'') + text.trimmed() + QStringLiteral("' is not a valid date");
}
