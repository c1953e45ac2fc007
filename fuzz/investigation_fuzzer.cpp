// Splits arbitrary bytes into answers (one a line) and computes the statistics of a character,
// numeric and date question over them, checking what must hold whatever the answers are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "responses/model/VL_investigation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList answers = text.split(QLatin1Char('\n'));
    // A fixed date keeps each run repeatable, since the date statistics are computed against it.
    const QDate today(2024, 5, 6);

    // Each answer is counted once, so the counts must add up to the number of answers and must
    // never rise from one entry to the next.
    const QList<TAnswerFrequency> frequencies = AnswerFrequencies(answers);
    qint64 total = 0;
    for (qsizetype i = 0; i < frequencies.size(); ++i) {
        total += frequencies[i].count;
        if (i > 0 && frequencies[i].count > frequencies[i - 1].count)
            std::abort();
    }
    if (total != answers.size())
        std::abort();

    const TNumericStatistics numbers = NumericStatistics(answers);
    // lowest, average and highest must stay ordered for any answers, including none that read as
    // numbers.
    if (numbers.lowest > numbers.average || numbers.average > numbers.highest)
        std::abort();
    const TDateStatistics dates = DateStatistics(answers, today);
    // The check requires a valid lowest date even when no answer is a date.
    if (!dates.lowest.isValid() || dates.lowest > dates.highest)
        std::abort();

    // These are the character, numeric and date question types; each must give as many values as
    // keys.
    for (const char* type : {"C", "N", "D"}) {
        const TQuestionValues question{QStringLiteral("Q"), QStringLiteral("?"), QString(),
                                       QString::fromLatin1(type), QString()};
        const TKeyValueRows rows = QuestionStatisticsRows(question, answers, today);
        if (rows.keys.size() != rows.values.size())
            std::abort();
    }
    for (const QString& answer : answers) {
        int value = 0;
        (void)ReadWholeNumber(answer, value);
        QDate date;
        // A date the reader reports as read must be a valid date.
        if (ReadAnswerDate(answer, date) && !date.isValid())
            std::abort();
    }
    return 0;
}
