/*
 * Tests for the settings-file reader and writer: lookups, number and boolean parsing, in-place
 * edits, listing and erasing, saving to disk, and files that must not be taken as settings. Text
 * is parsed with fromBytes, changed with the write and delete calls, and turned back into bytes
 * with toBytes. An IniFile given a path takes its contents from that file and writes it only on
 * save(). Most cases come from tables checked one row at a time. The last three run the read in a
 * child process bounded to five seconds, so a read that blocks cannot stall the suite.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "platform/ini/inifile.h"
#include "platform/system/textfile.h"
#include "tests/support/boundedrun.h"
#include "tests/support/testsupport.h"

using vl::IniFile;

namespace {

// One lookup per row: the file's bytes, the section and key asked for, and the value the lookup
// should give.
struct ReadCase
{
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    const char* expected; // nullptr: the default "<def>" is expected
};

// Rows where duplicates occur check that only the first match counts. In "key only in second
// duplicate section", k sits under the second [S], and the lookup finds nothing because only the
// first section with that folded name is searched.
const ReadCase readCases[] = {
    {"plain", "[General]\r\nkey=value\r\n", "General", "key", "value"},
    {"section name ignores case", "[General]\r\nkey=value\r\n", "gEnErAl", "key", "value"},
    {"key name ignores case", "[General]\r\nMyKey=value\r\n", "General", "MYKEY", "value"},
    {"blanks around equals", "[S]\r\n  key   =   value  \r\n", "S", "key", "value"},
    {"blanks inside brackets", "[  S  ]\r\nk=v\r\n", "S", "k", "v"},
    {"double quotes removed", "[S]\r\nk=\"  quoted  \"\r\n", "S", "k", "  quoted  "},
    {"single quotes removed", "[S]\r\nk='x'\r\n", "S", "k", "x"},
    {"only one pair of quotes removed", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "\"x\""},
    {"mismatched quotes kept", "[S]\r\nk=\"x'\r\n", "S", "k", "\"x'"},
    {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
    {"equals sign in value", "[S]\r\nk=a=b=c\r\n", "S", "k", "a=b=c"},
    {"empty value", "[S]\r\nk=\r\n", "S", "k", ""},
    {"LF line ends", "[S]\nk=v\nj=w\n", "S", "j", "w"},
    {"no final line end", "[S]\r\nk=v", "S", "k", "v"},
    {"UTF-8 BOM before first section", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "v"},
    {"non-ASCII value",
     "[S]\r\nk=Gr\xC3\xBC\xC3\x9F"
     "e\r\n",
     "S", "k",
     "Gr\xC3\xBC\xC3\x9F"
     "e"},
    {"duplicate key: first wins", "[S]\r\nk=first\r\nk=second\r\n", "S", "k", "first"},
    {"duplicate section: first wins", "[S]\r\nk=first\r\n[s]\r\nk=second\r\n", "S", "k", "first"},
    {"key only in second duplicate section", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", nullptr},
    {"comment line is no key", "[S]\r\n;k=v\r\n", "S", ";k", nullptr},
    {"line without equals is no key", "[S]\r\nk\r\n", "S", "k", nullptr},
    {"key before first section is unreachable", "k=v\r\n[S]\r\n", "S", "k", nullptr},
    {"key of another section", "[A]\r\nk=v\r\n[B]\r\n", "B", "k", nullptr},
    {"missing section", "[A]\r\nk=v\r\n", "C", "k", nullptr},
    {"empty file", "", "S", "k", nullptr},
    {"bracket without close is no section", "[S\r\nk=v\r\n", "S", "k", nullptr},
    {"name up to last bracket", "[a]b]\r\nk=v\r\n", "a]b", "k", "v"},
};

// A fixture with no members; it exists only so each table row becomes its own parameterised test.
class IniRead : public ::testing::TestWithParam<ReadCase>
{
};

} // namespace

TEST_P(IniRead, ReadsAsProfileFunctions)
{
    const ReadCase& c = GetParam();
    const IniFile ini = IniFile::fromBytes(c.file);
    // "<def>" differs from every expected value in the table, so a missing key cannot pass for an
    // empty value.
    const QString expected = c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<def>");
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<def>")),
              expected)
        << c.name;
    // valueExists must agree with the table: it is true exactly where a value is expected,
    // including the "empty value" row, which gives "".
    EXPECT_EQ(ini.valueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected != nullptr)
        << c.name;
}

// Instantiates one test for each row of readCases.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::ValuesIn(readCases));

// The default -1 marks a refused text. Blanks around the value and a pair of quotes are dropped
// before the digits are read. Leading zeros stay decimal, so "007" is 7. The largest qint64 is
// accepted, and one more than it is refused rather than wrapped.
TEST(IniFile, IntegersAreSignAndDigitsElseDefault)
{
    struct
    {
        const char* stored;
        qint64 expected;
    } cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"\"12\"", 12},
        {"007", 7},
        {"abc", -1},
        {"12abc", -1},
        {"", -1},
        {"-", -1},
        {"1 2", -1},
        {"0x10", -1},
        {"1.5", -1},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", -1},
        {"\xD9\xA3", -1}, // an Arabic-Indic digit is no decimal digit here
    };
    for (const auto& c : cases) {
        // Each stored text becomes the value of k in a one-key [S] section with CRLF line ends.
        const IniFile ini = IniFile::fromBytes(QByteArray("[S]\r\nk=") + c.stored + "\r\n");
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), -1), c.expected) << c.stored;
    }
}

// Only texts that read as integers count, and any integer other than zero is true. "yes" and
// "true" are not integers, so they give back whatever default is passed.
TEST(IniFile, BooleansAreIntegersOtherThanZero)
{
    const IniFile ini = IniFile::fromBytes("[S]\r\nzero=0\r\none=1\r\nminus=-5\r\nyes=yes\r\ntrue=true\r\n");
    const QString s = QStringLiteral("S");
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("one"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("minus"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("yes"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("yes"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("true"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("missing"), true));
}

// Each edit is checked against the expected bytes and then re-parsed and written out again. In the
// line-break row, each CR and each LF becomes one blank, so "\r\n" turns into two blanks.
TEST(IniFile, WritesUpdateInPlace)
{
    struct
    {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    } cases[] = {
        {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"existing key keeps its spelling and place", "[S]\r\nKey = old \r\nz=1\r\n", "s", "KEY", "new",
         "[S]\r\nKey=new\r\nz=1\r\n"},
        {"new key at end of its section, before the blank lines", "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n", "A",
         "n", "x", "[A]\r\na=1\r\nn=x\r\n\r\n[B]\r\nb=2\r\n"},
        {"new key after a trailing comment", "[A]\r\na=1\r\n; note\r\n[B]\r\n", "A", "n", "x",
         "[A]\r\na=1\r\n; note\r\nn=x\r\n[B]\r\n"},
        {"new section at the end", "; top\r\n[A]\r\na=1\r\n", "B", "b", "2",
         "; top\r\n[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"comments, unknown keys and LF input kept, CRLF written", ";c\n[A]\nx=1\nunknown\n\n", "A", "x", "2",
         ";c\r\n[A]\r\nx=2\r\nunknown\r\n\r\n"},
        {"line breaks in names and values become blanks", "", "S\r\n", "a\nb", "one\r\ntwo\rthree",
         "[S]\r\na b=one  two three\r\n"},
        {"first of duplicate keys is updated", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "9",
         "[S]\r\nk=9\r\nk=2\r\n"},
        {"empty value", "", "S", "k", "", "[S]\r\nk=\r\n"},
    };
    for (const auto& c : cases) {
        IniFile ini = IniFile::fromBytes(c.before);
        ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(ini.toBytes(), c.after) << c.name;
        const IniFile again = IniFile::fromBytes(ini.toBytes());
        // Re-reading the written bytes must give the same bytes, so the output is stable under a
        // round trip.
        EXPECT_EQ(again.toBytes(), c.after) << c.name << " (round trip)";
    }
}

// On a pathless IniFile, integers are written in decimal and booleans as 1 or 0. The read uses a
// different case for the section and key to show the lookup folds case.
TEST(IniFile, IntegerAndBoolWritesReadBack)
{
    IniFile ini;
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("n"), -123456789012LL);
    ini.writeBool(QStringLiteral("S"), QStringLiteral("t"), true);
    ini.writeBool(QStringLiteral("S"), QStringLiteral("f"), false);
    EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nn=-123456789012\r\nt=1\r\nf=0\r\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("s"), QStringLiteral("N"), 0), -123456789012LL);
}

TEST(IniFile, ListsAndErases)
{
    // pre=1 lies before any section, so sections() leaves it out. [A] and [a] fold together, so
    // only A and B are listed. X is a duplicate of x, so keys() gives x and y only.
    IniFile ini = IniFile::fromBytes("pre=1\r\n[A]\r\nx=1\r\nX=2\r\ny=3\r\n[B]\r\nz=1\r\n[a]\r\nw=4\r\n");
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(ini.keys(QStringLiteral("a")), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(ini.keys(QStringLiteral("none")).isEmpty());

    ini.deleteKey(QStringLiteral("A"), QStringLiteral("X"));
    // Deleting X removes the first of the folded duplicates, x, and the later X does not take its
    // place.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("A"), QStringLiteral("x"))) << "no duplicate surfaces";
    EXPECT_TRUE(ini.valueExists(QStringLiteral("A"), QStringLiteral("y")));

    // Erasing "a" removes both the [A] and the [a] blocks with their keys, leaving only the line
    // before the sections and [B].
    ini.eraseSection(QStringLiteral("a"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("A")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("B")));
    EXPECT_EQ(ini.toBytes(), QByteArray("pre=1\r\n[B]\r\nz=1\r\n"));

    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("v"));
}

// The path's subfolders do not exist yet, so save() has to create them. The saved file must be
// readable and writable by its owner only.
TEST(IniFile, SaveWritesWholeFilePrivately)
{
    vltest::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/folder/test.ini"));
    {
        IniFile ini(path);
        EXPECT_EQ(ini.path(), path);
        EXPECT_TRUE(ini.sections().isEmpty());
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        ASSERT_TRUE(ini.save());
    }
    EXPECT_EQ(vltest::readFile(path), QByteArray("[S]\r\nk=v\r\n"));
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);

    IniFile reread(path);
    EXPECT_EQ(reread.readString(QStringLiteral("s"), QStringLiteral("K"), {}), QStringLiteral("v"));
}

// Three saves that must fail: one whose parent path is a regular file, one with no path, and one
// into a folder made read-only.
TEST(IniFile, SaveFailureLeavesOldFileAndReportsFalse)
{
    vltest::TempDir dir;
    ASSERT_TRUE(vltest::writeFile(dir.filePath(QStringLiteral("blocker")), "x"));
    IniFile underFile(dir.filePath(QStringLiteral("blocker/test.ini")));
    underFile.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(underFile.save());

    EXPECT_FALSE(IniFile().save()) << "no path";

    const QString path = dir.filePath(QStringLiteral("keep.ini"));
    ASSERT_TRUE(vltest::writeFile(path, "[S]\r\nk=old\r\n"));
    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = ini.save();
    // Write permission is restored before the check, so the temporary folder can still be changed
    // and removed whatever the outcome.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!saved) { // root may write anyway
        EXPECT_EQ(vltest::readFile(path), QByteArray("[S]\r\nk=old\r\n"));
    }
}

// A missing file and a folder both read as empty. Only the missing one may then be saved.
TEST(IniFile, UnreadableOrMissingFileIsEmpty)
{
    vltest::TempDir dir;
    IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.sections().isEmpty());
    EXPECT_EQ(missing.readInteger(QStringLiteral("S"), QStringLiteral("k"), 5), 5);
    IniFile folder(dir.path());
    EXPECT_TRUE(folder.sections().isEmpty());
    // What exists but could not be read is never replaced; a missing file is simply made.
    folder.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(folder.save());
    missing.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_TRUE(missing.save());
}

// 20000 sections all fold to "s". The first one wins, so k reads "0". A mebibyte of unclosed '['
// and stray bytes follow. The test measures no time; it checks that the lookup and the write of
// the first duplicate still come out right.
TEST(IniFile, HostileInputStaysLinear)
{
    // Many sections and keys with the same folded name, one endless line and stray bytes.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "[s]\nk=" + QByteArray::number(i) + "\n";
    big += QByteArray(1 << 20, '[');
    big += QByteArray("\0\xff\xfe=\r\r\r", 7);
    IniFile ini = IniFile::fromBytes(big);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("0"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("x"));
    EXPECT_EQ(IniFile::fromBytes(ini.toBytes()).readString(QStringLiteral("s"), QStringLiteral("k"), {}),
              QStringLiteral("x"));
}

namespace {

// What reading the file gives, read in a child process that may take a few seconds at most:
// its sections, the value of [S] k (or "<def>"), and whether it would be replaced by a save.
std::optional<std::string> iniOutcome(const QString& path)
{
    // The child writes a key under Other before saving, so the save always has something to write.
    // The outcome string reports the sections, the value of k and whether save() succeeded.
    return vltest::outcomeWithin(std::chrono::seconds(5), [&] {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Other"), QStringLiteral("x"), QStringLiteral("1"));
        return ("sections " + ini.sections().join(QLatin1Char(',')) + "; k " +
                ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("<def>")) + "; " +
                (ini.save() ? "saved" : "not saved"))
            .toStdString();
    });
}

} // namespace

// A named pipe at the settings path must read as empty and must not be replaced. The pipe must
// still be there afterwards, not a regular file.
TEST(IniFile, PipeNamedAsTheSettingsFileBlockedTheRead)
{
    vltest::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("velora.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(iniOutcome(path), std::string("sections Other; k <def>; not saved"));
    EXPECT_FALSE(QFileInfo(path).isFile()) << "the pipe stays what it was";
}

// A link to /dev/zero must read as empty, must not be saved over, and must still be a link
// afterwards.
TEST(IniFile, LinkToADeviceWasReadWithoutBound)
{
    vltest::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("velresp.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    EXPECT_EQ(iniOutcome(path), std::string("sections Other; k <def>; not saved"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// The file starts with a valid [S] section but is grown by resize to one byte past
// vl::MaxTextFileBytes. It must read as empty and keep its size.
TEST(IniFile, FileLargerThanATextFileWasReadWhole)
{
    vltest::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("big.VL"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("[S]\r\nk=v\r\n"), 10);
        ASSERT_TRUE(file.resize(vl::MaxTextFileBytes + 1));
    }
    EXPECT_EQ(iniOutcome(path), std::string("sections Other; k <def>; not saved"));
    EXPECT_EQ(QFileInfo(path).size(), vl::MaxTextFileBytes + 1) << "never replaced";

    // At the limit it is still a settings file.
    ASSERT_TRUE(QFile::resize(path, vl::MaxTextFileBytes));
    // At exactly the limit, the same bytes read as settings and k gives "v".
    const IniFile atLimit(path);
    EXPECT_EQ(atLimit.readString(QStringLiteral("S"), QStringLiteral("k"), {}), QStringLiteral("v"));
}
