#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFont>

#include "platform/gui/qtdialogs.h"
#include "tests/support/testsupport.h"

TEST(QtDialogsFont, SpecToFontAndBackKeepsEveryAttribute)
{
    vl::FontSpec tahoma;
    tahoma.family = QStringLiteral("Tahoma");
    tahoma.pointSize = 10;
    tahoma.color = 0xff000080; // navy
    vl::FontSpec styled;
    styled.family = QStringLiteral("DejaVu Serif");
    styled.pointSize = 14;
    styled.bold = true;
    styled.italic = true;
    styled.underline = true;
    styled.strikeOut = true;
    styled.color = 0xffff0000;
    for (const vl::FontSpec& fontSpec : {tahoma, styled}) {
        SCOPED_TRACE(fontSpec.family.toStdString());
        const QFont font = vl::fontFromSpec(fontSpec);
        EXPECT_EQ(font.family(), fontSpec.family);
        EXPECT_EQ(font.pointSize(), fontSpec.pointSize);
        EXPECT_EQ(font.bold(), fontSpec.bold);
        EXPECT_EQ(font.italic(), fontSpec.italic);
        EXPECT_EQ(font.underline(), fontSpec.underline);
        EXPECT_EQ(font.strikeOut(), fontSpec.strikeOut);
        EXPECT_EQ(vl::specFromFont(font, vl::colorFromSpec(fontSpec)), fontSpec);
    }
}

TEST(QtDialogsFont, PixelSizedFontStillGivesAPointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const vl::FontSpec fontSpec = vl::specFromFont(font, QColor(Qt::black));
    EXPECT_GT(fontSpec.pointSize, 0);
    EXPECT_EQ(fontSpec.color, 0xff000000u);
}

TEST(QtDialogsUrl, PathsBecomeLocalFilesAndUrlsStayUrls)
{
    vltest::TempDir dir;
    const QString odd = dir.filePath(QStringLiteral("report:2010.html"));
    ASSERT_TRUE(vltest::writeFile(odd, "x"));

    struct Case
    {
        QString input;
        bool local;
    };
    const Case cases[] = {
        {QStringLiteral("/usr/share/velora/help/index.html"), true},
        {QStringLiteral("help/index.html"), true},
        {QStringLiteral("C:/velora/out.csv"), true}, // one letter before ':' is no scheme
        {odd, true},                                 // an existing file wins over a look-alike scheme
        {QStringLiteral("http://localhost:8080/x"), false},
        {QStringLiteral("mailto:owner@example.org"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const QUrl url = vl::urlForPathOrUrl(c.input);
        EXPECT_EQ(url.isLocalFile(), c.local);
        if (c.local) {
            EXPECT_TRUE(QDir::isAbsolutePath(url.toLocalFile()));
        }
    }
    EXPECT_EQ(vl::urlForPathOrUrl(odd).toLocalFile(), odd);
}
