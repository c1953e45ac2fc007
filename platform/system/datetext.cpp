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
    // One separator used twice: a text that mixes them is more likely a slip than a date.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    // Four digits first can only be a year: the ISO order, year, month, day.
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    QDate date;
    if (const QRegularExpressionMatch match = dayFirst.match(compact); match.hasMatch())
        date = QDate(match.captured(4).toInt(), match.captured(3).toInt(), match.captured(1).toInt());
    else if (const QRegularExpressionMatch iso = yearFirst.match(compact); iso.hasMatch())
        date = QDate(iso.captured(1).toInt(), iso.captured(3).toInt(), iso.captured(4).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString InvalidDateMessage(const QString& text)
{
    return QLatin1Char('\'') + text.trimmed() +
           QStringLiteral("' is not a valid date\nPlease type the date as dd/mm/yyyy.");
}
