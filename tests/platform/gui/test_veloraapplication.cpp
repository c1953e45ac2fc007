/*
 * Tests the error box's text and route, and the message that refuses to start without a desktop
 * session. exceptionBoxText puts a fixed lead and a closing quote around the message, cutting a
 * long one to 208 characters. showException sends that text through a scripted dialog seam, which
 * records caption, text, icon and beep. desktopMissingMessage is checked over a table of
 * environments; an empty result means the program may start.
 */
#include <gtest/gtest.h>

#include "platform/gui/veloraapplication.h"
#include "platform/system/scripteddialogs.h"

namespace {
// The lead is compared character for character with the box text.
const QString kHead = QStringLiteral("An error occured with the following message:\n\"");
}

TEST(ExceptionBox, MessageOf208CharactersIsShownWhole)
{
    const QString message(208, QLatin1Char('m'));
    EXPECT_EQ(vl::exceptionBoxText(message), kHead + message + QLatin1Char('"'));
}

TEST(ExceptionBox, LongerMessageIsCutToFitTheBox)
{
    const QString message = QString(300, QLatin1Char('a'));
    const QString text = vl::exceptionBoxText(message);
    EXPECT_TRUE(text.startsWith(kHead));
    EXPECT_TRUE(text.endsWith(QLatin1Char('"')));
    // Taking off the 46-character lead and the closing quote leaves the message part: a
    // 300-character message keeps 208, and 46 + 208 + 1 is exactly the 255 bound below.
    EXPECT_EQ(text.size() - kHead.size() - 1, 208);
    EXPECT_LE(text.size(), 255);
}

TEST(ExceptionBox, EmptyMessageShowsEmptyQuotes)
{
    EXPECT_EQ(vl::exceptionBoxText(QString()), kHead + QStringLiteral("\""));
}

TEST(ExceptionBox, ShownThroughTheSeamAsErrorBox)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    vl::VeloraApplication::showException(QStringLiteral("Disk full"));
    ASSERT_EQ(seam.messages().size(), 1u);
    const auto messages = seam.messages();
    const auto& shown = messages.front();
    EXPECT_EQ(shown.caption, QStringLiteral("Velora Error"));
    EXPECT_EQ(shown.text, kHead + QStringLiteral("Disk full\""));
    EXPECT_EQ(shown.icon, vl::MessageIcon::Critical);
    EXPECT_TRUE(shown.beep);
}

// Started where there is no display, Qt ended the program with an abort that named no cause.
TEST(DesktopSession, ProgramWithoutADisplaySaysItNeedsADesktopAndHowToRunItUnderXvfb)
{
    struct Case
    {
        QStringList environment;
        bool refused;
    };
    // In this table an empty DISPLAY counts as none, and xcb or wayland;xcb without a display is
    // refused. Offscreen, minimal, vnc, or xcb with offscreen as a fallback is accepted with no
    // display at all.
    const Case cases[] = {
        {{}, true},
        {{QStringLiteral("DISPLAY=")}, true},
        {{QStringLiteral("DISPLAY=:0")}, false},
        {{QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, false},
        {{QStringLiteral("QT_QPA_PLATFORM=xcb")}, true},
        {{QStringLiteral("QT_QPA_PLATFORM=wayland;xcb")}, true},
        {{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=:99")}, false},
        {{QStringLiteral("QT_QPA_PLATFORM=offscreen")}, false},
        {{QStringLiteral("QT_QPA_PLATFORM=minimal")}, false},
        {{QStringLiteral("QT_QPA_PLATFORM=vnc:size=1366x768")}, false},
        {{QStringLiteral("QT_QPA_PLATFORM=xcb;offscreen")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.join(QLatin1Char(' ')).toStdString());
        QProcessEnvironment environment;
        for (const QString& setting : c.environment)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        const QString message = vl::desktopMissingMessage(QStringLiteral("Velora"),
                                                          QStringLiteral("build/bin/velora"), environment);
        EXPECT_EQ(!message.isEmpty(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("Velora needs a desktop session")));
            EXPECT_TRUE(message.contains(QStringLiteral("xvfb-run -a build/bin/velora\n")));
        }
    }
}
