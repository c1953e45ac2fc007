// Investigation: answer frequencies, numeric and date statistics, and the rows of the question
// and session statistics.
#include <gtest/gtest.h>
#include <QDate>

#include "frame/model/VL_data.h"
#include "platform/dataset/clientdataset.h"
#include "responses/model/VL_investigation.h"

namespace {

// Renders each row as "answer=count" so that order and counts compare in one list.
QStringList frequencyTexts(const QList<TAnswerFrequency>& rows)
{
    QStringList texts;
    for (const TAnswerFrequency& row : rows)
        texts << QStringLiteral("%1=%2").arg(row.answer).arg(row.count);
    return texts;
}

TEST(AnswerFrequencies, MostFrequentFirstThenDescendingText)
{
    EXPECT_EQ(frequencyTexts(AnswerFrequencies({"Yes", "Yes", "No"})), (QStringList{"Yes=2", "No=1"}));
    // Ties on count fall in descending text order compared without case ("Cherry" before "apple"),
    // yet counting is case-sensitive, so "Cherry" and "cherry" are separate rows.
    EXPECT_EQ(frequencyTexts(AnswerFrequencies({"apple", "Cherry", "banana", "cherry", "Cherry", "apple"})),
              (QStringList{"Cherry=2", "apple=2", "cherry=1", "banana=1"}));
    EXPECT_TRUE(AnswerFrequencies({}).isEmpty());
}

TEST(AnswerFrequencies, AnswersDifferingInCaseAreSeparateRowsOrderedAmongTheirPeers)
{
    const QList<TAnswerFrequency> rows = AnswerFrequencies({"B", "a", "A", "b", "C"});
    ASSERT_EQ(rows.size(), 5);
    for (const TAnswerFrequency& row : rows)
        EXPECT_EQ(row.count, 1);
    EXPECT_EQ(rows[0].answer, "C");
    // Sets are used because the order between case variants of the same word is not fixed.
    EXPECT_EQ((QSet<QString>{rows[1].answer, rows[2].answer}), (QSet<QString>{"B", "b"}));
    EXPECT_EQ((QSet<QString>{rows[3].answer, rows[4].answer}), (QSet<QString>{"A", "a"}));
}

// A case-blind order puts "yes" between the two "Yes"; counting runs of equal neighbours then
// gave "Yes" twice with 1 each.
TEST(AnswerFrequencies, DifferentlyCasedAnswerBetweenEqualAnswersSplitTheirCount)
{
    const QList<TAnswerFrequency> rows = AnswerFrequencies({"Yes", "yes", "Yes"});
    // The two "Yes" must be counted together even though "yes" sorts between them, so counting
    // cannot rely on runs of adjacent equal answers.
    EXPECT_EQ(frequencyTexts(rows), (QStringList{"Yes=2", "yes=1"}));
}

TEST(ReadWholeNumber, AcceptsSignedDecimalWholeNumbersOnly)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Accepted: an optional sign, surrounding blanks and the full int range. Refused: overflow,
    // decimals, exponents, hex, inner blanks, trailing letters, a lone sign and empty text. The
    // minimum is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // negation.
    const Case cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {"+3", true, 3},
        {" 12 ", true, 12},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"x", false, 0},
        {"", false, 0},
        {"2.5", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"1 000", false, 0},
        {"-", false, 0},
        {"12abc", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(ReadWholeNumber(QString::fromLatin1(c.text), value), c.ok) << c.text;
        // The value is checked only on success; what it holds after a refusal is left open.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ReadAnswerDate, AcceptsTheShortDateFormatAndRefusesImpossibleDates)
{
    struct Case
    {
        const char* text;
        QDate date; // invalid: refused
    };
    // Day first, one or two digits for day and month, a four-digit year, and surrounding blanks
    // trimmed. 29/02 is accepted only in a leap year, while 31/04 and month 13 are refused, as are
    // a two-digit year, ISO form and a three-digit day.
    const Case cases[] = {
        {"01/02/2010", QDate(2010, 2, 1)},
        {"1/2/2010", QDate(2010, 2, 1)},
        {" 29/02/2012 ", QDate(2012, 2, 29)},
        {"29/02/2011", QDate()},
        {"31/04/2010", QDate()},
        {"01/02/10", QDate()},
        {"2010-02-01", QDate()},
        {"", QDate()},
        {"01/13/2010", QDate()},
        {"001/02/2010", QDate()},
    };
    for (const Case& c : cases) {
        QDate date;
        EXPECT_EQ(ReadAnswerDate(QString::fromLatin1(c.text), date), c.date.isValid()) << c.text;
        if (c.date.isValid()) {
            EXPECT_EQ(date, c.date) << c.text;
        }
    }
}

TEST(NumericStatistics, UnconvertibleAnswersCountAsZeroAndTheAverageIsTruncated)
{
    struct Case
    {
        QStringList answers;
        qint64 lowest;
        qint64 highest;
        qint64 average;
    };
    // An unreadable answer counts as 0 and stays in the divisor: (1+2+0)/3 = 1. The average is
    // truncated toward zero: (-3+0)/2 = -1.5 gives -1, and -7/2 gives -3.
    const Case cases[] = {
        {{"1", "2", "x"}, 0, 2, 1}, {{"1", "2"}, 1, 2, 1}, {{"-3", "0"}, -3, 0, -1},
        {{"-3", "-4"}, -4, -3, -3}, {{"5"}, 5, 5, 5},      {{"abc", ""}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TNumericStatistics s = NumericStatistics(c.answers);
        EXPECT_EQ(s.lowest, c.lowest) << c.answers.join(',').toStdString();
        EXPECT_EQ(s.highest, c.highest) << c.answers.join(',').toStdString();
        EXPECT_EQ(s.average, c.average) << c.answers.join(',').toStdString();
    }
}

// A 32-bit sum of two large answers wrapped around and gave a negative average.
TEST(NumericStatistics, SumOfLargeAnswersOverflowedThirtyTwoBits)
{
    // The sum is 6442450940, which needs 64 bits, and 6442450940/3 truncates to 2147483646. The
    // negative sum of -4294967296 halves to exactly the int minimum.
    const TNumericStatistics s = NumericStatistics({"2147483647", "2147483647", "2147483646"});
    EXPECT_EQ(s.sum, qint64(2147483647) * 3 - 1);
    EXPECT_EQ(s.average, 2147483646);
    const TNumericStatistics negative = NumericStatistics({"-2147483648", "-2147483648"});
    EXPECT_EQ(negative.average, -2147483648LL);
}

TEST(DateStatistics, UnreadableAnswersCountAsToday)
{
    const QDate today(2024, 5, 6);
    // Passing today in keeps the result fixed: "not a date" becomes 06/05/2024 and so is the
    // highest.
    const TDateStatistics s = DateStatistics({"01/02/2010", "not a date"}, today);
    EXPECT_EQ(s.lowest, QDate(2010, 2, 1));
    EXPECT_EQ(s.highest, today);
    // Day-first reading makes "3/1/1999" the 3rd of January, which is later than "02/01/1999", the
    // 2nd.
    const TDateStatistics past = DateStatistics({"3/1/1999", "02/01/1999"}, today);
    EXPECT_EQ(past.lowest, QDate(1999, 1, 2));
    EXPECT_EQ(past.highest, QDate(1999, 1, 3));
}

TQuestionValues question(const QString& type, const QString& typeFull)
{
    // Values in order: identifier, question text, description, type code and full type name.
    return {QStringLiteral("Q1"), QStringLiteral("How old are you?"), QStringLiteral("Age"), type, typeFull};
}

TEST(QuestionStatisticsRows, NumericQuestionRowsInOrder)
{
    // The layout is four header rows and two blank rows, where the second blank row's value is the
    // section title. Then comes one row per frequency (count in the key, answer in the value), the
    // total, two more blank rows and three statistics. For these answers, "x" sorts before "1"
    // among the count-1 ties, the lowest is 0 from "x", and the average is 5/4 truncated to 1.
    const TKeyValueRows rows =
        QuestionStatisticsRows(question("N", "Numeric"), {"1", "2", "x", "2"}, QDate(2024, 5, 6));
    const QStringList keys{"Question ID:",
                           "Question:",
                           "Description:",
                           "Data Type:",
                           "",
                           "",
                           "Answered number of times: 2",
                           "Answered number of times: 1",
                           "Answered number of times: 1",
                           "TOTAL # OF ANSWERS: 4",
                           "",
                           "",
                           "Lowest entered Numeric Value:",
                           "Highest entered Numeric Value:",
                           "Average Numeric Value:"};
    const QStringList values{"Q1",  "\"How old are you?\"",
                             "Age", "Numeric",
                             "",    "MOST FREQUENTLY ENTERED VALUES:",
                             "2",   "x",
                             "1",   "",
                             "",    "OTHER STATISTICS:",
                             "0",   "2",
                             "1"};
    EXPECT_EQ(rows.keys, keys);
    EXPECT_EQ(rows.values, values);
}

TEST(QuestionStatisticsRows, DateQuestionShowsLowestAndHighestDate)
{
    const TKeyValueRows rows =
        QuestionStatisticsRows(question("D", "Date"), {"01/02/2010", "junk"}, QDate(2024, 5, 6));
    // There are thirteen rows: 4 header, 2 blank, 2 frequencies, the total, 2 blank and 2 dates.
    // "junk" counts as today, which becomes the highest, and dates are shown as dd/MM/yyyy.
    ASSERT_EQ(rows.count(), 13);
    EXPECT_EQ(rows.keys.mid(9),
              (QStringList{"", "", "Lowest entered Date Value:", "Highest entered Date Value:"}));
    EXPECT_EQ(rows.values.mid(9), (QStringList{"", "OTHER STATISTICS:", "01/02/2010", "06/05/2024"}));
    EXPECT_EQ(rows.keys[8], "TOTAL # OF ANSWERS: 2");
}

TEST(QuestionStatisticsRows, CharacterAndUnknownTypesEndWithTheTotal)
{
    // Only the exact codes "N" and "D" add a statistics block. "C", the unknown "X" and lowercase
    // "n" all stop at the total, giving 4+2+2+1 = 9 rows.
    for (const char* type : {"C", "X", "n"}) {
        const TKeyValueRows rows = QuestionStatisticsRows(question(QString::fromLatin1(type), "Character"),
                                                          {"Yes", "yes", "Yes"}, QDate());
        ASSERT_EQ(rows.count(), 9) << type;
        EXPECT_EQ(rows.keys.mid(6), (QStringList{"Answered number of times: 2", "Answered number of times: 1",
                                                 "TOTAL # OF ANSWERS: 3"}))
            << type;
        EXPECT_EQ(rows.values.mid(6), (QStringList{"Yes", "yes", ""})) << type;
    }
}

TEST(SessionStatisticsRows, TwelveRowsWithFiveDashesForEmptyDates)
{
    TSessionValues s;
    s.sessionIndicator = "S1";
    s.questioner = "Ann Smith";
    s.questionnee = "Bob";
    s.location = "Town hall";
    s.target = "Adults";
    s.motivation = "Curiosity";
    s.description = "First round";
    s.dateStarted = QDate(2024, 1, 2);
    s.dateStatus = QDate(2024, 3, 4);
    s.statusExplained = "Active";
    s.additionalRemarks = "None";
    // The unset finish date shows as five dashes, the same text SessionDateText gives for any
    // invalid date.
    const TKeyValueRows rows = SessionStatisticsRows(s);
    EXPECT_EQ(rows.keys, (QStringList{"Session ID:", "Questioner:", "Questionnee:", "Location:",
                                      "Target Audience:", "Motivation:", "Description:", "Date Started:",
                                      "Date Status:", "Date Finished:", "Status:", "Additional Remarks:"}));
    EXPECT_EQ(rows.values,
              (QStringList{"S1", "Ann Smith", "Bob", "Town hall", "Adults", "Curiosity", "First round",
                           "02/01/2024", "04/03/2024", "-----", "Active", "None"}));
    EXPECT_EQ(SessionDateText(QDate()), "-----");
}

TEST(ReadSessionValues, ReadsTheRecordBeingEdited)
{
    TdataMain data;
    data.registerSessionsStatusChange([](vl::Field&) {});
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    sessions.createDataSet();
    const TdataMain::QuietNewRecords quiet(data);
    // The record is appended but never posted, so ReadSessionValues must read the current edit
    // buffer; cancel at the end discards it.
    sessions.append();
    data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString("S9");
    data.cdsTableQuestionnaireSessionsQuestioner->setAsString("Ann Smith");
    data.cdsTableQuestionnaireSessionsDateStarted->setAsDate(QDate(2024, 1, 2));
    // Status 3 is explained as "Finished", while the unset finish date stays invalid.
    data.cdsTableQuestionnaireSessionsStatus->setAsInteger(3);
    const TSessionValues s = ReadSessionValues(sessions);
    EXPECT_EQ(s.sessionIndicator, "S9");
    EXPECT_EQ(s.questioner, "Ann Smith");
    EXPECT_EQ(s.dateStarted, QDate(2024, 1, 2));
    EXPECT_FALSE(s.dateFinished.isValid());
    EXPECT_EQ(s.statusExplained, "Finished");
    sessions.cancel();
}

TEST(ReportTitles, QuoteTheirNames)
{
    // Both titles wrap the name in single quotes after a fixed prefix.
    EXPECT_EQ(QuestionnaireReportTitle("Survey"), "Questionnaire 'Survey'");
    EXPECT_EQ(SessionReportTitle("S1"), "Session 'S1'");
}

} // namespace
