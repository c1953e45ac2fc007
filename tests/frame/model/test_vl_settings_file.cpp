// The settings file in place of which stands something that is no settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_settings.h"
#include "tests/support/boundedrun.h"

namespace {

TEST(VLSettingsFile, PipeNamedVeloraIniBlockedTheStart)
{
    const QString path = GlobalSettingsFilePath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const std::optional<std::string> outcome = vltest::outcomeWithin(std::chrono::seconds(5), [] {
        TGlobalSettings s;
        s.useMRU = false;
        s.topMargin = 99;
        LoadGlobalSettings(s);
        std::string saved = "saved";
        try {
            SaveGlobalSettings(s);
        } catch (const SettingsError&) {
            saved = "not saved";
        }
        return std::string(s.useMRU ? "useMRU" : "no MRU") + ", top margin " + std::to_string(s.topMargin) +
               (s.saveOnExit ? ", save on exit, " : ", ") + saved;
    });
    QFile::remove(path);
    // The defaults, as for a missing file; the pipe is not replaced at exit.
    EXPECT_EQ(outcome, std::string("useMRU, top margin 10, save on exit, not saved"));
}

} // namespace
