#pragma once

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class QImage;

namespace vl {

class ReportDocument;
class ReportPages;

// The one seam through which the program talks to the user and the desktop: message boxes,
// prompts, file/folder/font/colour dialogs, the clipboard and the shell. The running program
// installs the Qt implementation; tests install ScriptedDialogs, which answers in order and
// records what was shown.

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Question,
    Critical
};

enum MessageButton : int
{
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
};

struct MessageRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    int buttons = Ok; // an or-ed set of MessageButton
    MessageButton defaultButton = Ok;
    MessageButton escapeButton = NoButton; // what closing the box answers; NoButton: the box decides
    bool beep = false;
};

struct FileDialogRequest
{
    enum class Mode
    {
        Open,
        OpenMany,
        Save
    };
    Mode mode = Mode::Open;
    QString caption;
    QString folder;   // initial folder
    QString fileName; // initial file name
    QString filter;   // Qt filter list, ";;" between entries: "Questionnaires (*.VL *.vl)"
    // Added to a saved name without one. While the chosen filter entry names a single extension
    // ("SVG Pictures (*.svg)"), that extension is added instead, so the name matches the type.
    QString defaultSuffix;
    bool overwritePrompt = true;
    // When given, receives the filter entry the user chose, as written in `filter` (empty when
    // the seam cannot tell), for callers whose entries choose a format.
    QString* selectedFilter = nullptr;
};

struct FontSpec
{
    QString family;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint32 color = 0xff000000; // ARGB
    bool operator==(const FontSpec&) const = default;
};

// What a folder chooser lets the user take.
enum class FolderChoice
{
    Existing, // only a folder that exists; the chooser makes none
    MayMake,  // an existing folder, or one the user makes with the chooser's own New Folder button
    MayName,  // also a folder typed in that does not exist yet; the caller decides whether to make it
};

// What a caller does when the desktop turns a hand-over down.
using OpenFailed = std::function<void()>;

// What the progress window of a long action shows at one of its turns, or would show before it
// has come up.
struct ProgressView
{
    QString caption;         // the action: the window's title
    QString stage;           // what the work does now
    qint64 done = 0;         // how far the stage has come, of
    qint64 total = 0;        // its whole; 0 when it cannot be counted (no bar)
    bool cancellable = true; // Cancel is offered
    bool shown = false;      // the window is up: the action has taken half a second
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual MessageButton message(const MessageRequest& request) = 0;
    // A one-line text prompt; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& text) = 0;
    // The chosen file(s); nullopt when cancelled.
    virtual std::optional<QStringList> chooseFiles(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& startFolder,
                                                FolderChoice choice) = 0;
    virtual std::optional<FontSpec> chooseFont(const FontSpec& initial, const QString& caption) = 0;
    virtual std::optional<quint32> chooseColor(quint32 initial, const QString& caption) = 0;

    // Hands a document, folder or URL to the desktop's associated program without waiting for
    // the program: false when the hand-over failed at once. The desktop may turn it down after the
    // call has returned (its opener finds no program); `failed` is called once for a failure at
    // once or later, on the window thread, and outlives the caller, so it holds values, not
    // windows.
    virtual bool openUrl(const QString& pathOrUrl, OpenFailed failed = {}) = 0;
    // Starts a program with an argument list (never through a shell command line).
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder) = 0;

    virtual void setClipboardText(const QString& text) = 0;
    virtual void setClipboardImage(const QImage& image) = 0;
    virtual void beep() = 0;

    // Shows a laid-out report in the modal preview, from which the user prints or exports it;
    // returns when the preview is closed. A seam without windows shows nothing.
    virtual void previewReport(const ReportDocument& document) { (void)document; }
    // The same over pages laid out as they are asked for (a long report).
    virtual void previewReportPages(ReportPages& pages) { (void)pages; }

    // Told at each turn of a long action's progress window, with what the window shows; false
    // when the user pressed its Cancel. The running program's window has its own button, so
    // its seam has nothing to add.
    virtual bool progressTurn(const ProgressView& view)
    {
        (void)view;
        return true;
    }
};

// The installed seam. Without an installed one, a ScriptedDialogs with no answers serves, so
// model code never touches a window by accident.
Dialogs& dialogs();
// Installs a seam (not owned) and returns the previous one; nullptr restores the default.
Dialogs* setDialogs(Dialogs* seam);

// One file from a file dialog of the installed seam: the first chosen path, or nothing when the
// user cancelled or chose no name.
std::optional<QString> chooseFile(const FileDialogRequest& request);

} // namespace vl
