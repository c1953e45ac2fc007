/*
 * Shared message boxes and prompts, each built as a vl::MessageRequest, file request or text
 * request and handed to vl::dialogs(), so every box in the program passes through the same dialog
 * seam. The Ask functions reduce the pressed button to the answer their caller needs. ShowError
 * and ShowInformation share one beeping OK-only box. OfferUnopenedOutputFile chains a warning, a
 * save dialog and a whole-file copy that replaces its target only when the copy succeeds.
 * ConnectDataModuleMessages installs the reporters for refused posts and damaged journals, so it
 * has to run before tables are opened for writing.
 */
#include "frame/base/VL_messages.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/system/tempfiles.h"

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
    // Any answer other than Yes or No, such as the box being closed some other way, is reported as
    // Cancel, so callers only ever test three values.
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
    // Escape counts as No, so dismissing the prompt never agrees to anything.
    request.escapeButton = vl::No;
    return vl::dialogs().message(request) == vl::Yes;
}

bool MakeFolderAsked(const QString& folder)
{
    // A folder that already exists needs no question.
    if (QFileInfo(folder).isDir())
        return true;
    if (!AskYesNo(QStringLiteral("The specified directory does not exist. Create it?"),
                  QStringLiteral("Confirm"), true))
        return false;
    // The path is tested as a folder again after mkpath, so only a real folder counts as made,
    // whatever mkpath returned.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        ShowError(QStringLiteral("The folder cannot be created!"));
        return false;
    }
    return true;
}

namespace {
// A box with OK alone, with the beep of its kind.
vl::MessageButton ShowOkBox(const QString& caption, const QString& text, vl::MessageIcon icon)
{
    vl::MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    request.escapeButton = vl::Ok;
    request.beep = true;
    return vl::dialogs().message(request);
}
} // namespace

bool ShowError(const QString& text)
{
    ShowOkBox(QStringLiteral("Velora Error"), text, vl::MessageIcon::Critical);
    // Returning false lets a failing caller end with return ShowError(...).
    return false;
}

vl::MessageButton ShowInformation(const QString& text)
{
    return ShowOkBox(QStringLiteral("Velora Information"), text, vl::MessageIcon::Information);
}

namespace {

// Copies a file whole under a temporary name beside the target and renames it over the target,
// so a failed copy leaves what was there before.
bool copyFileWhole(const QString& from, const QString& to)
{
    // canonicalFilePath is empty for a path that does not exist, so the empty check stops a
    // missing source from matching a missing target. A file copied onto itself counts as copied
    // and is never touched.
    const QString source = QFileInfo(from).canonicalFilePath();
    if (!source.isEmpty() && source == QFileInfo(to).canonicalFilePath())
        return true;
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QSaveFile output(to);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    // The file moves through a 64 KiB buffer, so a large output is never held in memory whole.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        // A read error discards the half-written temporary file and leaves the target as it was.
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
    // Only commit renames the temporary file over the target, and its result becomes the result of
    // the copy.
    return output.commit();
}

} // namespace

void OfferUnopenedOutputFile(const QString& path, const QString& saveFolder, const QString& helper)
{
    const QFileInfo file(path);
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

    const QString suffix = file.suffix();
    vl::FileDialogRequest save;
    save.mode = vl::FileDialogRequest::Mode::Save;
    save.caption = QStringLiteral("Save a copy of the file");
    save.folder = saveFolder;
    save.fileName = file.fileName();
    // Worked example: "r.pdf" has the suffix "pdf" and gives the filter "PDF Files (*.pdf);;All
    // Files (*)". A name without a suffix offers only "All Files (*)". QFileInfo::suffix takes
    // what follows the last dot, so "a.tar.gz" offers gz.
    save.filter = suffix.isEmpty()
                      ? QStringLiteral("All Files (*)")
                      : QStringLiteral("%1 Files (*.%2);;All Files (*)").arg(suffix.toUpper(), suffix);
    save.defaultSuffix = suffix;
    // An empty optional means the save dialog was cancelled, and nothing is copied.
    const std::optional<QString> chosen = vl::chooseFile(save);
    if (!chosen)
        return;
    if (!copyFileWhole(path, *chosen))
        ShowError(QStringLiteral("The output file cannot be saved!"));
}

void ReportUnshownFolder(const QString& folder)
{
    ShowError(QStringLiteral("The desktop could not open the folder \"%1\".").arg(folder));
}

bool AskReportTitle(QString& title)
{
    // Each round proposes title as it stands. An empty answer is refused without changing title,
    // so the next prompt shows the previous title again.
    for (;;) {
        const std::optional<QString> answer =
            vl::dialogs().inputText(QStringLiteral("Change the title of the Report"),
                                    QStringLiteral("Please enter a Report Title:"), title);
        // Cancelling leaves title unchanged and returns false.
        if (!answer)
            return false;
        if (!answer->isEmpty()) {
            title = *answer;
            return true;
        }
        ShowError(QStringLiteral("Please enter a Title for this Report!"));
    }
}

bool ConfirmReportTitle(const TGlobalSettings& settings, QString& title)
{
    // When promptReportTitle is off, no prompt appears, the title passes through unchanged and the
    // result is true.
    return !settings.promptReportTitle || AskReportTitle(title);
}

void ReportJournalDamage(const vl::JournalDamage& damage)
{
    // The text has three parts: lost changes, applied changes and where the journal went. Example:
    // unread 3, applied 1 and keptAs set give "At least 3 accepted changes…", "The accepted change
    // before the damage has been applied." and the kept name. With applied 0 the middle sentence
    // is left out.
    QString text = QStringLiteral("The journal of the table file \"%1\" is damaged.")
                       .arg(QDir::toNativeSeparators(damage.table));
    if (damage.unread == 1)
        text += QStringLiteral("\nAt least 1 accepted change in it could not be read back.");
    else if (damage.unread > 1)
        text +=
            QStringLiteral("\nAt least %1 accepted changes in it could not be read back.").arg(damage.unread);
    else
        text += QStringLiteral("\nNo whole change could be found in it after the damage.");
    if (damage.applied == 1)
        text += QStringLiteral("\nThe accepted change before the damage has been applied.");
    else if (damage.applied > 1)
        text += QStringLiteral("\nThe %1 accepted changes before the damage have been applied.")
                    .arg(damage.applied);
    // An empty keptAs means the journal could not be moved aside, so the box names damage.reason
    // and the journal's own path instead.
    if (!damage.keptAs.isEmpty())
        text +=
            QStringLiteral("\nThe damaged journal has been kept as \"%1\"; Velora does not read it again.")
                .arg(QDir::toNativeSeparators(damage.keptAs));
    else
        text +=
            QStringLiteral("\nIt could not be kept aside (%1), so the table has not been opened; the damaged "
                           "journal is still \"%2\".")
                .arg(damage.reason, QDir::toNativeSeparators(damage.journal));
    ShowOkBox(QStringLiteral("Velora Warning"), text, vl::MessageIcon::Warning);
}

void ConnectDataModuleMessages(TdataMain& data)
{
    data.registerPostErrorReport([](const QString& text) { ShowError(text); });
    // A table may be opened on a thread of its own while the window stays live (a large
    // session's answers); the box is shown on the window's thread all the same, and the open
    // goes on once the user has read it, so that what it says comes before what follows.
    vl::ClientDataSet::setJournalDamageReporter([](const vl::JournalDamage& damage) {
        // On the application's thread the box is shown directly, because a blocking queued call
        // from that thread would wait on itself.
        if (QThread::currentThread() == qApp->thread())
            ReportJournalDamage(damage);
        else
            QMetaObject::invokeMethod(
                qApp, [&damage] { ReportJournalDamage(damage); }, Qt::BlockingQueuedConnection);
    });
}
