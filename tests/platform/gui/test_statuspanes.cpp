/*
 * Checks the status bar panes. The clock's static formatter and its live label give zero-padded
 * hours, minutes and seconds, and blinking leaves the digits in the text. Lock-key state is read
 * only on the xcb platform; the other lock test skips there, so exactly one of the two runs in any
 * session.
 */
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTime>

#include "platform/gui/statuspanes.h"

TEST(StatusPanes, ClockShowsHoursMinutesSeconds)
{
    // clockText is static, so the format is checked without a live widget; single-digit parts get
    // a leading zero.
    EXPECT_EQ(vl::ClockLabel::clockText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    EXPECT_EQ(vl::ClockLabel::clockText(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
    vl::ClockLabel clock;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(clock.text()).hasMatch());
    clock.setBlinking(true, QColor(Qt::yellow));
    // Blinking colours the separators only; the digits stay readable in the label's text.
    EXPECT_TRUE(clock.text().contains(QRegularExpression(QStringLiteral("\\d\\d"))));
}

TEST(StatusPanes, LockStateIsReadOnX11)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run with QT_QPA_PLATFORM=xcb, e.g. under xvfb-run)";
    EXPECT_TRUE(vl::lockKeyState(vl::LockKey::Caps).has_value());
    EXPECT_TRUE(vl::lockKeyState(vl::LockKey::Num).has_value());
}

TEST(StatusPanes, LockPanesAreBlankWhereTheWindowSystemDoesNotTell)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "runs against a real X server";
    EXPECT_FALSE(vl::lockKeyState(vl::LockKey::Caps).has_value());
    EXPECT_FALSE(vl::lockKeyState(vl::LockKey::Num).has_value());
    vl::LockKeyLabel caps(vl::LockKey::Caps);
    vl::LockKeyLabel num(vl::LockKey::Num);
    EXPECT_TRUE(caps.text().isEmpty());
    EXPECT_TRUE(num.text().isEmpty());
    EXPECT_EQ(caps.objectName(), QStringLiteral("capsLock"));
}
