/*
 * Builds two panels and lets a form drive them. The options panel only lays out its title,
 * lay-out, type and 3D controls. The block list panel keeps the chosen paths as the rows of its
 * list widget. Its buttons move, remove, include or open rows, and each edit that gets past its
 * checks calls onChanged. TGraphicPanelsForm borrows both panels' controls through takePanels,
 * forwards its list handlers to the block list and reads everything back as one
 * TGraphicFileHeader.
 */
#include "graphics/forms/VL_gblocklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_listbutton.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

// Lays the labelled controls out in a two-column grid. The buddies make each label's & key focus
// its control. The stretch on column 1 and on the empty row 4 keeps spare space to the right and
// at the bottom.
TGraphicOptionsPanel::TGraphicOptionsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphicOptions"));
    auto* grid = new QGridLayout(this);

    EditOptionsGraphicTitle = new QLineEdit(this);
    EditOptionsGraphicTitle->setObjectName(QStringLiteral("EditOptionsGraphicTitle"));
    auto* titleLabel = new QLabel(QStringLiteral("Graphic &Title:"), this);
    titleLabel->setBuddy(EditOptionsGraphicTitle);

    ComboBoxOptionsGraphicLayout = new QComboBox(this);
    ComboBoxOptionsGraphicLayout->setObjectName(QStringLiteral("ComboBoxOptionsGraphicLayout"));
    // The row order matters: header() stores currentIndex as the layout, so Series is 0 and
    // Pillars is 1.
    ComboBoxOptionsGraphicLayout->addItems({QStringLiteral("Graphic Series (series as in: 147 258 369)"),
                                            QStringLiteral("Graphic Pillars (blocks as in: 123 456 789)")});
    ComboBoxOptionsGraphicLayout->setCurrentIndex(0);
    auto* layoutLabel = new QLabel(QStringLiteral("Graphic &Lay-out:"), this);
    layoutLabel->setBuddy(ComboBoxOptionsGraphicLayout);

    ComboBoxOptionsGraphicType = new QComboBox(this);
    ComboBoxOptionsGraphicType->setObjectName(QStringLiteral("ComboBoxOptionsGraphicType"));
    ComboBoxOptionsGraphicType->addItems({QStringLiteral("Bar Chart"), QStringLiteral("Pie Chart"),
                                          QStringLiteral("Line Chart"), QStringLiteral("Point Chart")});
    ComboBoxOptionsGraphicType->setCurrentIndex(0);
    auto* typeLabel = new QLabel(QStringLiteral("Graphic T&ype:"), this);
    typeLabel->setBuddy(ComboBoxOptionsGraphicType);

    CheckBoxOptions3D = new QCheckBox(QStringLiteral("&3D"), this);
    CheckBoxOptions3D->setObjectName(QStringLiteral("CheckBoxOptions3D"));
    CheckBoxOptions3D->setChecked(true);

    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(EditOptionsGraphicTitle, 0, 1);
    grid->addWidget(layoutLabel, 1, 0);
    grid->addWidget(ComboBoxOptionsGraphicLayout, 1, 1);
    grid->addWidget(typeLabel, 2, 0);
    // Aligned left so the type box keeps its own width instead of filling the column.
    grid->addWidget(ComboBoxOptionsGraphicType, 2, 1, Qt::AlignLeft);
    grid->addWidget(CheckBoxOptions3D, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

// The list takes all spare width, and the buttons stack in a column beside it, pushed to the top
// by the final stretch. For the Include button, includeHint takes the place of the fixed texts the
// other buttons get.
TGraphicBlockListPanel::TGraphicBlockListPanel(QWidget* parent, const QString& includeHint) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphicBlockList"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    ListBoxGraphicBlocksSelectedGraphicBlocks = new QListWidget(this);
    ListBoxGraphicBlocksSelectedGraphicBlocks->setObjectName(
        QStringLiteral("ListBoxGraphicBlocksSelectedGraphicBlocks"));
    // Single selection keeps selectedIndex unambiguous, since the first selected item is then the
    // only one.
    ListBoxGraphicBlocksSelectedGraphicBlocks->setSelectionMode(QAbstractItemView::SingleSelection);
    // Full paths are long: scroll sideways rather than cut them.
    ListBoxGraphicBlocksSelectedGraphicBlocks->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBoxGraphicBlocksSelectedGraphicBlocks->setTextElideMode(Qt::ElideNone);
    row->addWidget(ListBoxGraphicBlocksSelectedGraphicBlocks, 1);

    auto* buttons = new QVBoxLayout;
    RzToolbarButtonGraphicBlocksUp =
        MakeListButton(this, "RzToolbarButtonGraphicBlocksUp",
                       QStringLiteral("Move the selected Graphic Block up one row"), veloraIcon("up"));
    RzToolbarButtonGraphicBlocksDown =
        MakeListButton(this, "RzToolbarButtonGraphicBlocksDown",
                       QStringLiteral("Move the selected Graphic Block down one row"), veloraIcon("down"));
    RzToolbarButtonGraphicBlocksDeleteSelected =
        MakeListButton(this, "RzToolbarButtonGraphicBlocksDeleteSelected",
                       QStringLiteral("Remove the selected Graphic Block"), veloraIcon("delete"));
    RzToolbarButtonGraphicBlocksDeleteAll =
        MakeListButton(this, "RzToolbarButtonGraphicBlocksDeleteAll",
                       QStringLiteral("Remove all the Graphic Blocks from the List"), veloraIcon("close"));
    RzToolbarButtonGraphicBlocksIncludeFile =
        MakeListButton(this, "RzToolbarButtonGraphicBlocksIncludeFile", includeHint, veloraIcon("open"));
    for (QToolButton* button :
         {RzToolbarButtonGraphicBlocksUp, RzToolbarButtonGraphicBlocksDown,
          RzToolbarButtonGraphicBlocksDeleteSelected, RzToolbarButtonGraphicBlocksDeleteAll,
          RzToolbarButtonGraphicBlocksIncludeFile})
        buttons->addWidget(button);
    buttons->addStretch(1);
    row->addLayout(buttons);

    // Each button goes to the public handler of the same name, so the owning form can call those
    // handlers directly as well.
    connect(RzToolbarButtonGraphicBlocksUp, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGraphicBlocksUpClick(); });
    connect(RzToolbarButtonGraphicBlocksDown, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGraphicBlocksDownClick(); });
    connect(RzToolbarButtonGraphicBlocksDeleteSelected, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGraphicBlocksDeleteSelectedClick(); });
    connect(RzToolbarButtonGraphicBlocksDeleteAll, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGraphicBlocksDeleteAllClick(); });
    connect(RzToolbarButtonGraphicBlocksIncludeFile, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGraphicBlocksIncludeFileClick(); });
    connect(ListBoxGraphicBlocksSelectedGraphicBlocks, &QListWidget::itemDoubleClicked, this,
            [this] { ListBoxGraphicBlocksSelectedGraphicBlocksDblClick(); });
}

// Reads the rows top to bottom, so the result is in chart order; an empty list gives an empty
// result.
QStringList TGraphicBlockListPanel::paths() const
{
    QStringList result;
    const int n = ListBoxGraphicBlocksSelectedGraphicBlocks->count();
    result.reserve(n);
    for (int i = 0; i < n; ++i)
        result << ListBoxGraphicBlocksSelectedGraphicBlocks->item(i)->text();
    return result;
}

// Replaces every row and, unlike the button handlers, does not call onChanged.
void TGraphicBlockListPanel::setPaths(const QStringList& paths)
{
    ListBoxGraphicBlocksSelectedGraphicBlocks->clear();
    ListBoxGraphicBlocksSelectedGraphicBlocks->addItems(paths);
}

// Adds at the end with no duplicate check and without calling onChanged.
void TGraphicBlockListPanel::appendPath(const QString& path)
{
    ListBoxGraphicBlocksSelectedGraphicBlocks->addItem(path);
}

// Reads the selection rather than the current row. Example: with the third row selected it returns
// 2.
int TGraphicBlockListPanel::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = ListBoxGraphicBlocksSelectedGraphicBlocks->selectedItems();
    return selected.isEmpty() ? -1 : ListBoxGraphicBlocksSelectedGraphicBlocks->row(selected.first());
}

// An index outside 0..count-1 clears the selection instead; this is how deleting the last
// remaining row leaves nothing selected.
void TGraphicBlockListPanel::selectIndex(int index)
{
    QListWidget* list = ListBoxGraphicBlocksSelectedGraphicBlocks;
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        return;
    }
    // Both steps are kept: setCurrentRow moves the current row, and setSelected makes sure that
    // selectedIndex, which reads the selection, finds the row.
    list->setCurrentRow(index);
    list->item(index)->setSelected(true);
}

// onChanged is optional; without it, edits go unreported.
void TGraphicBlockListPanel::changed()
{
    if (onChanged)
        onChanged();
}

// Swaps only the two rows' texts, so the items themselves stay in place, and the selection then
// follows the moved text to row to. Both indexes must be valid rows, which the Up and Down
// handlers check first.
void TGraphicBlockListPanel::exchange(int from, int to)
{
    QListWidgetItem* a = ListBoxGraphicBlocksSelectedGraphicBlocks->item(from);
    QListWidgetItem* b = ListBoxGraphicBlocksSelectedGraphicBlocks->item(to);
    const QString text = a->text();
    a->setText(b->text());
    b->setText(text);
    selectIndex(to);
}

// index < 1 rejects both no selection (-1) and the top row. Example: with row 2 selected, rows 2
// and 1 swap texts and row 1 becomes selected.
void TGraphicBlockListPanel::RzToolbarButtonGraphicBlocksUpClick()
{
    const int index = selectedIndex();
    if (index < 1 || ListBoxGraphicBlocksSelectedGraphicBlocks->count() < 2)
        return;
    exchange(index, index - 1);
    changed();
}

// Refuses no selection and the bottom row. Example: with 3 rows, index 2 equals count - 1 and
// nothing happens, while index 1 swaps with row 2.
void TGraphicBlockListPanel::RzToolbarButtonGraphicBlocksDownClick()
{
    const int index = selectedIndex();
    const int count = ListBoxGraphicBlocksSelectedGraphicBlocks->count();
    if (index < 0 || count < 2 || index >= count - 1)
        return;
    exchange(index, index + 1);
    changed();
}

// Afterwards selects the row that took the removed one's place, or else the new last row. Example:
// removing row 2 of 3 leaves 2 rows, so row 1 is selected. Removing the only row leaves count 0,
// and selectIndex(-1) clears the selection.
void TGraphicBlockListPanel::RzToolbarButtonGraphicBlocksDeleteSelectedClick()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // takeItem hands the item to the caller, so it is deleted here.
    delete ListBoxGraphicBlocksSelectedGraphicBlocks->takeItem(index);
    const int count = ListBoxGraphicBlocksSelectedGraphicBlocks->count();
    selectIndex(index < count ? index : count - 1);
    changed();
}

// Reports a change even when the list was already empty.
void TGraphicBlockListPanel::RzToolbarButtonGraphicBlocksDeleteAllClick()
{
    ListBoxGraphicBlocksSelectedGraphicBlocks->clear();
    changed();
}

// Asks for one .vlb file, starting in includeFolder. Cancelling returns with no change; otherwise
// the chosen path is appended as returned, duplicates included.
void TGraphicBlockListPanel::RzToolbarButtonGraphicBlocksIncludeFileClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Include a Graphic Block file");
    request.folder = includeFolder;
    request.filter = QStringLiteral("Graphic Block files (*.vlb)");
    request.defaultSuffix = QStringLiteral("vlb");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    appendPath(*chosen);
    changed();
}

// Works on the selected row, not on the item the signal carries. The path is resolved only when
// resolvePath is set, and nothing opens without openBlock.
void TGraphicBlockListPanel::ListBoxGraphicBlocksSelectedGraphicBlocksDblClick()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    const QString path = ListBoxGraphicBlocksSelectedGraphicBlocks->item(index)->text();
    if (openBlock)
        openBlock(resolvePath ? resolvePath(path) : path);
}

// Must run before header() or any forwarding handler, since they dereference these pointers, and
// both panels must be non-null. Afterwards the form's fields point to the very widgets the panels
// own.
void TGraphicPanelsForm::takePanels(TGraphicOptionsPanel* optionsPanel, TGraphicBlockListPanel* blockList)
{
    options = optionsPanel;
    blocks = blockList;
    EditOptionsGraphicTitle = options->EditOptionsGraphicTitle;
    ComboBoxOptionsGraphicLayout = options->ComboBoxOptionsGraphicLayout;
    ComboBoxOptionsGraphicType = options->ComboBoxOptionsGraphicType;
    CheckBoxOptions3D = options->CheckBoxOptions3D;
    ListBoxGraphicBlocksSelectedGraphicBlocks = blocks->ListBoxGraphicBlocksSelectedGraphicBlocks;
    RzToolbarButtonGraphicBlocksUp = blocks->RzToolbarButtonGraphicBlocksUp;
    RzToolbarButtonGraphicBlocksDown = blocks->RzToolbarButtonGraphicBlocksDown;
    RzToolbarButtonGraphicBlocksDeleteSelected = blocks->RzToolbarButtonGraphicBlocksDeleteSelected;
    RzToolbarButtonGraphicBlocksDeleteAll = blocks->RzToolbarButtonGraphicBlocksDeleteAll;
    RzToolbarButtonGraphicBlocksIncludeFile = blocks->RzToolbarButtonGraphicBlocksIncludeFile;
}

// The combo indexes are stored as plain numbers, so their item order decides what layout and
// chartType mean; the block paths come from the list in row order.
TGraphicFileHeader TGraphicPanelsForm::header() const
{
    TGraphicFileHeader result;
    result.title = EditOptionsGraphicTitle->text();
    result.layout = ComboBoxOptionsGraphicLayout->currentIndex();
    result.chartType = ComboBoxOptionsGraphicType->currentIndex();
    result.threeD = CheckBoxOptions3D->isChecked();
    result.blockPaths = blocks->paths();
    return result;
}

// Each of these handlers forwards to the block list, which does the checks and calls onChanged.
void TGraphicPanelsForm::RzToolbarButtonGraphicBlocksUpClick()
{
    blocks->RzToolbarButtonGraphicBlocksUpClick();
}

void TGraphicPanelsForm::RzToolbarButtonGraphicBlocksDownClick()
{
    blocks->RzToolbarButtonGraphicBlocksDownClick();
}

void TGraphicPanelsForm::RzToolbarButtonGraphicBlocksDeleteSelectedClick()
{
    blocks->RzToolbarButtonGraphicBlocksDeleteSelectedClick();
}

void TGraphicPanelsForm::RzToolbarButtonGraphicBlocksDeleteAllClick()
{
    blocks->RzToolbarButtonGraphicBlocksDeleteAllClick();
}

void TGraphicPanelsForm::RzToolbarButtonGraphicBlocksIncludeFileClick()
{
    blocks->RzToolbarButtonGraphicBlocksIncludeFileClick();
}

void TGraphicPanelsForm::ListBoxGraphicBlocksSelectedGraphicBlocksDblClick()
{
    blocks->ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();
}
