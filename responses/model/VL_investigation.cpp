/*
 * Computes the answer statistics and the key/value rows of the question and session reports, and
 * keeps no state between calls. AnswerFrequencies counts the exact answer texts and orders them
 * for display. ReadWholeNumber and ReadAnswerDate parse single answers and feed NumericStatistics
 * and DateStatistics, which count an unreadable answer as 0 or as today. QuestionStatisticsRows
 * joins the frequencies with the statistics that fit the question's type. ReadSessionValues copies
 * the current session record, and SessionStatisticsRows turns it into rows, using SessionDateText
 * for its dates.
 */
#include "responses/model/VL_investigation.h"

#include <algorithm>
#include <limits>
#include <vector>
#include <QCollator>
#include <QHash>

#include "platform/dataset/clientdataset.h"

namespace {

// The reports print dates in this day/month/year form; ReadAnswerDate reads the same order but
// also takes one-digit days and months.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// True only for a non-empty run of ASCII 0 to 9. Signs, blanks and other characters are rejected
// before any conversion, and a lone sign that leaves nothing behind fails too.
bool asciiDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

QString fieldText(const vl::ClientDataSet& table, const char* name)
{
    return table.fieldByName(QString::fromLatin1(name))->asString();
}

QDate fieldDate(const vl::ClientDataSet& table, const char* name)
{
    return table.fieldByName(QString::fromLatin1(name))->asDate();
}

} // namespace

QList<TAnswerFrequency> AnswerFrequencies(const QStringList& answers)
{
    // Counted by the exact text, wherever the equal answers stand: an order that ignores case
    // may put "yes" between two "Yes", and those are still one "Yes" entered twice.
    std::vector<TAnswerFrequency> counted;
    // Maps each distinct text to its index in counted. counted therefore keeps the order in which
    // texts first occur, and a repeat is found in constant time: "Yes", "no", "Yes" gives [Yes: 2,
    // no: 1].
    QHash<QString, std::size_t> positions;
    for (const QString& answer : answers) {
        const auto found = positions.constFind(answer);
        if (found == positions.constEnd()) {
            positions.insert(answer, counted.size());
            counted.push_back({answer, 1});
        } else {
            ++counted[*found].count;
        }
    }

    // One collation key per distinct text, so a free-text question with many different answers
    // is not collated again for every comparison.
    QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(counted.size());
    for (const TAnswerFrequency& row : counted)
        keys.push_back(collator.sortKey(row.answer.toCaseFolded()));
    // Sorting indexes instead of rows keeps each key beside the row it was made from.
    std::vector<std::size_t> order(counted.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&counted, &keys](std::size_t a, std::size_t b) {
        const TAnswerFrequency& left = counted[a];
        const TAnswerFrequency& right = counted[b];
        // A higher count sorts first.
        if (left.count != right.count)
            return left.count > right.count;
        const int collated = keys[a].compare(keys[b]);
        // A positive comparison puts the larger key first, which gives descending locale order.
        if (collated != 0)
            return collated > 0;
        // The last tie-break compares UTF-16 code units, so the order stays fixed: "yes" (0x79)
        // comes before "Yes" (0x59).
        return left.answer > right.answer;
    });

    QList<TAnswerFrequency> rows;
    rows.reserve(qsizetype(counted.size()));
    for (std::size_t i : order)
        rows.append(std::move(counted[i]));
    return rows;
}

bool ReadWholeNumber(const QString& text, int& value)
{
    // Blanks are trimmed first, then at most one sign is removed, so "+-5" fails because "-5" is
    // not all digits.
    QStringView digits = QStringView(text).trimmed();
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('-') || digits.front() == QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (!asciiDigits(digits))
        return false;
    bool ok = false;
    // Digits alone can still be too long for 64 bits, as with twenty-five digits; toULongLong
    // reports that through ok.
    const qulonglong magnitude = digits.toULongLong(&ok);
    if (!ok)
        return false;
    // A negative number may be one larger in magnitude, so -2147483648 is accepted while
    // 2147483648 is rejected.
    const qulonglong limit = negative ? qulonglong(std::numeric_limits<int>::max()) + 1
                                      : qulonglong(std::numeric_limits<int>::max());
    if (magnitude > limit)
        return false;
    // The negation happens in 64 bits, so a magnitude of 2147483648 becomes INT_MIN without
    // overflowing int.
    value = negative ? int(-qint64(magnitude)) : int(magnitude);
    return true;
}

bool ReadAnswerDate(const QString& text, QDate& date)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    const QString& day = parts[0];
    const QString& month = parts[1];
    const QString& year = parts[2];
    // The day and month take one or two digits and the year exactly four, so two-digit years and
    // extra leading zeros are rejected.
    if (day.size() > 2 || month.size() > 2 || year.size() != 4 || !asciiDigits(day) || !asciiDigits(month) ||
        !asciiDigits(year))
        return false;
    const QDate read(year.toInt(), month.toInt(), day.toInt());
    // Digits that are well formed can still name an impossible day, such as day 31 in a thirty-day
    // month; QDate then reports the date as invalid.
    if (!read.isValid())
        return false;
    date = read;
    return true;
}

TNumericStatistics NumericStatistics(const QStringList& answers)
{
    TNumericStatistics result;
    bool first = true;
    for (const QString& answer : answers) {
        int number = 0;
        // An unreadable answer still counts as 0 in the lowest value, the highest value, the sum
        // and the divisor: "5" and "x" give lowest 0, highest 5 and average 2.
        if (!ReadWholeNumber(answer, number))
            number = 0;
        // The first flag lets the first answer set both bounds; otherwise the default 0 would
        // stand as the lowest value of all-positive answers.
        if (first || number < result.lowest)
            result.lowest = number;
        if (first || number > result.highest)
            result.highest = number;
        result.sum += number;
        first = false;
    }
    // Integer division truncates toward zero: -3 and 0 average to -1.
    if (!answers.isEmpty())
        result.average = result.sum / answers.size();
    return result;
}

TDateStatistics DateStatistics(const QStringList& answers, const QDate& today)
{
    TDateStatistics result;
    for (const QString& answer : answers) {
        QDate date;
        if (!ReadAnswerDate(answer, date))
            date = today;
        // An invalid QDate means no date yet. Every answer resolves to a valid date, so the first
        // answer sets both bounds.
        if (!result.lowest.isValid() || date < result.lowest)
            result.lowest = date;
        if (!result.highest.isValid() || date > result.highest)
            result.highest = date;
    }
    return result;
}

TKeyValueRows QuestionStatisticsRows(const TQuestionValues& question, const QStringList& answers,
                                     const QDate& today)
{
    TKeyValueRows rows;
    rows.add(QStringLiteral("Question ID:"), question.indicator);
    rows.add(QStringLiteral("Question:"), QLatin1Char('"') + question.question + QLatin1Char('"'));
    rows.add(QStringLiteral("Description:"), question.description);
    rows.add(QStringLiteral("Data Type:"), question.typeFull);
    // A pair of empty texts makes a blank spacer row; the next row puts a section heading in the
    // value column.
    rows.add(QString(), QString());
    rows.add(QString(), QStringLiteral("MOST FREQUENTLY ENTERED VALUES:"));
    for (const TAnswerFrequency& frequency : AnswerFrequencies(answers))
        rows.add(QStringLiteral("Answered number of times: ") + QString::number(frequency.count),
                 frequency.answer);
    // The total counts every answer, duplicates included, so it equals the sum of the counts above
    // it.
    rows.add(QStringLiteral("TOTAL # OF ANSWERS: ") + QString::number(answers.size()), QString());

    // The type compares exactly, so only "D" and "N" get the extra section; any other type, such
    // as "C", ends after the total.
    if (question.type == QLatin1String("D")) {
        const TDateStatistics dates = DateStatistics(answers, today);
        rows.add(QString(), QString());
        rows.add(QString(), QStringLiteral("OTHER STATISTICS:"));
        // Without answers both dates are invalid, and QDate::toString then gives an empty text.
        rows.add(QStringLiteral("Lowest entered Date Value:"), dates.lowest.toString(DateFormat));
        rows.add(QStringLiteral("Highest entered Date Value:"), dates.highest.toString(DateFormat));
    } else if (question.type == QLatin1String("N")) {
        const TNumericStatistics numbers = NumericStatistics(answers);
        rows.add(QString(), QString());
        rows.add(QString(), QStringLiteral("OTHER STATISTICS:"));
        rows.add(QStringLiteral("Lowest entered Numeric Value:"), QString::number(numbers.lowest));
        rows.add(QStringLiteral("Highest entered Numeric Value:"), QString::number(numbers.highest));
        rows.add(QStringLiteral("Average Numeric Value:"), QString::number(numbers.average));
    }
    return rows;
}

TSessionValues ReadSessionValues(const vl::ClientDataSet& sessions)
{
    TSessionValues session;
    // Every field is read from the table's current record; the names must match the table's
    // columns.
    session.sessionIndicator = fieldText(sessions, "SessionIndicator");
    session.questioner = fieldText(sessions, "Questioner");
    session.questionnee = fieldText(sessions, "Questionnee");
    session.location = fieldText(sessions, "Location");
    session.target = fieldText(sessions, "Target");
    session.motivation = fieldText(sessions, "Motivation");
    session.description = fieldText(sessions, "Description");
    session.dateStarted = fieldDate(sessions, "DateStarted");
    session.dateStatus = fieldDate(sessions, "DateStatus");
    session.dateFinished = fieldDate(sessions, "DateFinished");
    session.statusExplained = fieldText(sessions, "StatusExplained");
    session.additionalRemarks = fieldText(sessions, "AdditionalRemarks");
    return session;
}

QString SessionDateText(const QDate& date)
{
    // An invalid date stands for an empty field and shows as dashes.
    return date.isValid() ? date.toString(DateFormat) : QStringLiteral("-----");
}

TKeyValueRows SessionStatisticsRows(const TSessionValues& session)
{
    TKeyValueRows rows;
    rows.add(QStringLiteral("Session ID:"), session.sessionIndicator);
    rows.add(QStringLiteral("Questioner:"), session.questioner);
    rows.add(QStringLiteral("Questionnee:"), session.questionnee);
    rows.add(QStringLiteral("Location:"), session.location);
    rows.add(QStringLiteral("Target Audience:"), session.target);
    rows.add(QStringLiteral("Motivation:"), session.motivation);
    rows.add(QStringLiteral("Description:"), session.description);
    rows.add(QStringLiteral("Date Started:"), SessionDateText(session.dateStarted));
    rows.add(QStringLiteral("Date Status:"), SessionDateText(session.dateStatus));
    rows.add(QStringLiteral("Date Finished:"), SessionDateText(session.dateFinished));
    rows.add(QStringLiteral("Status:"), session.statusExplained);
    rows.add(QStringLiteral("Additional Remarks:"), session.additionalRemarks);
    return rows;
}

QString QuestionnaireReportTitle(const QString& questionnaireName)
{
    return QStringLiteral("Questionnaire '") + questionnaireName + QLatin1Char('\'');
}

QString SessionReportTitle(const QString& sessionIndicator)
{
    return QStringLiteral("Session '") + sessionIndicator + QLatin1Char('\'');
}
