/*
 * Tests ShellOpen against a scripted dialog seam. An executable is started with its parameter
 * string split into arguments, while documents, folders and URLs are handed to the desktop opener.
 * Results above 32 mean the open went ahead, and 2 means it failed. A failure also reaches an
 * optional callback exactly once, either at once or when the seam later refuses an open it held
 * back. The fixture writes an executable script into a temporary folder, and ScopedDialogs
 * installs the seam for the fixture's lifetime, so the calls reach the seam.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "frame/model/VL_shell.h"
#include "platform/system/scripteddialogs.h"
#include "tests/support/testsupport.h"

namespace {

// A folder with a program in it; the shell calls are answered by a scripted seam.
class VLShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vltest::writeFile(program, "#!/bin/sh\n"));
        // Owner execute permission is what sends this path to startedPrograms; the documents
        // written later have none and go to openedUrls.
        QFile::setPermissions(program,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    vltest::TempDir dir;
    const QString program = dir.filePath(QStringLiteral("velresp"));
    vl::ScriptedDialogs seam;
    // Members are built in declaration order, so the seam exists before the scope refers to it,
    // and the scope is destroyed first.
    vl::ScopedDialogs scope{seam};
};

TEST_F(VLShell, ProgramsStartWithArgumentListOthersOpenWithTheDesktop)
{
    const QString document = dir.filePath(QStringLiteral("help page.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));

    // Double quotes group a word and are removed, other text splits on spaces, and single quotes,
    // semicolons and $(x) stay as literal text: the string becomes /tmp/vl$0.html, a;b, $(x), 'two
    // and words'.
    EXPECT_GT(ShellOpen(program, QStringLiteral("\"/tmp/vl$0.html\" a;b $(x) 'two words'"), dir.path()), 32);
    ASSERT_EQ(seam.startedPrograms().size(), 1u);
    EXPECT_EQ(seam.startedPrograms()[0].program, program);
    EXPECT_EQ(seam.startedPrograms()[0].arguments,
              QStringList({"/tmp/vl$0.html", "a;b", "$(x)", "'two", "words'"}));
    EXPECT_EQ(seam.startedPrograms()[0].workingFolder, dir.path());

    // A document, a folder and a URL each go to the desktop opener rather than being started.
    EXPECT_GT(ShellOpen(document, QString(), QString()), 32);
    EXPECT_GT(ShellOpen(dir.path(), QString(), QString()), 32);
    EXPECT_GT(ShellOpen(QStringLiteral("https://example.org/a?b=c"), QString(), QString()), 32);
    EXPECT_EQ(seam.openedUrls(),
              QStringList({document, dir.path(), QStringLiteral("https://example.org/a?b=c")}));

    // A missing file or an empty path fails with 2 without reaching the seam, as the unchanged
    // count of three shows.
    EXPECT_EQ(ShellOpen(dir.filePath(QStringLiteral("missing.html")), QString(), QString()), 2);
    EXPECT_EQ(ShellOpen(QString(), QString(), QString()), 2);
    EXPECT_EQ(seam.openedUrls().size(), 3);

    // When the seam refuses, ShellOpen returns 2 for both documents and programs.
    seam.setOpenUrlResult(false);
    seam.setStartProgramResult(false);
    EXPECT_EQ(ShellOpen(document, QString(), QString()), 2);
    EXPECT_EQ(ShellOpen(program, QString(), QString()), 2);

    // A long path passes whole: no work area cuts it.
    const QString deep = dir.filePath(QString(200, QLatin1Char('d')) + QStringLiteral(".html"));
    // A 200-character file name must reach the opener in full.
    ASSERT_TRUE(vltest::writeFile(deep, "x"));
    seam.setOpenUrlResult(true);
    EXPECT_GT(ShellOpen(deep, QString(), QString()), 32);
    EXPECT_EQ(seam.openedUrls().last(), deep);
}

// The desktop's verdict on a document can come after ShellOpen has returned, so a failure reaches
// the caller through its callback, once, whether it is known at once or later.
TEST_F(VLShell, EveryFailureReachesTheCallerOnceAtOnceOrLater)
{
    const QString document = dir.filePath(QStringLiteral("index.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));

    QStringList failed;
    // Each call records the path it was given when its failure callback runs.
    const auto open = [&](const QString& file) {
        return ShellOpen(file, QString(), QString(), SW_SHOWNORMAL, [&failed, file] { failed << file; });
    };

    EXPECT_GT(open(document), 32);
    EXPECT_GT(open(program), 32);
    EXPECT_TRUE(failed.isEmpty());

    const QString missing = dir.filePath(QStringLiteral("missing.html"));
    EXPECT_EQ(open(missing), 2);
    EXPECT_EQ(open(QString()), 2);
    seam.setOpenUrlResult(false);
    seam.setStartProgramResult(false);
    EXPECT_EQ(open(document), 2);
    EXPECT_EQ(open(program), 2);
    // Immediate failures reach the callback in the order of the calls, including the one for the
    // empty path.
    EXPECT_EQ(failed, QStringList({missing, QString(), document, program}));

    failed.clear();
    // RefusedLater makes the seam accept now and hold the open, so ShellOpen reports success and
    // no callback runs yet.
    seam.setOpenUrlOutcome(vl::ScriptedDialogs::OpenOutcome::RefusedLater);
    EXPECT_GT(open(document), 32);
    EXPECT_GT(open(QStringLiteral("https://example.org/a%20b")), 32);
    EXPECT_TRUE(failed.isEmpty());
    // Refusing the held opens calls each callback then; a second refusal finds nothing held, so no
    // callback runs twice.
    EXPECT_EQ(seam.refuseHeldOpens(), 2);
    EXPECT_EQ(failed, QStringList({document, QStringLiteral("https://example.org/a%20b")}));
    EXPECT_EQ(seam.refuseHeldOpens(), 0);
}

} // namespace
