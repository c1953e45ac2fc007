/*
 * Checks the program's built-in pictures, icons and cursors through their lookup functions. Every
 * named picture and every listed action or tab icon must exist at the expected sizes, and unknown
 * or path-like names must give a null result. The two custom cursors must carry a bitmap and their
 * hot spot. Every icon's disabled form must be grey and no more opaque than its normal one.
 */
#include <gtest/gtest.h>
#include <QPixmap>

#include "resources/pictures.h"

TEST(Pictures, EveryNamedPictureDecodes)
{
    const QStringList names = {
        QStringLiteral("velora-logo"),   QStringLiteral("korvane-logo"), QStringLiteral("splash-banner"),
        QStringLiteral("splash-sheet"),  QStringLiteral("questionmark"), QStringLiteral("about-velora"),
        QStringLiteral("about-korvane"), QStringLiteral("dialog-files"), QStringLiteral("cursor-information"),
        QStringLiteral("cursor-delete"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Each name must decode to a real picture at least 32 pixels on each side.
        const QImage image = veloraPicture(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 32);
        EXPECT_GE(image.height(), 32);
    }
    // A name given with its .jpg extension finds a picture of the same size as the bare name.
    EXPECT_EQ(veloraPicture(QStringLiteral("velora-logo")).size(),
              veloraPicture(QStringLiteral("velora-logo.jpg")).size());
}

TEST(Pictures, UnknownOrPathLikeNamesGiveNothing)
{
    EXPECT_TRUE(veloraPicture(QStringLiteral("no-such-picture")).isNull());
    // A relative path is refused, even one that ends in a file name accepted above.
    EXPECT_TRUE(veloraPicture(QStringLiteral("../resources/velora-logo.jpg")).isNull());
    EXPECT_TRUE(veloraIcon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_TRUE(veloraIcon(QStringLiteral("../new")).isNull());
}

TEST(Pictures, EveryActionIconHasBothToolBarSizes)
{
    const QStringList actions = {
        "new",
        "open",
        "questions",
        "answers",
        "options",
        "analyse",
        "graphic",
        "help",
        "about",
        "exit",
        "close",
        "save",
        "ignore",
        "delete",
        "import",
        "export",
        "print-questions",
        "print-questionnaire",
        "response-interface",
        "add-responses",
        "read-responses",
        "browse",
        "investigate",
        "folder",
        "up",
        "down",
        "print",
        "font",
        "copy",
        "edit",
        "insert",
        "view",
    };
    // Each action must appear in the icon name list and resolve to an icon offering 24 and 32
    // pixel sizes.
    const QStringList known = veloraIconNames();
    for (const QString& name : actions) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(known.contains(name));
        const QIcon icon = veloraIcon(name);
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(24, 24)));
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    }
}

TEST(Pictures, SixTabPicturesExist)
{
    for (const char* tab :
         {"tab-sessions", "tab-questions", "tab-context", "tab-goal", "tab-owner", "tab-host"}) {
        SCOPED_TRACE(tab);
        const QIcon icon = veloraIcon(QLatin1String(tab));
        ASSERT_FALSE(icon.isNull());
        // Tab icons need the 16 pixel size.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    }
}

TEST(Pictures, CursorsHaveTheirPictureAndHotSpot)
{
    for (int id : {kCursorInformation, kCursorDelete}) {
        SCOPED_TRACE(id);
        const QCursor cursor = veloraCursor(id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_FALSE(cursor.pixmap().isNull());
        // Both cursors take their hot spot one pixel in from the top-left corner.
        EXPECT_EQ(cursor.hotSpot(), QPoint(1, 1));
    }
    // The ids themselves are fixed by the test, not only the cursors they give.
    EXPECT_EQ(kCursorInformation, -1956);
    EXPECT_EQ(kCursorDelete, -1977);
    // An id with no picture of its own, such as 0, gives the standard arrow.
    EXPECT_EQ(veloraCursor(0).shape(), Qt::ArrowCursor);
}

TEST(Pictures, DisabledIconsAreGreyAndFadedNotTheEnabledPicture)
{
    // Runs over every icon the list names, not only the actions checked above.
    for (const QString& name : veloraIconNames()) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = veloraIcon(name);
        const QImage normal =
            icon.pixmap(QSize(16, 16), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled =
            icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(normal.size(), disabled.size());
        // The disabled pixmap must differ from the normal one rather than repeat it.
        EXPECT_NE(normal, disabled);
        bool coloured = false;
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x) {
                const QRgb pixel = disabled.pixel(x, y);
                // Any pixel whose three channels differ counts as colour.
                if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                    coloured = true;
                // Fading may only lower each pixel's alpha relative to the normal picture, never
                // raise it.
                EXPECT_LE(qAlpha(pixel), qAlpha(normal.pixel(x, y)));
            }
        EXPECT_FALSE(coloured);
    }
}
