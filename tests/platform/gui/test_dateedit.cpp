// The typed-date editor, key by key: each way a person types a date, what cannot go in, what
// stays as typed, and the drop-down calendar.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QTest>

#include "platform/gui/dateedit.h"

namespace {

class DateEditTest : public ::testing::Test
{
protected:
    TDateEdit edit;

    void SetUp() override
    {
        edit.show();
        edit.setDate(QDate::currentDate());
        edit.setFocus();
    }

    // Keys typed over a date shown, and what the edit holds for them: the date (none where they
    // read as no date) and the text it shows after Enter.
    struct TypedDate
    {
        const char* keys;
        QDate date;
        const char* shown;
    };

    void typeOverADateShown(const TypedDate& c)
    {
        edit.setDate(QDate(2026, 1, 1));
        QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
    }

    void expectAfterEnter(const TypedDate& c)
    {
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(edit.date(), c.date) << c.keys;
    }
};

// Typing over the date shown replaces it; Enter (or leaving the edit) shows a date it reads
// as dd/mm/yyyy and leaves anything else as typed.
TEST_F(DateEditTest, TypingOverTheDateShownTakesTheDateTyped)
{
    const QDate march5(1990, 3, 5);
    const TypedDate cases[] = {
        {"05/03/1990", march5, "05/03/1990"},
        {"5/3/1990", march5, "05/03/1990"},
        {"05031990", march5, "05/03/1990"},
        {" 5/ 3/1990", march5, "05/03/1990"},
        {"31/02/1990", QDate(), "31/02/1990"},
        {"5/3/", QDate(), "5/3/"},
        {"05/03/19", QDate(), "05/03/19"},
        // Only digits, separators and blanks go in; other keys are not taken.
        {"x05/03/1990y", march5, "05/03/1990"},
        // No key is dropped: a date typed one digit too long is no date, not the date before it.
        {"05/03/19901", QDate(), "05/03/19901"},
        {" 5 . 3 . 1990", march5, "05/03/1990"},
    };
    for (const TypedDate& c : cases) {
        typeOverADateShown(c);
        EXPECT_EQ(edit.date(), c.date) << c.keys;
        expectAfterEnter(c);
    }
}

// "-" and "." are typed into the edit as they are, not dropped: the day, month and year they
// separate read as the date, the year first when it comes first with its four digits, and a text
// that is no date stays exactly as typed.
TEST_F(DateEditTest, DatesTypedWithDashesOrDotsKeepTheirSeparators)
{
    const QDate march5(1990, 3, 5);
    const TypedDate cases[] = {
        {"1990-03-05", march5, "05/03/1990"},  {"1990-3-5", march5, "05/03/1990"},
        {"1990.03.05", march5, "05/03/1990"},  {"1990/03/05", march5, "05/03/1990"},
        {"5.3.1990", march5, "05/03/1990"},    {"05.03.1990", march5, "05/03/1990"},
        {"5-3-1990", march5, "05/03/1990"},    {"05-03-1990", march5, "05/03/1990"},
        {"5.3.19", QDate(), "5.3.19"},         {"31.02.1990", QDate(), "31.02.1990"},
        {"1990-02-30", QDate(), "1990-02-30"}, {"05.03/1990", QDate(), "05.03/1990"},
        {"90-03-05", QDate(), "90-03-05"},
    };
    for (const TypedDate& c : cases) {
        typeOverADateShown(c);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.keys)) << c.keys;
        EXPECT_EQ(edit.date(), c.date) << c.keys;
        expectAfterEnter(c);
    }
}

TEST_F(DateEditTest, AnEmptiedEditHoldsNoDate)
{
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.date().isValid());
    edit.setDate(QDate());
    EXPECT_TRUE(edit.text().isEmpty());
}

// Alt+Down drops the calendar on the date shown; Enter there takes the day chosen with the arrow
// keys, Escape takes nothing, and the button drops it down as well.
TEST_F(DateEditTest, TheCalendarDropsDownOnTheDateShownAndGivesTheDayPicked)
{
    QTest::keyClicks(&edit, QStringLiteral("5/3/1990"));
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = edit.calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(1990, 3, 5));
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(edit.text(), "06/03/1990");
    EXPECT_EQ(edit.date(), QDate(1990, 3, 6));

    QTest::keyClick(&edit, Qt::Key_F4);
    EXPECT_TRUE(calendar->isVisible());
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(edit.text(), "06/03/1990");

    // A text that reads as no date drops the calendar on today.
    edit.setText(QStringLiteral("31/02/1990"));
    edit.calendarAction()->trigger();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    QTest::keyClick(days, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), "31/02/1990");
}

} // namespace
