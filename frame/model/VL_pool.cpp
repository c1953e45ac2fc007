/*
 * Holds the program-wide settings and version texts and the helpers the frame shares: loading and
 * saving the settings in an ini file, message boxes, opening files and addresses through the
 * desktop, saving a copy of an output file, and building text for dates, reports and file names.
 * LoadGlobalSettings fills a settings object with a default for each key, CreateDefaultDataFolders
 * makes only the folders still at their defaults, and SaveGlobalSettings writes the fields back
 * under the same keys. Every message box goes through vl::dialogs().
 */
#include "frame/model/VL_pool.h"

#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include "platform/ini/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"
#include "platform/system/version.h"

// OfferUnopenedOutputFile reads its output folder from globalSettings, and ReadVersionInfo fills
// versionSettings.
TGlobalSettings globalSettings;
TVersionSettings versionSettings;

namespace {

// Counts the fallback names MakeFileNameSlug has made, so each "file<n>" it returns in a run
// differs from the ones before; FileNameSlugCounter reports it.
qint64 slugCounter = 0;

// Section names of the ini file; the MRU text also starts each key of its own section.
const QString General = QStringLiteral("General");
const QString Folders = QStringLiteral("Folders");
const QString Reports = QStringLiteral("Reports");
const QString Questionnaire = QStringLiteral("Questionnaire");
const QString HelperPrograms = QStringLiteral("HelperPrograms");
const QString MRUSection = QStringLiteral("MRU");
const QString LastVL = QStringLiteral("LAST_VL");
const QString LastWindow = QStringLiteral("LAST_WINDOW");

// Shell result codes: above 32 is success; 2 is the shell's "file not found".
constexpr int ShellSuccess = 42;
// ShellOpen returns this one value for every failure: missing file, a program that cannot be
// started, or a document or address the desktop cannot open.
constexpr int ShellFileNotFound = 2;

// A path under the per-user data folder: the default of each data folder, and the test
// CreateDefaultDataFolders uses to tell a default from a folder the user entered.
QString dataSubFolder(const char* name)
{
    return QDir(vl::dataFolder()).filePath(QString::fromLatin1(name));
}

int readInt(const vl::IniFile& ini, const QString& section, const QString& key, int def)
{
    // The value is read 64 bits wide and narrowed only when it fits, so a number beyond int such
    // as 5000000000 yields the default instead of a wrapped value.
    const qint64 value = ini.readInteger(section, key, def);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return def;
    return int(value);
}

QString mruKey(int index)
{
    // Index 3 gives "MRU3", so the keys run "MRU0", "MRU1" and onward inside the section of the
    // same name.
    return MRUSection + QString::number(index);
}

QString zeroPadded(int number, int width)
{
    // The sign stays in front of the padding: -5 at width 2 gives "-05". Negating as qint64 keeps
    // the smallest int from overflowing.
    if (number < 0)
        return QLatin1Char('-') + QString::number(-qint64(number)).rightJustified(width, QLatin1Char('0'));
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString GlobalSettingsFilePath()
{
    return vl::configFilePath(QStringLiteral("velora.ini"));
}

void LoadGlobalSettings(TGlobalSettings& settings)
{
    // Each read names the default the field takes in place of a missing key.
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
    // The server folder defaults to the program's own folder, which CheckOptions then tests for
    // the server program.
    settings.folderVelresp = ini.readString(Folders, QStringLiteral("folderVelresp"), vl::programFolder());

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

    // Reads as many slots as the settings' MRU array holds; an absent key leaves its slot empty.
    for (int i = 0; i < int(settings.MRU.size()); ++i)
        settings.MRU[i] = ini.readString(MRUSection, mruKey(i), QString());

    settings.LAST_VL_OPENED = ini.readString(LastVL, QStringLiteral("LAST_VL_OPENED"), QString());

    // The remembered window defaults to 713 by 480 at left 199, top 106.
    settings.TOP = readInt(ini, LastWindow, QStringLiteral("TOP"), 106);
    settings.LEFT = readInt(ini, LastWindow, QStringLiteral("LEFT"), 199);
    settings.WIDTH = readInt(ini, LastWindow, QStringLiteral("WIDTH"), 713);
    settings.HEIGHT = readInt(ini, LastWindow, QStringLiteral("HEIGHT"), 480);

    // Set after every load whatever the file holds; no key of the file is read for it.
    settings.saveOnExit = true;
}

void CreateDefaultDataFolders(const TGlobalSettings& settings)
{
    // Each data folder paired with the subfolder name that makes its default path.
    const std::pair<const QString*, const char*> folders[] = {
        {&settings.folderQuestionnaires, "questionnaires"}, {&settings.folderQuestions, "questions"},
        {&settings.folderAnswerFiles, "answer-files"},      {&settings.folderOutputFiles, "output-files"},
        {&settings.folderGraphicFiles, "graphic-files"},
    };
    for (const auto& [folder, name] : folders) {
        // Only a folder still at its default is created; a path the user entered that does not
        // exist stays missing, so CheckOptions rejects it.
        if (*folder == dataSubFolder(name))
            QDir().mkpath(*folder);
    }
}

void SaveGlobalSettings(const TGlobalSettings& settings)
{
    // The existing file is updated in place, so comments and keys of others survive.
    vl::IniFile ini(GlobalSettingsFilePath());

    // Sections and keys mirror LoadGlobalSettings one for one; saveOnExit is neither read nor
    // written.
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

    for (int i = 0; i < int(settings.MRU.size()); ++i)
        ini.writeString(MRUSection, mruKey(i), settings.MRU[i]);

    ini.writeString(LastVL, QStringLiteral("LAST_VL_OPENED"), settings.LAST_VL_OPENED);

    ini.writeInteger(LastWindow, QStringLiteral("TOP"), settings.TOP);
    ini.writeInteger(LastWindow, QStringLiteral("LEFT"), settings.LEFT);
    ini.writeInteger(LastWindow, QStringLiteral("WIDTH"), settings.WIDTH);
    ini.writeInteger(LastWindow, QStringLiteral("HEIGHT"), settings.HEIGHT);

    // A failed save is reported only by the SettingsError thrown here; the function has no result
    // to test.
    if (!ini.save())
        throw SettingsError();
}

void ReadVersionInfo()
{
    // Each part of the program's version becomes decimal text in the shared versionSettings, not
    // in a passed object.
    const vl::VersionNumbers v = vl::programVersion();
    versionSettings.major = QString::number(v.major);
    versionSettings.minor = QString::number(v.minor);
    versionSettings.release = QString::number(v.release);
    versionSettings.build = QString::number(v.build);
}

vl::MessageButton AskYesNoCancel(const QString& text, const QString& caption)
{
    vl::MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = vl::MessageIcon::Question;
    request.buttons = vl::Yes | vl::No | vl::Cancel;
    request.defaultButton = vl::Yes;
    request.escapeButton = vl::Cancel;
    const vl::MessageButton answer = vl::dialogs().message(request);
    // Any answer other than Yes or No is reported as Cancel, so callers handle exactly three
    // outcomes.
    return answer == vl::Yes || answer == vl::No ? answer : vl::Cancel;
}

bool AskYesNo(const QString& text, const QString& caption, bool defaultYes)
{
    vl::MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = vl::MessageIcon::Question;
    request.buttons = vl::Yes | vl::No;
    request.defaultButton = defaultYes ? vl::Yes : vl::No;
    // Escape counts as No whichever button is the default, so only an explicit Yes returns true.
    request.escapeButton = vl::No;
    return vl::dialogs().message(request) == vl::Yes;
}

bool MakeFolderAsked(const QString& folder)
{
    // An existing folder needs no question; a file at that path is no folder, so it leads to the
    // question and then to a failed creation.
    if (QFileInfo(folder).isDir())
        return true;
    if (!AskYesNo(QStringLiteral("The specified directory does not exist. Create it?"), QStringLiteral("Confirm"), true))
        return false;
    // The folder is tested again after mkpath, so true means a folder really exists there; a
    // failure shows its error and gives false.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        ShowError(QStringLiteral("The folder cannot be created!"));
        return false;
    }
    return true;
}

bool ShowError(const QString& text)
{
    vl::MessageRequest request;
    request.caption = QStringLiteral("Velora Error");
    request.text = text;
    request.icon = vl::MessageIcon::Critical;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    request.escapeButton = vl::Ok;
    request.beep = true;
    vl::dialogs().message(request);
    // Always false, so a function that fails with false can end with "return ShowError(...)".
    return false;
}

vl::MessageButton ShowInformation(const QString& text)
{
    vl::MessageRequest request;
    request.caption = QStringLiteral("Velora Information");
    request.text = text;
    request.icon = vl::MessageIcon::Information;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    request.escapeButton = vl::Ok;
    request.beep = true;
    // Unlike ShowError, passes on the button the dialog reports.
    return vl::dialogs().message(request);
}

bool FileAccessible(const QString& path)
{
    // An empty path is never accessible; otherwise only existence counts, not whether the file can
    // be read.
    return !path.isEmpty() && QFileInfo::exists(path);
}

int ShellOpen(const QString& file, const QString& parameters, const QString& folder, int showMode)
{
    Q_UNUSED(showMode); // the desktop decides how a started program or document shows itself
    // An empty name fails at once with the "file not found" code.
    if (file.isEmpty())
        return ShellFileNotFound;
    const QFileInfo info(file);
    if (info.exists()) {
        // A runnable plain file is started with the parameters split as a command line; anything
        // else that exists, folders included, goes to the desktop opener, which gets neither
        // parameters nor folder.
        if (info.isFile() && info.isExecutable()) {
            // An argument list, never a shell command line: a parameter cannot become a command.
            const bool started = vl::dialogs().startProgram(info.absoluteFilePath(),
                                                            QProcess::splitCommand(parameters), folder);
            return started ? ShellSuccess : ShellFileNotFound;
        }
        return vl::dialogs().openUrl(file) ? ShellSuccess : ShellFileNotFound;
    }
    // Not a local file: only an address with a scheme (http:, mailto:...) can still be opened.
    const QUrl url(file, QUrl::StrictMode);
    // A one-letter scheme is refused, so a missing drive path such as "c:/x", which parses with
    // the scheme "c", is not handed on as an address.
    if (url.isValid() && url.scheme().size() > 1)
        return vl::dialogs().openUrl(file) ? ShellSuccess : ShellFileNotFound;
    return ShellFileNotFound;
}

namespace {

// Copies a file whole under a temporary name beside the target and renames it over the target,
// so a failed copy leaves what was there before.
bool copyFileWhole(const QString& from, const QString& to)
{
    // canonicalFilePath is empty for a path that does not exist, hence the emptiness test: two
    // missing paths must not count as one file. Copying a file onto itself succeeds without
    // touching it.
    const QString source = QFileInfo(from).canonicalFilePath();
    if (!source.isEmpty() && source == QFileInfo(to).canonicalFilePath())
        return true;
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QSaveFile output(to);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    // Copies in 64 KiB blocks, so a file of any size needs only this much memory.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        // A read error or a short write discards the temporary file, leaving the target as it was.
        if (read < 0) {
            output.cancelWriting();
            return false;
        }
        if (read == 0)
            break;
        if (output.write(buffer.constData(), read) != read) {
            output.cancelWriting();
            return false;
        }
    }
    // Only commit replaces the target, and it fails when the temporary file cannot take the
    // target's place.
    return output.commit();
}

} // namespace

void OfferUnopenedOutputFile(const QString& path, const QString& helper)
{
    const QFileInfo file(path);
    // With no helper named the failure is the desktop's, otherwise the helper is named; either way
    // the message adds the folder that holds the file.
    QString text =
        helper.isEmpty()
            ? QStringLiteral("The desktop could not open the file \"%1\".").arg(file.fileName())
            : QStringLiteral("The helper program \"%1\" could not be started to open the file \"%2\".")
                  .arg(helper, file.fileName());
    text += QStringLiteral("\nThe file is in the folder \"%1\".").arg(file.absolutePath());
    // A temporary output is the only copy the user has, and it goes when Velora ends.
    if (vl::filesRemovedAtExit().contains(path))
        text += QStringLiteral("\nVelora removes this temporary file when it ends.");
    text += QStringLiteral("\n\nDo you want to save a copy of the file elsewhere?");
    vl::MessageRequest request;
    request.caption = QStringLiteral("Open File");
    request.text = text;
    request.icon = vl::MessageIcon::Warning;
    request.buttons = vl::Yes | vl::No;
    request.defaultButton = vl::Yes;
    request.escapeButton = vl::No;
    request.beep = true;
    if (vl::dialogs().message(request) != vl::Yes)
        return;

    // For "out.csv" the filter becomes "CSV Files (*.csv);;All Files (*)" with default suffix
    // "csv"; a file without suffix offers all files only.
    const QString suffix = file.suffix();
    vl::FileDialogRequest save;
    save.mode = vl::FileDialogRequest::Mode::Save;
    save.caption = QStringLiteral("Save a copy of the file");
    save.folder = globalSettings.folderOutputFiles;
    save.fileName = file.fileName();
    save.filter = suffix.isEmpty()
                      ? QStringLiteral("All Files (*)")
                      : QStringLiteral("%1 Files (*.%2);;All Files (*)").arg(suffix.toUpper(), suffix);
    save.defaultSuffix = suffix;
    const std::optional<QString> chosen = vl::chooseFile(save);
    if (!chosen)
        return;
    // The copy goes through copyFileWhole, so a failed save leaves a file already at the chosen
    // name as it was.
    if (!copyFileWhole(path, *chosen))
        ShowError(QStringLiteral("The output file cannot be saved!"));
}

void ReportUnshownFolder(const QString& folder)
{
    ShowError(QStringLiteral("The desktop could not open the folder \"%1\".").arg(folder));
}

QString MakeTempFileName(const QString& extension)
{
    return vl::makeTempFileName(extension);
}

QString DateToText(int year, int day, int month)
{
    // All three zero means no date and shows "---", as DashIfEmpty does for empty text; a date
    // with only some parts zero still prints, with "00" or "0000" for them.
    if (year == 0 && day == 0 && month == 0)
        return QStringLiteral("---");
    // Day first despite the parameter order (year, day, month): day and month padded to two
    // digits, year to four, joined by "/".
    return zeroPadded(day, 2) + QLatin1Char('/') + zeroPadded(month, 2) + QLatin1Char('/') +
           zeroPadded(year, 4);
}

QString DashIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("---") : text;
}

bool AskReportTitle(QString& title)
{
    // Asks again after each empty answer, so the loop ends only with a non-empty title or a
    // cancel, and a cancel leaves the title untouched.
    for (;;) {
        const std::optional<QString> answer =
            vl::dialogs().inputText(QStringLiteral("Change the title of the Report"),
                                    QStringLiteral("Please enter a Report Title:"), title);
        if (!answer)
            return false;
        if (!answer->isEmpty()) {
            title = *answer;
            return true;
        }
        ShowError(QStringLiteral("Please enter a Title for this Report!"));
    }
}

QString StripExtension(QString& name)
{
    // Cuts at the first dot, not the last: "report.v2.csv" becomes "report" and ".profile" becomes
    // empty; a name without a dot stays whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString StripExtension(const QString& name)
{
    // Same result on a copy, leaving the caller's text unchanged.
    QString copy = name;
    return StripExtension(copy);
}

QString MakeFileNameSlug(const QString& text, const QString& dropCharacters)
{
    // Blanks and control characters at both ends go; inside, only the blank makes a dash.
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character at or below U+0020 counts here, so tabs and line breaks at the ends go too.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // Lowercasing follows the default locale's case rules.
    const QString lower = QLocale().toLower(text.mid(begin, end - begin));

    QString slug;
    slug.reserve(lower.size());
    bool dashSinceKept = false;
    bool keptAny = false;
    for (const QChar c : lower) {
        // A run of blanks makes one dash, and a dropped character does not end the run: with "!"
        // dropped, "a ! b" gives "a-b". A tab or other control character inside is kept as it is.
        if (c == QLatin1Char(' ')) {
            if (!dashSinceKept) {
                slug.append(QLatin1Char('-'));
                dashSinceKept = true;
            }
        } else if (!dropCharacters.contains(c)) {
            slug.append(c);
            dashSinceKept = false;
            keptAny = true;
        }
    }
    // A result of dashes alone (drop characters between blanks) names nothing either.
    if (keptAny)
        return slug;
    // The counter rises before use, so the first fallback is "file1"; an empty text, or one like
    // "!!" with "!" dropped, ends here.
    return QStringLiteral("file") + QString::number(++slugCounter);
}

bool HasForbiddenFileChars(const QString& text)
{
    // Any dot, slash, angle bracket, backslash or underscore makes the text fail; an empty text
    // passes.
    static const QString forbidden = QStringLiteral("./<>\\_");
    for (const QChar c : text)
        if (forbidden.contains(c))
            return true;
    return false;
}

QString RemoveChar(const QString& text, QChar character)
{
    QString result = text;
    // Removes every occurrence, not just the first.
    result.remove(character);
    return result;
}

qint64 TempFileNameCounter()
{
    // The count comes from vl::tempFileCounter; this file keeps none of its own.
    return vl::tempFileCounter();
}

qint64 FileNameSlugCounter()
{
    // Counts only fallback "file<n>" names; slugs built from the text leave it unchanged.
    return slugCounter;
}
