/*
 * Builds the short text forms used in reports: a date becomes zero-padded day/month/year, an
 * all-zero date or empty text becomes "---", and a character can be stripped.
 */
#include "frame/model/VL_text.h"

namespace {

QString zeroPadded(int number, int width)
{
    // The sign goes before the padding, so -5 at width 2 gives "-05"; widening to qint64 keeps
    // negating INT_MIN from overflowing.
    if (number < 0)
        return QLatin1Char('-') + QString::number(-qint64(number)).rightJustified(width, QLatin1Char('0'));
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString DateToText(int year, int day, int month)
{
    if (year == 0 && day == 0 && month == 0)
        return QStringLiteral("---");
    return zeroPadded(day, 2) + QLatin1Char('/') + zeroPadded(month, 2) + QLatin1Char('/') +
           zeroPadded(year, 4);
}

QString DashIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("---") : text;
}

QString RemoveChar(const QString& text, QChar character)
{
    QString result = text;
    result.remove(character);
    return result;
}
