// The date texts: what a typed text reads as, and the strict form an answer file's line must have.
#include <gtest/gtest.h>

#include <optional>
#include <QDate>

#include "platform/system/datetext.h"

namespace {

struct Case
{
    const char* text;
    std::optional<QDate> typed;  // what ReadTypedDate gives
    std::optional<QDate> listed; // what ParseDateText gives
};

template <std::size_t N> void expectRead(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ReadTypedDate(text), c.typed) << c.text;
        EXPECT_EQ(ParseDateText(text), c.listed) << c.text;
    }
}

const QDate march5(1990, 3, 5);

TEST(DateText, ATypedDateReadsAsTheDateTypedAndNothingElse)
{
    const Case cases[] = {
        {"05/03/1990", march5, march5},
        {"5/3/1990", march5, march5},
        {"05031990", march5, std::nullopt},
        {" 5/ 3/1990", march5, march5},
        {"29/2/2012", QDate(2012, 2, 29), QDate(2012, 2, 29)},
        {"29022012", QDate(2012, 2, 29), std::nullopt},
        {"31/12/9999", QDate(9999, 12, 31), QDate(9999, 12, 31)},
        {"01/01/0100", QDate(100, 1, 1), QDate(100, 1, 1)},
        // Impossible, partial or in another shape: no date, never a guess.
        {"31/02/1990", std::nullopt, std::nullopt},
        {"29/02/2013", std::nullopt, std::nullopt},
        {"31021990", std::nullopt, std::nullopt},
        {"00/03/1990", std::nullopt, std::nullopt},
        {"05/13/1990", std::nullopt, std::nullopt},
        {"5/3/", std::nullopt, std::nullopt},
        {"05/03/19", std::nullopt, std::nullopt},
        {"05/03/19900", std::nullopt, std::nullopt},
        {"5031990", std::nullopt, std::nullopt},
        {"050319901", std::nullopt, std::nullopt},
        {"0503199", std::nullopt, std::nullopt},
        {"005/03/1990", std::nullopt, std::nullopt},
        {"05/03/1990/", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  /  /    ", std::nullopt, std::nullopt},
    };
    expectRead(cases);
}

TEST(DateText, DatesTypedWithDashesOrDotsOrTheYearFirstReadAsTheDateTyped)
{
    const Case cases[] = {
        // The answer files and the tables hold "/" only; a person may type "." or "-" as well,
        // or the year first with its four digits, as in the ISO form.
        {"05-03-1990", march5, std::nullopt},
        {"05.03.1990", march5, std::nullopt},
        {"5.3.1990", march5, std::nullopt},
        {"5-3-1990", march5, std::nullopt},
        {" 5 . 3 . 1990 ", march5, std::nullopt},
        {"1990-03-05", march5, std::nullopt},
        {"1990-3-5", march5, std::nullopt},
        {"1990.03.05", march5, std::nullopt},
        {"1990/03/05", march5, std::nullopt},
        {"2012-02-29", QDate(2012, 2, 29), std::nullopt},
        // Separators mixed, a year of two digits, an impossible date or a year first without its
        // four digits: no date.
        {"05.03/1990", std::nullopt, std::nullopt},
        {"05-03.1990", std::nullopt, std::nullopt},
        {"1990-03/05", std::nullopt, std::nullopt},
        {"5.3.90", std::nullopt, std::nullopt},
        {"90-03-05", std::nullopt, std::nullopt},
        {"2013-02-29", std::nullopt, std::nullopt},
        {"1990-13-05", std::nullopt, std::nullopt},
        {"1990-03-05-", std::nullopt, std::nullopt},
        {"19900305", std::nullopt, std::nullopt},
        {"5..3.1990", std::nullopt, std::nullopt},
        {"5,3,1990", std::nullopt, std::nullopt},
    };
    expectRead(cases);
}

TEST(DateText, TheDateTextReadsBackAsItsDate)
{
    for (const QDate& date : {QDate(1990, 3, 5), QDate(2000, 2, 29), QDate(2026, 12, 31), QDate(100, 1, 1)}) {
        EXPECT_EQ(DateText(date).size(), 10);
        EXPECT_EQ(ReadTypedDate(DateText(date)), date);
        EXPECT_EQ(ReadTypedDate(DateText(date).remove(QLatin1Char('/'))), date);
    }
    EXPECT_EQ(DateText(QDate(1990, 3, 5)), "05/03/1990");
}

// A refused date is quoted as it was typed, and the form the program asks for is said.
TEST(DateText, TheRefusalQuotesTheTextAsTypedAndSaysTheFormExpected)
{
    EXPECT_EQ(InvalidDateMessage("31/02/1990"),
              "'31/02/1990' is not a valid date\nPlease type the date as dd/mm/yyyy.");
    EXPECT_EQ(InvalidDateMessage(" 5.3.19 "),
              "'5.3.19' is not a valid date\nPlease type the date as dd/mm/yyyy.");
}

} // namespace
