#pragma once

#include <algorithm>
#include <functional>
#include <list>
#include <variant>
#include <vector>

#include "platform/system/dialogs.h"

namespace vl {

// The dialog seam for tests: answers come from queues filled in order by the test, and every
// box, prompt, dialog, opened document, started program and clipboard write is recorded.
// An unscripted message box answers its default button, and an unscripted prompt or dialog
// answers as if cancelled; both are counted in unscripted().
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        enum class Kind
        {
            Message,
            Input,
            Files,
            Folder,
            Font,
            Color,
            Report
        };
        Kind kind;
        QString caption;
        QString text; // message text, prompt, or the dialog's initial folder
        MessageIcon icon = MessageIcon::None;
        int buttons = 0;
        MessageButton defaultButton = NoButton;
        bool beep = false;
        QString filter; // file dialogs
    };
    struct Started
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    // Queue answers; each is taken by the next request of its kind.
    void answerMessage(MessageButton button) { m_messages.push_back(button); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    // The filter entry reported as chosen; an empty one is reported as the seam not telling.
    void answerFiles(std::optional<QStringList> files, QString selectedFilter = QString())
    {
        m_files.push_back({std::move(files), std::move(selectedFilter)});
    }
    void answerFolder(std::optional<QString> folder) { m_folders.push_back(std::move(folder)); }
    void answerFont(std::optional<FontSpec> font) { m_fonts.push_back(std::move(font)); }
    void answerColor(std::optional<quint32> color) { m_colors.push_back(color); }
    // How the opens that follow turn out: handed over, refused at once, or refused later, when
    // the test calls refuseHeldOpens() (a desktop opener that ends with a failure).
    enum class OpenOutcome
    {
        Opened,
        Refused,
        RefusedLater
    };
    void setOpenUrlOutcome(OpenOutcome outcome) { m_openOutcome = outcome; }
    void setOpenUrlResult(bool ok) { setOpenUrlOutcome(ok ? OpenOutcome::Opened : OpenOutcome::Refused); }
    // The desktop's late verdict on the opens held for it: their failure callbacks run in the order
    // of the opens. Returns how many there were.
    int refuseHeldOpens();
    void setStartProgramResult(bool ok) { m_startResult = ok; }

    const std::vector<Shown>& shown() const { return m_shown; }
    // What each folder chooser shown let the user take, in order.
    const std::vector<FolderChoice>& folderChoices() const { return m_folderChoices; }
    // Only the message boxes, in order.
    std::vector<Shown> messages() const;
    const QStringList& openedUrls() const { return m_opened; }
    const std::vector<Started>& startedPrograms() const { return m_started; }
    const QString& clipboardText() const { return m_clipboardText; }
    int clipboardImages() const { return m_clipboardImages; }
    int beeps() const { return m_beeps; }
    int unscripted() const { return m_unscripted; }
    bool allAnswersUsed() const;
    void clearRecord();

    MessageButton message(const MessageRequest& request) override;
    // Runs while a message box is "shown", so a test can see what stands behind it.
    std::function<void(const MessageRequest&)> onMessage;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& text) override;
    std::optional<QStringList> chooseFiles(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& startFolder,
                                        FolderChoice choice) override;
    std::optional<FontSpec> chooseFont(const FontSpec& initial, const QString& caption) override;
    std::optional<quint32> chooseColor(quint32 initial, const QString& caption) override;
    bool openUrl(const QString& pathOrUrl, OpenFailed failed = {}) override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
    void setClipboardText(const QString& text) override;
    void setClipboardImage(const QImage& image) override;
    void beep() override { ++m_beeps; }
    // Recorded as a Shown of kind Report; the hook lets a test keep the document itself.
    void previewReport(const ReportDocument& document) override;
    std::function<void(const ReportDocument&)> onPreviewReport;
    // Recorded the same way; the hook lets a test read the pages while the preview is "shown".
    void previewReportPages(ReportPages& pages) override;
    std::function<void(ReportPages&)> onPreviewReportPages;
    int previewedReports() const { return m_previews; }
    // Every turn of a progress window, recorded. The user presses Cancel at the turn given,
    // counted from now on (1: the next one), or never (0). The hook runs at each turn while the
    // action is under way, so a test can look at the windows or press the window's own button.
    bool progressTurn(const ProgressView& view) override;
    void cancelProgressAtTurn(int turn) { m_turnsBeforeCancel = std::max(turn, 0); }
    const std::vector<ProgressView>& progressTurns() const { return m_progress; }
    std::function<void(const ProgressView&)> onProgress;

private:
    template <typename T> T take(std::list<T>& queue, T fallback)
    {
        if (queue.empty()) {
            ++m_unscripted;
            return fallback;
        }
        std::list<T> taken;
        taken.splice(taken.end(), queue, queue.begin());
        return taken.front();
    }

    std::list<MessageButton> m_messages;
    std::list<std::optional<QString>> m_inputs;
    struct FilesAnswer
    {
        std::optional<QStringList> files;
        QString selectedFilter;
    };
    std::list<FilesAnswer> m_files;
    std::list<std::optional<QString>> m_folders;
    std::list<std::optional<FontSpec>> m_fonts;
    std::list<std::optional<quint32>> m_colors;
    std::vector<Shown> m_shown;
    std::vector<FolderChoice> m_folderChoices;
    QStringList m_opened;
    std::vector<Started> m_started;
    QString m_clipboardText;
    int m_clipboardImages = 0;
    int m_beeps = 0;
    int m_previews = 0;
    int m_unscripted = 0;
    std::vector<ProgressView> m_progress;
    int m_turnsBeforeCancel = 0;
    OpenOutcome m_openOutcome = OpenOutcome::Opened;
    std::vector<OpenFailed> m_heldOpens;
    bool m_startResult = true;
};

// Installs a seam for the lifetime of a scope and puts the previous one back.
class ScopedDialogs
{
public:
    explicit ScopedDialogs(Dialogs& seam) : m_previous(setDialogs(&seam)) {}
    ~ScopedDialogs() { setDialogs(m_previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* m_previous;
};

} // namespace vl
