#include <gtest/gtest.h>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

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

// Wine's Tahoma Bold drew the regular letters spaced out: the bold headings of the reports
// looked neither bold nor evenly spaced.
TEST(ProgramFonts, BoldTahomaIsDrawnHeavierThanRegular)
{
    if (!QFileInfo::exists(vl::programFontFiles().constFirst()))
        GTEST_SKIP() << "fonts-wine is not installed here";
    vl::addProgramFonts();
    const auto ink = [](bool bold) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(40);
        font.setBold(bold);
        QImage image(400, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(5, 45, QStringLiteral("Session ID"));
        painter.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(ink(true), ink(false) * 5 / 4);
}

TEST(ProgramFonts, AMissingFontFileIsPassedOver)
{
    const bool found = vl::addProgramFonts({QStringLiteral("/nonexistent/tahoma.ttf")});
    EXPECT_EQ(found, QFontDatabase::families().contains(QStringLiteral("Tahoma")));
    EXPECT_FALSE(QFontInfo(QFont(QStringLiteral("Tahoma"))).family().isEmpty());
}
