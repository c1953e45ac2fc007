/*
 * Checks the file helpers: the existence test for files and folders, temporary file names built
 * from a running counter, file name slugs made from titles, the test for characters a file name
 * must not hold, and extension stripping.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_files.h"
#include "tests/support/testsupport.h"

// FileAccessible only asks whether something exists at the path, so a folder counts as well as a
// file, and the empty path is false.
TEST(VLFiles, FileAccessibleIsExistence)
{
    vltest::TempDir dir;
    ASSERT_TRUE(vltest::writeFile(dir.filePath(QStringLiteral("f")), ""));
    EXPECT_TRUE(FileAccessible(dir.filePath(QStringLiteral("f"))));
    EXPECT_TRUE(FileAccessible(dir.path()));
    EXPECT_FALSE(FileAccessible(dir.filePath(QStringLiteral("g"))));
    EXPECT_FALSE(FileAccessible(QString()));
}

TEST(VLFiles, TemporaryNamesInARowDifferOnlyInTheCounter)
{
    // The counter read before the first call is the number the first name carries; each call then
    // advances it by one, so two names in a row end in n and n + 1, each with its own extension,
    // in the same folder.
    const qint64 n = TempFileNameCounter();
    const QString first = MakeTempFileName(QStringLiteral("html"));
    const QString second = MakeTempFileName(QStringLiteral("xml"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("vl$%1.html").arg(n));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("vl$%1.xml").arg(n + 1));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    QFile::remove(first);
    QFile::remove(second);
}

TEST(VLFiles, SlugsForbiddenCharactersAndStrippedExtensions)
{
    // drop lists the characters the slug removes. "Sales . 2010" loses the dot and its blanks
    // collapse into one dash, "A;B" has no blank so no dash appears, outer blanks, tabs and CR LF
    // are trimmed, the backslash stays because it is not in drop, and letters are lowered, also
    // outside ASCII.
    const QString drop = QStringLiteral(".,;/*%$!");
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("My First Questionnaire"), drop),
              QStringLiteral("my-first-questionnaire"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("Sales . 2010"), drop), QStringLiteral("sales-2010"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("A;B"), drop), QStringLiteral("ab"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("  \t Tab\\Back  slash \r\n"), drop),
              QStringLiteral("tab\\back-slash"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("\u00c4rger \u00dcber"), drop),
              QStringLiteral("\u00e4rger-\u00fcber"));

    // A title with nothing left after dropping becomes "file" plus the counter advanced first, so
    // three such slugs end in n + 1, n + 2 and n + 3 and the counter is then n + 3.
    const qint64 n = FileNameSlugCounter();
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("..."), drop), QStringLiteral("file%1").arg(n + 1));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral(" . ; ! "), drop), QStringLiteral("file%1").arg(n + 2));
    EXPECT_EQ(MakeFileNameSlug(QString(), drop), QStringLiteral("file%1").arg(n + 3));
    EXPECT_EQ(FileNameSlugCounter(), n + 3);

    struct
    {
        const char* text;
        bool forbidden;
    } names[] = {{"S_1", true},  {"S-1", false}, {"", false},  {"a.b", true},   {"a/b", true},
                 {"a\\b", true}, {"<x", true},   {"x>", true}, {"plain", false}};
    for (const auto& c : names)
        EXPECT_EQ(HasForbiddenFileChars(QString::fromUtf8(c.text)), c.forbidden) << c.text;

    // StripExtension cuts at the first dot, so "survey.tar.gz" gives "survey", and it also writes
    // the result back into the variable passed; a name that starts with a dot comes back empty.
    QString name = QStringLiteral("survey.tar.gz");
    EXPECT_EQ(StripExtension(name), QStringLiteral("survey"));
    EXPECT_EQ(name, QStringLiteral("survey"));
    EXPECT_EQ(StripExtension(QStringLiteral("noext")), QStringLiteral("noext"));
    EXPECT_EQ(StripExtension(QStringLiteral(".hidden")), QString());
}
