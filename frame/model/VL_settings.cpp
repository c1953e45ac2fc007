/*
 * Loads and saves the program-wide options in "velora.ini" and fills the version texts.
 * LoadGlobalSettings reads each field of a TGlobalSettings from a named section of the file,
 * falling back to a default for every key, and then marks the record to be written at exit.
 * SaveGlobalSettings writes the same keys under the same sections and throws SettingsError when
 * the file cannot be saved. Both functions spell every section and key separately, so a key
 * renamed in one must be renamed in the other. The default folder paths come from one helper that
 * CreateDefaultDataFolders also uses to decide which folders to make.
 */
#include "frame/model/VL_settings.h"

#include <limits>
#include <utility>

#include <QDir>

#include "platform/ini/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/version.h"

// The single instances behind the header's extern declarations; until LoadGlobalSettings runs,
// they hold the class's in-line defaults.
TGlobalSettings globalSettings;
TVersionSettings versionSettings;

namespace {

// Section names of "velora.ini", shared by loading and saving. The MRU section name is also the
// prefix of its keys (see mruKey).
const QString General = QStringLiteral("General");
const QString Folders = QStringLiteral("Folders");
const QString Reports = QStringLiteral("Reports");
const QString Questionnaire = QStringLiteral("Questionnaire");
const QString HelperPrograms = QStringLiteral("HelperPrograms");
const QString MRUSection = QStringLiteral("MRU");
const QString LastVL = QStringLiteral("LAST_VL");
const QString LastWindow = QStringLiteral("LAST_WINDOW");

// The default path of a data folder, inside vl::dataFolder(). Loading uses it for the folder
// defaults, and CreateDefaultDataFolders compares against it, so a name changed here changes both.
QString dataSubFolder(const char* name)
{
    return QDir(vl::dataFolder()).filePath(QString::fromLatin1(name));
}

// Reads an integer key, but gives back the default for a stored value that does not fit in an int.
// For example, 3000000000 is above 2147483647, so the caller's default is returned.
int readInt(const vl::IniFile& ini, const QString& section, const QString& key, int def)
{
    const qint64 value = ini.readInteger(section, key, def);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return def;
    return int(value);
}

// Key of the MRU entry at that index: 0 gives "MRU0" and 4 gives "MRU4".
QString mruKey(int index)
{
    return MRUSection + QString::number(index);
}

} // namespace

QString GlobalSettingsFilePath()
{
    return vl::configFilePath(QStringLiteral("velora.ini"));
}

void LoadGlobalSettings(TGlobalSettings& settings)
{
    // Opened read-only. Every read below passes the same default that the TGlobalSettings member
    // starts with.
    const vl::IniFile ini(GlobalSettingsFilePath());

    settings.confirmOnExit = ini.readBool(General, QStringLiteral("confirmOnExit"), false);
    settings.useMRU = ini.readBool(General, QStringLiteral("useMRU"), true);
    settings.rememberLastVL = ini.readBool(General, QStringLiteral("rememberLastVL"), false);
    settings.rememberLastWindow = ini.readBool(General, QStringLiteral("rememberLastWindow"), false);

    settings.folderQuestionnaires =
        ini.readString(Folders, QStringLiteral("folderQuestionnaires"), dataSubFolder("questionnaires"));
    settings.folderQuestions =
        ini.readString(Folders, QStringLiteral("folderQuestions"), dataSubFolder("questions"));
    settings.folderAnswerFiles =
        ini.readString(Folders, QStringLiteral("folderAnswerFiles"), dataSubFolder("answer-files"));
    settings.folderOutputFiles =
        ini.readString(Folders, QStringLiteral("folderOutputFiles"), dataSubFolder("output-files"));
    settings.folderGraphicFiles =
        ini.readString(Folders, QStringLiteral("folderGraphicFiles"), dataSubFolder("graphic-files"));
    // Unlike the other folders, this one defaults to the program's own folder rather than a
    // subfolder of the data folder.
    settings.folderVelresp = ini.readString(Folders, QStringLiteral("folderVelresp"), vl::programFolder());

    // The margins, font size and window geometry go through readInt so that a huge stored number
    // cannot wrap around when narrowed to int.
    settings.topMargin = readInt(ini, Reports, QStringLiteral("topMargin"), 10);
    settings.leftMargin = readInt(ini, Reports, QStringLiteral("leftMargin"), 10);
    settings.bottomMargin = readInt(ini, Reports, QStringLiteral("bottomMargin"), 10);
    settings.rightMargin = readInt(ini, Reports, QStringLiteral("rightMargin"), 10);
    settings.dontPrintImages = ini.readBool(Reports, QStringLiteral("dontPrintImages"), false);
    settings.promptReportTitle = ini.readBool(Reports, QStringLiteral("promptReportTitle"), false);
    settings.fontName = ini.readString(Reports, QStringLiteral("fontName"), QStringLiteral("Tahoma"));
    settings.fontSize = readInt(ini, Reports, QStringLiteral("fontSize"), 8);

    settings.restrictedDropDownList =
        ini.readBool(Questionnaire, QStringLiteral("restrictedDropDownList"), true);
    settings.defaultValidation = ini.readBool(Questionnaire, QStringLiteral("defaultValidation"), true);
    settings.considerDataTypes = ini.readBool(Questionnaire, QStringLiteral("considerDataTypes"), true);

    settings.helperHTML = ini.readString(HelperPrograms, QStringLiteral("helperHTML"), QString());
    settings.helperXML = ini.readString(HelperPrograms, QStringLiteral("helperXML"), QString());
    settings.helperCSV = ini.readString(HelperPrograms, QStringLiteral("helperCSV"), QString());
    settings.helperASCii = ini.readString(HelperPrograms, QStringLiteral("helperASCii"), QString());
    settings.defaultHTML = ini.readBool(HelperPrograms, QStringLiteral("defaultHTML"), true);
    settings.defaultXML = ini.readBool(HelperPrograms, QStringLiteral("defaultXML"), true);
    settings.defaultCSV = ini.readBool(HelperPrograms, QStringLiteral("defaultCSV"), true);
    settings.defaultASCii = ini.readBool(HelperPrograms, QStringLiteral("defaultASCii"), true);

    // Array index i maps to key MRU<i>, so the stored order is kept on both load and save.
    for (int i = 0; i < int(settings.MRU.size()); ++i)
        settings.MRU[i] = ini.readString(MRUSection, mruKey(i), QString());

    settings.LAST_VL_OPENED = ini.readString(LastVL, QStringLiteral("LAST_VL_OPENED"), QString());

    settings.TOP = readInt(ini, LastWindow, QStringLiteral("TOP"), 106);
    settings.LEFT = readInt(ini, LastWindow, QStringLiteral("LEFT"), 199);
    settings.WIDTH = readInt(ini, LastWindow, QStringLiteral("WIDTH"), 713);
    settings.HEIGHT = readInt(ini, LastWindow, QStringLiteral("HEIGHT"), 480);

    // Set only after a complete load. This field is never written to the file.
    settings.saveOnExit = true;
}

// Each pair links a settings field to the data subfolder name that forms its default path.
void CreateDefaultDataFolders(const TGlobalSettings& settings)
{
    const std::pair<const QString*, const char*> folders[] = {
        {&settings.folderQuestionnaires, "questionnaires"}, {&settings.folderQuestions, "questions"},
        {&settings.folderAnswerFiles, "answer-files"},      {&settings.folderOutputFiles, "output-files"},
        {&settings.folderGraphicFiles, "graphic-files"},
    };
    for (const auto& [folder, name] : folders) {
        // The test is an exact string comparison. A path the user chose, or the default spelled
        // differently (say, with a trailing slash), is not created. mkpath also creates any
        // missing parent folders.
        if (*folder == dataSubFolder(name))
            QDir().mkpath(*folder);
    }
}

// Writes every stored field. saveOnExit is left out because it describes this run, not a setting.
void SaveGlobalSettings(const TGlobalSettings& settings)
{
    // The existing file is updated in place, so comments and keys of others survive.
    vl::IniFile ini(GlobalSettingsFilePath());

    ini.writeBool(General, QStringLiteral("confirmOnExit"), settings.confirmOnExit);
    ini.writeBool(General, QStringLiteral("useMRU"), settings.useMRU);
    ini.writeBool(General, QStringLiteral("rememberLastVL"), settings.rememberLastVL);
    ini.writeBool(General, QStringLiteral("rememberLastWindow"), settings.rememberLastWindow);

    ini.writeString(Folders, QStringLiteral("folderQuestionnaires"), settings.folderQuestionnaires);
    ini.writeString(Folders, QStringLiteral("folderQuestions"), settings.folderQuestions);
    ini.writeString(Folders, QStringLiteral("folderAnswerFiles"), settings.folderAnswerFiles);
    ini.writeString(Folders, QStringLiteral("folderOutputFiles"), settings.folderOutputFiles);
    ini.writeString(Folders, QStringLiteral("folderGraphicFiles"), settings.folderGraphicFiles);
    ini.writeString(Folders, QStringLiteral("folderVelresp"), settings.folderVelresp);

    ini.writeInteger(Reports, QStringLiteral("topMargin"), settings.topMargin);
    ini.writeInteger(Reports, QStringLiteral("leftMargin"), settings.leftMargin);
    ini.writeInteger(Reports, QStringLiteral("bottomMargin"), settings.bottomMargin);
    ini.writeInteger(Reports, QStringLiteral("rightMargin"), settings.rightMargin);
    ini.writeBool(Reports, QStringLiteral("dontPrintImages"), settings.dontPrintImages);
    ini.writeBool(Reports, QStringLiteral("promptReportTitle"), settings.promptReportTitle);
    ini.writeString(Reports, QStringLiteral("fontName"), settings.fontName);
    ini.writeInteger(Reports, QStringLiteral("fontSize"), settings.fontSize);

    ini.writeBool(Questionnaire, QStringLiteral("restrictedDropDownList"), settings.restrictedDropDownList);
    ini.writeBool(Questionnaire, QStringLiteral("defaultValidation"), settings.defaultValidation);
    ini.writeBool(Questionnaire, QStringLiteral("considerDataTypes"), settings.considerDataTypes);

    ini.writeString(HelperPrograms, QStringLiteral("helperHTML"), settings.helperHTML);
    ini.writeString(HelperPrograms, QStringLiteral("helperXML"), settings.helperXML);
    ini.writeString(HelperPrograms, QStringLiteral("helperCSV"), settings.helperCSV);
    ini.writeString(HelperPrograms, QStringLiteral("helperASCii"), settings.helperASCii);
    ini.writeBool(HelperPrograms, QStringLiteral("defaultHTML"), settings.defaultHTML);
    ini.writeBool(HelperPrograms, QStringLiteral("defaultXML"), settings.defaultXML);
    ini.writeBool(HelperPrograms, QStringLiteral("defaultCSV"), settings.defaultCSV);
    ini.writeBool(HelperPrograms, QStringLiteral("defaultASCii"), settings.defaultASCii);

    // Writes all five entries, empty ones included, so a list that has shrunk overwrites the older
    // keys.
    for (int i = 0; i < int(settings.MRU.size()); ++i)
        ini.writeString(MRUSection, mruKey(i), settings.MRU[i]);

    ini.writeString(LastVL, QStringLiteral("LAST_VL_OPENED"), settings.LAST_VL_OPENED);

    ini.writeInteger(LastWindow, QStringLiteral("TOP"), settings.TOP);
    ini.writeInteger(LastWindow, QStringLiteral("LEFT"), settings.LEFT);
    ini.writeInteger(LastWindow, QStringLiteral("WIDTH"), settings.WIDTH);
    ini.writeInteger(LastWindow, QStringLiteral("HEIGHT"), settings.HEIGHT);

    // Nothing before this point reports a failure; a failed save shows up only here, as
    // SettingsError, whose code() is 1.
    if (!ini.save())
        throw SettingsError();
}

// Turns each of the four numbers from vl::programVersion() into its decimal text in the given
// record; for example, a build number of 42 becomes "42".
void ReadVersionInfo(TVersionSettings& version)
{
    const vl::VersionNumbers v = vl::programVersion();
    version.major = QString::number(v.major);
    version.minor = QString::number(v.minor);
    version.release = QString::number(v.release);
    version.build = QString::number(v.build);
}
