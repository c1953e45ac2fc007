/*
 * Implements the test dialog seam. Each request is first appended to the shown record and then
 * answered through take(), which pops the front of that kind's queue; on an empty queue take()
 * counts an unscripted request and returns the fallback, the default button for messages and no
 * answer otherwise. Opens, started programs, clipboard writes and progress turns are recorded and
 * answered from settings the test made beforehand. clearRecord empties the record and counters but
 * leaves queued answers, held opens and those settings in place.
 */
#include "platform/system/scripteddialogs.h"

namespace vl {

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::messages() const
{
    std::vector<Shown> result;
    // Input, file, folder, font, colour and report entries are skipped; the copies keep their
    // order.
    for (const Shown& s : m_shown)
        if (s.kind == Shown::Kind::Message)
            result.push_back(s);
    return result;
}

bool ScriptedDialogs::allAnswersUsed() const
{
    // Answers left in any of the six queues mean the code showed fewer dialogs than the test
    // scripted.
    return m_messages.empty() && m_inputs.empty() && m_files.empty() && m_folders.empty() &&
           m_fonts.empty() && m_colors.empty();
}

void ScriptedDialogs::clearRecord()
{
    m_shown.clear();
    m_folderChoices.clear();
    m_opened.clear();
    m_started.clear();
    m_clipboardText.clear();
    m_clipboardImages = 0;
    m_beeps = 0;
    m_previews = 0;
    m_unscripted = 0;
    m_progress.clear();
}

MessageButton ScriptedDialogs::message(const MessageRequest& request)
{
    // A beeping message counts in beeps() just as a call to beep() does.
    if (request.beep)
        ++m_beeps;
    m_shown.push_back({Shown::Kind::Message,
                       request.caption,
                       request.text,
                       request.icon,
                       request.buttons,
                       request.defaultButton,
                       request.beep,
                       {}});
    // The hook runs after the message is recorded and before its answer is taken from the queue.
    if (onMessage)
        onMessage(request);
    return take(m_messages, request.defaultButton);
}

std::optional<QString> ScriptedDialogs::inputText(const QString& caption, const QString& prompt,
                                                  const QString&)
{
    m_shown.push_back({Shown::Kind::Input, caption, prompt, MessageIcon::None, 0, NoButton, false, {}});
    return take(m_inputs, std::optional<QString>());
}

std::optional<QStringList> ScriptedDialogs::chooseFiles(const FileDialogRequest& request)
{
    m_shown.push_back({Shown::Kind::Files, request.caption, request.folder, MessageIcon::None, 0, NoButton,
                       false, request.filter});
    // Unscripted, FilesAnswer() gives no files and an empty filter, so the caller's selected
    // filter is set empty.
    FilesAnswer answer = take(m_files, FilesAnswer());
    if (request.selectedFilter)
        *request.selectedFilter = answer.selectedFilter;
    return answer.files;
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& caption, const QString& startFolder,
                                                     FolderChoice choice)
{
    m_shown.push_back({Shown::Kind::Folder, caption, startFolder, MessageIcon::None, 0, NoButton, false, {}});
    // One entry per folder chooser, in step with the Folder entries of the shown record.
    m_folderChoices.push_back(choice);
    return take(m_folders, std::optional<QString>());
}

std::optional<FontSpec> ScriptedDialogs::chooseFont(const FontSpec&, const QString& caption)
{
    m_shown.push_back({Shown::Kind::Font, caption, {}, MessageIcon::None, 0, NoButton, false, {}});
    return take(m_fonts, std::optional<FontSpec>());
}

std::optional<quint32> ScriptedDialogs::chooseColor(quint32, const QString& caption)
{
    m_shown.push_back({Shown::Kind::Color, caption, {}, MessageIcon::None, 0, NoButton, false, {}});
    return take(m_colors, std::optional<quint32>());
}

bool ScriptedDialogs::openUrl(const QString& pathOrUrl, OpenFailed failed)
{
    m_opened.append(pathOrUrl);
    switch (m_openOutcome) {
    case OpenOutcome::Opened:
        return true;
    case OpenOutcome::Refused:
        if (failed)
            failed();
        return false;
    case OpenOutcome::RefusedLater:
        // Reported as opened for now; the failure callback waits for refuseHeldOpens().
        m_heldOpens.push_back(std::move(failed));
        return true;
    }
    return true;
}

int ScriptedDialogs::refuseHeldOpens()
{
    // Taken first: a callback may open again.
    std::vector<OpenFailed> held;
    // A callback that opens again while the outcome is RefusedLater lands in the fresh list, so it
    // is not run in this round.
    held.swap(m_heldOpens);
    for (const OpenFailed& failed : held)
        if (failed)
            failed();
    return int(held.size());
}

bool ScriptedDialogs::startProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder)
{
    m_started.push_back({program, arguments, workingFolder});
    return m_startResult;
}

void ScriptedDialogs::setClipboardText(const QString& text)
{
    m_clipboardText = text;
}

void ScriptedDialogs::setClipboardImage(const QImage&)
{
    ++m_clipboardImages;
}

void ScriptedDialogs::previewReport(const ReportDocument& document)
{
    ++m_previews;
    m_shown.push_back({Shown::Kind::Report, {}, {}, MessageIcon::None, 0, NoButton, false, {}});
    if (onPreviewReport)
        onPreviewReport(document);
}

void ScriptedDialogs::previewReportPages(ReportPages& pages)
{
    ++m_previews;
    m_shown.push_back({Shown::Kind::Report, {}, {}, MessageIcon::None, 0, NoButton, false, {}});
    if (onPreviewReportPages)
        onPreviewReportPages(pages);
}

bool ScriptedDialogs::progressTurn(const ProgressView& view)
{
    m_progress.push_back(view);
    if (onProgress)
        onProgress(view);
    // With m_turnsBeforeCancel 2, the first turn leaves 1 and goes on, and the second reaches 0
    // and cancels. After that the counter stays 0, so later turns go on again.
    return m_turnsBeforeCancel == 0 || --m_turnsBeforeCancel > 0;
}

} // namespace vl
