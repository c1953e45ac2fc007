/*
 * Dialog that lists the questionnaire's questions and opens the new-response dialog for the
 * current one. build lays out a search box, order buttons, three alternative views over one
 * question data source, two navigators and a popup menu, then wires them. FormCreate reads the
 * session's grouping level, which each new-response dialog receives and hands back. Order and view
 * choices come from both tool buttons and menu items, and changeOrder and changeBrowser keep the
 * two sets checked alike. Typing in the search box moves the current question to the nearest match
 * under the chosen index.
 */
#include "responses/forms/VL_addresp.h"

#include <memory>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbctrlgrid.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/dbnavigator.h"
#include "platform/gui/modal.h"
#include "responses/forms/VL_browse.h"
#include "responses/forms/VL_newresp.h"
#include "responses/forms/VL_respcontrols.h"
#include "responses/model/VL_responsemodel.h"
#include "resources/pictures.h"

namespace {

// Index names by order tag: 0 clears the index (natural sequence), while 1 and 2 sort by question
// ID and by question text. changeOrder checks the tag's range before indexing here.
const QString kQuestionOrders[] = {QString(), QStringLiteral("QuestionIndicator_asc"),
                                   QStringLiteral("Question_asc")};

// A checkable, text-only button whose "tag" property holds its position. The click handlers in
// build read the tag back to pick the order or view.
QToolButton* toggleButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                          int tag)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setCheckable(true);
    button->setProperty("tag", tag);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SetResponseHint(button, hint);
    return button;
}

// Only a tag of 0 or more makes the action checkable and stores the tag, so the navigation and
// new-answer items stay plain commands.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                  int tag = -1)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    if (tag >= 0) {
        item->setCheckable(true);
        item->setProperty("tag", tag);
    }
    return item;
}

} // namespace

// Builds the whole form, then reads the starting grouping level; both run once, here.
TformAddResponses::TformAddResponses(const TVeloraContext& context, QWidget* owner)
    : TformTemplateDialog(owner), m_context(context), m_data(context.data)
{
    build();
    FormCreate();
}

// The question table that ordering, searching and newResponse act on. It is dereferenced without a
// check, so it must exist while the dialog is used.
vl::ClientDataSet& TformAddResponses::questions() const
{
    return *m_data.cdsTableQuestionnaireRESP;
}

void TformAddResponses::build()
{
    setObjectName(QStringLiteral("formAddResponses"));
    // The banner is scaled once to the image widget's size at this moment, keeping its aspect
    // ratio; later resizes do not rescale it.
    imageDialog->setPixmap(QPixmap::fromImage(veloraPicture(QStringLiteral("dialog-files")))
                               .scaled(imageDialog->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* layout = new QVBoxLayout(clientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both builders must run before the layout lines below, which place the widgets they create.
    buildControls(clientArea);
    buildViews(clientArea);
    auto* top = new QHBoxLayout;
    top->addWidget(GroupBoxSearch, 1);
    top->addWidget(GroupBoxOrder);
    layout->addLayout(top);
    auto* views = new QHBoxLayout;
    // The three views share one row with equal stretch; only one shows at a time because
    // buildViews hides the two grids.
    for (QWidget* view : std::as_const(m_views))
        views->addWidget(view, 1);
    layout->addLayout(views, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButtonControlGrid);
    bottom->addWidget(SpeedButtonGridQuestionIndicator);
    bottom->addWidget(SpeedButtonGridQuestion);
    bottom->addSpacing(8);
    bottom->addWidget(new QLabel(QStringLiteral("Rows:"), clientArea));
    bottom->addWidget(RzSpinnerQuestions);
    bottom->addStretch(1);
    bottom->addWidget(CheckBoxAdvance);
    bottom->addWidget(DBNavigatorQuestions1);
    bottom->addWidget(DBNavigatorQuestions2);
    layout->addLayout(bottom);

    raizeToolButtonNew =
        MakeResponseButton(this, QStringLiteral("raizeToolButtonNew"), QStringLiteral("&New"),
                           QStringLiteral("New Response|Add a new Response related to the selected Question"),
                           QStringLiteral("new"));
    raizeToolButtonBrowse = MakeResponseButton(
        this, QStringLiteral("raizeToolButtonBrowse"), QStringLiteral("&Browse"),
        QStringLiteral("Browse|Browse through all the responses for this Session"), QStringLiteral("browse"));
    raizeToolButtonValidate = MakeResponseButton(
        this, QStringLiteral("raizeToolButtonValidate"), QStringLiteral("&Validate"),
        QStringLiteral("Validate the Input|Validate the data when input is controlled by Answer files"),
        QStringLiteral("investigate"));
    // Validate is a toggle, marked by red text. Its state goes to each new-response dialog, and
    // FormShow sets its starting state from the settings.
    raizeToolButtonValidate->setCheckable(true);
    QPalette red = raizeToolButtonValidate->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    raizeToolButtonValidate->setPalette(red);
    for (QToolButton* button : {raizeToolButtonNew, raizeToolButtonBrowse, raizeToolButtonValidate})
        addButton(button);

    buildMenu();

    // Several routes open a new response: the New button, a double click on a record in any view,
    // or a double click on the LED message.
    connect(raizeToolButtonNew, &QToolButton::clicked, this, [this] { newResponse(); });
    connect(raizeToolButtonBrowse, &QToolButton::clicked, this, [this] { raizeToolButtonBrowseClick(); });
    connect(DBCtrlGridQuestions, &vl::DbCtrlGrid::recordDoubleClicked, this, [this] { newResponse(); });
    connect(DBGridQuestionIndicator, &vl::DbGrid::recordDoubleClicked, this, [this] { newResponse(); });
    connect(DBGridQuestion, &vl::DbGrid::recordDoubleClicked, this, [this] { newResponse(); });
    connect(RzLEDDisplayAnswerMessage, &TLedDisplay::doubleClicked, this, [this] { newResponse(); });
    // The spinner resizes only the control grid.
    connect(RzSpinnerQuestions, &QSpinBox::valueChanged, this, [this] { RzSpinnerQuestionsChange(); });
    // Buttons pass fromMenu as false, since the button group has already checked the clicked
    // button.
    for (QToolButton* button : std::as_const(m_orderButtons))
        connect(button, &QToolButton::clicked, this,
                [this, button] { changeOrder(button->property("tag").toInt()); });
    for (QToolButton* button : std::as_const(m_viewButtons))
        connect(button, &QToolButton::clicked, this,
                [this, button] { changeBrowser(button->property("tag").toInt()); });
    // The filter sees each key before the line edit applies it, so EditSearchKeyPress works from
    // the text as it was before the key.
    EditSearch->installEventFilter(this);
}

void TformAddResponses::buildControls(QWidget* parent)
{
    GroupBoxSearch = new QGroupBox(QStringLiteral("&Search for a particular Question"), parent);
    GroupBoxSearch->setObjectName(QStringLiteral("GroupBoxSearch"));
    GroupBoxSearch->setToolTip(QStringLiteral("Press <Ctrl>+<Enter> to enter a new Answer"));
    // The search edit and the LED message share one place in a stack. changeOrder shows the
    // message when there is no order to search along, and the edit otherwise.
    auto* search = new QStackedLayout(GroupBoxSearch);
    EditSearch = new QLineEdit(GroupBoxSearch);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    RzLEDDisplayAnswerMessage =
        new TLedDisplay(QStringLiteral("PRESS [CTRL]+[ENTER] TO ENTER A NEW ANSWER"), GroupBoxSearch);
    RzLEDDisplayAnswerMessage->setObjectName(QStringLiteral("RzLEDDisplayAnswerMessage"));
    search->addWidget(EditSearch);
    search->addWidget(RzLEDDisplayAnswerMessage);
    search->setCurrentWidget(EditSearch);

    GroupBoxOrder = new QGroupBox(QStringLiteral("Order the Questions by"), parent);
    GroupBoxOrder->setObjectName(QStringLiteral("GroupBoxOrder"));
    auto* order = new QHBoxLayout(GroupBoxOrder);
    RzToolbarButtonOrderNoOrder =
        toggleButton(GroupBoxOrder, "RzToolbarButtonOrderNoOrder", QStringLiteral("No Order"),
                     QStringLiteral("No Order|Order the presented Questions by their natural sequence"), 0);
    RzToolbarButtonOrderQuestionIndicator =
        toggleButton(GroupBoxOrder, "RzToolbarButtonOrderQuestionIndicator", QStringLiteral("Question ID"),
                     QStringLiteral("Order by Question ID|Order the presented Questions by Question ID"), 1);
    RzToolbarButtonOrderQuestion =
        toggleButton(GroupBoxOrder, "RzToolbarButtonOrderQuestion", QStringLiteral("Question"),
                     QStringLiteral("Order by Question|Order the presented Questions by Question"), 2);
    // The group makes the order buttons exclusive. Their tags 0, 1 and 2 match kQuestionOrders and
    // m_orderItems.
    auto* orderGroup = new QButtonGroup(this);
    m_orderButtons = {RzToolbarButtonOrderNoOrder, RzToolbarButtonOrderQuestionIndicator,
                      RzToolbarButtonOrderQuestion};
    for (QToolButton* button : std::as_const(m_orderButtons)) {
        orderGroup->addButton(button);
        order->addWidget(button);
    }
    // Only the check mark is set here, matching MenuItemOrderQuestion in buildMenu; changeOrder is
    // not called.
    RzToolbarButtonOrderQuestion->setChecked(true);

    SpeedButtonControlGrid =
        toggleButton(parent, "SpeedButtonControlGrid", QStringLiteral("ID, Question, Description"),
                     QStringLiteral("Show the Question ID, Question and Description Fields"), 0);
    SpeedButtonGridQuestionIndicator =
        toggleButton(parent, "SpeedButtonGridQuestionIndicator", QStringLiteral("ID"),
                     QStringLiteral("Show the Question ID Field"), 1);
    SpeedButtonGridQuestion = toggleButton(parent, "SpeedButtonGridQuestion", QStringLiteral("Question"),
                                           QStringLiteral("Show the Question Field"), 2);
    // View button tags 0 to 2 match the positions of m_views and m_viewItems.
    auto* viewGroup = new QButtonGroup(this);
    m_viewButtons = {SpeedButtonControlGrid, SpeedButtonGridQuestionIndicator, SpeedButtonGridQuestion};
    for (QToolButton* button : std::as_const(m_viewButtons))
        viewGroup->addButton(button);
    SpeedButtonControlGrid->setChecked(true);

    // Rows run from 1 to 10 and start at 3, the same count buildViews gives the control grid.
    RzSpinnerQuestions = new QSpinBox(parent);
    RzSpinnerQuestions->setObjectName(QStringLiteral("RzSpinnerQuestions"));
    RzSpinnerQuestions->setRange(1, 10);
    RzSpinnerQuestions->setValue(3);
    RzSpinnerQuestions->setToolTip(QStringLiteral("Alter the number of visible rows in the Grid"));

    // newResponse advances to the next question only when this is checked and the dialog saved an
    // answer.
    CheckBoxAdvance = new QCheckBox(QStringLiteral("N&ext"), parent);
    CheckBoxAdvance->setObjectName(QStringLiteral("CheckBoxAdvance"));
    CheckBoxAdvance->setToolTip(QStringLiteral("Advance to the next Question after adding a Response"));

    using B = vl::DbNavigator::Button;
    // First and Prior live on this navigator, Next and Last on the second; the menu's navigation
    // items press the matching button on the navigator that holds it.
    DBNavigatorQuestions1 = new vl::DbNavigator(parent);
    DBNavigatorQuestions1->setObjectName(QStringLiteral("DBNavigatorQuestions1"));
    DBNavigatorQuestions1->setVisibleButtons({B::First, B::Prior});
    DBNavigatorQuestions1->setHint(B::First, QStringLiteral("First Question"));
    DBNavigatorQuestions1->setHint(B::Prior, QStringLiteral("Prior Question"));
    DBNavigatorQuestions1->setDataSource(m_data.datasourceQuestionnaireRESP);
    DBNavigatorQuestions2 = new vl::DbNavigator(parent);
    DBNavigatorQuestions2->setObjectName(QStringLiteral("DBNavigatorQuestions2"));
    DBNavigatorQuestions2->setVisibleButtons({B::Next, B::Last});
    DBNavigatorQuestions2->setHint(B::Next, QStringLiteral("Next Question"));
    DBNavigatorQuestions2->setHint(B::Last, QStringLiteral("Last Question"));
    DBNavigatorQuestions2->setDataSource(m_data.datasourceQuestionnaireRESP);
}

void TformAddResponses::buildViews(QWidget* parent)
{
    vl::DataSource* source = m_data.datasourceQuestionnaireRESP;
    // The panel's widgets are bound to fields of the question source and registered with the
    // control grid by field name.
    DBCtrlGridQuestions = new vl::DbCtrlGrid(parent);
    DBCtrlGridQuestions->setObjectName(QStringLiteral("DBCtrlGridQuestions"));
    QWidget* panel = DBCtrlGridQuestions->panel();
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    DBEditQuestionIndicator = new QLineEdit(panel);
    DBEditQuestionIndicator->setObjectName(QStringLiteral("DBEditQuestionIndicator"));
    QPalette yellow = DBEditQuestionIndicator->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    DBEditQuestionIndicator->setPalette(yellow);
    new vl::LineEditBinding(DBEditQuestionIndicator, source, QStringLiteral("QuestionIndicator"));
    DBMemoQuestion = new QPlainTextEdit(panel);
    DBMemoQuestion->setObjectName(QStringLiteral("DBMemoQuestion"));
    new vl::PlainTextBinding(DBMemoQuestion, source, QStringLiteral("Question"));
    DBMemoQuestionDescription = new QPlainTextEdit(panel);
    DBMemoQuestionDescription->setObjectName(QStringLiteral("DBMemoQuestionDescription"));
    new vl::PlainTextBinding(DBMemoQuestionDescription, source, QStringLiteral("QuestionDescription"));
    // Tab moves focus out of the memo instead of inserting a tab character.
    for (QPlainTextEdit* memo : {DBMemoQuestion, DBMemoQuestionDescription}) {
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(36);
    }
    grid->addWidget(new QLabel(QStringLiteral("Question ID:"), panel), 0, 0);
    grid->addWidget(DBEditQuestionIndicator, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Question:"), panel), 1, 0, Qt::AlignTop);
    grid->addWidget(DBMemoQuestion, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), panel), 2, 0, Qt::AlignTop);
    grid->addWidget(DBMemoQuestionDescription, 2, 1);
    DBCtrlGridQuestions->addFieldControl(DBEditQuestionIndicator, QStringLiteral("QuestionIndicator"), false);
    DBCtrlGridQuestions->addFieldControl(DBMemoQuestion, QStringLiteral("Question"), true);
    DBCtrlGridQuestions->addFieldControl(DBMemoQuestionDescription, QStringLiteral("QuestionDescription"),
                                         true);
    // Matches the spinner's starting value of 3.
    DBCtrlGridQuestions->setRowCount(3);
    DBCtrlGridQuestions->setDataSource(source);

    // The two list grids are read-only with one column each, and start hidden so the control grid
    // is the first view shown.
    DBGridQuestionIndicator = new vl::DbGrid(parent);
    DBGridQuestionIndicator->setObjectName(QStringLiteral("DBGridQuestionIndicator"));
    DBGridQuestionIndicator->setDataSource(source);
    DBGridQuestionIndicator->setColumns(
        {{QStringLiteral("QuestionIndicator"), QStringLiteral("Question ID"), 160}});
    DBGridQuestionIndicator->setReadOnly(true);
    DBGridQuestionIndicator->hide();
    DBGridQuestion = new vl::DbGrid(parent);
    DBGridQuestion->setObjectName(QStringLiteral("DBGridQuestion"));
    DBGridQuestion->setDataSource(source);
    DBGridQuestion->setColumns({{QStringLiteral("Question"), QStringLiteral("Question"), 440}});
    DBGridQuestion->setReadOnly(true);
    DBGridQuestion->hide();
    // Order matches view tags 0 to 2, as used by changeBrowser, the view buttons and the browse
    // menu items.
    m_views = {DBCtrlGridQuestions, DBGridQuestionIndicator, DBGridQuestion};
}

void TformAddResponses::buildMenu()
{
    PopupMenuResponses = new QMenu(this);
    PopupMenuResponses->setObjectName(QStringLiteral("PopupMenuResponses"));
    QMenu* menu = PopupMenuResponses;
    // Order items and browse items both use tags 0 to 2; they are told apart only by which list
    // holds them, m_orderItems or m_viewItems.
    MenuItemNoOrder =
        menuItem(menu, "MenuItemNoOrder", QStringLiteral("&No Order"), QKeySequence(Qt::CTRL | Qt::Key_N), 0);
    MenuItemOrderQuestionID =
        menuItem(menu, "MenuItemOrderQuestionID", QStringLiteral("Order by Question &ID"),
                 QKeySequence(Qt::CTRL | Qt::Key_I), 1);
    MenuItemOrderQuestion = menuItem(menu, "MenuItemOrderQuestion", QStringLiteral("Order by &Question"),
                                     QKeySequence(Qt::CTRL | Qt::Key_Q), 2);
    menu->addSeparator();
    MenuItemBrowseAll = menuItem(menu, "MenuItemBrowseAll", QStringLiteral("Browse All"),
                                 QKeySequence(Qt::CTRL | Qt::Key_1), 0);
    MenuItemBrowseQuestionID =
        menuItem(menu, "MenuItemBrowseQuestionID", QStringLiteral("Browse Question ID"),
                 QKeySequence(Qt::CTRL | Qt::Key_2), 1);
    MenuItemBrowseQuestion = menuItem(menu, "MenuItemBrowseQuestion", QStringLiteral("Browse Question"),
                                      QKeySequence(Qt::CTRL | Qt::Key_3), 2);
    menu->addSeparator();
    // These carry no tag, so they are not checkable.
    MenuItemNextQuestion = menuItem(menu, "MenuItemNextQuestion", QStringLiteral("Next Question"),
                                    QKeySequence(Qt::Key_PageDown));
    MenuItemPreviousQuestion = menuItem(menu, "MenuItemPreviousQuestion", QStringLiteral("Previous Question"),
                                        QKeySequence(Qt::Key_PageUp));
    MenuItemFirstQuestion = menuItem(menu, "MenuItemFirstQuestion", QStringLiteral("First Question"),
                                     QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    MenuItemLastQuestion = menuItem(menu, "MenuItemLastQuestion", QStringLiteral("Last Question"),
                                    QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    menu->addSeparator();
    MenuItemEnterNewAnswer = menuItem(menu, "MenuItemEnterNewAnswer", QStringLiteral("&Enter a new Answer"),
                                      QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Replaces the single shortcut set just above, so Ctrl with either Return or keypad Enter
    // opens a new answer.
    MenuItemEnterNewAnswer->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    MenuItemOrderQuestion->setChecked(true);
    MenuItemBrowseAll->setChecked(true);
    m_orderItems = {MenuItemNoOrder, MenuItemOrderQuestionID, MenuItemOrderQuestion};
    m_viewItems = {MenuItemBrowseAll, MenuItemBrowseQuestionID, MenuItemBrowseQuestion};

    // The shortcuts work anywhere in the dialog; the menu lists them.
    addActions(menu->actions());
    // A right click anywhere in the dialog pops the menu up at the clicked point.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuResponses->popup(mapToGlobal(at)); });

    // Menu items pass fromMenu as true, so the matching tool button is checked too; triggering an
    // action does not check it.
    for (QAction* item : std::as_const(m_orderItems))
        connect(item, &QAction::triggered, this,
                [this, item] { changeOrder(item->property("tag").toInt(), true); });
    for (QAction* item : std::as_const(m_viewItems))
        connect(item, &QAction::triggered, this,
                [this, item] { changeBrowser(item->property("tag").toInt(), true); });
    connect(MenuItemNextQuestion, &QAction::triggered, this, [this] { MenuItemNextQuestionClick(); });
    connect(MenuItemPreviousQuestion, &QAction::triggered, this, [this] { MenuItemPreviousQuestionClick(); });
    connect(MenuItemFirstQuestion, &QAction::triggered, this, [this] { MenuItemFirstQuestionClick(); });
    connect(MenuItemLastQuestion, &QAction::triggered, this, [this] { MenuItemLastQuestionClick(); });
    connect(MenuItemEnterNewAnswer, &QAction::triggered, this, [this] { newResponse(); });
}

void TformAddResponses::FormCreate()
{
    // The grouping level starts at the session table's highest grouping. newResponse then carries
    // it from one new-response dialog to the next.
    vl::runDataSetStep([this] { groupingLevel = HighestGrouping(*m_data.cdsTableQuestionnaireSession); });
}

void TformAddResponses::showEvent(QShowEvent* event)
{
    TformTemplateDialog::showEvent(event);
    // FormShow runs only on the first show, so hiding and reshowing the dialog keeps the user's
    // Validate choice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TformAddResponses::FormShow()
{
    raizeToolButtonValidate->setChecked(m_context.settings.defaultValidation);
}

// Sets the index, syncs buttons and menu, then switches the search place. Order 0 moves the table
// to its first record and shows the LED message instead of the edit. Orders 1 and 2 bring back the
// edit with focus. Tags outside 0 to 2 are ignored.
void TformAddResponses::changeOrder(int order, bool fromMenu)
{
    if (order < 0 || order > 2)
        return;
    vl::runDataSetStep([this, order] { questions().setIndexName(kQuestionOrders[order]); });
    // A clicked button is already checked through its group; a menu choice must check it here.
    if (fromMenu)
        m_orderButtons[order]->setChecked(true);
    // Menu check marks are resynced on every call, so a button click updates them too.
    for (int t = 0; t < m_orderItems.size(); ++t)
        m_orderItems[t]->setChecked(t == order);
    // The cast relies on buildControls having given GroupBoxSearch a QStackedLayout.
    auto* search = static_cast<QStackedLayout*>(GroupBoxSearch->layout());
    if (order == 0) {
        vl::runDataSetStep([this] { questions().first(); });
        search->setCurrentWidget(RzLEDDisplayAnswerMessage);
    } else {
        search->setCurrentWidget(EditSearch);
        EditSearch->setFocus();
    }
}

void TformAddResponses::changeBrowser(int view, bool fromMenu)
{
    if (view < 0 || view > 2)
        return;
    // Visibility changes only when the chosen view is hidden, so picking the shown view again
    // leaves the widgets alone.
    if (m_views[view]->isHidden()) {
        for (int v = 0; v < m_views.size(); ++v)
            m_views[v]->setVisible(v == view);
    }
    if (fromMenu)
        m_viewButtons[view]->setChecked(true);
    // The row spinner drives only the control grid, so it is disabled for the two list grids.
    RzSpinnerQuestions->setEnabled(view == 0);
    for (int v = 0; v < m_viewItems.size(); ++v)
        m_viewItems[v]->setChecked(v == view);
    // The search text is cleared on every call, even when the view stays the same.
    EditSearch->clear();
}

void TformAddResponses::searchNearest(const QString& text)
{
    // Without an order there is nothing to search along.
    if (questions().indexName().isEmpty())
        return;
    // findNearest gets a one-value key list, matched against the field of the current index. Under
    // order 2, typing "Ag" moves to the nearest question for "Ag".
    vl::runDataSetStep([this, &text] { questions().findNearest({text}); });
}

// Called before the edit handles the key, so typed lacks this key. The text is treated as if the
// cursor were at its end. Backspace on "Abc" searches "Ab". Enter clears the box and opens a new
// response. A printable character searches with that character appended. Any other key searches
// nothing.
void TformAddResponses::EditSearchKeyPress(int key, const QString& text)
{
    const QString typed = EditSearch->text();
    if (key == Qt::Key_Backspace) {
        // With an empty box, Backspace searches nothing.
        if (!typed.isEmpty())
            searchNearest(typed.chopped(1));
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EditSearch->clear();
        newResponse();
        return;
    }
    if (!text.isEmpty() && text.at(0).isPrint())
        searchNearest(typed + text);
}

void TformAddResponses::RzSpinnerQuestionsChange()
{
    DBCtrlGridQuestions->setRowCount(RzSpinnerQuestions->value());
}

// Next and Last press buttons on the second navigator, Prior and First on the first, matching
// where each button is shown.
void TformAddResponses::MenuItemNextQuestionClick()
{
    DBNavigatorQuestions2->clickButton(vl::DbNavigator::Next);
}

void TformAddResponses::MenuItemPreviousQuestionClick()
{
    DBNavigatorQuestions1->clickButton(vl::DbNavigator::Prior);
}

void TformAddResponses::MenuItemFirstQuestionClick()
{
    DBNavigatorQuestions1->clickButton(vl::DbNavigator::First);
}

void TformAddResponses::MenuItemLastQuestionClick()
{
    DBNavigatorQuestions2->clickButton(vl::DbNavigator::Last);
}

void TformAddResponses::newResponse()
{
    // A questionnaire without questions has nothing to answer.
    if (!questions().isActive() || questions().isEmpty())
        return;
    // The dialog gets the current grouping level and the Validate state. It is shown modally, and
    // its results are read back after it closes.
    std::unique_ptr<TformNewResponse> dialog;
    {
        // The hourglass lasts only while the dialog is constructed; its scope ends before
        // showModal, so the cursor is normal while the user works.
        const vl::HourglassCursor hourglass;
        dialog = std::make_unique<TformNewResponse>(m_context, this, groupingLevel,
                                                    raizeToolButtonValidate->isChecked());
    }
    vl::showModal(*dialog);
    // The grouping level is taken back even when no answer was saved, so a change made in one
    // dialog carries to the next.
    groupingLevel = dialog->groupingLevel;
    if (CheckBoxAdvance->isChecked() && dialog->answerSaved)
        vl::runDataSetStep([this] { AdvanceToNextQuestion(questions(), groupingLevel); });
}

void TformAddResponses::raizeToolButtonBrowseClick()
{
    // The session table moves to its first record before its indicator is read, so the title names
    // that session.
    vl::runDataSetStep([this] { m_data.cdsTableQuestionnaireSession->first(); });
    const QString session = m_data.cdsTableQuestionnaireSessionsSessionIndicator->asString();
    const QString questionnaire = OpenQuestionnaireName(m_context.questionnaire);
    TformBrowseAnswers dialog(m_context, this);
    dialog.setWindowTitle(QStringLiteral("Browse through Responses of session '") + session +
                          QStringLiteral("' of Questionnaire '") + questionnaire + QLatin1Char('\''));
    vl::showModal(dialog);
}

bool TformAddResponses::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditSearch) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Key presses with Ctrl never reach EditSearchKeyPress; they are left to the dialog's
            // shortcuts, such as Ctrl+Enter for a new answer.
            if (!(key->modifiers() & Qt::ControlModifier))
                EditSearchKeyPress(key->key(), key->text());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            newResponse();
        }
    }
    // The event is handed on to the base filter rather than swallowed here, so the line edit still
    // receives the key unless the base filter stops it.
    return TformTemplateDialog::eventFilter(watched, event);
}
