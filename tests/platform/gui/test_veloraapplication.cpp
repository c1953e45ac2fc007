#include <gtest/gtest.h>

#include "platform/gui/veloraapplication.h"
#include "platform/system/scripteddialogs.h"

namespace {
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
