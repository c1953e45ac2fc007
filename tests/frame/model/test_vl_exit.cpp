// Where the main window goes at start from the position it was saved at, on a fake pair of screens.
#include <gtest/gtest.h>

#include "frame/model/VL_exit.h"
#include "tests/support/testsupport.h"

namespace {

// Side by side: a 1280 by 1024 screen with a panel along its bottom, and a taller one at its right.
const QList<ScreenArea> kScreens{{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994)},
                                 {QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080)}};

} // namespace

// A window whose title bar had crept above the screen, restart after restart, came back there.
TEST(WindowRectOnScreens, APositionOffEveryScreenComesOntoTheNearestOneAndAnyOtherStaysToThePixel)
{
    struct Case
    {
        const char* name;
        QRect saved;
        QRect placed;
    };
    const Case cases[] = {
        {"on the first screen", QRect(100, 80, 700, 500), QRect(100, 80, 700, 500)},
        {"on the second screen", QRect(1500, 30, 700, 500), QRect(1500, 30, 700, 500)},
        {"corner on a screen, reaching past it", QRect(1200, 900, 700, 500), QRect(1200, 900, 700, 500)},
        {"the corner at the screens' very edge", QRect(3199, 1079, 700, 500), QRect(3199, 1079, 700, 500)},
        {"title bar above the screen", QRect(100, -40, 700, 500), QRect(100, 0, 700, 500)},
        {"far above", QRect(199, -5000, 713, 480), QRect(199, 0, 713, 480)},
        {"left of the first screen", QRect(-800, 200, 700, 500), QRect(0, 200, 700, 500)},
        {"right of the second screen", QRect(3500, 100, 700, 500), QRect(2500, 100, 700, 500)},
        {"below the first screen", QRect(300, 1500, 700, 500), QRect(300, 494, 700, 500)},
        {"below the shorter screen, beside the taller", QRect(100, 1050, 700, 500),
         QRect(100, 494, 700, 500)},
        {"below the taller screen", QRect(2000, 1200, 700, 500), QRect(2000, 580, 700, 500)},
        {"larger than any screen", QRect(-100, -100, 3000, 2000), QRect(0, 0, 1280, 994)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowRectOnScreens(c.saved, kScreens), c.placed);
    }
}

TEST(WindowRectOnScreens, WithoutScreensTheWindowGoesWhereItWas)
{
    EXPECT_EQ(WindowRectOnScreens(QRect(-300, -5000, 713, 480), {}), QRect(-300, -5000, 713, 480));
}
