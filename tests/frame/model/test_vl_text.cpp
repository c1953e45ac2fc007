/*
 * Checks the text helpers: DateToText formats its second and third arguments and a four-digit year
 * as xx/xx/yyyy, or a dash for an all-zero date; DashIfEmpty; and RemoveChar.
 */
#include <gtest/gtest.h>

#include "frame/model/VL_text.h"

TEST(VLText, DatesDashesAndRemovedCharacters)
{
    EXPECT_EQ(DateToText(0, 0, 0), QStringLiteral("---"));
    EXPECT_EQ(DateToText(2010, 5, 3), QStringLiteral("05/03/2010"));
    EXPECT_EQ(DateToText(12, 31, 12), QStringLiteral("31/12/0012"));
    // Only the all-zero date gives the dash; a partly zero one is still formatted.
    EXPECT_EQ(DateToText(0, 1, 0), QStringLiteral("01/00/0000"));
    EXPECT_EQ(DashIfEmpty(QString()), QStringLiteral("---"));
    EXPECT_EQ(DashIfEmpty(QStringLiteral("x")), QStringLiteral("x"));

    EXPECT_EQ(RemoveChar(QStringLiteral("&File &Open"), QLatin1Char('&')), QStringLiteral("File Open"));
    const QString longText = QString(2000, QLatin1Char('a')) + QLatin1Char('&');
    EXPECT_EQ(RemoveChar(longText, QLatin1Char('&')), QString(2000, QLatin1Char('a')));
}
