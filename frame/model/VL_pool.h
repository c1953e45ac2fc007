#pragma once

#include <array>
#include <exception>
#include <QString>

#include "platform/system/dialogs.h"

// What every part of Velora shares: the global settings and version records, the message
// helpers, shell opening, and small helpers for files, temporary names, dates, report titles
// and file-name slugs.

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
// The normal-window show mode of ShellOpen.
constexpr int SW_SHOWNORMAL = 1;

// Full path of "velora.ini" (in vl::configFolder()).
QString GlobalSettingsFilePath();
// Reads every field (missing or unreadable values take their defaults) and sets saveOnExit.
void LoadGlobalSettings(TGlobalSettings& settings);
// Writes every stored field to "velora.ini"; throws the int 1 on any failure.
void SaveGlobalSettings(const TGlobalSettings& settings);
// Makes the per-user data folders that the settings name by default (questionnaires, questions,
// answer files, output files, graphic files) when they are missing, as an installation would;
// a folder the user chose elsewhere is left as it is.
void CreateDefaultDataFolders(const TGlobalSettings& settings);
// Fills versionSettings from the program's build version.
void ReadVersionInfo();

// Yes, No or Cancel (closing the box counts as Cancel).
vl::MessageButton AskYesNoCancel(const QString& text, const QString& caption);
// True exactly when Yes was pressed.
bool AskYesNo(const QString& text, const QString& caption, bool defaultYes);
// A folder named in a folder chooser that does not exist yet: asks whether to make it and makes it
// at once when the user agrees. True when the folder exists afterwards; one that cannot be made is
// said.
bool MakeFolderAsked(const QString& folder);
// Beeps, shows the text in a stop box titled "Velora Error"; returns false.
bool ShowError(const QString& text);
// Beeps, shows the text in an information box titled "Velora Information"; returns the answer.
vl::MessageButton ShowInformation(const QString& text);

// True when the path names an existing file or folder (existence only).
bool FileAccessible(const QString& path);
// Opens a document, folder or URL with the desktop, or starts a program file (a regular,
// executable file) with the parameters split into an argument list. Returns a code as the
// Windows shell does: above 32 on success, 2 (file not found) on failure.
int ShellOpen(const QString& file, const QString& parameters, const QString& folder,
              int showMode = SW_SHOWNORMAL);
// True for a ShellOpen result that means the file, folder or program was handed over.
inline bool ShellSucceeded(int code)
{
    return code > 32;
}
// An output file that the desktop did not open, or that its helper program (named in `helper`)
// could not be started for: says so, naming the file and its folder, and offers to save a copy
// elsewhere; the file itself stays where it is.
void OfferUnopenedOutputFile(const QString& path, const QString& helper = QString());
// A folder that the desktop did not open: says so, naming it.
void ReportUnshownFolder(const QString& folder);
// A fresh temporary file name "vl$N.<extension>" (extension without the dot) in the per-user
// temporary folder; the file is created empty so the name stays ours. Empty when impossible.
QString MakeTempFileName(const QString& extension);

// "dd/mm/yyyy", or "---" when year, day and month are all 0.
QString DateToText(int year, int day, int month);
// The text, or "---" when it is empty.
QString DashIfEmpty(const QString& text);
// Asks for a report title until a non-empty one is given (true) or the prompt is cancelled (false).
bool AskReportTitle(QString& title);
// The name up to its first "."; the argument is cut in place too.
QString StripExtension(QString& name);
QString StripExtension(const QString& name);
// A file-name form of the text: lower case, blank runs as one "-", dropCharacters removed;
// "file<N>" from the program-wide counter when nothing is left.
QString MakeFileNameSlug(const QString& text, const QString& dropCharacters);
// True when the text holds any of . / < > \ _
bool HasForbiddenFileChars(const QString& text);
// The text without any occurrence of the character.
QString RemoveChar(const QString& text, QChar character);

// The program-wide counters (0 at start, never reset).
qint64 TempFileNameCounter();
qint64 FileNameSlugCounter();
