/*
 * Collects an output folder and a list of interface files, then hands them with the settings'
 * Velresp folder to RedistributeFiles and reports the status it returns. The list silently skips a
 * path already listed and refuses a file whose name clashes with a listed one. Removing a file
 * keeps a neighbouring row current. The dialog is built, then given its start folder from the
 * settings, and is shown modally by the handler that ConnectRedistribution registers on the main
 * frame.
 */
#include "responses/forms/VL_redist.h"

#include <algorithm>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"
#include "responses/model/VL_redistfiles.h"

namespace {

// The hint is split at its first bar: the part before it becomes the tool tip, the part after it
// the status tip; with no bar, indexOf gives -1, so left(-1) and mid(0) both return the whole
// hint.
QToolButton* smallButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    button->setToolTip(hint.left(bar));
    button->setStatusTip(hint.mid(bar + 1));
    return button;
}

QString sameNameMessage(const QString& name)
{
    return QStringLiteral("A file named '") + name + QStringLiteral("' is already in the distribution list!");
}

} // namespace

TformRedist::TformRedist(const TGlobalSettings& settings, QWidget* owner)
    : QDialog(owner), m_settings(settings)
{
    build();
    FormCreate();
}

void TformRedist::build()
{
    setObjectName(QStringLiteral("formRedist"));
    setWindowTitle(QStringLiteral("Redistribute Response Server"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    editOutputFolder = new QLineEdit(this);
    editOutputFolder->setObjectName(QStringLiteral("editOutputFolder"));
    auto* labelOutputFolder = new QLabel(QStringLiteral("&Output Folder:"), this);
    labelOutputFolder->setBuddy(editOutputFolder);
    speedbuttonOutputFolder = smallButton(this, "speedbuttonOutputFolder", QStringLiteral("..."),
                                          QStringLiteral("Select|Select a Folder for the Output Files"));

    listboxInterfaceFiles = new QListWidget(this);
    listboxInterfaceFiles->setObjectName(QStringLiteral("listboxInterfaceFiles"));
    listboxInterfaceFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listboxInterfaceFiles->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listboxInterfaceFiles->setTextElideMode(Qt::ElideNone);
    auto* labelInterfaceFiles = new QLabel(QStringLiteral("&Interface Files:"), this);
    labelInterfaceFiles->setBuddy(listboxInterfaceFiles);
    SpeedButton1 = smallButton(this, "SpeedButton1", QStringLiteral("+"),
                               QStringLiteral("Add|Add a new Interface File to redistribute"));
    SpeedButton2 = smallButton(
        this, "SpeedButton2", QStringLiteral("-"),
        QStringLiteral("Remove|Remove the currently selected Interface File from the distribution list"));

    checkboxCloseWhenDone = new QCheckBox(QStringLiteral("Close dialog when &done"), this);
    checkboxCloseWhenDone->setObjectName(QStringLiteral("checkboxCloseWhenDone"));
    checkboxCloseWhenDone->setChecked(true);
    RzBitBtnCopy = new QPushButton(QStringLiteral("&Copy"), this);
    RzBitBtnCopy->setObjectName(QStringLiteral("RzBitBtnCopy"));
    RzBitBtnCopy->setDefault(true);
    RzBitBtnClose = new QPushButton(QStringLiteral("Clo&se"), this);
    RzBitBtnClose->setObjectName(QStringLiteral("RzBitBtnClose"));

    auto* grid = new QGridLayout;
    grid->addWidget(labelOutputFolder, 0, 0, 1, 2);
    grid->addWidget(editOutputFolder, 1, 0);
    grid->addWidget(speedbuttonOutputFolder, 1, 1);
    grid->addWidget(labelInterfaceFiles, 2, 0, 1, 2);
    // The list spans rows 3 to 5 beside the add and remove buttons, and row 5 takes the spare
    // height, so both buttons stay at the top of the list.
    grid->addWidget(listboxInterfaceFiles, 3, 0, 3, 1);
    grid->addWidget(SpeedButton1, 3, 1);
    grid->addWidget(SpeedButton2, 4, 1);
    grid->setRowStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkboxCloseWhenDone);
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtnCopy);
    buttons->addWidget(RzBitBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    listboxInterfaceFiles->setMinimumSize(420, 160);
    // A fixed dialog border: the dialog keeps the size its controls ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(speedbuttonOutputFolder, &QToolButton::clicked, this, [this] { speedbuttonOutputFolderClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(RzBitBtnCopy, &QPushButton::clicked, this, [this] { RzBitBtnCopyClick(); });
    // Close rejects at once; only a completed copy with the checkbox ticked accepts.
    connect(RzBitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TformRedist::FormCreate()
{
    // The add-file dialog opens in the settings' Velresp folder.
    opendialogInterfaceFileFolder = m_settings.folderVelresp;
}

void TformRedist::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the available area of the screen it is shown on; with no screen the dialog stays
    // where it was placed.
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    // Focus starts on the output folder, the first thing a copy checks.
    editOutputFolder->setFocus();
}

QStringList TformRedist::interfaceFiles() const
{
    QStringList files;
    for (int i = 0; i < listboxInterfaceFiles->count(); ++i)
        files << listboxInterfaceFiles->item(i)->text();
    return files;
}

void TformRedist::speedbuttonOutputFolderClick()
{
    const std::optional<QString> folder =
        vl::dialogs().chooseFolder(QStringLiteral("Select a Folder for the Output Files"),
                                   editOutputFolder->text(), vl::FolderChoice::MayMake);
    // Cancelling the folder chooser leaves the typed folder as it was.
    if (folder)
        editOutputFolder->setText(*folder);
}

void TformRedist::SpeedButton1Click()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Add an Interface File");
    request.folder = opendialogInterfaceFileFolder;
    request.filter = QStringLiteral("HTML Files (*.html *.htm);;All Files (*)");
    request.defaultSuffix = QStringLiteral("html");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    // Paths and names compare by their exact case: on this system two spellings are two files.
    const QStringList files = interfaceFiles();
    // A path already in the list is ignored without a message; a different path whose file name
    // clashes with a listed one is refused, and the clashing name is shown.
    if (files.contains(*chosen))
        return;
    const QString clash = RedistNameClash(files, *chosen);
    if (!clash.isEmpty()) {
        ShowError(sameNameMessage(clash));
        return;
    }
    listboxInterfaceFiles->addItem(*chosen);
}

void TformRedist::SpeedButton2Click()
{
    const int row = listboxInterfaceFiles->currentRow();
    // Removal needs a current row that is also selected; otherwise the click does nothing.
    if (row < 0 || listboxInterfaceFiles->currentItem() == nullptr ||
        !listboxInterfaceFiles->currentItem()->isSelected())
        return;
    delete listboxInterfaceFiles->takeItem(row);
    const int count = listboxInterfaceFiles->count();
    // With three rows, removing row 2 makes the new last row 1 current, and removing row 0 makes
    // row 0, the former row 1, current; an emptied list gets no current row.
    if (count > 0)
        listboxInterfaceFiles->setCurrentRow(std::min(row, count - 1));
}

void TformRedist::RzBitBtnCopyClick()
{
    const QString outputFolder = editOutputFolder->text();
    // An empty path is refused before the file system is asked, and so is a path that names a file
    // rather than a folder; focus goes back to the field for correction.
    if (outputFolder.isEmpty() || !QFileInfo(outputFolder).isDir()) {
        ShowError(QStringLiteral("Cannot find output folder!"));
        editOutputFolder->setFocus();
        return;
    }
    if (!AskYesNo(QStringLiteral("Do you want to copy the files now?"),
                  QStringLiteral("Redistribute Velora Response Server"), true))
        return;

    TRedistResult result;
    {
        // The hourglass lives only for the copy: its scope ends before any message box, so the
        // cursor is back to normal while the outcome is read.
        const vl::HourglassCursor hourglass;
        result = RedistributeFiles(m_settings.folderVelresp, interfaceFiles(), outputFolder);
    }
    // Only a full copy can close the dialog; each failure leaves it open with the folder and list
    // unchanged, so the user can correct them and copy again.
    switch (result.status) {
    case TRedistResult::Status::Copied:
        ShowInformation(QStringLiteral("Velora Response Server files copied succesfully."));
        if (checkboxCloseWhenDone->isChecked())
            accept();
        break;
    case TRedistResult::Status::NotFound:
        // result.name carries the file that could not be found, or, for a clash, the clashing
        // name.
        ShowError(QStringLiteral("The file '") + result.name + QStringLiteral("' could not be found!"));
        break;
    case TRedistResult::Status::TransferError:
        ShowError(QStringLiteral("Error transferring the files!"));
        break;
    case TRedistResult::Status::SameName:
        ShowError(sameNameMessage(result.name));
        break;
    }
}

void actionAppRedistVelrespExecute(const TGlobalSettings& settings, QWidget* owner)
{
    // A fresh dialog for each run, destroyed when the modal call returns, so no list carries over
    // from one run to the next.
    TformRedist dialog(settings, owner);
    vl::showModal(dialog);
}

void ConnectRedistribution(const TVeloraContext& context)
{
    // Each time the action fires, the handler opens a new dialog owned by the frame window.
    context.frame.setHandler(QStringLiteral("actionAppRedistVelresp"), [context] {
        actionAppRedistVelrespExecute(context.settings, context.frame.frameWindow());
    });
}
