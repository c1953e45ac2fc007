/*
 * Implements the question page of the wizard: the files in a question folder, the questions of the
 * selected file, and the chosen questions that the wizard reads back. TQuestionChooser keeps two
 * question lists, m_file for the loaded file and m_chosen for the choice, and mirrors each row by
 * row in a TWizardListBox, so every change goes to list and list box together. Questions move
 * between the two boxes by the arrow buttons or by drag and drop. A box accepts a drop only when
 * the drag carries this page's own format and names one of the two boxes. Selecting a file reloads
 * m_file; while RefreshQuestionFiles rebuilds the file list, that reload is held back until the
 * list is complete.
 */
#include "authoring/forms/VL_wizardquestions.h"

#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "authoring/forms/VL_answers.h"
#include "platform/gui/modal.h"
#include "authoring/forms/VL_questions.h"
#include "frame/base/VL_listbutton.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "resources/pictures.h"

// Under this format the payload is the UTF-8 object name of the list box the drag left, which the
// receiving box compares with its own name and its peer's.
const QString TWizardListBox::DragFormat = QStringLiteral("application/x-velora-question-item");

namespace {

const QColor kYellow(0xff, 0xff, 0x00);

// Labels do not fill their background on their own, so autoFillBackground is set; edits pass the
// Base role, which colours their text area instead.
void paintBackground(QWidget* widget, const QColor& color, QPalette::ColorRole role = QPalette::Window)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* makeHeading(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    paintBackground(label, kYellow);
    return label;
}

QAction* makeItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The menu pops up at the click point mapped to screen coordinates. The menu is the context object
// of the connection, so the connection ends when the menu is destroyed.
void popupOn(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& pos) { menu->exec(widget->mapToGlobal(pos)); });
}

} // namespace

// Single selection, because every action here works on the one selected row; copy is the default
// drop action, so the dragged item stays where it was.
TWizardListBox::TWizardListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

// A drag must carry DragFormat and, when its source is known, come from this box or its peer. Its
// payload must also name this box or the peer. A null source, as for a drag from another
// application, passes the source test and is judged by the payload alone. A null peer leaves only
// this box's own name accepted.
bool TWizardListBox::acceptsDrag(const QMimeData* data, const QObject* source) const
{
    if (data == nullptr || !data->hasFormat(DragFormat))
        return false;
    // A drag reported by the desktop names its source widget; one that is not a list box of
    // this page is refused whatever its payload says.
    if (source != nullptr && source != this && source != peer)
        return false;
    const QString from = QString::fromUtf8(data->data(DragFormat));
    return from == objectName() || (peer != nullptr && from == peer->objectName());
}

// Returns -1 when nothing is selected, which every caller tests with index < 0.
int TWizardListBox::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QStringList TWizardListBox::mimeTypes() const
{
    return {DragFormat};
}

// The first item's text is also set as plain text, so drop targets that take plain text receive
// the question's indicator.
QMimeData* TWizardListBox::mimeData(const QList<QListWidgetItem*>& items) const
{
    auto* data = new QMimeData;
    data->setData(DragFormat, objectName().toUtf8());
    if (!items.isEmpty())
        data->setText(items.first()->text());
    return data;
}

void TWizardListBox::startDrag(Qt::DropActions supportedActions)
{
    (void)supportedActions;
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return;
    // Our own drag: the item view's move would take the item out of this list afterwards.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    // A DragCursor of 0 keeps the standard drag cursor.
    if (DragCursor != 0)
        drag->setDragCursor(veloraCursor(DragCursor).pixmap(), Qt::CopyAction);
    // exec blocks until the drop ends or is cancelled, and with only a copy action the source item
    // is never removed afterwards.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TWizardListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWizardListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event->mimeData(), event->source())) {
        // The action is forced to copy, whatever the modifier keys proposed, to match the only
        // action startDrag offers.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The box changes no rows itself; onDrop decides what a drop does, and a drop without an onDrop is
// accepted but does nothing.
void TWizardListBox::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDrop)
        onDrop();
}

TQuestionChooser::TQuestionChooser(const TVeloraContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("QuestionChooser"));
    build();
}

// The peers and drop handlers need both list boxes, so they are set after all columns are built. A
// drop on the chosen list adds the contents list's selected question, and a drop on the contents
// list removes the chosen list's selected question. The buttons' column 2 gets no stretch, so the
// lists share the width 2:2:3.
void TQuestionChooser::build()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    QLayout* filesColumn = buildFilesColumn();
    buildFileContents();
    QLayout* buttons = buildListButtons();
    QLayout* chosenColumn = buildChosenColumn();

    ListBoxQuestionsSelectedQuestionFileContents->setPeer(ListBoxQuestionsQuestions);
    ListBoxQuestionsQuestions->setPeer(ListBoxQuestionsSelectedQuestionFileContents);
    ListBoxQuestionsQuestions->onDrop = [this] { ListBoxQuestionsQuestionsDragDrop(); };
    ListBoxQuestionsSelectedQuestionFileContents->onDrop = [this] {
        ListBoxQuestionsSelectedQuestionFileContentsDragDrop();
    };

    grid->addLayout(filesColumn, 0, 0);
    grid->addWidget(ListBoxQuestionsSelectedQuestionFileContents, 0, 1);
    grid->addLayout(buttons, 0, 2);
    grid->addLayout(chosenColumn, 0, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    connectControls();
}

QLayout* TQuestionChooser::buildFilesColumn()
{
    auto* filesColumn = new QVBoxLayout;
    StaticTextQuestionsQuestionFiles =
        makeHeading(this, "StaticTextQuestionsQuestionFiles", QStringLiteral("Question Files"));
    StaticTextQuestionsQuestionFiles->setCursor(Qt::PointingHandCursor);
    StaticTextQuestionsQuestionFiles->setToolTip(QStringLiteral("Click here to create a new Question File"));
    // The heading is a label with no click signal; eventFilter turns its left-button release into
    // StaticTextQuestionsQuestionFilesClick.
    StaticTextQuestionsQuestionFiles->installEventFilter(this);
    filesColumn->addWidget(StaticTextQuestionsQuestionFiles);

    RzFileListBoxQuestionsQuestionFiles = new QListWidget(this);
    RzFileListBoxQuestionsQuestionFiles->setObjectName(QStringLiteral("RzFileListBoxQuestionsQuestionFiles"));
    RzFileListBoxQuestionsQuestionFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    filesColumn->addWidget(RzFileListBoxQuestionsQuestionFiles, 1);

    // "*.*" is shown while no file is selected, the same text showSelectedFileName writes back in
    // that case.
    EditQuestionsSelectedQuestionFile = new QLineEdit(QStringLiteral("*.*"), this);
    EditQuestionsSelectedQuestionFile->setObjectName(QStringLiteral("EditQuestionsSelectedQuestionFile"));
    EditQuestionsSelectedQuestionFile->setReadOnly(true);
    paintBackground(EditQuestionsSelectedQuestionFile, kYellow, QPalette::Base);
    filesColumn->addWidget(EditQuestionsSelectedQuestionFile);

    PopupMenuQuestionFiles = new QMenu(this);
    PopupMenuQuestionFiles->setObjectName(QStringLiteral("PopupMenuQuestionFiles"));
    menuitemOpenFileAtCursor =
        makeItem(PopupMenuQuestionFiles, "menuitemOpenFileAtCursor", QStringLiteral("&Open File at Cursor"));
    menuitemChangeQuestionFileDirectory =
        makeItem(PopupMenuQuestionFiles, "menuitemChangeQuestionFileDirectory",
                 QStringLiteral("Change Question File &Directory"));
    popupOn(RzFileListBoxQuestionsQuestionFiles, PopupMenuQuestionFiles);
    return filesColumn;
}

void TQuestionChooser::buildFileContents()
{
    ListBoxQuestionsSelectedQuestionFileContents = new TWizardListBox(this);
    ListBoxQuestionsSelectedQuestionFileContents->setObjectName(
        QStringLiteral("ListBoxQuestionsSelectedQuestionFileContents"));
    PopupMenuShowVLContentsFileContents = new QMenu(this);
    PopupMenuShowVLContentsFileContents->setObjectName(QStringLiteral("PopupMenuShowVLContentsFileContents"));
    menuitemShowRelatedQuestionProperties =
        makeItem(PopupMenuShowVLContentsFileContents, "menuitemShowRelatedQuestionProperties",
                 QStringLiteral("Show related Question Properties"));
    menuitemOpenRelatedAnswerFile =
        makeItem(PopupMenuShowVLContentsFileContents, "menuitemOpenRelatedAnswerFile",
                 QStringLiteral("Open related Answer File"));
    popupOn(ListBoxQuestionsSelectedQuestionFileContents, PopupMenuShowVLContentsFileContents);
}

QLayout* TQuestionChooser::buildListButtons()
{
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    RzToolbarButtonQuestionsAddOne =
        MakeListButton(this, "RzToolbarButtonQuestionsAddOne", QStringLiteral("Add selected Question"),
                       veloraIcon("insert"));
    RzToolbarButtonQuestionsAddAll = MakeListButton(
        this, "RzToolbarButtonQuestionsAddAll", QStringLiteral("Add all Questions"), veloraIcon("questions"));
    RzToolbarButtonQuestionsDeleteOne =
        MakeListButton(this, "RzToolbarButtonQuestionsDeleteOne",
                       QStringLiteral("Remove the selected Question"), veloraIcon("delete"));
    RzToolbarButtonQuestionsDeleteAll = MakeListButton(
        this, "RzToolbarButtonQuestionsDeleteAll",
        QStringLiteral("Remove all the Questions from the Questions List"), veloraIcon("close"));
    RzToolbarButtonQuestionsUp =
        MakeListButton(this, "RzToolbarButtonQuestionsUp", QStringLiteral("Move the selected Question up"),
                       veloraIcon("up"));
    RzToolbarButtonQuestionsDown =
        MakeListButton(this, "RzToolbarButtonQuestionsDown",
                       QStringLiteral("Move the selected Question down"), veloraIcon("down"));
    for (QToolButton* button :
         {RzToolbarButtonQuestionsAddOne, RzToolbarButtonQuestionsAddAll, RzToolbarButtonQuestionsDeleteOne,
          RzToolbarButtonQuestionsDeleteAll, RzToolbarButtonQuestionsUp, RzToolbarButtonQuestionsDown})
        buttons->addWidget(button);
    buttons->addStretch(1);
    return buttons;
}

QLayout* TQuestionChooser::buildChosenColumn()
{
    auto* chosenColumn = new QVBoxLayout;
    StaticTextQuestionsQuestions =
        makeHeading(this, "StaticTextQuestionsQuestions", QStringLiteral("Questions"));
    chosenColumn->addWidget(StaticTextQuestionsQuestions);
    ListBoxQuestionsQuestions = new TWizardListBox(this);
    ListBoxQuestionsQuestions->setObjectName(QStringLiteral("ListBoxQuestionsQuestions"));
    chosenColumn->addWidget(ListBoxQuestionsQuestions, 1);
    PopupMenuShowVLContentsQuestions = new QMenu(this);
    PopupMenuShowVLContentsQuestions->setObjectName(QStringLiteral("PopupMenuShowVLContentsQuestions"));
    PopupMenuItemShowRelatedQuestion =
        makeItem(PopupMenuShowVLContentsQuestions, "PopupMenuItemShowRelatedQuestion",
                 QStringLiteral("Show related Question Properties"));
    PopupMenuItemOpenrelatedAnswerFile =
        makeItem(PopupMenuShowVLContentsQuestions, "PopupMenuItemOpenrelatedAnswerFile",
                 QStringLiteral("Open related Answer File"));
    popupOn(ListBoxQuestionsQuestions, PopupMenuShowVLContentsQuestions);
    return chosenColumn;
}

void TQuestionChooser::connectControls()
{
    // m_refreshing holds back the reload for each selection change while RefreshQuestionFiles
    // clears and refills the list; that function loads once at its end.
    connect(RzFileListBoxQuestionsQuestionFiles, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_refreshing)
            RzFileListBoxQuestionsQuestionFilesChange();
    });
    connect(RzFileListBoxQuestionsQuestionFiles, &QListWidget::itemDoubleClicked, this,
            [this] { menuitemOpenFileAtCursorClick(); });
    connect(menuitemOpenFileAtCursor, &QAction::triggered, this, [this] { menuitemOpenFileAtCursorClick(); });
    connect(menuitemChangeQuestionFileDirectory, &QAction::triggered, this,
            [this] { menuitemChangeQuestionFileDirectoryClick(); });
    connect(ListBoxQuestionsSelectedQuestionFileContents, &QListWidget::itemDoubleClicked, this,
            [this] { menuitemShowRelatedQuestionPropertiesClick(); });
    connect(menuitemShowRelatedQuestionProperties, &QAction::triggered, this,
            [this] { menuitemShowRelatedQuestionPropertiesClick(); });
    connect(menuitemOpenRelatedAnswerFile, &QAction::triggered, this,
            [this] { menuitemOpenRelatedAnswerFileClick(); });
    connect(ListBoxQuestionsQuestions, &QListWidget::itemDoubleClicked, this,
            [this] { PopupMenuItemShowRelatedQuestionClick(); });
    connect(PopupMenuItemShowRelatedQuestion, &QAction::triggered, this,
            [this] { PopupMenuItemShowRelatedQuestionClick(); });
    connect(PopupMenuItemOpenrelatedAnswerFile, &QAction::triggered, this,
            [this] { PopupMenuItemOpenrelatedAnswerFileClick(); });
    connect(RzToolbarButtonQuestionsAddOne, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsAddOneClick(); });
    connect(RzToolbarButtonQuestionsAddAll, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsAddAllClick(); });
    connect(RzToolbarButtonQuestionsDeleteOne, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsDeleteOneClick(); });
    connect(RzToolbarButtonQuestionsDeleteAll, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsDeleteAllClick(); });
    connect(RzToolbarButtonQuestionsUp, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsUpClick(); });
    connect(RzToolbarButtonQuestionsDown, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsDownClick(); });
}

void TQuestionChooser::setChosenDragCursor(int cursor)
{
    ListBoxQuestionsQuestions->DragCursor = cursor;
}

void TQuestionChooser::focusChosen()
{
    ListBoxQuestionsQuestions->setFocus();
}

// Returning true consumes the release, so the label gets no further handling of it.
bool TQuestionChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StaticTextQuestionsQuestionFiles && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StaticTextQuestionsQuestionFilesClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Indicators identify questions, so a duplicate is refused with a message and false, leaving the
// list and the box unchanged. Otherwise both are appended together so their rows stay in step.
bool TQuestionChooser::appendChosen(const TQuestionEntry& entry)
{
    if (m_chosen.containsIndicator(entry.indicator)) {
        ShowError(DuplicateQuestionMessage({entry.indicator}));
        return false;
    }
    m_chosen.append(entry);
    ListBoxQuestionsQuestions->addItem(entry.indicator);
    return true;
}

void TQuestionChooser::removeChosenAt(int index)
{
    // Out-of-range indexes, including -1 for no selection, are ignored.
    if (index < 0 || index >= m_chosen.count())
        return;
    // takeItem hands the item over to the caller without deleting it, so it is deleted here.
    delete ListBoxQuestionsQuestions->takeItem(index);
    m_chosen.removeAt(index);
}

void TQuestionChooser::setQuestionFolder(const QString& folder)
{
    // Only stores the folder; the file list is rebuilt at the next RefreshQuestionFiles.
    m_folder = folder;
}

// Empty when no file is selected or no folder is set; otherwise the item's plain file name is
// joined to the folder.
QString TQuestionChooser::selectedQuestionFile() const
{
    const QList<QListWidgetItem*> selected = RzFileListBoxQuestionsQuestionFiles->selectedItems();
    if (selected.isEmpty() || m_folder.isEmpty())
        return QString();
    return QDir(m_folder).filePath(selected.first()->text());
}

void TQuestionChooser::showSelectedFileName()
{
    const QList<QListWidgetItem*> selected = RzFileListBoxQuestionsQuestionFiles->selectedItems();
    // Upper case is for display only; selectedQuestionFile uses the list text as it is.
    EditQuestionsSelectedQuestionFile->setText(selected.isEmpty() ? QStringLiteral("*.*")
                                                                  : selected.first()->text().toUpper());
}

// Lists the files of m_folder, hidden ones too, sorted by name ignoring case. It then selects the
// file named by path, or the first file when path is empty. Only the file name of path is
// compared, case-sensitively; for example "a/b/x.txt" selects the row "x.txt". A name that is not
// listed leaves nothing selected, which empties the contents list.
void TQuestionChooser::RefreshQuestionFiles(const QString& path)
{
    {
        m_refreshing = true;
        QListWidget* files = RzFileListBoxQuestionsQuestionFiles;
        files->clear();
        if (!m_folder.isEmpty()) {
            const QStringList names =
                QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
            files->addItems(names);
        }
        // Focus goes to the file list whether or not it has any entries.
        files->setFocus();
        if (files->count() > 0) {
            if (path.isEmpty()) {
                files->setCurrentRow(0);
            } else {
                const QString name = QFileInfo(path).fileName();
                for (int i = 0; i < files->count(); ++i) {
                    if (files->item(i)->text() == name) {
                        files->setCurrentRow(i);
                        break;
                    }
                }
            }
        }
        m_refreshing = false;
    }
    // Run once here, after m_refreshing is cleared, so the contents always match the final
    // selection even when no selection change was signalled.
    showSelectedFileName();
    LoadQuestionFile();
}

void TQuestionChooser::RzFileListBoxQuestionsQuestionFilesChange()
{
    showSelectedFileName();
    LoadQuestionFile();
}

// Loads the selected file through the data module's cdsTableQuestionsWIZ table into m_file and
// lists its indicators. The contents rows follow m_file's order, which lets the add buttons use
// the selected row as an m_file index.
void TQuestionChooser::LoadQuestionFile()
{
    const QString path = selectedQuestionFile();
    // Without a file on show the contents list is emptied: questions of a file no longer
    // listed must not be offered.
    ListBoxQuestionsSelectedQuestionFileContents->clear();
    m_file.clear();
    if (path.isEmpty())
        return;
    bool ok = true;
    {
        const vl::HourglassCursor hourglass;
        ok = LoadQuestionEntries(*m_context.data.cdsTableQuestionsWIZ, path, m_file);
        // These rows are filled even when the load fails, with whatever it left in m_file; the
        // error shows after the hourglass scope ends.
        ListBoxQuestionsSelectedQuestionFileContents->addItems(m_file.indicators);
    }
    if (!ok)
        ShowError(QStringLiteral("The selected Question File cannot be opened!"));
}

// Opens the question maintenance dialog without a file, as the heading's tool tip offers for
// creating one. After it closes the list is reloaded so a new file appears, with the first file
// selected.
void TQuestionChooser::StaticTextQuestionsQuestionFilesClick()
{
    {
        // The dialog is scoped so it is destroyed before the list is refreshed.
        TformMaintainQuestions dialog(m_context, this);
        vl::showModal(dialog);
    }
    RefreshQuestionFiles(QString());
}

// Also the double-click action. After editing, the same file is selected again so its changed
// questions are reloaded.
void TQuestionChooser::menuitemOpenFileAtCursorClick()
{
    const QString path = selectedQuestionFile();
    if (path.isEmpty())
        return;
    {
        TformMaintainQuestions dialog(m_context, this, path);
        vl::showModal(dialog);
    }
    RefreshQuestionFiles(path);
}

void TQuestionChooser::menuitemChangeQuestionFileDirectoryClick()
{
    // Only existing folders can be chosen; a cancelled, empty or non-directory choice keeps the
    // current folder and list.
    const std::optional<QString> folder = vl::dialogs().chooseFolder(
        QStringLiteral("Change Question File Directory"), m_folder, vl::FolderChoice::Existing);
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isDir())
        return;
    m_folder = *folder;
    RefreshQuestionFiles(QString());
}

// Adds the contents list's selected question and, when it was added, moves the selection one row
// down so repeated clicks add successive questions. For example, after adding row 2 of 5, row 3 is
// selected; the last row keeps its selection. A refused duplicate leaves the selection where it
// is.
void TQuestionChooser::RzToolbarButtonQuestionsAddOneClick()
{
    TWizardListBox* contents = ListBoxQuestionsSelectedQuestionFileContents;
    const int index = contents->selectedIndex();
    if (index < 0)
        return;
    if (!appendChosen(m_file.entry(index)))
        return;
    if (index < contents->count() - 1)
        contents->setCurrentRow(index + 1);
}

// Adds every question of m_file not yet chosen, in file order, and reports all duplicates in one
// message rather than one per question as appendChosen would. For example, with A, B and C in the
// file and B already chosen, A and C are added and B is named.
void TQuestionChooser::RzToolbarButtonQuestionsAddAllClick()
{
    QStringList refused;
    QStringList added;
    for (int i = 0; i < m_file.count(); ++i) {
        const TQuestionEntry entry = m_file.entry(i);
        if (m_chosen.containsIndicator(entry.indicator)) {
            refused << entry.indicator;
            continue;
        }
        m_chosen.append(entry);
        added << entry.indicator;
    }
    ListBoxQuestionsQuestions->addItems(added);
    if (!refused.isEmpty())
        ShowError(DuplicateQuestionMessage(refused));
}

// After removal, the same row is selected, which now holds the following question, or the new last
// row when the last one was removed. For example, removing row 4 of 5 selects the new row 3. An
// emptied list keeps no selection.
void TQuestionChooser::RzToolbarButtonQuestionsDeleteOneClick()
{
    TWizardListBox* chosen = ListBoxQuestionsQuestions;
    const int index = chosen->selectedIndex();
    if (index < 0)
        return;
    removeChosenAt(index);
    if (chosen->count() > 0)
        chosen->setCurrentRow(std::min(index, chosen->count() - 1));
}

void TQuestionChooser::RzToolbarButtonQuestionsDeleteAllClick()
{
    // The list box and the model are cleared together, without asking first.
    ListBoxQuestionsQuestions->clear();
    m_chosen.clear();
}

// Swaps with the row above in the model, then rewrites both rows' texts from the model instead of
// moving items, so rows stay in step. The selection follows the moved question. Row 0 or no
// selection does nothing.
void TQuestionChooser::RzToolbarButtonQuestionsUpClick()
{
    TWizardListBox* chosen = ListBoxQuestionsQuestions;
    const int index = chosen->selectedIndex();
    if (index < 1 || chosen->count() < 2)
        return;
    m_chosen.exchange(index, index - 1);
    chosen->item(index)->setText(m_chosen.indicators.at(index));
    chosen->item(index - 1)->setText(m_chosen.indicators.at(index - 1));
    chosen->setCurrentRow(index - 1);
}

void TQuestionChooser::RzToolbarButtonQuestionsDownClick()
{
    TWizardListBox* chosen = ListBoxQuestionsQuestions;
    const int index = chosen->selectedIndex();
    // The bottom row or no selection does nothing; otherwise it mirrors the upward move.
    if (index < 0 || index >= chosen->count() - 1 || chosen->count() < 2)
        return;
    m_chosen.exchange(index, index + 1);
    chosen->item(index)->setText(m_chosen.indicators.at(index));
    chosen->item(index + 1)->setText(m_chosen.indicators.at(index + 1));
    chosen->setCurrentRow(index + 1);
}

// The same test the chosen list applies in its own drag events.
bool TQuestionChooser::ListBoxQuestionsQuestionsDragOver(const QMimeData* data, const QObject* source) const
{
    return ListBoxQuestionsQuestions->acceptsDrag(data, source);
}

void TQuestionChooser::ListBoxQuestionsQuestionsDragDrop()
{
    // The question added is the one selected in the contents list, which is the dragged one when
    // the drag started there, because startDrag drags the selected item.
    RzToolbarButtonQuestionsAddOneClick();
}

bool TQuestionChooser::ListBoxQuestionsSelectedQuestionFileContentsDragOver(const QMimeData* data,
                                                                            const QObject* source) const
{
    return ListBoxQuestionsSelectedQuestionFileContents->acceptsDrag(data, source);
}

void TQuestionChooser::ListBoxQuestionsSelectedQuestionFileContentsDragDrop()
{
    // Removes the chosen list's selected question, which is the dragged one when the drag started
    // in the chosen list.
    RzToolbarButtonQuestionsDeleteOneClick();
}

void TQuestionChooser::showProperties(const TQuestionList& list, int index)
{
    // An out-of-range index, including -1 for no selection, shows nothing.
    if (index < 0 || index >= list.count())
        return;
    vl::MessageRequest request;
    request.caption = QStringLiteral("Related Question Properties");
    request.text = QuestionPropertiesText(list.entry(index));
    request.icon = vl::MessageIcon::Information;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    vl::dialogs().message(request);
}

// Opens the answer file editor modally only when the question names an answer file and that file
// is accessible; each failure shows its own message. An out-of-range index does nothing.
void TQuestionChooser::openAnswerFile(const TQuestionList& list, int index)
{
    if (index < 0 || index >= list.count())
        return;
    const QString path = list.answerFiles.at(index);
    if (path.isEmpty()) {
        ShowError(QStringLiteral("No Answer File defined with this Question!"));
        return;
    }
    if (!FileAccessible(path)) {
        ShowError(QStringLiteral("The related Answer File cannot be found!"));
        return;
    }
    TformMaintainAnswerFiles editor(m_context.settings, this, path);
    vl::showModal(editor);
}

// File contents actions pair m_file with the contents list's selection, and chosen-list actions
// pair m_chosen with its own selection; the two index spaces must not be mixed.
void TQuestionChooser::menuitemShowRelatedQuestionPropertiesClick()
{
    showProperties(m_file, ListBoxQuestionsSelectedQuestionFileContents->selectedIndex());
}

// The chosen list's selected row indexes m_chosen, whose rows the list box mirrors.
void TQuestionChooser::PopupMenuItemShowRelatedQuestionClick()
{
    showProperties(m_chosen, ListBoxQuestionsQuestions->selectedIndex());
}

void TQuestionChooser::menuitemOpenRelatedAnswerFileClick()
{
    openAnswerFile(m_file, ListBoxQuestionsSelectedQuestionFileContents->selectedIndex());
}

void TQuestionChooser::PopupMenuItemOpenrelatedAnswerFileClick()
{
    openAnswerFile(m_chosen, ListBoxQuestionsQuestions->selectedIndex());
}
