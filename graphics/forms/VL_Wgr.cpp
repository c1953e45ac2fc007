/*
 * Runs a three-page wizard that creates a new graphic file. The first page takes the target path,
 * which checkGraphicFileName normalizes and checks, and an existing file needs the user's consent
 * to be overwritten. The second page holds the shared options panel. The third lists the .vlb
 * files of a block folder, and Add appends the selected file's full path to the chosen-blocks
 * panel. checkInput checks the page being left through pageAccepted and again at Finish, which
 * writes the file, opens the chart over the owner and closes the wizard. m_blockFolder starts at
 * the graphic files folder, changes through the context menu, and its list is reread each time the
 * blocks page shows.
 */
#include "graphics/forms/VL_Wgr.h"

#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_GBed.h"
#include "graphics/forms/VL_gblocklist.h"
#include "graphics/forms/VL_graphicview.h"
#include "graphics/model/VL_gassembly.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

namespace {

// Text colour of the "Graphic Blocks" label.
const QColor kNavy(0x00, 0x00, 0x80);
// Text colour of the available-blocks list.
const QColor kPurple(0x80, 0x00, 0x80);

} // namespace

// The page titles follow the order of FilePage, OptionsPage and BlocksPage, which are 0, 1 and 2.
TformGraphicWizard::TformGraphicWizard(QWidget* owner, const TGlobalSettings& settings)
    : TWizardDialog(
          owner,
          {QStringLiteral("Graphic File"), QStringLiteral("Options"), QStringLiteral("Graphic Blocks")}, 150),
      m_settings(settings)
{
    setObjectName(QStringLiteral("formGraphicWizard"));
    setWindowTitle(QStringLiteral("Assemble a new Graphic"));
    build();
    // FormCreate uses blocks and the available list, so it must come after build.
    FormCreate();
}

TformGraphicWizard::~TformGraphicWizard() = default;

void TformGraphicWizard::build()
{
    buildFilePage();
    buildOptionsPage();
    buildBlocksPage();

    // options and blocks are only created by the page builders above, so they are handed over
    // after all three pages are built.
    takePanels(options, blocks);
    // A chosen block opens in the block editor, with the wizard as owner.
    blocks->openBlock = [this](const QString& path) { openGraphicBlockEditor(path, this, m_settings); };

    addNavigationButtons();

    connect(SpeedButtonGraphicFileGraphicFile, &QToolButton::clicked, this,
            [this] { SpeedButtonGraphicFileGraphicFileClick(); });
    connect(RzToolbarButtonGraphicBlocksAdd, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGraphicBlocksAddClick(); });
    // A double-click acts on the selected file, which with single selection is the clicked one.
    connect(RzFileListBoxGraphicBlocksAvailableGraphicBlocks, &QListWidget::itemDoubleClicked, this,
            [this] { menuitemOpenFileatCursorClick(); });
    connect(menuitemOpenFileatCursor, &QAction::triggered, this, [this] { menuitemOpenFileatCursorClick(); });
    connect(menuitemChangeGraphicBlockDirectory, &QAction::triggered, this,
            [this] { menuitemChangeGraphicBlockDirectoryClick(); });

    resize(561, 401);
}

void TformGraphicWizard::buildFilePage()
{
    QWidget* area = nullptr;
    // makePage returns the page and hands back through area the widget that the page's controls go
    // into.
    TabSheetGraphicFile = makePage(
        "TabSheetGraphicFile", FilePage,
        QStringLiteral(
            "Please enter the filename as well as the location of the newly to be created Graphic File "
            "(*.vlg)"),
        area);
    auto* grid = new QGridLayout(area);
    EditGraphicFileGraphicFile = new QLineEdit(area);
    EditGraphicFileGraphicFile->setObjectName(QStringLiteral("EditGraphicFileGraphicFile"));
    auto* label = new QLabel(QStringLiteral("Graphic &File:"), area);
    // The buddy lets the "&F" shortcut move focus to the file name edit.
    label->setBuddy(EditGraphicFileGraphicFile);
    SpeedButtonGraphicFileGraphicFile = new QToolButton(area);
    SpeedButtonGraphicFileGraphicFile->setObjectName(QStringLiteral("SpeedButtonGraphicFileGraphicFile"));
    SpeedButtonGraphicFileGraphicFile->setToolTip(QStringLiteral("Select"));
    SpeedButtonGraphicFileGraphicFile->setStatusTip(
        QStringLiteral("Select the filename and location of the new Graphic File"));
    SpeedButtonGraphicFileGraphicFile->setIcon(veloraIcon(QStringLiteral("folder")));
    SpeedButtonGraphicFileGraphicFile->setAutoRaise(true);
    grid->addWidget(label, 0, 0);
    grid->addWidget(EditGraphicFileGraphicFile, 0, 1);
    grid->addWidget(SpeedButtonGraphicFileGraphicFile, 0, 2);
    // The stretching empty row keeps the file row at the top of the page.
    grid->setRowStretch(1, 1);
}

void TformGraphicWizard::buildOptionsPage()
{
    QWidget* area = nullptr;
    TabSheetOptions = makePage("TabSheetOptions", OptionsPage,
                               QStringLiteral("Please complete some characteristics of the Graphic"), area);
    auto* box = new QVBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    options = new TGraphicOptionsPanel(area);
    box->addWidget(options);
}

// The available blocks of the block folder at the left, the Add button, the chosen blocks.
void TformGraphicWizard::buildBlocksPage()
{
    QWidget* area = nullptr;
    TabSheetGraphicBlocks = makePage(
        "TabSheetGraphicBlocks", BlocksPage,
        QStringLiteral("Finally, select the Graphic Blocks that you want to include in this Graphic"), area);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    buildAvailableBlocks(area, row);
    auto* addColumn = new QVBoxLayout;
    addColumn->addStretch(1);
    RzToolbarButtonGraphicBlocksAdd = new QToolButton(area);
    RzToolbarButtonGraphicBlocksAdd->setObjectName(QStringLiteral("RzToolbarButtonGraphicBlocksAdd"));
    RzToolbarButtonGraphicBlocksAdd->setToolTip(QStringLiteral("Add the selected Graphic Block to the List"));
    RzToolbarButtonGraphicBlocksAdd->setStatusTip(RzToolbarButtonGraphicBlocksAdd->toolTip());
    RzToolbarButtonGraphicBlocksAdd->setIcon(veloraIcon(QStringLiteral("insert")));
    RzToolbarButtonGraphicBlocksAdd->setIconSize(QSize(24, 24));
    RzToolbarButtonGraphicBlocksAdd->setAutoRaise(true);
    addColumn->addWidget(RzToolbarButtonGraphicBlocksAdd);
    addColumn->addStretch(1);
    row->addLayout(addColumn);

    buildChosenBlocks(area, row);
}

void TformGraphicWizard::buildAvailableBlocks(QWidget* area, QHBoxLayout* row)
{
    RzFileListBoxGraphicBlocksAvailableGraphicBlocks = new QListWidget(area);
    RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setObjectName(
        QStringLiteral("RzFileListBoxGraphicBlocksAvailableGraphicBlocks"));
    // With single selection, selectedAvailableBlock can take the first selected item as the only
    // one.
    RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setSelectionMode(QAbstractItemView::SingleSelection);
    RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setFont(QFont(QStringLiteral("Tahoma")));
    {
        QPalette palette = RzFileListBoxGraphicBlocksAvailableGraphicBlocks->palette();
        palette.setColor(QPalette::Text, kPurple);
        RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setPalette(palette);
    }
    // With stretch 2 here and 3 for the chosen column, the two lists share the row width 2:3
    // beside the Add column.
    row->addWidget(RzFileListBoxGraphicBlocksAvailableGraphicBlocks, 2);

    popupmenuGraphicBlocks = new QMenu(this);
    popupmenuGraphicBlocks->setObjectName(QStringLiteral("popupmenuGraphicBlocks"));
    menuitemOpenFileatCursor = popupmenuGraphicBlocks->addAction(QStringLiteral("&Open File at Cursor"));
    menuitemOpenFileatCursor->setObjectName(QStringLiteral("menuitemOpenFileatCursor"));
    menuitemChangeGraphicBlockDirectory =
        popupmenuGraphicBlocks->addAction(QStringLiteral("Change Graphic Block &Directory"));
    menuitemChangeGraphicBlockDirectory->setObjectName(QStringLiteral("menuitemChangeGraphicBlockDirectory"));
    // pos arrives in the list's own coordinates, and exec needs screen coordinates, hence
    // mapToGlobal.
    RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzFileListBoxGraphicBlocksAvailableGraphicBlocks, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                popupmenuGraphicBlocks->exec(
                    RzFileListBoxGraphicBlocksAvailableGraphicBlocks->mapToGlobal(pos));
            });
}

void TformGraphicWizard::buildChosenBlocks(QWidget* area, QHBoxLayout* row)
{
    auto* chosenColumn = new QVBoxLayout;
    LabelGraphicBlocks = new QLabel(QStringLiteral("Graphic Blocks"), area);
    LabelGraphicBlocks->setObjectName(QStringLiteral("LabelGraphicBlocks"));
    QPalette palette = LabelGraphicBlocks->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    LabelGraphicBlocks->setPalette(palette);
    chosenColumn->addWidget(LabelGraphicBlocks);
    blocks = new TGraphicBlockListPanel(area,
                                        QStringLiteral("Include a Graphic Block from an external directory"));
    chosenColumn->addWidget(blocks, 1);
    row->addLayout(chosenColumn, 3);
}

void TformGraphicWizard::FormCreate()
{
    // Both the available list and the include dialog of the chosen panel start at the graphic
    // files folder. Only m_blockFolder follows a later folder change; includeFolder keeps this
    // value.
    m_blockFolder = m_settings.folderGraphicFiles;
    blocks->includeFolder = m_settings.folderGraphicFiles;
    showBlockFolder(m_blockFolder);
    showPage(FilePage);
}

void TformGraphicWizard::showBlockFolder(const QString& folder)
{
    // The folder is stored even when empty; selectedAvailableBlock then returns an empty path.
    m_blockFolder = folder;
    QListWidget* files = RzFileListBoxGraphicBlocksAvailableGraphicBlocks;
    files->clear();
    // An empty folder text names no folder; it would otherwise list the working folder.
    if (!folder.isEmpty())
        files->addItems(QDir(folder).entryList({QStringLiteral("*.vlb")}, QDir::Files | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase));
    // Selecting the first file lets Add work without a click; an empty folder leaves nothing
    // selected.
    if (files->count() > 0)
        files->setCurrentRow(0);
}

QString TformGraphicWizard::selectedAvailableBlock() const
{
    const QList<QListWidgetItem*> selected =
        RzFileListBoxGraphicBlocksAvailableGraphicBlocks->selectedItems();
    if (selected.isEmpty() || m_blockFolder.isEmpty())
        return QString();
    return QDir(m_blockFolder).filePath(selected.first()->text());
}

void TformGraphicWizard::showPage(int page)
{
    PageControlWizard->setCurrentIndex(page);
    showNavigationFor(page);
    switch (page) {
    case FilePage:
        EditGraphicFileGraphicFile->setFocus();
        break;
    case OptionsPage:
        EditOptionsGraphicTitle->setFocus();
        break;
    // BlocksPage.
    default:
        // Files may have come or gone since the list was read.
        showBlockFolder(m_blockFolder);
        RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setFocus();
        break;
    }
}

bool TformGraphicWizard::checkFilePage()
{
    using Fault = TGraphicFileNameCheck::Fault;
    const TGraphicFileNameCheck check =
        checkGraphicFileName(EditGraphicFileGraphicFile->text(), m_settings.folderGraphicFiles);
    // The edit shows the normalized name even when the check fails, so the user sees the name that
    // was judged.
    EditGraphicFileGraphicFile->setText(check.fileName);
    if (check.fault != Fault::None) {
        // A Name fault reports a missing name; any other fault reports an invalid folder.
        ShowError(QString::fromLatin1(check.fault == Fault::Name ? GRAPHIC_FILE_NAME_MISSING
                                                                 : GRAPHIC_FILE_FOLDER_INVALID));
        EditGraphicFileGraphicFile->setFocus();
        return false;
    }
    const QFileInfo target(check.fileName);
    // Only an existing path that is not a folder asks the question; answering No keeps the user on
    // this page.
    if (target.exists() && !target.isDir() &&
        !AskYesNo(check.fileName + QStringLiteral(" already exists. Overwrite?"),
                  QStringLiteral("Graphic file exists"), false)) {
        EditGraphicFileGraphicFile->setFocus();
        return false;
    }
    return true;
}

// Called by the wizard base before it leaves the current page.
bool TformGraphicWizard::pageAccepted()
{
    return checkInput();
}

bool TformGraphicWizard::checkInput()
{
    // Only the page now showing is checked; the other pages were checked when the user left them.
    switch (currentPage()) {
    case FilePage:
        return checkFilePage();
    case OptionsPage:
        // Only an empty title is refused: a title of blanks is the user's choice.
        if (EditOptionsGraphicTitle->text().isEmpty()) {
            ShowError(QString::fromLatin1(GRAPHIC_TITLE_MISSING));
            EditOptionsGraphicTitle->setFocus();
            return false;
        }
        return true;
    default:
        if (ListBoxGraphicBlocksSelectedGraphicBlocks->count() == 0) {
            ShowError(QString::fromLatin1(GRAPHIC_BLOCKS_MISSING));
            ListBoxGraphicBlocksSelectedGraphicBlocks->setFocus();
            return false;
        }
        return true;
    }
}

void TformGraphicWizard::SpeedButtonGraphicFileGraphicFileClick()
{
    // A Save-mode dialog that starts in the graphic files folder with the current text as the
    // name; cancelling leaves the edit unchanged.
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Save;
    request.caption = QStringLiteral("Create a new Graphic File");
    request.folder = m_settings.folderGraphicFiles;
    request.fileName = EditGraphicFileGraphicFile->text();
    request.filter = QStringLiteral("Graphic Files (*.vlg)");
    request.defaultSuffix = QStringLiteral("vlg");
    request.overwritePrompt = true;
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (chosen)
        EditGraphicFileGraphicFile->setText(*chosen);
}

void TformGraphicWizard::RzToolbarButtonGraphicBlocksAddClick()
{
    const QString path = selectedAvailableBlock();
    if (path.isEmpty())
        return;
    blocks->appendPath(path);
    // The first block added becomes the chosen list's selection.
    if (ListBoxGraphicBlocksSelectedGraphicBlocks->count() == 1)
        blocks->selectIndex(0);
    QListWidget* files = RzFileListBoxGraphicBlocksAvailableGraphicBlocks;
    const int row = files->currentRow();
    // The selection moves to the next file, so repeated clicks add consecutive files. On the last
    // row it stays, and another click adds the same file again.
    if (row >= 0 && row < files->count() - 1)
        files->setCurrentRow(row + 1);
}

void TformGraphicWizard::menuitemOpenFileatCursorClick()
{
    const QString path = selectedAvailableBlock();
    if (!path.isEmpty())
        openGraphicBlockEditor(path, this, m_settings);
}

void TformGraphicWizard::menuitemChangeGraphicBlockDirectoryClick()
{
    const std::optional<QString> folder = vl::dialogs().chooseFolder(
        QStringLiteral("Change Graphic Block Directory"), m_blockFolder, vl::FolderChoice::Existing);
    // A cancelled dialog, an empty answer or a path that is not a folder keeps the current folder
    // and its list.
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isDir())
        return;
    showBlockFolder(*folder);
    RzFileListBoxGraphicBlocksAvailableGraphicBlocks->setFocus();
}

void TformGraphicWizard::RzBitBtnFinishClick()
{
    if (!checkInput())
        return;
    // The name is trimmed with trimGraphicText before it is written and then opened for drawing.
    const QString fileName = trimGraphicText(EditGraphicFileGraphicFile->text());
    TGraphicSaveResult result;
    {
        // The braces end the hourglass before an error message or the chart is shown.
        const vl::HourglassCursor hourglass;
        result = saveGraphicFile(fileName, header());
    }
    if (!result.saved()) {
        ShowError(result.message());
        return;
    }
    // Set before the chart shows and the wizard accepts, so FormCloseQuery then lets the wizard
    // close without asking.
    finished = true;
    // The chart opens over the wizard, which goes when the chart is closed.
    ShowGraphicFile(fileName, parentWidget(), m_settings);
    accept();
}

bool TformGraphicWizard::FormCloseQuery()
{
    if (finished)
        return true;
    // Any close before a successful Finish asks for confirmation.
    return AskYesNo(QStringLiteral("Are you sure you want to exit this Wizard?"),
                    QStringLiteral("Close new Graphic Wizard"), true);
}

void actionAppAssembleGraphicExecute(QWidget* owner, const TGlobalSettings& settings)
{
    // The pointer lets the wizard be built inside the hourglass scope yet outlive it; the wizard
    // is freed on return.
    std::unique_ptr<TformGraphicWizard> wizard;
    {
        vl::HourglassCursor hourglass;
        wizard = std::make_unique<TformGraphicWizard>(owner, settings);
    }
    // The hourglass ends before the wizard shows: the wizard is for the user to work in.
    vl::showModal(*wizard);
}
