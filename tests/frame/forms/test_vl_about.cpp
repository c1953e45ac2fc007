/*
 * Checks the About dialog. It covers the version, build and memory labels and the free helpers
 * that build their text, and the clock's hand angles and painting. It also covers the logo click
 * that restores the date and time formats, and the keys that close the dialog. The fixture saves
 * the global version settings and routes message boxes to a scripted recorder, so tests may
 * overwrite the settings and read the boxes back.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMouseEvent>

#include "frame/forms/VL_about.h"
#include "frame/model/VL_settings.h"
#include "platform/system/paths.h"
#include "platform/system/scripteddialogs.h"

namespace {

class AboutBox : public ::testing::Test
{
protected:
    // Declared before the scoped member, so it is built first and outlives it; tests read the
    // boxes shown during them from here.
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped{boxes};
    // Copied when the fixture is built and put back in TearDown, because tests assign the global
    // version settings.
    TVersionSettings saved = versionSettings;
    void TearDown() override { versionSettings = saved; }

    // A missing child is reported by name, but the check is non-fatal, so null still reaches the
    // caller.
    template <typename T> static T* child(QWidget& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

} // namespace

TEST_F(AboutBox, ShowsVersionBuildDateBuildNumberAndTotalMemory)
{
    versionSettings = TVersionSettings{"1", "0", "6", "12345"};
    TformAbout form(versionSettings);
    EXPECT_EQ(form.objectName(), "formAbout");
    EXPECT_EQ(form.windowTitle(), "About Velora");
    EXPECT_EQ(form.size(), QSize(505, 377));
    EXPECT_EQ(child<QLabel>(form, "labelVersion")->text(), "Version 1.06");
    EXPECT_EQ(child<QLabel>(form, "labelBuildNumber")->text(), "Build Number 1.0.6.12345");
    const QString built = QFileInfo(vl::programFilePath()).lastModified().toString("dd/MM/yyyy");
    EXPECT_EQ(child<QLabel>(form, "labelBuildDate")->text(), "RTM Build - " + built);

    // Parses the machine's own /proc/meminfo with the same helper, so the expected label follows
    // whatever memory the test machine has; the open must succeed for the test to go on.
    QFile meminfo("/proc/meminfo");
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    const QByteArray text = meminfo.readAll();
    const qint64 kb = TotalPhysicalMemoryKB(text);
    ASSERT_GT(kb, 0);
    EXPECT_EQ(child<QLabel>(form, "labelMemory")->text(), QString("Available Memory: %1 kB").arg(kb));

    auto* memo = child<QPlainTextEdit>(form, "memoAboutDetails");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().contains("questionnaires"));
    EXPECT_EQ(child<QLabel>(form, "imageVelora")->toolTip(), "Velora 1.06, 2010 Revision");
    EXPECT_FALSE(child<QLabel>(form, "imageVelora")->pixmap().isNull());
}

TEST_F(AboutBox, VersionJoinsMinorAndReleaseWithoutADot)
{
    // Minor "10" and release "3" run together as "103" after the major's dot, while the build
    // number keeps all four parts apart with dots.
    EXPECT_EQ(AboutVersionText(TVersionSettings{"2", "10", "3", "7"}), "Version 2.103");
    EXPECT_EQ(AboutBuildNumberText(TVersionSettings{"2", "10", "3", "7"}), "Build Number 2.10.3.7");
}

TEST_F(AboutBox, TotalMemoryIsReadFromMemTotal)
{
    // MemTotal is found even after other lines. A missing MemTotal or a non-numeric value gives
    // -1, and 9000000000 needs the 64-bit result.
    EXPECT_EQ(TotalPhysicalMemoryKB("MemFree:  100 kB\nMemTotal:       16318480 kB\n"), 16318480);
    EXPECT_EQ(TotalPhysicalMemoryKB("MemTotal: 9000000000 kB\n"), 9000000000LL); // beyond 32 bits
    EXPECT_EQ(TotalPhysicalMemoryKB("MemFree: 1 kB\n"), -1);
    EXPECT_EQ(TotalPhysicalMemoryKB("MemTotal: lots kB\n"), -1);
    EXPECT_EQ(AboutMemoryText(4096), "Available Memory: 4096 kB");
}

TEST_F(AboutBox, ClockHandsFollowTheTime)
{
    // Angles are degrees from twelve o'clock, worked from seconds past the twelve-hour mark. For
    // 9:30:15 that is 34215 s, and 34215 / 43200 * 360 = 285.125 for the hour hand; 1815 s into
    // the hour gives 181.5 for the minute hand, and 15 * 6 = 90 for the second hand. 15:00 matches
    // 3:00 because the hour hand wraps every twelve hours.
    const struct
    {
        QTime time;
        double hour, minute, second;
    } cases[] = {
        {QTime(0, 0, 0), 0, 0, 0},
        {QTime(3, 0, 0), 90, 0, 0},
        {QTime(15, 0, 0), 90, 0, 0},
        {QTime(9, 30, 15), 285.125, 181.5, 90},
        {QTime(23, 59, 59), 359.99166666666667, 359.9, 354},
    };
    for (const auto& c : cases) {
        const ClockHandAngles a = clockHandAngles(c.time);
        EXPECT_NEAR(a.hour, c.hour, 1e-9) << c.time.toString().toStdString();
        EXPECT_NEAR(a.minute, c.minute, 1e-9);
        EXPECT_NEAR(a.second, c.second, 1e-9);
    }
}

TEST_F(AboutBox, ClockShowsItsSourceTimeAndPaintsAFace)
{
    TformAbout form(versionSettings);
    auto* clock = child<TAnalogClock>(form, "lmdClock");
    EXPECT_EQ(clock->size(), QSize(193, 193));
    // A fixed time source makes the clock text and tooltip predictable instead of following the
    // wall clock.
    clock->setTimeSource([] { return QTime(10, 8, 42); });
    EXPECT_EQ(clock->timeText(), "10:08:42");
    EXPECT_EQ(clock->toolTip(), "10:08:42");
    const QImage picture = clock->grab().toImage();
    // The cream face at the hub's right, the navy hub in the middle.
    EXPECT_EQ(picture.pixelColor(150, 96), QColor(0xff, 0xfb, 0xf0));
    EXPECT_EQ(picture.pixelColor(96, 96), QColor(0, 0, 0x80));
}

TEST_F(AboutBox, LogoClickRestoresTheFormatsAndSaysSo)
{
    TformAbout form(versionSettings);
    QLabel* logo = child<QLabel>(form, "imageVelora");
    // Press and release go straight to the logo label, so no shown window or real mouse is needed.
    // One click must give exactly one information box and no beep.
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, logo->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, logo->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(logo, &press);
    QCoreApplication::sendEvent(logo, &release);
    const auto messages = boxes.messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& shown = messages[0];
    EXPECT_EQ(shown.text, "The default Date and Time Settings have been restored.");
    EXPECT_EQ(shown.caption, "Date and Time Settings");
    EXPECT_EQ(shown.icon, vl::MessageIcon::Information);
    EXPECT_EQ(shown.buttons, int(vl::Ok));
    EXPECT_FALSE(shown.beep);
    EXPECT_EQ(boxes.beeps(), 0);
}

TEST_F(AboutBox, EscapeAndEnterBothCloseWithOk)
{
    // Each key is tried on a fresh, shown dialog and must accept it rather than reject it.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        TformAbout form(versionSettings);
        form.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &press);
        EXPECT_FALSE(form.isVisible()) << key;
        EXPECT_EQ(form.result(), QDialog::Accepted) << key;
    }
    TformAbout form(versionSettings);
    auto* ok = child<QPushButton>(form, "buttonClose");
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_TRUE(ok->isDefault());
}
