/*
 * Turns the Settings page's plain texts into checked values and stores them. Validation runs its
 * checks in a fixed order and stops at the first failure, reporting the control to focus, a
 * caption, a message and whether to select the control's text. Reading and writing use the General
 * and Reply sections of an ini file, and a missing key falls back to its default. For pass-through
 * mode the settings are fixed apart from the port, which comes from the interface file's first
 * form. Every integer check goes through one parser that takes only a signed decimal that fits in
 * 32 bits.
 */
#include "server/core/serversettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/ini/inifile.h"

namespace vx {

namespace {

// The pattern allows only an optional sign and digits, with no spaces, so " 80" fails and "+0080"
// gives 80. The value is parsed as 64 bits and then range-checked: "2147483648" fails,
// "-2147483648" passes. Digit strings too long even for 64 bits fail through the ok flag.
std::optional<int> toInt32(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// A missing value leaves the control's text unselected; only the invalid cases select it.
SettingsFailure missing(SettingsField field, const QString& message)
{
    return {field, message, QStringLiteral("Data missing"), false};
}

SettingsFailure invalid(SettingsField field, const QString& message)
{
    return {field, message, QStringLiteral("Invalid data"), true};
}

const QString kGeneral = QStringLiteral("General");
const QString kReply = QStringLiteral("Reply");

} // namespace

bool isInteger(const QString& text)
{
    return toInt32(text).has_value();
}

int strToIntDefault(const QString& text, int def)
{
    return toInt32(text).value_or(def);
}

// The first failing check decides the result, so an empty port is reported before a bad timeout
// and before any file check. Empty tests use isEmpty, so a text of spaces counts as present.
std::optional<SettingsFailure> validateSettings(const ServerSettings& s)
{
    if (s.url.isEmpty())
        return missing(SettingsField::Url, QStringLiteral("Please enter a value for the URL!"));
    if (s.port.isEmpty())
        return missing(SettingsField::Port, QStringLiteral("Please enter a value for the port number!"));
    // Only the integer form is checked here; a port outside 1 to 65535 fails later, when the
    // server starts.
    if (!isInteger(s.port))
        return invalid(SettingsField::Port,
                       QStringLiteral("Please enter a valid value for the port number!"));
    if (s.timeout.isEmpty())
        return missing(SettingsField::Timeout, QStringLiteral("Please enter a value for the timeout!"));
    if (!isInteger(s.timeout))
        return invalid(SettingsField::Timeout, QStringLiteral("Please enter a valid value for the timeout!"));
    if (s.interfaceFile.isEmpty())
        return missing(SettingsField::InterfaceFile,
                       QStringLiteral("Please enter a value for the Interface File!"));
    // isFile is false for a folder, so naming a folder here is reported as a file that cannot be
    // found.
    if (!QFileInfo(s.interfaceFile).isFile())
        return SettingsFailure{SettingsField::InterfaceFile,
                               QStringLiteral("The file '") + s.interfaceFile.trimmed() +
                                   QStringLiteral("' cannot be found!"),
                               QStringLiteral("File not found"), false};
    if (s.outputFolder.isEmpty())
        return missing(SettingsField::OutputFolder,
                       QStringLiteral("Please enter a value for the Output Folder!"));
    if (!QFileInfo(s.outputFolder).isDir())
        return SettingsFailure{SettingsField::OutputFolder,
                               QStringLiteral("The folder '") + s.outputFolder.trimmed() +
                                   QStringLiteral("' cannot be found!"),
                               QStringLiteral("Folder not found"), false};
    return std::nullopt;
}

QString defaultUrl()
{
    return QStringLiteral("http://127.0.0.1");
}

ServerSettings defaultSettings()
{
    ServerSettings s;
    s.url = defaultUrl();
    s.port = QStringLiteral("80");
    s.timeout = QStringLiteral("5000");
    // A relative folder, resolved against the process's working directory.
    s.outputFolder = QStringLiteral(".");
    s.replyChecked = true;
    s.replyText = QStringLiteral("Thank you for your time.");
    return s;
}

// Each key not in the file takes its default, and the interface file's default is empty. Checked
// is stored as an integer, and any nonzero value reads as true.
ServerSettings readSettings(const vl::IniFile& ini)
{
    const ServerSettings d = defaultSettings();
    ServerSettings s;
    s.url = ini.readString(kGeneral, QStringLiteral("URL"), d.url);
    s.port = ini.readString(kGeneral, QStringLiteral("Port"), d.port);
    s.timeout = ini.readString(kGeneral, QStringLiteral("Timeout"), d.timeout);
    s.interfaceFile = ini.readString(kGeneral, QStringLiteral("Interface"), d.interfaceFile);
    s.outputFolder = ini.readString(kGeneral, QStringLiteral("Output"), d.outputFolder);
    s.replyChecked = ini.readInteger(kReply, QStringLiteral("Checked"), d.replyChecked ? 1 : 0) != 0;
    s.replyText = ini.readString(kReply, QStringLiteral("Text"), d.replyText);
    return s;
}

void writeSettings(vl::IniFile& ini, const ServerSettings& s)
{
    ini.writeString(kGeneral, QStringLiteral("URL"), s.url);
    ini.writeString(kGeneral, QStringLiteral("Port"), s.port);
    ini.writeString(kGeneral, QStringLiteral("Timeout"), s.timeout);
    ini.writeString(kGeneral, QStringLiteral("Interface"), s.interfaceFile);
    ini.writeString(kGeneral, QStringLiteral("Output"), s.outputFolder);
    ini.writeInteger(kReply, QStringLiteral("Checked"), s.replyChecked ? 1 : 0);
    ini.writeString(kReply, QStringLiteral("Text"), s.replyText);
}

int formActionPort(const QByteArray& html)
{
    static const QRegularExpression formTag(QStringLiteral("<form\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression action(
        QStringLiteral("\\baction\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(html);
    const QRegularExpressionMatch form = formTag.match(text);
    if (!form.hasMatch())
        return 80;
    const QRegularExpressionMatch found = action.match(form.captured(0));
    if (!found.hasMatch())
        return 80;
    QString address = found.captured(1) + found.captured(2) + found.captured(3);
    address = address.trimmed();
    // The authority is what stands after "scheme://" up to the path, query or fragment.
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        address = address.mid(scheme + 3);
    else if (address.startsWith(QStringLiteral("//")))
        address = address.mid(2);
    else
        return 80; // a relative address names no port
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    QString authority = end >= 0 ? address.left(end) : address;
    // Drops any user info up to the last '@'; with no '@', lastIndexOf gives -1 and mid(0) keeps
    // the whole authority.
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    // A ']' after the last colon means that colon sits inside a bracketed IPv6 host such as
    // "[::1]", which names no port; "[::1]:81" gives 81.
    if (colon < 0 || authority.indexOf(QLatin1Char(']'), colon) >= 0)
        return 80;
    const std::optional<int> port = toInt32(authority.mid(colon + 1));
    // An empty port as in "host:/", a non-number or a value outside 1 to 65535 all give 80.
    return port && *port >= 1 && *port <= 65535 ? *port : 80;
}

// An unreadable file leaves the HTML empty, so the port becomes 80. The URL is the interface
// file's own path.
ServerSettings passThroughSettings(const QString& interfaceFile, const QString& programFolder)
{
    QByteArray html;
    QFile file(interfaceFile);
    if (file.open(QIODevice::ReadOnly))
        html = file.readAll();
    ServerSettings s;
    s.url = interfaceFile;
    s.port = QString::number(formActionPort(html));
    s.timeout = QStringLiteral("5000");
    s.interfaceFile = interfaceFile;
    s.outputFolder = programFolder;
    s.replyChecked = true;
    s.replyText = QStringLiteral("Thank you for your time.");
    return s;
}

// True only for a regular, non-symlinked file named exactly "vl$" plus digits plus ".html" whose
// canonical parent folder is the canonical temporary folder, so a matching name in a subfolder or
// elsewhere does not count.
bool isVeloraTempInterfaceFile(const QString& path, const QString& tempFolder)
{
    if (tempFolder.isEmpty())
        return false;
    static const QRegularExpression name(QStringLiteral("\\Avl\\$[0-9]+\\.html\\z"));
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !name.match(info.fileName()).hasMatch())
        return false;
    return QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(tempFolder).canonicalFilePath();
}

} // namespace vx
