#pragma once

#include <optional>

#include <QString>

namespace vl {
class IniFile;
}

namespace vx {

// The settings of the Settings page as plain texts, exactly as typed.
struct ServerSettings
{
    QString url;
    QString port;
    QString timeout;
    QString interfaceFile;
    QString outputFolder;
    bool replyChecked = false;
    QString replyText;

    bool operator==(const ServerSettings&) const = default;
};

// The controls a validation failure points at.
enum class SettingsField
{
    Url,
    Port,
    Timeout,
    InterfaceFile,
    OutputFolder
};

// The first failed check: the message box to show and the control to focus.
struct SettingsFailure
{
    SettingsField field;
    QString message;
    QString caption;
    bool selectText = false; // the "Invalid data" cases also select the control's whole text
};

// Runs the checks in their fixed order; nullopt when every check passes.
std::optional<SettingsFailure> validateSettings(const ServerSettings& settings);

// Whether the text is a 32-bit integer: an optional sign and decimal digits, nothing else.
bool isInteger(const QString& text);
// The text as a 32-bit integer, or def when it is none.
int strToIntDefault(const QString& text, int def);

// The defaults of a missing "velresp.ini" or key.
QString defaultUrl();
ServerSettings defaultSettings();

// The values of the settings file; missing keys give the defaults.
ServerSettings readSettings(const vl::IniFile& ini);
// Puts the seven keys into the file in their fixed order (the caller saves it).
void writeSettings(vl::IniFile& ini, const ServerSettings& settings);

// Pass-through mode's fixed settings for the interface file given on the command line; the port
// is the one the file's form posts to, so the form and the server always agree.
ServerSettings passThroughSettings(const QString& interfaceFile, const QString& programFolder);

// The port of the first FORM's ACTION address in an HTML page, 80 when it names none.
int formActionPort(const QByteArray& html);

// Whether a file is one that Velora made for pass-through mode: a "vl$N.html" file right in
// the given temporary folder. Only such a file is deleted when Velresp closes.
bool isVeloraTempInterfaceFile(const QString& path, const QString& tempFolder);

} // namespace vx
