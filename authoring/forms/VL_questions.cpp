/*
 * Maintains one question file at a time in the data module's question table, through a dialog
 * whose tool buttons create, open, close, print and search the file. Its grid and navigator browse
 * and insert records, and clicking a column title picks the sort index. Opening binds the file
 * name to the table and creates or opens the file; ShowQuestionFileState then swaps the
 * placeholder caption for the grid and navigator and enables Print and Search. Closing the dialog
 * always ends in done and FormCloseQuery, which closes and writes the file and keeps the dialog
 * open when that fails. Sorting and searching share QuestionSortState, and TTitleHeader paints the
 * sorted column's title in its own colours.
 */
#include "authoring/forms/VL_questions.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/modal.h"
#include "authoring/forms/VL_qrpquestion.h"
#include "authoring/model/VL_questlib.h"
#include "authoring/forms/VL_widgets.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/dbgrid.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/dbnavigator.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

namespace {

// setColumnTitle swaps maroon and money green between background and text to tell the sorted title
// from the plain ones; navy is the grid's record text colour.
const QColor clMaroon(0x80, 0x00, 0x00);
const QColor clMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor clNavy(0x00, 0x00, 0x80);

// Field names in grid-column order, so a column number from the title row or the sort state finds
// the field whose title it changes.
const char* const kColumnFields[kQuestionColumns] = {"QuestionIndicator", "Question", "QuestionDescription",
                                                     "QuestionType", "AnswerFile"};

QString questionFileFilter()
{
    return QStringLiteral("Question Files (*.cds);;All Files (*.*)");
}

} // namespace

// ---------------------------------------------------------------------------------------------

TTitleHeader::TTitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Clickable sections make the title row emit sectionClicked, which build wires to
    // dbgridQuestionTitleClick.
    setSectionsClickable(true);
    setSectionResizeMode(QHeaderView::Interactive);
    setHighlightSections(false);
}

void TTitleHeader::setTitleColors(int section, const QColor& background, const QColor& text)
{
    // Sections outside the eight colour slots are ignored rather than stored.
    if (section < 0 || section >= int(m_background.size()))
        return;
    m_background[std::size_t(section)] = background;
    m_text[std::size_t(section)] = text;
    viewport()->update();
}

QColor TTitleHeader::titleBackground(int section) const
{
    // An out-of-range section gives an invalid colour, which paintSection reads as no colours set.
    return section >= 0 && section < int(m_background.size()) ? m_background[std::size_t(section)] : QColor();
}

QColor TTitleHeader::titleText(int section) const
{
    return section >= 0 && section < int(m_text.size()) ? m_text[std::size_t(section)] : QColor();
}

void TTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QColor background = titleBackground(logicalIndex);
    // Sections never given colours hold a default, invalid QColor and keep the standard header
    // look.
    if (!background.isValid()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->fillRect(rect, background);
    // The fill covers the native section frame, so a Mid-coloured border is drawn one pixel inside
    // the rectangle instead.
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(titleText(logicalIndex));
    painter->setFont(font());
    // Without a model there is no caption, and only the coloured box is painted.
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // A 4-pixel inset on both sides keeps the caption off the border.
    painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}

// ---------------------------------------------------------------------------------------------

TformMaintainQuestions::TformMaintainQuestions(const TVeloraContext& context, QWidget* owner)
    : TformTemplateDialog(owner), m_context(context)
{
    // Both constructors share one build; a preset file is opened only at the first show, in
    // FormShow.
    build();
}

TformMaintainQuestions::TformMaintainQuestions(const TVeloraContext& context, QWidget* owner,
                                               const QString& path)
    : TformTemplateDialog(owner), presetPath(path), m_context(context)
{
    build();
}

TformMaintainQuestions::~TformMaintainQuestions() = default;

vl::ClientDataSet& TformMaintainQuestions::questions() const
{
    // The table belongs to the data module and must exist while the dialog does; the dialog only
    // binds file names to it.
    return *m_context.data.cdsTableQuestions;
}

void TformMaintainQuestions::build()
{
    setObjectName(QStringLiteral("formMaintainQuestions"));
    setWindowTitle(QStringLiteral("Maintain Questions"));
    imageDialog->setPixmap(QPixmap::fromImage(veloraPicture(QStringLiteral("dialog-files")))
                               .scaled(imageDialog->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The grid panel must exist before the pop-up menu, which attaches itself to the grid.
    buildToolButtons();
    buildGridPanel();
    buildPopupMenu();

    // ShowQuestionFileState writes into this label, so it has to exist before any file is opened.
    statusbarDialogText = AddStatusText(statusbarDialog);
    statusbarDialogText->setText(QStringLiteral(" No Question File currently opened"));

    connect(raizeToolButtonNew, &QToolButton::clicked, this, [this] { raizeToolButtonNewClick(); });
    connect(raizeToolButtonOpen, &QToolButton::clicked, this, [this] { raizeToolButtonOpenClick(); });
    connect(raizeToolButtonClose, &QToolButton::clicked, this, [this] { raizeToolButtonCloseClick(); });
    connect(raizeToolButtonPrint, &QToolButton::clicked, this, [this] { raizeToolButtonPrintClick(); });
    connect(raizeToolButtonSearch, &QToolButton::clicked, this, [this] { raizeToolButtonSearchClick(); });
    connect(dbgridQuestionTitles, &QHeaderView::sectionClicked, this,
            [this](int section) { dbgridQuestionTitleClick(section); });
    // A double click on a record edits it; on an empty file the viewport's event filter handles
    // the double click instead.
    connect(dbgridQuestion, &vl::DbGrid::recordDoubleClicked, this, [this] { EditQuestion(); });
    connect(menuitemAddQuestion, &QAction::triggered, this, [this] { menuitemAddQuestionClick(); });
    connect(menuitemEditQuestion, &QAction::triggered, this, [this] { EditQuestion(); });
    connect(menuitemExit, &QAction::triggered, this, [this] { raizeToolButtonExitClick(); });
}

void TformMaintainQuestions::buildToolButtons()
{
    raizeToolButtonNew = MakeToolButton(this, QStringLiteral("raizeToolButtonNew"), QStringLiteral("&New"),
                                        QStringLiteral("New Question File"),
                                        QStringLiteral("Create a new Question File"), QStringLiteral("new"));
    raizeToolButtonOpen =
        MakeToolButton(this, QStringLiteral("raizeToolButtonOpen"), QStringLiteral("&Open"),
                       QStringLiteral("Open a Question File"),
                       QStringLiteral("Open an existing Question File"), QStringLiteral("open"));
    raizeToolButtonClose =
        MakeToolButton(this, QStringLiteral("raizeToolButtonClose"), QStringLiteral("&Close"),
                       QStringLiteral("Close the Question File"),
                       QStringLiteral("Close the currently opened Question File"), QStringLiteral("close"));
    raizeToolButtonPrint =
        MakeToolButton(this, QStringLiteral("raizeToolButtonPrint"), QStringLiteral("&Print"),
                       QStringLiteral("Print the Question File"),
                       QStringLiteral("Print the currently active Question File"), QStringLiteral("print"));
    raizeToolButtonSearch =
        MakeToolButton(this, QStringLiteral("raizeToolButtonSearch"), QStringLiteral("&Search"),
                       QStringLiteral("Search for a Question"),
                       QStringLiteral("Search for a Question in the currently active Question File"),
                       QStringLiteral("view"));
    for (QToolButton* button : {raizeToolButtonNew, raizeToolButtonOpen, raizeToolButtonClose,
                                raizeToolButtonPrint, raizeToolButtonSearch})
        addButton(button);
    // Print and Search need an open file, so they stay disabled until ShowQuestionFileState(true).
    raizeToolButtonPrint->setEnabled(false);
    raizeToolButtonSearch->setEnabled(false);
}

void TformMaintainQuestions::buildGridPanel()
{
    auto* clientLayout = new QVBoxLayout(clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    panelGridCarrier = new QFrame(clientArea);
    panelGridCarrier->setObjectName(QStringLiteral("panelGridCarrier"));
    panelGridCarrier->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    clientLayout->addWidget(panelGridCarrier);
    auto* panelLayout = new QVBoxLayout(panelGridCarrier);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    labelGridCarrier = MakePanelCaption(
        panelGridCarrier, QStringLiteral("labelGridCarrier"),
        QStringLiteral(
            "Please use the buttons in the toolbar to the right, to create or open a question file."));
    panelLayout->addWidget(labelGridCarrier);

    dbgridQuestion = new vl::DbGrid(panelGridCarrier);
    dbgridQuestion->setObjectName(QStringLiteral("dbgridQuestion"));
    dbgridQuestionTitles = new TTitleHeader(dbgridQuestion);
    dbgridQuestionTitles->setObjectName(QStringLiteral("dbgridQuestionTitles"));
    dbgridQuestion->setHorizontalHeader(dbgridQuestionTitles);
    // Grid and navigator share the question source, so moving in either one moves the record the
    // editor and the search work on.
    dbgridQuestion->setDataSource(m_context.data.datasourceTableQuestions);
    // The order must match kColumnFields, since titles are set and read by the field name of a
    // column number; the type column is given width 0.
    dbgridQuestion->setColumns({
        {QStringLiteral("QuestionIndicator"), QStringLiteral("Question ID"), 120},
        {QStringLiteral("Question"), QStringLiteral("Question"), 240},
        {QStringLiteral("QuestionDescription"), QStringLiteral("Description"), 480},
        {QStringLiteral("QuestionType"), QStringLiteral("Type"), 0},
        {QStringLiteral("AnswerFile"), QStringLiteral("Answer File"), 480},
    });
    // Records are edited in the question editor only; a double click opens it.
    dbgridQuestion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Deleting a record through the grid asks for confirmation first.
    dbgridQuestion->setConfirmDelete(true);
    {
        QPalette palette = dbgridQuestion->palette();
        palette.setColor(QPalette::Text, clNavy);
        dbgridQuestion->setPalette(palette);
        QFont titleFont = dbgridQuestion->titleFont();
        titleFont.setBold(true);
        dbgridQuestion->setTitleFont(titleFont);
    }
    // Every title starts plain except the question-ID one, marked as sorted to match the ascending
    // indicator index that CloseQuestionFile restores.
    for (int column = 0; column < kQuestionColumns; ++column)
        setColumnTitle(column, QuestionColumnCaption(column), column == ColumnQuestionID);
    // Grid and navigator stay hidden behind the caption until a file opens.
    dbgridQuestion->hide();
    // The viewport filter catches double clicks while the open file holds no record; see
    // eventFilter.
    dbgridQuestion->viewport()->installEventFilter(this);
    panelLayout->addWidget(dbgridQuestion, 1);

    dbnavigatorQuestion = new vl::DbNavigator(panelGridCarrier);
    dbnavigatorQuestion->setObjectName(QStringLiteral("dbnavigatorQuestion"));
    dbnavigatorQuestion->setDataSource(m_context.data.datasourceTableQuestions);
    dbnavigatorQuestion->setVisibleButtons(
        {vl::DbNavigator::First, vl::DbNavigator::Prior, vl::DbNavigator::Next, vl::DbNavigator::Last,
         vl::DbNavigator::Insert, vl::DbNavigator::Delete, vl::DbNavigator::Post, vl::DbNavigator::Cancel});
    // Tool tips for the navigator's eight visible buttons, in the same order as setVisibleButtons.
    const std::pair<vl::DbNavigator::Button, const char*> hints[] = {
        {vl::DbNavigator::First, "First Question"},   {vl::DbNavigator::Prior, "Prior Question"},
        {vl::DbNavigator::Next, "Next Question"},     {vl::DbNavigator::Last, "Last Question"},
        {vl::DbNavigator::Insert, "Insert Question"}, {vl::DbNavigator::Delete, "Delete Question"},
        {vl::DbNavigator::Post, "Post Question"},     {vl::DbNavigator::Cancel, "Cancel Question"},
    };
    for (const auto& [button, hint] : hints)
        dbnavigatorQuestion->setHint(button, QString::fromLatin1(hint));
    dbnavigatorQuestion->hide();
    panelLayout->addWidget(dbnavigatorQuestion);
}

void TformMaintainQuestions::buildPopupMenu()
{
    popupmenuQuestions = new QMenu(this);
    popupmenuQuestions->setObjectName(QStringLiteral("popupmenuQuestions"));
    menuitemAddQuestion = popupmenuQuestions->addAction(QStringLiteral("&Add new Question"));
    menuitemAddQuestion->setObjectName(QStringLiteral("menuitemAddQuestion"));
    // F9 adds, Ctrl+Return or Ctrl+Enter edits, and F3 runs the Exit item.
    menuitemAddQuestion->setShortcut(QKeySequence(Qt::Key_F9));
    menuitemEditQuestion = popupmenuQuestions->addAction(QStringLiteral("&Edit selected Question"));
    menuitemEditQuestion->setObjectName(QStringLiteral("menuitemEditQuestion"));
    menuitemEditQuestion->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    menuitemExit = popupmenuQuestions->addAction(QStringLiteral("E&xit this Dialog"));
    menuitemExit->setObjectName(QStringLiteral("menuitemExit"));
    menuitemExit->setShortcut(QKeySequence(Qt::Key_F3));
    for (QAction* action : {menuitemAddQuestion, menuitemEditQuestion, menuitemExit}) {
        // Window context plus addAction on the dialog makes these shortcuts work anywhere in the
        // dialog, not only while the menu is open.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    dbgridQuestion->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgridQuestion, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The request position comes in viewport coordinates, so it is mapped through the viewport
        // to place the menu.
        popupmenuQuestions->popup(dbgridQuestion->viewport()->mapToGlobal(pos));
    });
}

QString TformMaintainQuestions::statusText() const
{
    return statusbarDialogText->text();
}

QString TformMaintainQuestions::columnCaption(int column) const
{
    if (column < 0 || column >= kQuestionColumns)
        return QString();
    // The caption is read back from the grid, so it includes any marking a title click put into
    // it.
    return dbgridQuestion->columnTitle(QString::fromLatin1(kColumnFields[column]));
}

void TformMaintainQuestions::setColumnTitle(int column, const QString& caption, bool sortColours)
{
    dbgridQuestion->setColumnTitle(QString::fromLatin1(kColumnFields[column]), caption);
    // With sortColours true the title is maroon on money green; with false, money green on maroon.
    dbgridQuestionTitles->setTitleColors(column, sortColours ? clMaroon : clMoneyGreen,
                                         sortColours ? clMoneyGreen : clMaroon);
}

void TformMaintainQuestions::ShowQuestionFileState(bool open)
{
    // fileOpen is what New, Open, Close and FormCloseQuery test before closing a file.
    fileOpen = open;
    dbgridQuestion->setVisible(open);
    dbnavigatorQuestion->setVisible(open);
    labelGridCarrier->setVisible(!open);
    raizeToolButtonPrint->setEnabled(open);
    raizeToolButtonSearch->setEnabled(open);
    if (open) {
        // The 5-pixel margin frames the grid while it is shown; the caption alone needs none.
        panelGridCarrier->setContentsMargins(5, 5, 5, 5);
        // The status bar names the file bound to the table by openFile.
        statusbarDialogText->setText(QStringLiteral(" Currently active Question File: ") +
                                     questions().fileName());
        dbgridQuestion->setFocus();
    } else {
        panelGridCarrier->setContentsMargins(0, 0, 0, 0);
        statusbarDialogText->setText(QStringLiteral(" No Question File currently opened"));
    }
}

bool TformMaintainQuestions::openFile(const QString& path, bool create)
{
    vl::ClientDataSet& table = questions();
    try {
        // The name is bound first, since createDataSet and open both act on the table's bound
        // file.
        table.setFileName(path);
        if (create)
            table.createDataSet();
        else
            table.open();
        table.setLogChanges(false);
        return true;
    } catch (const vl::DatabaseError&) {
        // A failed open may leave the table active or bound to the bad name; both are undone so
        // the table again matches the no-file state.
        if (table.isActive())
            table.close();
        table.setFileName(QString());
        ShowError(create ? QStringLiteral("The Question File cannot be created!")
                         : QStringLiteral("The Question File cannot be opened!"));
        return false;
    }
}

bool TformMaintainQuestions::CloseQuestionFile()
{
    vl::ClientDataSet& table = questions();
    bool written = true;
    {
        // The hourglass lives only for the close, so it is gone before any error box appears.
        const vl::HourglassCursor hourglass;
        try {
            table.close();
        } catch (const vl::DatabaseError&) {
            written = false;
        }
    }
    if (!written) {
        // The file stays open with its changes, so the user can try again.
        ShowError(QStringLiteral("The Question File cannot be saved!"));
        return false;
    }
    // After a close the sort index goes back to ascending question indicator, the order the
    // initial title marking shows.
    vl::runDataSetStep([&table] { table.setIndexName(QStringLiteral("QuestionIndicator_asc")); });
    // The file name is cleared only after a successful write, so a failed close keeps the name
    // bound for a retry.
    table.setFileName(QString());
    ShowQuestionFileState(false);
    return true;
}

void TformMaintainQuestions::raizeToolButtonNewClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Save;
    request.caption = QStringLiteral("Create a new Question File");
    request.folder = m_context.settings.folderQuestions;
    request.filter = questionFileFilter();
    request.defaultSuffix = QStringLiteral("cds");
    request.overwritePrompt = true;
    // A cancelled file dialog changes nothing; the open file is closed only once a new name is
    // chosen.
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    // If the open file cannot be written it stays open and the new file is not created.
    if (fileOpen && !CloseQuestionFile())
        return;
    // On failure openFile has already shown its message, and any earlier file is closed, so the
    // dialog keeps its no-file look.
    if (openFile(*chosen, true))
        ShowQuestionFileState(true);
}

void TformMaintainQuestions::raizeToolButtonOpenClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Open an existing Question File");
    request.folder = m_context.settings.folderQuestions;
    request.filter = questionFileFilter();
    request.defaultSuffix = QStringLiteral("cds");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    // Same order as New: the old file is closed only after a choice, and a failed write leaves it
    // open.
    if (fileOpen && !CloseQuestionFile())
        return;
    if (openFile(*chosen, false))
        ShowQuestionFileState(true);
}

void TformMaintainQuestions::raizeToolButtonCloseClick()
{
    // The boolean result is not needed here, because CloseQuestionFile already shows the error and
    // leaves the file open.
    if (fileOpen)
        CloseQuestionFile();
    else
        ShowInformation(QStringLiteral("No Question File is currently opened"));
}

void TformMaintainQuestions::raizeToolButtonPrintClick()
{
    PrintQuestionList(questions(), QStringLiteral("Questions"), m_context.settings);
}

void TformMaintainQuestions::raizeToolButtonSearchClick()
{
    // The sort state is shared with title clicks and keeps the last search text, which is offered
    // as the default and feeds SearchPrompt.
    TQuestionSortState& state = QuestionSortState();
    const std::optional<QString> answer = vl::dialogs().inputText(QStringLiteral("Search for a Question"),
                                                                  SearchPrompt(state), state.lastSearchText);
    // A cancelled input box gives back its default.
    state.lastSearchText = answer.value_or(state.lastSearchText);
    // An empty text, typed or kept from before, starts no search.
    if (state.lastSearchText.isEmpty())
        return;
    vl::ClientDataSet& table = questions();
    bool failed = false;
    {
        const vl::HourglassCursor hourglass;
        // Controls are re-enabled after the try whatever findNearest throws, since the catch takes
        // any exception.
        table.disableControls();
        try {
            table.findNearest({state.lastSearchText});
        } catch (...) {
            failed = true;
        }
        table.enableControls();
    }
    // The error appears after the hourglass is gone and the controls are back on.
    if (failed)
        ShowError(QStringLiteral("An error occured during the search!"));
    // Focus returns to the grid even after a failed search, so the user can carry on browsing.
    dbgridQuestion->setFocus();
}

void TformMaintainQuestions::dbgridQuestionTitleClick(int column)
{
    // ApplyTitleClick updates the shared sort state and reports whether the column has an index,
    // whether it was already the sorted one, the caption to show and the index name to use.
    const TTitleClick click = ApplyTitleClick(QuestionSortState(), column);
    if (!click.sortable) {
        // A column with no index leaves titles and sort order as they were.
        ShowInformation(QStringLiteral("No index available for this column"));
        return;
    }
    const vl::HourglassCursor hourglass;
    // On the already sorted column the colours stay; only the caption changes, to what
    // ApplyTitleClick returned.
    if (click.sameColumn) {
        dbgridQuestion->setColumnTitle(QString::fromLatin1(kColumnFields[column]), click.clickedCaption);
    } else {
        // Every other sortable title goes back to its plain look, so one title alone is marked.
        for (int other = ColumnQuestionID; other <= ColumnDescription; ++other)
            if (other != column)
                setColumnTitle(other, QuestionColumnCaption(other), false);
        // The clicked title takes the sorted colours and its new caption.
        setColumnTitle(column, click.clickedCaption, true);
    }
    // The index is switched last, under the hourglass that lives until the method ends.
    vl::runDataSetStep([this, &click] { questions().setIndexName(click.indexName); });
}

void TformMaintainQuestions::menuitemAddQuestionClick()
{
    const vl::ClientDataSet::State state = questions().state();
    // No file, or a record already being inserted or edited, means no new insert, so F9 cannot
    // start a second one over a pending record.
    if (state == vl::ClientDataSet::State::Inactive || state == vl::ClientDataSet::State::Insert ||
        state == vl::ClientDataSet::State::Edit)
        return;
    // Going through the navigator's Insert button makes the menu item and F9 insert exactly as the
    // navigator does.
    dbnavigatorQuestion->clickButton(vl::DbNavigator::Insert);
}

void TformMaintainQuestions::EditQuestion()
{
    vl::ClientDataSet& table = questions();
    // Without an active table there is no record to edit.
    if (!table.isActive())
        return;
    // An empty file has no record to edit, so the request becomes adding the first question.
    if (table.isEmpty()) {
        menuitemAddQuestionClick();
        return;
    }
    // If the record cannot enter edit state the editor is not opened.
    if (!vl::runDataSetStep([&table] { table.edit(); }))
        return;
    m_context.data.OpenQuestionEditor();
}

void TformMaintainQuestions::FormShow()
{
    // Without a preset path the dialog starts empty and waits for New or Open.
    if (presetPath.isEmpty())
        return;
    // A preset file that cannot be opened leaves the dialog showing no file, with New, Open and
    // Close still usable.
    if (!openFile(presetPath, false)) {
        ShowQuestionFileState(false);
        return;
    }
    // Bound to its one file, the dialog cannot create, open or close another.
    raizeToolButtonNew->setEnabled(false);
    raizeToolButtonOpen->setEnabled(false);
    raizeToolButtonClose->setEnabled(false);
    ShowQuestionFileState(true);
}

bool TformMaintainQuestions::FormCloseQuery()
{
    if (!fileOpen)
        return true;
    // A failed write returns false and keeps the dialog open with the file still loaded.
    return CloseQuestionFile();
}

void TformMaintainQuestions::done(int result)
{
    // Accepting, rejecting and closing the window all end here, so the file is written before the
    // dialog goes, and a failed write keeps it up.
    if (!FormCloseQuery())
        return;
    TformTemplateDialog::done(result);
}

void TformMaintainQuestions::showEvent(QShowEvent* event)
{
    TformTemplateDialog::showEvent(event);
    // FormShow runs on the first show only, so the preset file is opened once the dialog is on
    // screen and not again on a later show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TformMaintainQuestions::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on an empty file adds its first question.
    if (watched == dbgridQuestion->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        questions().isActive() && questions().isEmpty()) {
        // EditQuestion finds the empty table and starts an insert; returning true consumes the
        // event so the grid does nothing more with it.
        EditQuestion();
        return true;
    }
    return TformTemplateDialog::eventFilter(watched, event);
}
