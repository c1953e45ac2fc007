// The whole-number edit, key by key: entering it by Tab selects what it shows, so the number
// typed replaces it; what is typed stays as typed until the edit is left, and a fraction reads as
// no number instead of a rounded one.
#include <gtest/gtest.h>

#include <optional>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/gui/numericedit.h"

namespace {

class NumericEditTest : public ::testing::Test
{
protected:
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TNumericEdit* edit = new TNumericEdit(&window);
    QLineEdit* after = new QLineEdit(&window);

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Tab from the edit before it: the edit has the focus and what it shows is selected.
    void tabIn()
    {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
};

TEST_F(NumericEditTest, TabbingInSelectsTheNumberSoTheTypedNumberReplacesIt)
{
    struct Case
    {
        const char* keys;
        std::optional<qint64> value;
        const char* shown; // after Tab out
    };
    const Case cases[] = {
        {"34", 34, "34"},
        {"-5", -5, "(5)"},
        {"1234567", 1234567, "1,234,567"},
        {"1,250", 1250, "1,250"},
        {"(7)", -7, "(7)"},
        {"0", 0, "0"},
        // A fraction goes in as typed and is no whole number; it stays for the dialog to refuse.
        {"27.5", std::nullopt, "27.5"},
        {"-0.5", std::nullopt, "-0.5"},
        {"1-2", std::nullopt, "1-2"},
    };
    EXPECT_EQ(edit->text(), "0");
    for (const Case& c : cases) {
        tabIn();
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.keys)) << c.keys;
        EXPECT_EQ(edit->value(), c.value) << c.keys;
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus()) << c.keys;
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(edit->value(), c.value) << c.keys;
    }
    // Back by Shift+Tab the same.
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("-12"));
    EXPECT_EQ(edit->value(), -12);
}

// Letters are not taken; the characters a number is typed with are.
TEST_F(NumericEditTest, OnlyWhatANumberIsTypedWithGoesIn)
{
    tabIn();
    QTest::keyClicks(edit, QStringLiteral("4a2+x"));
    EXPECT_EQ(edit->text(), "42");
    EXPECT_EQ(edit->value(), 42);
}

} // namespace
