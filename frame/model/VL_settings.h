#pragma once

#include <array>
#include <exception>
#include <QString>

// The program's settings and version records, their single instances, and the settings file.

// The program options kept in "velora.ini" (one global instance, globalSettings).
class TGlobalSettings
{
public:
    // General
    bool confirmOnExit = false;
    bool useMRU = true;
    bool rememberLastVL = false;
    bool rememberLastWindow = false;
    // Folders
    QString folderQuestionnaires;
    QString folderQuestions;
    QString folderAnswerFiles;
    QString folderOutputFiles;
    QString folderGraphicFiles;
    QString folderVelresp;
    // Reports
    int topMargin = 10;
    int leftMargin = 10;
    int bottomMargin = 10;
    int rightMargin = 10;
    bool dontPrintImages = false;
    bool promptReportTitle = false;
    QString fontName = QStringLiteral("Tahoma");
    int fontSize = 8;
    // Questionnaire
    bool restrictedDropDownList = true;
    bool defaultValidation = true;
    bool considerDataTypes = true;
    // HelperPrograms
    QString helperHTML;
    QString helperXML;
    QString helperCSV;
    QString helperASCii;
    bool defaultHTML = true;
    bool defaultXML = true;
    bool defaultCSV = true;
    bool defaultASCii = true;
    // MRU: newest first, keys MRU0..MRU4
    std::array<QString, 5> MRU;
    // LAST_VL
    QString LAST_VL_OPENED;
    // LAST_WINDOW
    int TOP = 106;
    int LEFT = 199;
    int WIDTH = 713;
    int HEIGHT = 480;
    // Not stored: write "velora.ini" at exit.
    bool saveOnExit = false;

    bool operator==(const TGlobalSettings&) const = default;
};

// The program's version numbers as texts (one global instance, versionSettings).
class TVersionSettings
{
public:
    QString major;
    QString minor;
    QString release;
    QString build;
};

extern TGlobalSettings globalSettings;
extern TVersionSettings versionSettings;

// The settings error code thrown by SaveGlobalSettings.
constexpr int SETTINGS_ERROR_CODE = 1;
// What SaveGlobalSettings throws when "velora.ini" cannot be written.
class SettingsError : public std::exception
{
public:
    int code() const { return SETTINGS_ERROR_CODE; }
    const char* what() const noexcept override { return "The global settings cannot be saved!"; }
};

// Full path of "velora.ini" (in vl::configFolder()).
QString GlobalSettingsFilePath();
// Reads every field (missing or unreadable values take their defaults) and sets saveOnExit.
void LoadGlobalSettings(TGlobalSettings& settings);
// Writes every stored field to "velora.ini"; throws SettingsError on any failure.
void SaveGlobalSettings(const TGlobalSettings& settings);
// Makes the per-user data folders that the settings name by default (questionnaires, questions,
// answer files, output files, graphic files) when they are missing, as an installation would;
// a folder the user chose elsewhere is left as it is.
void CreateDefaultDataFolders(const TGlobalSettings& settings);
// Fills the version record from the program's build version.
void ReadVersionInfo(TVersionSettings& version);
