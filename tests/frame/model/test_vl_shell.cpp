#include <gtest/gtest.h>

#include <QFile>

#include "frame/model/VL_shell.h"
#include "platform/system/scripteddialogs.h"
#include "tests/support/testsupport.h"

TEST(VLShell, ProgramsStartWithArgumentListOthersOpenWithTheDesktop)
{
    vltest::TempDir dir;
    const QString program = dir.filePath(QStringLiteral("velresp"));
    ASSERT_TRUE(vltest::writeFile(program, "#!/bin/sh\n"));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString document = dir.filePath(QStringLiteral("help page.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));

    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    EXPECT_GT(ShellOpen(program, QStringLiteral("\"/tmp/vl$0.html\" a;b $(x) 'two words'"), dir.path()), 32);
    ASSERT_EQ(seam.startedPrograms().size(), 1u);
    EXPECT_EQ(seam.startedPrograms()[0].program, program);
    EXPECT_EQ(seam.startedPrograms()[0].arguments,
              QStringList({"/tmp/vl$0.html", "a;b", "$(x)", "'two", "words'"}));
    EXPECT_EQ(seam.startedPrograms()[0].workingFolder, dir.path());

    EXPECT_GT(ShellOpen(document, QString(), QString()), 32);
    EXPECT_GT(ShellOpen(dir.path(), QString(), QString()), 32);
    EXPECT_GT(ShellOpen(QStringLiteral("https://example.org/a?b=c"), QString(), QString()), 32);
    EXPECT_EQ(seam.openedUrls(),
              QStringList({document, dir.path(), QStringLiteral("https://example.org/a?b=c")}));

    EXPECT_EQ(ShellOpen(dir.filePath(QStringLiteral("missing.html")), QString(), QString()), 2);
    EXPECT_EQ(ShellOpen(QString(), QString(), QString()), 2);
    EXPECT_EQ(seam.openedUrls().size(), 3);

    seam.setOpenUrlResult(false);
    seam.setStartProgramResult(false);
    EXPECT_EQ(ShellOpen(document, QString(), QString()), 2);
    EXPECT_EQ(ShellOpen(program, QString(), QString()), 2);

    // A long path passes whole: no work area cuts it.
    const QString deep = dir.filePath(QString(200, QLatin1Char('d')) + QStringLiteral(".html"));
    ASSERT_TRUE(vltest::writeFile(deep, "x"));
    seam.setOpenUrlResult(true);
    EXPECT_GT(ShellOpen(deep, QString(), QString()), 32);
    EXPECT_EQ(seam.openedUrls().last(), deep);
}
