/*
 * Edits one answer file at a time in a plain-text memo. The file is either any file the user
 * creates or opens, or, in the preset mode, the one path given to the constructor. The state rests
 * on fileOpen, answerFileName, textModified and presetFile. ShowAnswerFileState switches the panel
 * between the caption and the memo, and a successful save or a discard closes the file again.
 * Choosing another file first saves the open one. Closing goes through done, which asks
 * FormCloseQuery. The preset mode loads its file on the first show and leaves the dialog after a
 * successful save or a discard.
 */
#include "authoring/forms/VL_answers.h"

#include <memory>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "authoring/model/VL_answerfile.h"
#include "platform/gui/modal.h"
#include "authoring/forms/VL_qrpanswers.h"
#include "authoring/forms/VL_widgets.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/qtdialogs.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

namespace {

// Shown when Save or Discard is pressed with no file open.
const QString kNoFileOpened = QStringLiteral("No Answer File is currently opened");

QString answerFileFilter()
{
    return QStringLiteral("Answer Files (*.txt);;All Files (*.*)");
}

// The same message serves a chosen path and a preset path longer than kAnswerFileNameMax.
QString tooLongMessage()
{
    return QStringLiteral("The path of the Answer File is longer than %1 characters and cannot be used!")
        .arg(kAnswerFileNameMax);
}

} // namespace

TformMaintainAnswerFiles::TformMaintainAnswerFiles(const TGlobalSettings& settings, QWidget* owner)
    : TformTemplateDialog(owner), m_settings(settings)
{
    build();
}

// The preset path is taken as it is; its length and readability are checked only in FormShow, on
// the first show.
TformMaintainAnswerFiles::TformMaintainAnswerFiles(const TGlobalSettings& settings, QWidget* owner,
                                                   const QString& path)
    : TformTemplateDialog(owner), m_settings(settings)
{
    build();
    fileOpen = true;
    presetFile = true;
    answerFileName = path;
}

void TformMaintainAnswerFiles::build()
{
    setObjectName(QStringLiteral("formMaintainAnswerFiles"));
    setWindowTitle(QStringLiteral("Maintain Answer Files"));
    imageDialog->setPixmap(QPixmap::fromImage(veloraPicture(QStringLiteral("dialog-files")))
                               .scaled(imageDialog->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    raizeToolButtonNew = MakeToolButton(this, QStringLiteral("raizeToolButtonNew"), QStringLiteral("&New"),
                                        QStringLiteral("New Answer File"),
                                        QStringLiteral("Create a new Answer File"), QStringLiteral("new"));
    raizeToolButtonOpen =
        MakeToolButton(this, QStringLiteral("raizeToolButtonOpen"), QStringLiteral("&Open"),
                       QStringLiteral("Open an Answer File"), QStringLiteral("Open an existing Answer File"),
                       QStringLiteral("open"));
    raizeToolButtonSave = MakeToolButton(
        this, QStringLiteral("raizeToolButtonSave"), QStringLiteral("&Save"), QStringLiteral("Save the data"),
        QStringLiteral("Save the currently displayed data into the assigned Answer File"),
        QStringLiteral("save"));
    raizeToolButtonDiscard =
        MakeToolButton(this, QStringLiteral("raizeToolButtonDiscard"), QStringLiteral("&Discard"),
                       QStringLiteral("Discard the data"),
                       QStringLiteral("Discard the currently displayed data"), QStringLiteral("ignore"));
    raizeToolButtonPrint =
        MakeToolButton(this, QStringLiteral("raizeToolButtonPrint"), QStringLiteral("&Print"),
                       QStringLiteral("Print the Answer File"),
                       QStringLiteral("Print the currently active Answer File"), QStringLiteral("print"));
    raizeToolButtonFont = MakeToolButton(this, QStringLiteral("raizeToolButtonFont"), QStringLiteral("&Font"),
                                         QStringLiteral("Change the Font"),
                                         QStringLiteral("Change the font of the currenly opened display"),
                                         QStringLiteral("font"));
    for (QToolButton* button : {raizeToolButtonNew, raizeToolButtonOpen, raizeToolButtonSave,
                                raizeToolButtonDiscard, raizeToolButtonPrint, raizeToolButtonFont})
        addButton(button);
    // Print and Font stay disabled until a file is open; ShowAnswerFileState enables them.
    raizeToolButtonPrint->setEnabled(false);
    raizeToolButtonFont->setEnabled(false);

    auto* clientLayout = new QVBoxLayout(clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    panelMemoCarrier = new QFrame(clientArea);
    panelMemoCarrier->setObjectName(QStringLiteral("panelMemoCarrier"));
    panelMemoCarrier->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    clientLayout->addWidget(panelMemoCarrier);
    auto* panelLayout = new QVBoxLayout(panelMemoCarrier);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    labelMemoCarrier = MakePanelCaption(
        panelMemoCarrier, QStringLiteral("labelMemoCarrier"),
        QStringLiteral(
            "Please use the buttons in the toolbar to the right, to create or open an answer file."));
    panelLayout->addWidget(labelMemoCarrier);
    memoAnswerFile = new QPlainTextEdit(panelMemoCarrier);
    memoAnswerFile->setObjectName(QStringLiteral("memoAnswerFile"));
    memoAnswerFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo and the word-wrap box stay hidden until a file is open, and the caption shows in
    // their place.
    memoAnswerFile->hide();
    panelLayout->addWidget(memoAnswerFile);

    checkboxWordWrap = new QCheckBox(QStringLiteral("&Word wrap"), this);
    checkboxWordWrap->setObjectName(QStringLiteral("checkboxWordWrap"));
    checkboxWordWrap->setChecked(true);
    checkboxWordWrap->hide();
    bottomArea()->addWidget(checkboxWordWrap, 0, Qt::AlignLeft | Qt::AlignBottom);

    statusbarDialogText = AddStatusText(statusbarDialog);
    statusbarDialogText->setText(QStringLiteral(" No Answer File currently opened"));

    // Every edit marks the text modified; setMemoText blocks this signal, so text the program puts
    // in does not count.
    connect(memoAnswerFile, &QPlainTextEdit::textChanged, this, [this] { textModified = true; });
    connect(checkboxWordWrap, &QCheckBox::toggled, this, [this] { checkboxWordWrapClick(); });
    connect(raizeToolButtonNew, &QToolButton::clicked, this, [this] { raizeToolButtonNewClick(); });
    connect(raizeToolButtonOpen, &QToolButton::clicked, this, [this] { raizeToolButtonOpenClick(); });
    connect(raizeToolButtonSave, &QToolButton::clicked, this, [this] { raizeToolButtonSaveClick(); });
    connect(raizeToolButtonDiscard, &QToolButton::clicked, this, [this] { raizeToolButtonDiscardClick(); });
    connect(raizeToolButtonPrint, &QToolButton::clicked, this, [this] { raizeToolButtonPrintClick(); });
    connect(raizeToolButtonFont, &QToolButton::clicked, this, [this] { raizeToolButtonFontClick(); });
}

QString TformMaintainAnswerFiles::statusText() const
{
    return statusbarDialogText->text();
}

void TformMaintainAnswerFiles::setMemoText(const QString& text)
{
    const QSignalBlocker blocker(memoAnswerFile);
    memoAnswerFile->setPlainText(text);
}

void TformMaintainAnswerFiles::ShowAnswerFileState(bool open)
{
    fileOpen = open;
    memoAnswerFile->setVisible(open);
    labelMemoCarrier->setVisible(!open);
    checkboxWordWrap->setVisible(open);
    {
        // The box is set without its signal and the wrap mode is applied directly, so the memo
        // follows the new state even when the checked state does not change.
        const QSignalBlocker blocker(checkboxWordWrap);
        checkboxWordWrap->setChecked(open);
    }
    checkboxWordWrapClick();
    raizeToolButtonFont->setEnabled(open);
    raizeToolButtonPrint->setEnabled(open);
    if (open) {
        panelMemoCarrier->setContentsMargins(5, 5, 5, 5);
        statusbarDialogText->setText(QStringLiteral(" Currently active Answer File: ") + answerFileName);
        memoAnswerFile->setFocus();
    } else {
        // Closing forgets the changes and empties the memo, so a later close query finds nothing
        // to save.
        textModified = false;
        setMemoText(QString());
        panelMemoCarrier->setContentsMargins(0, 0, 0, 0);
        statusbarDialogText->setText(QStringLiteral(" No Answer File currently opened"));
    }
}

void TformMaintainAnswerFiles::checkboxWordWrapClick()
{
    if (checkboxWordWrap->isChecked()) {
        memoAnswerFile->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memoAnswerFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        memoAnswerFile->setLineWrapMode(QPlainTextEdit::NoWrap);
        memoAnswerFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

// Returns false only when the file cannot be read; the file's CR LF line ends become LF in the
// memo.
bool TformMaintainAnswerFiles::loadIntoMemo(const QString& path)
{
    QString text;
    if (!ReadAnswerFileText(path, text))
        return false;
    setMemoText(EditorTextFromAnswerFile(text));
    // Loading counts as a change, as the memo's change event would have it.
    textModified = !text.isEmpty();
    return true;
}

bool TformMaintainAnswerFiles::acceptFileName(const QString& path)
{
    // A path of exactly kAnswerFileNameMax characters is still accepted.
    if (path.size() <= kAnswerFileNameMax)
        return true;
    ShowError(tooLongMessage());
    return false;
}

// On success the file is closed. On failure the error is shown and the file stays open with its
// text, so the user can try again.
bool TformMaintainAnswerFiles::SaveAnswerFile()
{
    bool written = false;
    {
        const vl::HourglassCursor hourglass;
        // The memo's LF line ends are written back as CR LF, through a save that replaces the file
        // only when complete.
        written =
            WriteAnswerFileText(answerFileName, AnswerFileTextFromEditor(memoAnswerFile->toPlainText()));
    }
    if (!written) {
        ShowError(QStringLiteral("The Answer File cannot be saved!"));
        return false;
    }
    answerFileName.clear();
    ShowAnswerFileState(false);
    return true;
}

void TformMaintainAnswerFiles::DiscardAnswerFile()
{
    answerFileName.clear();
    ShowAnswerFileState(false);
}

std::optional<QString> TformMaintainAnswerFiles::chooseAnswerFile(vl::FileDialogRequest::Mode mode,
                                                                  const QString& caption)
{
    vl::FileDialogRequest request;
    request.mode = mode;
    request.caption = caption;
    request.folder = m_settings.folderAnswerFiles;
    request.filter = answerFileFilter();
    request.defaultSuffix = QStringLiteral("txt");
    request.overwritePrompt = true;
    const std::optional<QString> chosen = vl::chooseFile(request);
    // A cancelled choice or an overlong path returns before the open file is touched.
    if (!chosen || !acceptFileName(*chosen))
        return std::nullopt;
    // The open file is saved without asking before another takes its place. If that save fails,
    // the new choice is dropped and the old file stays open.
    if (fileOpen && !SaveAnswerFile())
        return std::nullopt;
    return chosen;
}

void TformMaintainAnswerFiles::raizeToolButtonNewClick()
{
    const std::optional<QString> path =
        chooseAnswerFile(vl::FileDialogRequest::Mode::Save, QStringLiteral("Create a new Answer File"));
    if (!path)
        return;
    answerFileName = *path;
    ShowAnswerFileState(true);
    // The new file starts with an empty memo and unmodified, so closing without typing asks
    // nothing.
    textModified = false;
}

void TformMaintainAnswerFiles::raizeToolButtonOpenClick()
{
    const std::optional<QString> path =
        chooseAnswerFile(vl::FileDialogRequest::Mode::Open, QStringLiteral("Open an existing Answer File"));
    if (!path)
        return;
    answerFileName = *path;
    // A file that cannot be read is reported and leaves the dialog with no file open; the previous
    // file was already saved in chooseAnswerFile.
    if (!loadIntoMemo(*path)) {
        ShowError(QStringLiteral("The Answer File cannot be opened!"));
        answerFileName.clear();
        ShowAnswerFileState(false);
        return;
    }
    ShowAnswerFileState(true);
}

void TformMaintainAnswerFiles::raizeToolButtonSaveClick()
{
    if (!fileOpen) {
        ShowInformation(kNoFileOpened);
        return;
    }
    // In the preset mode the dialog ends after a successful save; a failed save keeps it open with
    // the text.
    if (SaveAnswerFile() && presetFile)
        accept();
}

void TformMaintainAnswerFiles::raizeToolButtonDiscardClick()
{
    if (!fileOpen) {
        ShowInformation(kNoFileOpened);
        return;
    }
    DiscardAnswerFile();
    if (presetFile)
        reject();
}

void TformMaintainAnswerFiles::raizeToolButtonFontClick()
{
    // Cancelling the font dialog keeps the current font and leaves fontChanged as it was.
    const std::optional<vl::FontSpec> chosen =
        vl::dialogs().chooseFont(vl::specFromFont(memoAnswerFile->font(), Qt::black), QStringLiteral("Font"));
    if (!chosen)
        return;
    memoAnswerFile->setFont(vl::fontFromSpec(*chosen));
    fontChanged = true;
}

void TformMaintainAnswerFiles::raizeToolButtonPrintClick()
{
    TLineListPrint print;
    print.lines = AnswerLines(memoAnswerFile->toPlainText());
    print.title = QStringLiteral("Answer File");
    print.rightText = answerFileName.toLower();
    // The report gets the memo's font only after the user chose one in this dialog; otherwise the
    // report's own default stays.
    if (fontChanged) {
        const QFont font = memoAnswerFile->font();
        print.font = vl::ReportFont{font.family(), double(font.pointSize())};
    }
    PrintLineList(std::move(print), m_settings);
}

void TformMaintainAnswerFiles::FormShow()
{
    // Only the preset mode does anything here. New, Open and Exit are disabled, so the dialog
    // stays on the one given file.
    if (!presetFile)
        return;
    raizeToolButtonNew->setEnabled(false);
    raizeToolButtonOpen->setEnabled(false);
    raizeToolButtonExit->setEnabled(false);
    if (answerFileName.size() > kAnswerFileNameMax) {
        ShowError(tooLongMessage());
        answerFileName.clear();
        ShowAnswerFileState(false);
        return;
    }
    // A path that is not accessible is not an error: the editor opens empty on it, and QSaveFile
    // creates the file on save.
    if (FileAccessible(answerFileName) && !loadIntoMemo(answerFileName)) {
        ShowError(QStringLiteral("The Answer File cannot be opened!"));
        answerFileName.clear();
        ShowAnswerFileState(false);
        return;
    }
    ShowAnswerFileState(true);
}

bool TformMaintainAnswerFiles::FormCloseQuery()
{
    // In the preset mode closing discards without asking; saving happens only through the Save
    // button.
    if (presetFile) {
        DiscardAnswerFile();
        return true;
    }
    if (!fileOpen)
        return true;
    // Yes closes only when the save succeeds, so a failed save keeps the dialog open; No discards.
    if (textModified) {
        const vl::MessageButton answer = AskYesNoCancel(
            QStringLiteral("Would you like to save the modified data"), QStringLiteral("Save Answer File"));
        if (answer == vl::Cancel)
            return false;
        if (answer == vl::Yes)
            return SaveAnswerFile();
    }
    DiscardAnswerFile();
    return true;
}

void TformMaintainAnswerFiles::done(int result)
{
    // Every way of ending the dialog, accept and reject included, passes through the close query,
    // which may refuse.
    if (!FormCloseQuery())
        return;
    TformTemplateDialog::done(result);
}

void TformMaintainAnswerFiles::keyPressEvent(QKeyEvent* event)
{
    // The one-file editor drops its text when it closes; a stray Escape must not do that.
    if (presetFile && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TformTemplateDialog::keyPressEvent(event);
}

void TformMaintainAnswerFiles::showEvent(QShowEvent* event)
{
    TformTemplateDialog::showEvent(event);
    // FormShow runs only on the first show, so hiding and showing the dialog again does not reload
    // the preset file.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}
