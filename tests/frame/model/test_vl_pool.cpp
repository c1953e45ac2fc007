/*
 * Checks the program's shared helpers: loading and saving the global settings file with its
 * defaults, key order and failure code, the version numbers, the message boxes and the report
 * title prompt, starting programs and opening documents, small file and text helpers, and making
 * the default data folders. The VLPool fixture removes the settings file before and after each
 * test, so every load starts from the defaults. The dialog tests install a ScriptedDialogs seam
 * for the test's scope, queue its answers before the calls and then read back what was shown,
 * beeped, started or opened.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_pool.h"
#include "platform/ini/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/version.h"
#include "tests/support/testsupport.h"

namespace {

// Each test starts without "velora.ini" in the test configuration folder.
class VLPool : public ::testing::Test
{
protected:
    // Removing the file on both sides keeps a file saved by one test from feeding the next test's
    // load.
    void SetUp() override { QFile::remove(GlobalSettingsFilePath()); }
    void TearDown() override { QFile::remove(GlobalSettingsFilePath()); }
};

// Every field is set away from its default, with a blank in a folder, a negative margin, gaps and
// a non-ASCII path in the MRU texts, so a round trip that drops or mangles any field fails.
TGlobalSettings everythingChanged()
{
    TGlobalSettings s;
    s.confirmOnExit = true;
    s.useMRU = false;
    s.rememberLastVL = true;
    s.rememberLastWindow = true;
    s.folderQuestionnaires = QStringLiteral("/q dir");
    s.folderQuestions = QStringLiteral("/questions");
    s.folderAnswerFiles = QStringLiteral("/answers");
    s.folderOutputFiles = QStringLiteral("/out");
    s.folderGraphicFiles = QStringLiteral("/graphics");
    s.folderVelresp = QStringLiteral("/velresp");
    s.topMargin = 1;
    s.leftMargin = 2;
    s.bottomMargin = 3;
    s.rightMargin = -4;
    s.dontPrintImages = true;
    s.promptReportTitle = true;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.fontSize = 12;
    s.restrictedDropDownList = false;
    s.defaultValidation = false;
    s.considerDataTypes = false;
    s.helperHTML = QStringLiteral("/usr/bin/firefox");
    s.helperXML = QStringLiteral("/usr/bin/xmlview");
    s.helperCSV = QStringLiteral("/usr/bin/localc");
    s.helperASCii = QStringLiteral("/usr/bin/gedit");
    s.defaultHTML = false;
    s.defaultXML = false;
    s.defaultCSV = false;
    s.defaultASCii = false;
    s.MRU = {QStringLiteral("/a.VL"), QString(), QStringLiteral("/c \u00e9.VL"), QString(),
             QStringLiteral("/e.VL")};
    s.LAST_VL_OPENED = QStringLiteral("/last.VL");
    s.TOP = 5;
    s.LEFT = 6;
    s.WIDTH = 800;
    s.HEIGHT = 600;
    s.saveOnExit = true;
    return s;
}

} // namespace

TEST_F(VLPool, MissingFileGivesDefaults)
{
    // The values set here are overwritten by the load: a missing file still yields the defaults,
    // not what the caller held.
    TGlobalSettings s;
    s.useMRU = false;
    s.topMargin = 99;
    LoadGlobalSettings(s);

    // The default data folders lie under vl::dataFolder(), while the velresp folder defaults to
    // the program's own folder.
    const QString data = vl::dataFolder();
    EXPECT_FALSE(s.confirmOnExit);
    EXPECT_TRUE(s.useMRU);
    EXPECT_FALSE(s.rememberLastVL);
    EXPECT_FALSE(s.rememberLastWindow);
    EXPECT_EQ(s.folderQuestionnaires, data + QStringLiteral("/questionnaires"));
    EXPECT_EQ(s.folderQuestions, data + QStringLiteral("/questions"));
    EXPECT_EQ(s.folderAnswerFiles, data + QStringLiteral("/answer-files"));
    EXPECT_EQ(s.folderOutputFiles, data + QStringLiteral("/output-files"));
    EXPECT_EQ(s.folderGraphicFiles, data + QStringLiteral("/graphic-files"));
    EXPECT_EQ(s.folderVelresp, vl::programFolder());
    EXPECT_EQ(s.topMargin, 10);
    EXPECT_EQ(s.leftMargin, 10);
    EXPECT_EQ(s.bottomMargin, 10);
    EXPECT_EQ(s.rightMargin, 10);
    EXPECT_FALSE(s.dontPrintImages);
    EXPECT_FALSE(s.promptReportTitle);
    EXPECT_EQ(s.fontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(s.fontSize, 8);
    EXPECT_TRUE(s.restrictedDropDownList && s.defaultValidation && s.considerDataTypes);
    EXPECT_TRUE(s.helperHTML.isEmpty() && s.helperXML.isEmpty() && s.helperCSV.isEmpty() &&
                s.helperASCii.isEmpty());
    EXPECT_TRUE(s.defaultHTML && s.defaultXML && s.defaultCSV && s.defaultASCii);
    for (const QString& m : s.MRU)
        EXPECT_TRUE(m.isEmpty());
    EXPECT_TRUE(s.LAST_VL_OPENED.isEmpty());
    // Default window position and size when no window was remembered.
    EXPECT_EQ(s.TOP, 106);
    EXPECT_EQ(s.LEFT, 199);
    EXPECT_EQ(s.WIDTH, 713);
    EXPECT_EQ(s.HEIGHT, 480);
    EXPECT_TRUE(s.saveOnExit);
    EXPECT_FALSE(QFileInfo::exists(GlobalSettingsFilePath())) << "reading creates nothing";
}

TEST_F(VLPool, SaveThenLoadGivesEveryFieldBack)
{
    // Besides the whole comparison, MRU and the folder with a blank are compared alone so a
    // failure names them.
    const TGlobalSettings saved = everythingChanged();
    SaveGlobalSettings(saved);
    TGlobalSettings loaded;
    LoadGlobalSettings(loaded);
    EXPECT_TRUE(loaded == saved);
    EXPECT_EQ(loaded.MRU, saved.MRU);
    EXPECT_EQ(loaded.folderQuestionnaires, QStringLiteral("/q dir"));
}

TEST_F(VLPool, SavedFileHasEveryKeyInOrderAndNoSaveSwitch)
{
    // The saved file has its sections in a fixed order with CR LF line ends, writes all five MRU
    // keys even when empty, and never writes saveOnExit.
    TGlobalSettings s;
    LoadGlobalSettings(s);
    s.MRU[0] = QStringLiteral("/first.VL");
    SaveGlobalSettings(s);

    const QByteArray bytes = vltest::readFile(GlobalSettingsFilePath());
    EXPECT_TRUE(bytes.startsWith("[General]\r\nconfirmOnExit=0\r\nuseMRU=1\r\n"));
    EXPECT_TRUE(bytes.contains(
        "[MRU]\r\nMRU0=/first.VL\r\nMRU1=\r\nMRU2=\r\nMRU3=\r\nMRU4=\r\n[LAST_VL]\r\n"
        "LAST_VL_OPENED=\r\n[LAST_WINDOW]\r\nTOP=106\r\nLEFT=199\r\nWIDTH=713\r\nHEIGHT=480\r\n"));
    EXPECT_FALSE(bytes.contains("saveOnExit"));

    const vl::IniFile ini(GlobalSettingsFilePath());
    EXPECT_EQ(ini.sections(), QStringList({"General", "Folders", "Reports", "Questionnaire", "HelperPrograms",
                                           "MRU", "LAST_VL", "LAST_WINDOW"}));
    EXPECT_EQ(ini.keys(QStringLiteral("Reports")),
              QStringList({"topMargin", "leftMargin", "bottomMargin", "rightMargin", "dontPrintImages",
                           "promptReportTitle", "fontName", "fontSize"}));
    EXPECT_EQ(ini.keys(QStringLiteral("HelperPrograms")),
              QStringList({"helperHTML", "helperXML", "helperCSV", "helperASCii", "defaultHTML", "defaultXML",
                           "defaultCSV", "defaultASCii"}));
    // One key for each of the six folder fields.
    EXPECT_EQ(ini.keys(QStringLiteral("Folders")).size(), 6);
    EXPECT_EQ(ini.keys(QStringLiteral("Questionnaire")),
              QStringList({"restrictedDropDownList", "defaultValidation", "considerDataTypes"}));
}

TEST_F(VLPool, StoredValuesThatAreNoIntegersReadAsDefaults)
{
    // Section and key names match in any case, so "[general]" and "USEMRU=0" still turn useMRU
    // off. A value that is no integer ("yes", "abc") reads as the field's default, any other
    // non-zero integer ("2") is true, a negative margin is taken as it is, and a number too large
    // for the field reads as the default.
    ASSERT_TRUE(vltest::writeFile(GlobalSettingsFilePath(),
                                  "[general]\r\nUSEMRU=0\r\nconfirmOnExit=yes\r\nrememberLastVL=2\r\n"
                                  "[Reports]\r\ntopMargin=abc\r\nleftMargin=-3\r\nfontSize=99999999999\r\n"
                                  "[HelperPrograms]\r\ndefaultCSV=yes\r\n"));
    TGlobalSettings s;
    LoadGlobalSettings(s);
    EXPECT_FALSE(s.useMRU);
    EXPECT_FALSE(s.confirmOnExit) << "yes is no integer: default false";
    EXPECT_TRUE(s.rememberLastVL);
    EXPECT_EQ(s.topMargin, 10);
    EXPECT_EQ(s.leftMargin, -3);
    EXPECT_EQ(s.fontSize, 8) << "too large for the field: default";
    EXPECT_TRUE(s.defaultCSV) << "yes is no integer: default true";
}

TEST_F(VLPool, SaveKeepsCommentsAndForeignKeys)
{
    // A save keeps the file's comment and its unknown key in place and appends the missing known
    // keys after them, rewriting LF as CR LF; the file ends up readable and writable by its owner
    // only.
    ASSERT_TRUE(vltest::writeFile(GlobalSettingsFilePath(), "; my settings\n[General]\nuseMRU=0\nmine=1\n"));
    TGlobalSettings s;
    LoadGlobalSettings(s);
    SaveGlobalSettings(s);
    const QByteArray bytes = vltest::readFile(GlobalSettingsFilePath());
    EXPECT_TRUE(bytes.startsWith("; my settings\r\n[General]\r\nuseMRU=0\r\nmine=1\r\nconfirmOnExit=0\r\n"));
    EXPECT_EQ(QFileInfo(GlobalSettingsFilePath()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(VLPool, SaveFailureThrowsSettingsErrorCode)
{
    // VELORA_CONFIG_DIR points the configuration folder at an existing file, so the settings file
    // cannot be written; the save throws SettingsError with code 1, and the blocking file keeps
    // its one byte.
    vltest::TempDir dir;
    const QString blocker = dir.filePath(QStringLiteral("config-is-a-file"));
    ASSERT_TRUE(vltest::writeFile(blocker, "x"));
    const QByteArray old = qgetenv("VELORA_CONFIG_DIR");
    qputenv("VELORA_CONFIG_DIR", blocker.toUtf8());
    int code = -1;
    try {
        SaveGlobalSettings(everythingChanged());
    } catch (const SettingsError& thrown) {
        code = thrown.code();
    }
    // The old value is put back right after the call so later tests use the usual configuration
    // folder.
    qputenv("VELORA_CONFIG_DIR", old);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(vltest::readFile(blocker), QByteArray("x"));
}

TEST(VLPoolVersion, ReadVersionInfoGivesTheBuildsNumbers)
{
    // ReadVersionInfo fills versionSettings with the build's four numbers as decimal text; joined
    // by dots they equal programVersionText.
    ReadVersionInfo();
    const vl::VersionNumbers v = vl::programVersion();
    EXPECT_EQ(versionSettings.major, QString::number(v.major));
    EXPECT_EQ(versionSettings.minor, QString::number(v.minor));
    EXPECT_EQ(versionSettings.release, QString::number(v.release));
    EXPECT_EQ(versionSettings.build, QString::number(v.build));
    EXPECT_EQ(versionSettings.major + QLatin1Char('.') + versionSettings.minor + QLatin1Char('.') +
                  versionSettings.release + QLatin1Char('.') + versionSettings.build,
              vl::programVersionText());
}

TEST(VLPoolMessages, BoxesHaveTheirCaptionIconButtonsAndBeep)
{
    // The seam hands out the queued answers in order: No to the first box, Yes to the AskYesNo, Ok
    // to the error and the information box.
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    seam.answerMessage(vl::No);
    seam.answerMessage(vl::Yes);
    seam.answerMessage(vl::Ok);
    seam.answerMessage(vl::Ok);

    // AskYesNoCancel returns the button, AskYesNo true for Yes, ShowError false after Ok, and
    // ShowInformation the button itself.
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?\nNow"), QStringLiteral("Quit Velora")), vl::No);
    EXPECT_TRUE(AskYesNo(QStringLiteral("Sure?"), QStringLiteral("Delete"), false));
    EXPECT_FALSE(ShowError(QStringLiteral("Broken")));
    EXPECT_EQ(ShowInformation(QStringLiteral("Done")), vl::Ok);

    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 4u);
    // The third argument of AskYesNo chooses its default button (false gives No); error and
    // information boxes beep and questions do not, so two beeps in all.
    struct
    {
        const char* caption;
        const char* text;
        vl::MessageIcon icon;
        int buttons;
        vl::MessageButton def;
        bool beep;
    } expected[] = {
        {"Quit Velora", "Save?\nNow", vl::MessageIcon::Question, vl::Yes | vl::No | vl::Cancel, vl::Yes,
         false},
        {"Delete", "Sure?", vl::MessageIcon::Question, vl::Yes | vl::No, vl::No, false},
        {"Velora Error", "Broken", vl::MessageIcon::Critical, vl::Ok, vl::Ok, true},
        {"Velora Information", "Done", vl::MessageIcon::Information, vl::Ok, vl::Ok, true},
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(shown[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(shown[i].icon, expected[i].icon) << i;
        EXPECT_EQ(shown[i].buttons, expected[i].buttons) << i;
        EXPECT_EQ(shown[i].defaultButton, expected[i].def) << i;
        EXPECT_EQ(shown[i].beep, expected[i].beep) << i;
    }
    EXPECT_EQ(seam.beeps(), 2);
}

TEST(VLPoolMessages, AnswersMapToResults)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    // Enter on a box answers its default button (the scripted seam does so when unscripted).
    EXPECT_FALSE(AskYesNo(QStringLiteral("?"), QStringLiteral("c"), false));
    EXPECT_TRUE(AskYesNo(QStringLiteral("?"), QStringLiteral("c"), true));
    // The default button of AskYesNoCancel is Yes.
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("?"), QStringLiteral("c")), vl::Yes);
    // A box closed without a button counts as Cancel.
    seam.answerMessage(vl::NoButton);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("?"), QStringLiteral("c")), vl::Cancel);
    seam.answerMessage(vl::Cancel);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("?"), QStringLiteral("c")), vl::Cancel);
    // A box closed without a button gives false from AskYesNo even when Yes is its default.
    seam.answerMessage(vl::NoButton);
    EXPECT_FALSE(AskYesNo(QStringLiteral("?"), QStringLiteral("c"), true));
}

TEST(VLPoolReportTitle, EmptyTitleIsRefusedUntilGivenOrCancelled)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    // Two empty answers, then a title: each empty answer brings an error box and the prompt again,
    // so five boxes are shown in all (prompt, error, prompt, error, prompt) and only the last
    // answer is kept.
    seam.answerInput(QString());
    seam.answerInput(QString());
    seam.answerInput(QStringLiteral("Sales 2010"));
    QString title = QStringLiteral("Question List");
    EXPECT_TRUE(AskReportTitle(title));
    EXPECT_EQ(title, QStringLiteral("Sales 2010"));

    const auto& shown = seam.shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Change the title of the Report"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Please enter a Report Title:"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Velora Error"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Please enter a Title for this Report!"));
    EXPECT_EQ(shown[3].text, QStringLiteral("Please enter a Title for this Report!"));

    // No answer at all, as when the prompt is cancelled, returns false and leaves the title as it
    // was.
    seam.answerInput(std::nullopt);
    EXPECT_FALSE(AskReportTitle(title));
    EXPECT_EQ(title, QStringLiteral("Sales 2010"));
}

TEST(VLPoolShell, ProgramsStartWithArgumentListOthersOpenWithTheDesktop)
{
    // An executable file counts as a program and is started rather than opened.
    vltest::TempDir dir;
    const QString program = dir.filePath(QStringLiteral("velresp"));
    ASSERT_TRUE(vltest::writeFile(program, "#!/bin/sh\n"));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString document = dir.filePath(QStringLiteral("help page.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));

    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    // Success gives a result above 32. The argument text is split at blanks, double quotes group a
    // part and are removed, single quotes do not group, and shell characters such as ";" and
    // "$(x)" pass as plain text.
    EXPECT_GT(ShellOpen(program, QStringLiteral("\"/tmp/vl$0.html\" a;b $(x) 'two words'"), dir.path()), 32);
    ASSERT_EQ(seam.startedPrograms().size(), 1u);
    EXPECT_EQ(seam.startedPrograms()[0].program, program);
    EXPECT_EQ(seam.startedPrograms()[0].arguments,
              QStringList({"/tmp/vl$0.html", "a;b", "$(x)", "'two", "words'"}));
    EXPECT_EQ(seam.startedPrograms()[0].workingFolder, dir.path());

    // A document, a folder and a URL each go to the desktop to open, in that order.
    EXPECT_GT(ShellOpen(document, QString(), QString()), 32);
    EXPECT_GT(ShellOpen(dir.path(), QString(), QString()), 32);
    EXPECT_GT(ShellOpen(QStringLiteral("https://example.org/a?b=c"), QString(), QString()), 32);
    EXPECT_EQ(seam.openedUrls(),
              QStringList({document, dir.path(), QStringLiteral("https://example.org/a?b=c")}));

    // A missing file or an empty path gives 2 without reaching the desktop, so three URLs are
    // still all that were opened.
    EXPECT_EQ(ShellOpen(dir.filePath(QStringLiteral("missing.html")), QString(), QString()), 2);
    EXPECT_EQ(ShellOpen(QString(), QString(), QString()), 2);
    EXPECT_EQ(seam.openedUrls().size(), 3);

    // When the desktop or the program start reports failure, ShellOpen gives 2 as well.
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

// The existence test again: a file and a folder are true, a missing path and the empty string
// false.
TEST(VLPoolFiles, FileAccessibleIsExistence)
{
    vltest::TempDir dir;
    ASSERT_TRUE(vltest::writeFile(dir.filePath(QStringLiteral("f")), ""));
    EXPECT_TRUE(FileAccessible(dir.filePath(QStringLiteral("f"))));
    EXPECT_TRUE(FileAccessible(dir.path()));
    EXPECT_FALSE(FileAccessible(dir.filePath(QStringLiteral("g"))));
    EXPECT_FALSE(FileAccessible(QString()));
}

TEST(VLPoolFiles, TemporaryNamesInARowDifferOnlyInTheCounter)
{
    // The two names take consecutive counter values starting at the one read before.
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

TEST(VLPoolText, SlugsForbiddenCharactersAndSmallHelpers)
{
    const QString drop = QStringLiteral(".,;/*%$!");
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("My First Questionnaire"), drop),
              QStringLiteral("my-first-questionnaire"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("Sales . 2010"), drop), QStringLiteral("sales-2010"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("A;B"), drop), QStringLiteral("ab"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("  \t Tab\\Back  slash \r\n"), drop),
              QStringLiteral("tab\\back-slash"));
    EXPECT_EQ(MakeFileNameSlug(QStringLiteral("\u00c4rger \u00dcber"), drop),
              QStringLiteral("\u00e4rger-\u00fcber"));

    // Each slug with nothing left takes the next counter value.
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

    // DateToText puts its second argument first, its third next and its first as a four-digit
    // year; 31 as the second argument is taken as it is, and among these only all three zero gives
    // the dash.
    EXPECT_EQ(DateToText(0, 0, 0), QStringLiteral("---"));
    EXPECT_EQ(DateToText(2010, 5, 3), QStringLiteral("05/03/2010"));
    EXPECT_EQ(DateToText(12, 31, 12), QStringLiteral("31/12/0012"));
    EXPECT_EQ(DateToText(0, 1, 0), QStringLiteral("01/00/0000"));
    EXPECT_EQ(DashIfEmpty(QString()), QStringLiteral("---"));
    EXPECT_EQ(DashIfEmpty(QStringLiteral("x")), QStringLiteral("x"));

    // The name passed in is also cut, as the second check shows.
    QString name = QStringLiteral("survey.tar.gz");
    EXPECT_EQ(StripExtension(name), QStringLiteral("survey"));
    EXPECT_EQ(name, QStringLiteral("survey"));
    EXPECT_EQ(StripExtension(QStringLiteral("noext")), QStringLiteral("noext"));
    EXPECT_EQ(StripExtension(QStringLiteral(".hidden")), QString());

    // RemoveChar drops every occurrence of the character, also the last one of a 2001-character
    // text.
    EXPECT_EQ(RemoveChar(QStringLiteral("&File &Open"), QLatin1Char('&')), QStringLiteral("File Open"));
    const QString longText = QString(2000, QLatin1Char('a')) + QLatin1Char('&');
    EXPECT_EQ(RemoveChar(longText, QLatin1Char('&')), QString(2000, QLatin1Char('a')));
}

TEST_F(VLPool, DefaultDataFoldersAreMadeAndChosenOnesLeftAlone)
{
    // The output folder is moved to a path under another temporary folder;
    // CreateDefaultDataFolders makes the four folders still at their defaults and leaves the moved
    // one unmade.
    vltest::TempDir elsewhere;
    TGlobalSettings settings;
    LoadGlobalSettings(settings);
    settings.folderOutputFiles = elsewhere.filePath("not-made");
    CreateDefaultDataFolders(settings);
    for (const QString& folder : {settings.folderQuestionnaires, settings.folderQuestions, settings.folderAnswerFiles,
                                  settings.folderGraphicFiles})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings.folderOutputFiles));
}
