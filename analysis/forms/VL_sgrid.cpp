/*
 * Builds the result grid dialog: a sunken frame holding a table view over a TVLGridModel, Save and
 * Close buttons and a status bar. setGrid hands the model to the view, takes ownership of it, and
 * fits the columns and window to the contents; the destructor detaches the view before the
 * unique_ptr destroys the model. Save commits any open cell editor and asks for a CSV path
 * starting in the settings' output folder. It then writes through the model behind a cancellable
 * progress window and opens the file. The window centres itself on its screen the first time it is
 * shown.
 */
#include "analysis/forms/VL_sgrid.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "resources/pictures.h"

namespace {
const QColor kCream(0xff, 0xfb, 0xf0);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kSkyBlue(0xa6, 0xca, 0xf0);
} // namespace

TformStringGrid::TformStringGrid(QWidget* owner, const TGlobalSettings& settings)
    : QDialog(owner), m_settings(settings)
{
    setObjectName(QStringLiteral("formStringGrid"));
    resize(696, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 0);

    PanelStringGridCarrier = new QFrame(this);
    PanelStringGridCarrier->setObjectName(QStringLiteral("PanelStringGridCarrier"));
    PanelStringGridCarrier->setFrameShape(QFrame::Panel);
    PanelStringGridCarrier->setFrameShadow(QFrame::Sunken);
    PanelStringGridCarrier->setLineWidth(3);
    // The frame, and so the grid, keeps at least 369 pixels of height, and it takes all spare
    // height through stretch 1 below.
    PanelStringGridCarrier->setMinimumHeight(369);
    auto* carrier = new QVBoxLayout(PanelStringGridCarrier);
    carrier->setContentsMargins(3, 3, 3, 3);
    StringGridData = new QTableView(PanelStringGridCarrier);
    StringGridData->setObjectName(QStringLiteral("StringGridData"));
    QPalette palette = StringGridData->palette();
    palette.setColor(QPalette::Base, kCream);
    palette.setColor(QPalette::Text, kNavy);
    StringGridData->setPalette(palette);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    StringGridData->setFont(tahoma);
    StringGridData->horizontalHeader()->setDefaultSectionSize(140);
    StringGridData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGridData->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(kSkyBlue.name()));
    StringGridData->verticalHeader()->setDefaultSectionSize(20);
    StringGridData->verticalHeader()->hide();
    StringGridData->setShowGrid(true);
    // Ranges can be selected and cells typed into. Whatever the model accepts from the editors is
    // what Save later writes.
    StringGridData->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGridData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    StringGridData->setTabKeyNavigation(true);
    carrier->addWidget(StringGridData);
    column->addWidget(PanelStringGridCarrier, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RzBitBtnSave = new QPushButton(QStringLiteral("&Save"), this);
    RzBitBtnSave->setObjectName(QStringLiteral("RzBitBtnSave"));
    RzBitBtnSave->setIcon(veloraIcon(QStringLiteral("save")));
    RzBitBtnSave->setToolTip(
        QStringLiteral("Save the output to a CSV file and start Microsoft Excel to run it"));
    // Save is kept from being the auto-default, so Enter goes to Close, the default button.
    RzBitBtnSave->setAutoDefault(false);
    RzBitBtnClose = new QPushButton(QStringLiteral("&Close"), this);
    RzBitBtnClose->setObjectName(QStringLiteral("RzBitBtnClose"));
    RzBitBtnClose->setIcon(veloraIcon(QStringLiteral("close")));
    RzBitBtnClose->setDefault(true);
    buttons->addWidget(RzBitBtnSave);
    buttons->addWidget(RzBitBtnClose);
    column->addLayout(buttons);

    StatusBarStringGrid = new QStatusBar(this);
    StatusBarStringGrid->setObjectName(QStringLiteral("StatusBarStringGrid"));
    StatusBarStringGrid->setSizeGripEnabled(false);
    column->addWidget(StatusBarStringGrid);

    // One save request is reused for every save; the file name and folder are set again on each
    // click.
    SaveDialogStringGrid.mode = vl::FileDialogRequest::Mode::Save;
    SaveDialogStringGrid.caption = QStringLiteral("Choose output file destination");
    SaveDialogStringGrid.filter = QStringLiteral("Comma separated Files (*.csv)");
    SaveDialogStringGrid.defaultSuffix = QStringLiteral("csv");
    SaveDialogStringGrid.overwritePrompt = true;

    connect(RzBitBtnSave, &QPushButton::clicked, this, [this] { RzBitBtnSaveClick(); });
    connect(RzBitBtnClose, &QPushButton::clicked, this, [this] { RzBitBtnCloseClick(); });
}

TformStringGrid::~TformStringGrid()
{
    // The view lets go of the cells before they go.
    StringGridData->setModel(nullptr);
}

void TformStringGrid::setGrid(std::unique_ptr<TVLGridModel> grid)
{
    // The view is pointed at the new model before ownership moves. grid.get() stays valid because
    // moving the unique_ptr does not move the object. Any earlier model is destroyed by the
    // assignment only after the view has switched away from it.
    StringGridData->setModel(grid.get());
    m_grid = std::move(grid);
    fitColumns();
}

void TformStringGrid::fitColumns()
{
    // Each column as wide as its title and its cells (of the first rows), a long text held to the
    // grid's usual column width: the number columns then take only the room they need, and the
    // nine columns of the normal set are all in view.
    QHeaderView* header = StringGridData->horizontalHeader();
    const int usual = header->defaultSectionSize();
    int length = 0;
    for (int column = 0; column < header->count(); ++column) {
        // Worked with usual 140: content wanting 300 and a title of 90 gives min(300, max(140,
        // 90)) = 140; a number column wanting 40 keeps 40. A title of 200 raises the cap, so
        // content of 300 is cut to 200.
        StringGridData->resizeColumnToContents(column);
        const int title = header->sectionSizeHint(column);
        header->resizeSection(column, std::min(header->sectionSize(column), std::max(usual, title)));
        length += header->sectionSize(column);
    }
    // The window widens to show them all beside a vertical scroll bar, as far as the screen
    // allows (fitted when shown).
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = PanelStringGridCarrier->layout()->contentsMargins();
    // The width beyond the columns: the dialog layout's side margins, the carrier frame and its
    // layout margins, the table's frame on both sides, and a vertical scroll bar's width.
    const int chrome =
        outer.left() + outer.right() + 2 * PanelStringGridCarrier->frameWidth() + inner.left() +
        inner.right() + 2 * StringGridData->frameWidth() +
        StringGridData->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGridData);
    // The window only widens here and is never made narrower than it already is, such as its
    // starting 696.
    if (length + chrome > width())
        resize(length + chrome, height());
}

void TformStringGrid::RzBitBtnSaveClick()
{
    // Save before setGrid does nothing.
    if (!m_grid)
        return;
    // A cell still being edited belongs to what is saved: leaving its editor commits it.
    if (QWidget* editing = QApplication::focusWidget();
        editing != nullptr && StringGridData->isAncestorOf(editing))
        editing->clearFocus();
    // The file name is cleared so each save starts empty in the output folder rather than at the
    // file chosen last time.
    SaveDialogStringGrid.fileName = QString();
    SaveDialogStringGrid.folder = m_settings.folderOutputFiles;
    // No path means the dialog was cancelled, and nothing is written.
    const std::optional<QString> path = vl::chooseFile(SaveDialogStringGrid);
    if (!path)
        return;
    bool saved = false;
    try {
        // The progress window lives only inside the try, so it is gone before an error message
        // appears or the file is opened.
        vl::ProgressWindow progress(QStringLiteral("Analyse Questionnaire"), this);
        progress.setStage(QStringLiteral("Writing the output file..."));
        // A write failure comes back as false; a stop from the progress window comes as
        // vl::Cancelled.
        saved = m_grid->SaveCsv(*path, progress);
    } catch (const vl::Cancelled&) {
        // Stopped: no file, an earlier file of the name as it was, nothing said.
        return;
    }
    if (!saved) {
        ShowError(QStringLiteral("The output file cannot be saved!"));
        return;
    }
    // Opened as a document by the program the desktop associates with it, never run.
    vl::dialogs().openUrl(*path, [saved = *path, folder = m_settings.folderOutputFiles] {
        OfferUnopenedOutputFile(saved, folder);
    });
}

void TformStringGrid::RzBitBtnCloseClick()
{
    close();
}

void TformStringGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the desktop, not on the owner.
    if (!m_centred && screen() != nullptr) {
        // The flag is set before moving, so later shows leave the window wherever the user put it.
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}
