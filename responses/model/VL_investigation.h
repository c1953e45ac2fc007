#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vl {
class ClientDataSet;
} // namespace vl

// The computations of investigation that need no window: how often each answer of a question was
// entered, the lowest, highest and average value of date and numeric answers, and the key/value
// rows that the question statistics, the session statistics and the session print hand to the
// key/value report.

// The rows of a key/value report: a left and a right column of the same length.
struct TKeyValueRows
{
    QStringList keys;
    QStringList values;

    void add(const QString& key, const QString& value)
    {
        keys << key;
        values << value;
    }
    int count() const { return int(keys.size()); }
};

// One answer text with how often it was entered.
struct TAnswerFrequency
{
    QString answer;
    qint64 count = 0;

    bool operator==(const TAnswerFrequency&) const = default;
};

// How often each exact text (case included) occurs among the answers, most frequent first; equal
// counts come in descending order of their texts under the locale's comparison with case
// ignored, and texts that differ only in case in descending order of their characters.
QList<TAnswerFrequency> AnswerFrequencies(const QStringList& answers);

// A numeric answer as a whole number: optional blanks around an optional sign and decimal digits
// that fit 32 bits. False when the text is anything else.
bool ReadWholeNumber(const QString& text, int& value);
// A date answer in the program's short format (one or two digits for day and month, four for the
// year, "/" between them); false for any other text or an impossible date.
bool ReadAnswerDate(const QString& text, QDate& date);

// Lowest, highest and average value of numeric answers; an answer that is no whole number counts
// as 0. The sum is kept in 64 bits, so no number of 32-bit answers overflows it, and the average
// is the sum divided by the number of answers, truncated toward zero. All 0 without answers.
struct TNumericStatistics
{
    qint64 lowest = 0;
    qint64 highest = 0;
    qint64 sum = 0;
    qint64 average = 0;
};
TNumericStatistics NumericStatistics(const QStringList& answers);

// Lowest and highest date of date answers; an answer that is no date counts as today. Invalid
// dates without answers.
struct TDateStatistics
{
    QDate lowest;
    QDate highest;
};
TDateStatistics DateStatistics(const QStringList& answers, const QDate& today);

// The question the statistics are about.
struct TQuestionValues
{
    QString indicator;
    QString question;
    QString description;
    QString type;     // "C", "D" or "N"
    QString typeFull; // "Character", "Date" or "Numeric"
};

// The rows of the question statistics: the question, its answers by frequency with their total,
// and for date and numeric questions the lowest and highest (and average) value.
TKeyValueRows QuestionStatisticsRows(const TQuestionValues& question, const QStringList& answers,
                                     const QDate& today);

// One session record as the statistics and the session print show it.
struct TSessionValues
{
    QString sessionIndicator;
    QString questioner;
    QString questionnee;
    QString location;
    QString target;
    QString motivation;
    QString description;
    QDate dateStarted; // invalid: empty
    QDate dateStatus;
    QDate dateFinished;
    QString statusExplained;
    QString additionalRemarks;
};

// The session fields of the table's current record (also while it is being edited).
TSessionValues ReadSessionValues(const vl::ClientDataSet& sessions);

// A session date as the reports show it: "dd/mm/yyyy", or "-----" when empty.
QString SessionDateText(const QDate& date);

// The twelve rows of the session statistics and the session print.
TKeyValueRows SessionStatisticsRows(const TSessionValues& session);

// The titles of the reports: "Questionnaire '<name>'" and "Session '<identifier>'".
QString QuestionnaireReportTitle(const QString& questionnaireName);
QString SessionReportTitle(const QString& sessionIndicator);
