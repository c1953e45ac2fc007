/*
 * Tests for the program's platform helpers: how the config, data and program folders follow the
 * environment, how the private temporary folder and its numbered file names are made, the list of
 * files removed when a run ends, and the version taken from build macros. ScopedEnv changes one
 * environment variable and puts back its earlier state when the scope ends, so each block sees
 * only its own settings. modeOf reports the permission bits of the path itself, never of a link's
 * target.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/system/buildinfo.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"
#include "platform/system/version.h"
#include "tests/support/testsupport.h"

namespace {

// Sets (or unsets, for nullptr) an environment variable for one scope.
class ScopedEnv
{
public:
    // The earlier state is recorded before anything changes, and a nullptr value unsets the
    // variable. Only the name pointer is kept, so the name must outlive the object; every caller
    // here passes a literal.
    ScopedEnv(const char* name, const char* value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ScopedEnv(const char* name, const QString& value) : ScopedEnv(name, value.toUtf8().constData()) {}
    // m_had tells a variable that was set to an empty value apart from one that was unset, so each
    // is restored as it was.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// lstat does not follow links. A missing path gives -1. The mask 07777 keeps the permission,
// setuid, setgid and sticky bits and drops the file-type bits.
int modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace

// Three environments are tested. The program's own variables win, and a trailing slash is dropped.
// Without them, the XDG folders are used with a velora subfolder. A relative XDG_CONFIG_HOME is
// ignored, as is an unset XDG_DATA_HOME, and the home defaults apply.
TEST(Paths, ConfigAndDataFoldersFollowTheEnvironment)
{
    {
        ScopedEnv config("VELORA_CONFIG_DIR", "/tmp/own-config/");
        ScopedEnv data("VELORA_DATA_DIR", "/tmp/own-data");
        EXPECT_EQ(vl::configFolder(), QStringLiteral("/tmp/own-config"));
        EXPECT_EQ(vl::configFilePath(QStringLiteral("velora.ini")),
                  QStringLiteral("/tmp/own-config/velora.ini"));
        EXPECT_EQ(vl::dataFolder(), QStringLiteral("/tmp/own-data"));
    }
    {
        ScopedEnv config("VELORA_CONFIG_DIR", nullptr);
        ScopedEnv data("VELORA_DATA_DIR", nullptr);
        ScopedEnv xdgConfig("XDG_CONFIG_HOME", "/x/config");
        ScopedEnv xdgData("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(vl::configFolder(), QStringLiteral("/x/config/velora"));
        EXPECT_EQ(vl::dataFolder(), QStringLiteral("/x/data/velora"));
    }
    {
        ScopedEnv config("VELORA_CONFIG_DIR", nullptr);
        ScopedEnv data("VELORA_DATA_DIR", nullptr);
        ScopedEnv xdgConfig("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnv xdgData("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(vl::configFolder(), QDir::homePath() + QStringLiteral("/.config/velora"));
        EXPECT_EQ(vl::dataFolder(), QDir::homePath() + QStringLiteral("/.local/share/velora"));
    }
}

// The program folder has no trailing slash and equals the folder of the program file. That file
// resolves to the same canonical path as Qt's application file.
TEST(Paths, ProgramFolderIsTheExecutablesFolder)
{
    const QString folder = vl::programFolder();
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(folder, QFileInfo(vl::programFilePath()).absolutePath());
    EXPECT_TRUE(QFileInfo(vl::programFilePath()).isExecutable());
    EXPECT_EQ(QFileInfo(vl::programFilePath()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

// run/user does not exist beforehand, so tempFolder() has to create it with a velora folder of
// mode 0700. Each name takes the next counter value, in the form vl$<n>.<ext>, and its file is
// created with mode 0600.
TEST(TempFiles, FolderIsPrivateAndNamesAreCreatedExclusively)
{
    vltest::TempDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run/user"));
    ScopedEnv env("XDG_RUNTIME_DIR", runtime);

    const QString folder = vl::tempFolder();
    ASSERT_EQ(folder, runtime + QStringLiteral("/velora"));
    EXPECT_EQ(modeOf(folder), 0700);

    const qint64 n = vl::tempFileCounter();
    const QString first = vl::makeTempFileName(QStringLiteral("html"));
    const QString second = vl::makeTempFileName(QStringLiteral("xml"));
    EXPECT_EQ(first, folder + QStringLiteral("/vl$%1.html").arg(n));
    EXPECT_EQ(second, folder + QStringLiteral("/vl$%1.xml").arg(n + 1));
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(modeOf(first), 0600);

    // Names in use (a file, a dangling link) are skipped, never reused or followed.
    const qint64 next = vl::tempFileCounter();
    ASSERT_TRUE(vltest::writeFile(folder + QStringLiteral("/vl$%1.txt").arg(next), "someone else's"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target")),
                            folder + QStringLiteral("/vl$%1.txt").arg(next + 1)));
    const QString third = vl::makeTempFileName(QStringLiteral("txt"));
    EXPECT_EQ(third, folder + QStringLiteral("/vl$%1.txt").arg(next + 2));
    EXPECT_EQ(vltest::readFile(folder + QStringLiteral("/vl$%1.txt").arg(next)),
              QByteArray("someone else's"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("target"))));
    EXPECT_EQ(vl::tempFileCounter(), next + 3);

    // An extension containing path separators gives no name at all.
    EXPECT_TRUE(vl::makeTempFileName(QStringLiteral("x/../../y")).isEmpty());
}

// An existing velora folder open to everyone (0777) is accepted, and its mode is set back to 0700.
TEST(TempFiles, OpenFolderOfOursIsClosedToOthers)
{
    vltest::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("velora"))));
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("velora"))).constData(), 0777);
    ScopedEnv env("XDG_RUNTIME_DIR", dir.path());
    EXPECT_EQ(vl::tempFolder(), dir.filePath(QStringLiteral("velora")));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("velora"))), 0700);
}

// A link named velora is refused even though it points to a folder, and nothing is created where
// it points. A regular file in the folder's place is refused as well.
TEST(TempFiles, LinkOrFileInPlaceOfTheFolderIsRefused)
{
    vltest::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("velora"))));
    {
        ScopedEnv env("XDG_RUNTIME_DIR", dir.path());
        EXPECT_TRUE(vl::tempFolder().isEmpty());
        EXPECT_TRUE(vl::makeTempFileName(QStringLiteral("html")).isEmpty());
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
    }
    vltest::TempDir other;
    ASSERT_TRUE(vltest::writeFile(other.filePath(QStringLiteral("velora")), "not a folder"));
    ScopedEnv env("XDG_RUNTIME_DIR", other.path());
    EXPECT_TRUE(vl::tempFolder().isEmpty());
}

// With no XDG_RUNTIME_DIR, the folder goes under TMPDIR and is named with the effective user id,
// for example velora-1000 for uid 1000.
TEST(TempFiles, WithoutRuntimeFolderUsesPerUserFolderInSystemTemp)
{
    vltest::TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", dir.path());
    EXPECT_EQ(vl::tempFolder(), dir.filePath(QStringLiteral("velora-%1").arg(::geteuid())));
}

// The same path listed twice counts once, and a path that does not exist is still listed, which
// gives three entries. Nothing is removed until the TempFilesOfTheRun scope ends. Then only the
// listed files go, the list empties, and the link is removed but its target is not.
TEST(TempFiles, ListedFilesStayUntilTheRunEndsAndThenOnlyTheyGo)
{
    vltest::TempDir dir;
    const QString listed = dir.filePath(QStringLiteral("vl$1.html"));
    const QString kept = dir.filePath(QStringLiteral("keep.txt"));
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("vl$2.csv"));
    ASSERT_TRUE(vltest::writeFile(listed, "x"));
    ASSERT_TRUE(vltest::writeFile(kept, "x"));
    ASSERT_TRUE(vltest::writeFile(target, "x"));
    ASSERT_TRUE(QFile::link(target, link));
    {
        vl::TempFilesOfTheRun run;
        vl::removeAtExit(listed);
        vl::removeAtExit(listed);
        vl::removeAtExit(link);
        vl::removeAtExit(dir.filePath(QStringLiteral("gone.xml")));
        EXPECT_EQ(vl::filesRemovedAtExit().size(), 3);
        EXPECT_TRUE(QFile::exists(listed));
    }
    EXPECT_FALSE(QFile::exists(listed));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // The link went, not what it pointed to.
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(vl::filesRemovedAtExit().isEmpty());
}

// The version numbers and text must match the build's VELORA_VERSION macros, and the build date
// must parse as dd/MM/yyyy.
TEST(Version, ComesFromTheBuild)
{
    const vl::VersionNumbers v = vl::programVersion();
    EXPECT_EQ(v.major, VELORA_VERSION_MAJOR);
    EXPECT_EQ(v.build, VELORA_VERSION_BUILD);
    EXPECT_EQ(vl::programVersionText(), QStringLiteral("%1.%2.%3.%4")
                                            .arg(VELORA_VERSION_MAJOR)
                                            .arg(VELORA_VERSION_MINOR)
                                            .arg(VELORA_VERSION_RELEASE)
                                            .arg(VELORA_VERSION_BUILD));
    EXPECT_TRUE(QDate::fromString(vl::buildDateText(), QStringLiteral("dd/MM/yyyy")).isValid());
}
