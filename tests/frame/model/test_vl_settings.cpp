/*
 * Tests the global settings store: loading without a file, a full save and load, the layout and
 * line endings of the saved INI file, stored values that are not integers, keeping foreign
 * content, a failing save, default data folders and the version numbers. The fixture deletes the
 * settings file before and after each test, so every test starts with no file. Most tests call
 * LoadGlobalSettings and SaveGlobalSettings in turn on a TGlobalSettings. They then check the
 * fields, or read the file back through the vltest helpers and vl::IniFile.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_settings.h"
#include "platform/ini/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/version.h"
#include "tests/support/testsupport.h"

namespace {

// Each test starts without "velora.ini" in the test configuration folder.
class VLSettings : public ::testing::Test
{
protected:
    // Deleting in SetUp as well as in TearDown means a file left by an earlier run cannot change
    // what a test loads.
    void SetUp() override { QFile::remove(GlobalSettingsFilePath()); }
    void TearDown() override { QFile::remove(GlobalSettingsFilePath()); }
};

// Each field except saveOnExit gets a value that differs from the defaults checked in
// MissingFileGivesDefaults, so a save and load that drops or swaps a field makes the round trip
// fail.
TGlobalSettings everythingChanged()
{
    TGlobalSettings s;
    s.confirmOnExit = true;
    s.useMRU = false;
    s.rememberLastVL = true;
    s.rememberLastWindow = true;
    // The space checks that a value holding a space reads back whole, which
    // SaveThenLoadGivesEveryFieldBack asserts directly.
    s.folderQuestionnaires = QStringLiteral("/q dir");
    s.folderQuestions = QStringLiteral("/questions");
    s.folderAnswerFiles = QStringLiteral("/answers");
    s.folderOutputFiles = QStringLiteral("/out");
    s.folderGraphicFiles = QStringLiteral("/graphics");
    s.folderVelresp = QStringLiteral("/velresp");
    s.topMargin = 1;
    s.leftMargin = 2;
    s.bottomMargin = 3;
    // A negative margin checks that the sign survives a round trip.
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
    // Empty entries between filled ones check that MRU slots keep their positions, and the
    // accented character checks that non-ASCII paths survive; five entries match the keys MRU0 to
    // MRU4.
    s.MRU = {QStringLiteral("/a.VL"), QString(), QStringLiteral("/c \u00e9.VL"), QString(),
             QStringLiteral("/e.VL")};
    s.LAST_VL_OPENED = QStringLiteral("/last.VL");
    s.TOP = 5;
    s.LEFT = 6;
    s.WIDTH = 800;
    s.HEIGHT = 600;
    // Equal to the default: saveOnExit is never written to the file, so the loaded copy gets the
    // default true, and only that value lets the two compare equal.
    s.saveOnExit = true;
    return s;
}

} // namespace

TEST_F(VLSettings, MissingFileGivesDefaults)
{
    TGlobalSettings s;
    // Non-default values set before loading prove that a missing file resets these fields instead
    // of leaving them alone.
    s.useMRU = false;
    s.topMargin = 99;
    LoadGlobalSettings(s);

    // The default folders are built from the data folder, while folderVelresp defaults to the
    // program folder.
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
    // The remembered window defaults to top 106, left 199, 713 by 480, the same numbers the saved
    // file shows in SavedFileHasEveryKeyInOrderAndNoSaveSwitch.
    EXPECT_EQ(s.TOP, 106);
    EXPECT_EQ(s.LEFT, 199);
    EXPECT_EQ(s.WIDTH, 713);
    EXPECT_EQ(s.HEIGHT, 480);
    EXPECT_TRUE(s.saveOnExit);
    // Loading only reads; the file appears only when settings are saved.
    EXPECT_FALSE(QFileInfo::exists(GlobalSettingsFilePath())) << "reading creates nothing";
}

TEST_F(VLSettings, SaveThenLoadGivesEveryFieldBack)
{
    const TGlobalSettings saved = everythingChanged();
    SaveGlobalSettings(saved);
    TGlobalSettings loaded;
    LoadGlobalSettings(loaded);
    // operator== covers the whole struct, and the MRU list and one folder are also checked on
    // their own.
    EXPECT_TRUE(loaded == saved);
    EXPECT_EQ(loaded.MRU, saved.MRU);
    EXPECT_EQ(loaded.folderQuestionnaires, QStringLiteral("/q dir"));
}

TEST_F(VLSettings, SavedFileHasEveryKeyInOrderAndNoSaveSwitch)
{
    TGlobalSettings s;
    // With no file, this load gives the defaults, so the bytes below are the defaults as written.
    LoadGlobalSettings(s);
    s.MRU[0] = QStringLiteral("/first.VL");
    SaveGlobalSettings(s);

    const QByteArray bytes = vltest::readFile(GlobalSettingsFilePath());
    // The file starts with the General section, uses CRLF line endings and writes booleans as 0
    // and 1.
    EXPECT_TRUE(bytes.startsWith("[General]\r\nconfirmOnExit=0\r\nuseMRU=1\r\n"));
    // Empty MRU slots are still written as bare keys such as MRU1=, so all five positions stay in
    // the file.
    EXPECT_TRUE(bytes.contains(
        "[MRU]\r\nMRU0=/first.VL\r\nMRU1=\r\nMRU2=\r\nMRU3=\r\nMRU4=\r\n[LAST_VL]\r\n"
        "LAST_VL_OPENED=\r\n[LAST_WINDOW]\r\nTOP=106\r\nLEFT=199\r\nWIDTH=713\r\nHEIGHT=480\r\n"));
    // saveOnExit is left out of the file, which is why a load always gives its default.
    EXPECT_FALSE(bytes.contains("saveOnExit"));

    const vl::IniFile ini(GlobalSettingsFilePath());
    // Exactly these eight sections, in this order.
    EXPECT_EQ(ini.sections(), QStringList({"General", "Folders", "Reports", "Questionnaire", "HelperPrograms",
                                           "MRU", "LAST_VL", "LAST_WINDOW"}));
    EXPECT_EQ(ini.keys(QStringLiteral("Reports")),
              QStringList({"topMargin", "leftMargin", "bottomMargin", "rightMargin", "dontPrintImages",
                           "promptReportTitle", "fontName", "fontSize"}));
    EXPECT_EQ(ini.keys(QStringLiteral("HelperPrograms")),
              QStringList({"helperHTML", "helperXML", "helperCSV", "helperASCii", "defaultHTML", "defaultXML",
                           "defaultCSV", "defaultASCii"}));
    // Only the number of Folders keys is checked, not their names or order.
    EXPECT_EQ(ini.keys(QStringLiteral("Folders")).size(), 6);
    EXPECT_EQ(ini.keys(QStringLiteral("Questionnaire")),
              QStringList({"restrictedDropDownList", "defaultValidation", "considerDataTypes"}));
}

TEST_F(VLSettings, StoredValuesThatAreNoIntegersReadAsDefaults)
{
    // The lowercase section and uppercase key below still set useMRU, so section and key names are
    // matched without regard to case.
    ASSERT_TRUE(vltest::writeFile(GlobalSettingsFilePath(),
                                  "[general]\r\nUSEMRU=0\r\nconfirmOnExit=yes\r\nrememberLastVL=2\r\n"
                                  "[Reports]\r\ntopMargin=abc\r\nleftMargin=-3\r\nfontSize=99999999999\r\n"
                                  "[HelperPrograms]\r\ndefaultCSV=yes\r\n"));
    TGlobalSettings s;
    LoadGlobalSettings(s);
    EXPECT_FALSE(s.useMRU);
    EXPECT_FALSE(s.confirmOnExit) << "yes is no integer: default false";
    // 2 reads as true, so a stored boolean is not limited to 0 and 1.
    EXPECT_TRUE(s.rememberLastVL);
    // "abc" is not an integer, so the default 10 is kept.
    EXPECT_EQ(s.topMargin, 10);
    // A negative integer is accepted for a margin.
    EXPECT_EQ(s.leftMargin, -3);
    // 99999999999 is larger than the int maximum of 2147483647, so the value is rejected and the
    // default 8 kept.
    EXPECT_EQ(s.fontSize, 8) << "too large for the field: default";
    EXPECT_TRUE(s.defaultCSV) << "yes is no integer: default true";
}

TEST_F(VLSettings, SaveKeepsCommentsAndForeignKeys)
{
    ASSERT_TRUE(vltest::writeFile(GlobalSettingsFilePath(), "; my settings\n[General]\nuseMRU=0\nmine=1\n"));
    TGlobalSettings s;
    LoadGlobalSettings(s);
    SaveGlobalSettings(s);
    const QByteArray bytes = vltest::readFile(GlobalSettingsFilePath());
    // Existing lines keep their places and text, missing keys are added after them in their
    // section, and the LF line endings are rewritten as CRLF.
    EXPECT_TRUE(bytes.startsWith("; my settings\r\n[General]\r\nuseMRU=0\r\nmine=1\r\nconfirmOnExit=0\r\n"));
    // The saved file ends up readable and writable by its owner only.
    EXPECT_EQ(QFileInfo(GlobalSettingsFilePath()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(VLSettings, SaveFailureThrowsSettingsErrorCode)
{
    vltest::TempDir dir;
    // A plain file where the configuration folder should be, so the folder cannot be created.
    const QString blocker = dir.filePath(QStringLiteral("config-is-a-file"));
    ASSERT_TRUE(vltest::writeFile(blocker, "x"));
    const QByteArray old = qgetenv("VELORA_CONFIG_DIR");
    // SaveGlobalSettings takes its folder from VELORA_CONFIG_DIR, so pointing it at the blocker
    // makes the save fail.
    qputenv("VELORA_CONFIG_DIR", blocker.toUtf8());
    int code = -1;
    try {
        SaveGlobalSettings(everythingChanged());
    } catch (const SettingsError& thrown) {
        code = thrown.code();
    }
    // The old value is restored before the checks, so the tests that follow use the usual folder
    // again.
    qputenv("VELORA_CONFIG_DIR", old);
    // Code 1 is the code the failing save is expected to carry; -1 stays if nothing was thrown.
    EXPECT_EQ(code, 1);
    // The failed save leaves the blocking file's content unchanged.
    EXPECT_EQ(vltest::readFile(blocker), QByteArray("x"));
}

TEST_F(VLSettings, DefaultDataFoldersAreMadeAndChosenOnesLeftAlone)
{
    vltest::TempDir elsewhere;
    TGlobalSettings settings;
    LoadGlobalSettings(settings);
    // A path in another temporary folder that does not exist yet, standing for a folder the user
    // chose.
    settings.folderOutputFiles = elsewhere.filePath("not-made");
    CreateDefaultDataFolders(settings);
    for (const QString& folder : {settings.folderQuestionnaires, settings.folderQuestions,
                                  settings.folderAnswerFiles, settings.folderGraphicFiles})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // CreateDefaultDataFolders creates only the default folders; the chosen path is not created.
    EXPECT_FALSE(QFileInfo::exists(settings.folderOutputFiles));
}

TEST(VLSettingsVersion, ReadVersionInfoGivesTheBuildsNumbers)
{
    // versionSettings is a shared global that ReadVersionInfo fills with the parts as decimal
    // strings.
    ReadVersionInfo(versionSettings);
    const vl::VersionNumbers v = vl::programVersion();
    EXPECT_EQ(versionSettings.major, QString::number(v.major));
    EXPECT_EQ(versionSettings.minor, QString::number(v.minor));
    EXPECT_EQ(versionSettings.release, QString::number(v.release));
    EXPECT_EQ(versionSettings.build, QString::number(v.build));
    // The four parts joined with dots must give the same text as programVersionText.
    EXPECT_EQ(versionSettings.major + QLatin1Char('.') + versionSettings.minor + QLatin1Char('.') +
                  versionSettings.release + QLatin1Char('.') + versionSettings.build,
              vl::programVersionText());
}
