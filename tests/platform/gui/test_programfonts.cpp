#include <gtest/gtest.h>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "platform/report/programfonts.h"
#include "platform/report/reportdocument.h"

// The windows and the reports ask for Tahoma by name; without the font they were drawn in the
// desktop's wider look-alike and their texts were cut.
TEST(ProgramFonts, TahomaIsWinesTahomaWhereThePackageIsInstalled)
{
    if (!QFileInfo::exists(vl::programFontFiles().constFirst()))
        GTEST_SKIP() << "fonts-wine is not installed here";
    EXPECT_TRUE(vl::addProgramFonts());
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont window(QStringLiteral("Tahoma"), 8);
        window.setBold(bold);
        EXPECT_EQ(QFontInfo(window).family().toStdString(), "Tahoma");
        EXPECT_EQ(QFontInfo(window).bold(), bold);
        const QFont report = vl::reportunits::qfont(vl::ReportFont{QStringLiteral("Tahoma"), 10.0, bold});
        EXPECT_EQ(QFontInfo(report).family().toStdString(), "Tahoma");
    }
}

TEST(ProgramFonts, AMissingFontFileIsPassedOver)
{
    const bool found = vl::addProgramFonts({QStringLiteral("/nonexistent/tahoma.ttf")});
    EXPECT_EQ(found, QFontDatabase::families().contains(QStringLiteral("Tahoma")));
    EXPECT_FALSE(QFontInfo(QFont(QStringLiteral("Tahoma"))).family().isEmpty());
}
