#include "platform/gui/qtdialogs.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "platform/gui/modal.h"

namespace vl {

namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQtButton(MessageButton button)
{
    switch (button) {
    case Ok:
        return QMessageBox::Ok;
    case Cancel:
        return QMessageBox::Cancel;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    case NoButton:
        break;
    }
    return QMessageBox::NoButton;
}

MessageButton fromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Cancel:
        return Cancel;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return NoButton;
    }
}

// The patterns of one filter entry: those in its closing brackets ("Pictures (*.png *.bmp)"),
// or the entry itself when it has none ("*.txt").
QStringList filterPatterns(const QString& filterEntry)
{
    static const QRegularExpression bracketed(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = bracketed.match(filterEntry);
    const QString patterns = match.hasMatch() ? match.captured(1) : filterEntry;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString singleFilterSuffix(const QString& filterEntry)
{
    const QStringList patterns = filterPatterns(filterEntry);
    if (patterns.size() != 1)
        return QString();
    static const QRegularExpression single(QStringLiteral("^\\*\\.([^*?\\[\\].]+)$"));
    const QRegularExpressionMatch match = single.match(patterns.first());
    return match.hasMatch() ? match.captured(1) : QString();
}

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

MessageButton QtDialogs::message(const MessageRequest& request)
{
    if (request.beep)
        beep();
    QMessageBox box(dialogParent());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setIcon(toQtIcon(request.icon));
    const int buttons = request.buttons == NoButton ? int(Ok) : request.buttons;
    QMessageBox::StandardButtons qtButtons;
    for (MessageButton b : {Yes, No, Ok, Cancel})
        if (buttons & b)
            qtButtons |= toQtButton(b);
    box.setStandardButtons(qtButtons);
    if (buttons & request.defaultButton)
        box.setDefaultButton(toQtButton(request.defaultButton));
    if (request.escapeButton != NoButton && (buttons & request.escapeButton))
        box.setEscapeButton(toQtButton(request.escapeButton));
    // The box sizes itself to its text alone; "Velora Information" would lose its end.
    fitToTitle(box);
    const int answer = box.exec();
    MessageButton result = fromQtButton(answer);
    if (result == NoButton) {
        // Closed by the window frame with no escape button: the box's own choice, else Cancel.
        result = (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
    return result;
}

std::optional<QString> QtDialogs::inputText(const QString& caption, const QString& prompt,
                                            const QString& text)
{
    QInputDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("inputDialog"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    // Wide enough for the title and the prompt, which the window system would otherwise cut.
    const QFontMetrics metrics(dialog.font());
    constexpr int kMargins = 48;
    const int width =
        std::max({300, titleBarWidth(caption), metrics.boundingRect(QRect(), 0, prompt).width() + kMargins});
    // The dialog's layout fixes its size from its contents, so the edit carries the width.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(width - kMargins);
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QStringList> QtDialogs::chooseFiles(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogParent(), request.caption, request.folder, request.filter);
    switch (request.mode) {
    case FileDialogRequest::Mode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Mode::OpenMany:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialogRequest::Mode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (!request.defaultSuffix.isEmpty()) {
        // The dialog keeps one default suffix whatever type is chosen, so a name typed without
        // an extension under "SVG" would get the first type's; the chosen type's goes instead.
        auto followFilter = [&dialog, &request](const QString& filter) {
            const QString suffix = singleFilterSuffix(filter);
            dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
        };
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    if (request.selectedFilter)
        *request.selectedFilter = dialog.selectedNameFilter();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

namespace {

// The folder chooser. Taking a folder typed in that does not exist yet is its own accept; the file
// dialog's would refuse it with a box of its own.
class FolderDialog : public QFileDialog
{
public:
    FolderDialog(QWidget* parent, const QString& caption, const QString& folder, FolderChoice choice)
        : QFileDialog(parent, caption, folder), m_choice(choice)
    {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        // Only our own chooser keeps to the choice: the desktop's may make folders whatever we ask.
        setOption(QFileDialog::DontUseNativeDialog, choice != FolderChoice::MayMake);
        // Read-only, it offers no New Folder, rename or delete.
        setOption(QFileDialog::ReadOnly, choice == FolderChoice::Existing);
    }

    void accept() override
    {
        if (m_choice == FolderChoice::MayName) {
            const QStringList chosen = selectedFiles();
            if (chosen.size() == 1 && !chosen.first().isEmpty() && !QFileInfo::exists(chosen.first())) {
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    FolderChoice m_choice;
};

} // namespace

std::optional<QString> QtDialogs::chooseFolder(const QString& caption, const QString& startFolder,
                                               FolderChoice choice)
{
    FolderDialog dialog(dialogParent(), caption, startFolder, choice);
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

QFont fontFromSpec(const FontSpec& fontSpec)
{
    QFont font(fontSpec.family);
    if (fontSpec.pointSize > 0)
        font.setPointSize(fontSpec.pointSize);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setStrikeOut(fontSpec.strikeOut);
    return font;
}

FontSpec specFromFont(const QFont& font, QColor color)
{
    FontSpec fontSpec;
    fontSpec.family = font.family();
    // A font sized in pixels has no point size of its own; the resolved one serves.
    fontSpec.pointSize = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    fontSpec.bold = font.bold();
    fontSpec.italic = font.italic();
    fontSpec.underline = font.underline();
    fontSpec.strikeOut = font.strikeOut();
    fontSpec.color = color.rgba();
    return fontSpec;
}

std::optional<FontSpec> QtDialogs::chooseFont(const FontSpec& initial, const QString& caption)
{
    // QFontDialog has no colour; the colour is kept as it came in.
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, fontFromSpec(initial), dialogParent(), caption);
    if (!ok)
        return std::nullopt;
    return specFromFont(chosen, colorFromSpec(initial));
}

std::optional<quint32> QtDialogs::chooseColor(quint32 initial, const QString& caption)
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgba(initial), dialogParent(), caption);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.rgba();
}

QUrl urlForPathOrUrl(const QString& pathOrUrl)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!QFileInfo::exists(pathOrUrl) && scheme.match(pathOrUrl).hasMatch())
        return QUrl(pathOrUrl, QUrl::StrictMode);
    return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
}

namespace {

bool refuse(const OpenFailed& failed)
{
    if (failed)
        failed();
    return false;
}

// What can be handed over: a valid URL, and for a local one a file or folder that is there.
std::optional<QUrl> documentUrl(const QString& pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return std::nullopt;
    const QUrl url = urlForPathOrUrl(pathOrUrl);
    if (!url.isValid())
        return std::nullopt;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    return url;
}

// Qt's own opening reports success as soon as the opener has started, so a desktop without a
// program for the file's kind would say nothing. Where the freedesktop opener is there, Velora runs
// it itself and takes its verdict; elsewhere the opener is empty and Qt opens the document.
QString desktopOpener()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return QString();
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

bool OpenWithDocumentOpener(const QString& opener, const QString& pathOrUrl, OpenFailed failed, int verdictMs)
{
    const std::optional<QUrl> url = documentUrl(pathOrUrl);
    if (!url)
        return refuse(failed);
    // An address goes as it was written: decoded, "a%20b" would name another page ("a b").
    const QString target = url->isLocalFile() ? url->toLocalFile() : url->toString(QUrl::FullyEncoded);
    // Without a parent, so that a viewer still open when Velora ends is not ended with it; the
    // object goes when its process ends. The verdict comes through the process's signals: the
    // generic opener runs the viewer itself and ends only with it, so waiting for the verdict
    // would hold the window that long. For the same reason a bad end after the opener has run a
    // while is the viewer's, long after it opened the document, and no failure to open it.
    auto* process = new QProcess;
    QElapsedTimer running;
    running.start();
    process->setProgram(opener);
    process->setArguments({target});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         // A crash also ends in finished(); only a start that failed ends here.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         refuse(failed);
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed, running, verdictMs](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) &&
                             running.elapsed() < verdictMs)
                             refuse(failed);
                     });
    process->start();
    // A start that failed within start() has been said already.
    return process->state() != QProcess::NotRunning || process->error() != QProcess::FailedToStart;
}

bool QtDialogs::openUrl(const QString& pathOrUrl, OpenFailed failed)
{
    if (const QString opener = desktopOpener(); !opener.isEmpty())
        return OpenWithDocumentOpener(opener, pathOrUrl, std::move(failed));
    const std::optional<QUrl> url = documentUrl(pathOrUrl);
    if (!url || !QDesktopServices::openUrl(*url))
        return refuse(failed);
    return true;
}

bool QtDialogs::startProgram(const QString& program, const QStringList& arguments,
                             const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingFolder);
}

void QtDialogs::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtDialogs::setClipboardImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

void QtDialogs::beep()
{
    QApplication::beep();
}

} // namespace vl
