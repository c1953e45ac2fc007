// Runs the GoogleTest cases inside a QApplication on the offscreen platform, with the settings
// and data folders pointed at a fresh temporary folder so no test touches the user's files, and
// with the fonts the program makes known at its start, so widths are measured as a user sees them.
#include <cstdlib>
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#include "platform/report/programfonts.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VELORA_CONFIG_DIR", home.filePath("config").toUtf8());
    qputenv("VELORA_DATA_DIR", home.filePath("data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toUtf8());
    QApplication app(argc, argv);
    vl::addProgramFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
