// The date texts: what a typed text reads as, and the strict form an answer file's line must have.
#include <gtest/gtest.h>

#include <optional>
#include <QDate>

#include "platform/system/datetext.h"

namespace {

TEST(DateText, ATypedDateReadsAsTheDateTypedAndNothingElse)
{
    struct Case
    {
        const char* text;
        std::optional<QDate> typed;  // what ReadTypedDate gives
        std::optional<QDate> listed; // what ParseDateText gives
    };
    const QDate march5(1990, 3, 5);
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
        {"1990/03/05", std::nullopt, std::nullopt},
        {"05-03-1990", std::nullopt, std::nullopt},
        {"05.03.1990", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  /  /    ", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ReadTypedDate(text), c.typed) << c.text;
        EXPECT_EQ(ParseDateText(text), c.listed) << c.text;
    }
}

TEST(DateText, TheDateTextReadsBackAsItsDate)
{
    for (const QDate& date : {QDate(1990, 3, 5), QDate(2000, 2, 29), QDate(2026, 12, 31), QDate(100, 1, 1)}) {
        EXPECT_EQ(DateText(date).size(), 10);
        EXPECT_EQ(ReadTypedDate(DateText(date)), date);
        EXPECT_EQ(ReadTypedDate(DateText(date).remove(QLatin1Char('/'))), date);
    }
    EXPECT_EQ(DateText(QDate(1990, 3, 5)), "05/03/1990");
    EXPECT_EQ(InvalidDateMessage("31/02/1990"), "'31/02/1990' is not a valid date");
}

} // namespace
