// The questionnaire area of the main window: its six tabs, their pop-up menus and the status bar.
#include "frame/forms/VL_main.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/model/VL_data.h"
#include "frame/forms/VL_main_actiontable.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbnavigator.h"
#include "platform/gui/statuspanes.h"
#include "resources/pictures.h"

namespace {

// Shared colours: navy for grid titles, memo text, comment labels and the clock; cream for memo
// backgrounds; sky blue for comment boxes.
const QColor kNavy(0, 0, 128);
const QColor kCream(255, 251, 240);
const QColor kSkyBlue(166, 202, 240);
// Fixed width of every tab's right-hand button panel, so all six tabs line up.
constexpr int kRightPanelWidth = 150;
// Hint of every comment label: "Help" becomes the tool tip and the rest the status text.
const QString kCommentHint = QStringLiteral("Help|Show the related help file in a Browser window");

// Sets the object name from Latin-1 text and returns the same pointer with its own type, so
// creating and naming a widget fit in one expression.
template <typename T> T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Splits a "short|long" hint into tool tip and status tip; a hint without '|' sets both to the
// whole text.
void setHint(QWidget* widget, const QString& hint)
{
    widget->setToolTip(shortHint(hint));
    widget->setStatusTip(longHint(hint));
}

// Adds a flat tool button to the panel's existing layout, so the panel must already have one
// (tabFrame's column, or the row widget of the move buttons). An empty caption gives an icon-only
// button, a null icon adds no picture, and an empty hint leaves both tips unset.
QToolButton* panelButton(QWidget* panel, const char* name, const QString& caption, const char* icon,
                         const QString& hint)
{
    auto* button = named(new QToolButton(panel), name);
    button->setText(caption);
    if (icon != nullptr)
        button->setIcon(veloraIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(26);
    if (!hint.isEmpty())
        setHint(button, hint);
    panel->layout()->addWidget(button);
    return button;
}

// Buttons and hints pair by index; hints needs at least as many entries as buttons, because at(i)
// does not tolerate an index past the end. The navigator goes below whatever the panel's layout
// already holds.
vl::DbNavigator* navigator(QWidget* panel, const char* name, const QList<vl::DbNavigator::Button>& buttons,
                           const QStringList& hints, vl::DataSource* source)
{
    auto* nav = named(new vl::DbNavigator(panel), name);
    nav->setVisibleButtons(buttons);
    for (int i = 0; i < buttons.size(); ++i)
        nav->setHint(buttons.at(i), hints.at(i));
    nav->setDataSource(source);
    panel->layout()->addWidget(nav);
    return nav;
}

// Every grid here is read-only, asks before deleting and gets bold Tahoma titles in navy. Its
// header sections are made clickable; the Sessions tab connects titleClicked.
vl::DbGrid* grid(QWidget* parent, const char* name, vl::DataSource* source,
                 const QList<vl::GridColumn>& columns)
{
    auto* dbGrid = named(new vl::DbGrid(parent), name);
    dbGrid->setDataSource(source);
    dbGrid->setColumns(columns);
    dbGrid->setReadOnly(true);
    dbGrid->setConfirmDelete(true);
    dbGrid->setTitleFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    QPalette palette = dbGrid->horizontalHeader()->palette();
    palette.setColor(QPalette::ButtonText, kNavy);
    dbGrid->horizontalHeader()->setPalette(palette);
    dbGrid->horizontalHeader()->setSectionsClickable(true);
    return dbGrid;
}

// Memo used for the Context and Goal texts: Tahoma 10, navy on cream, with a vertical scroll bar
// shown even when the text fits.
QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* edit = named(new QPlainTextEdit(parent), name);
    edit->setFont(QFont(QStringLiteral("Tahoma"), 10));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, kCream);
    palette.setColor(QPalette::Text, kNavy);
    edit->setPalette(palette);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

} // namespace

// Builds the central area: the cool bar on top, then the questionnaire panel holding the tab
// widget. coolbarMain and the m_data sources must already exist, because they are used here. The
// order of the create*Tab calls fixes the tab order: Sessions 0, Questions 1, Context 2, Goal 3,
// Owner 4, Host 5.
void TformMain::createTabs()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Fixed vertical policy keeps the cool bar at its own height, leaving the spare height to the
    // panel.
    coolbarMain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(coolbarMain);

    PanelActiveQuestionnaire = named(new QWidget(central), "PanelActiveQuestionnaire");
    auto* panelLayout = new QVBoxLayout(PanelActiveQuestionnaire);
    panelLayout->setContentsMargins(2, 0, 2, 0);
    PageControlQuestionnaire = named(new QTabWidget(PanelActiveQuestionnaire), "PageControlQuestionnaire");
    PageControlQuestionnaire->setDocumentMode(false);
    panelLayout->addWidget(PageControlQuestionnaire);
    // Stretch 1 gives the questionnaire panel all remaining height while it is visible.
    layout->addWidget(PanelActiveQuestionnaire, 1);
    layout->addStretch(0); // holds the tool bars at the top while the panel is hidden
    setCentralWidget(central);

    createSessionsTab();
    createQuestionsTab();
    createTextTab(true);
    createTextTab(false);
    createOwnerTab();
    createHostTab();
    // Starts on the Sessions tab.
    PageControlQuestionnaire->setCurrentIndex(0);
    // The panel starts hidden, so the window shows only its tool bars until something shows the
    // panel.
    PanelActiveQuestionnaire->hide();
}

namespace {

// A tab: the work area on the left, the button panel on the right with the sky-blue comment
// panel at its foot.
struct TabFrame
{
    // The tab's page, as added to the tab widget.
    QWidget* page;
    // Left area without a layout; each tab builder gives it one.
    QWidget* work;
    // Right-hand column; it already has a vertical layout for the buttons and the comment panel.
    QWidget* panel;
};

// The panel's name is derived from the page's name: "TabSheetOwner" becomes "PanelOwnerRight". The
// work area gets stretch 1 and so takes all width beyond the fixed 150-pixel panel. The icon name
// is looked up through veloraIcon.
TabFrame tabFrame(QTabWidget* tabs, const char* name, const QString& caption, const char* icon)
{
    auto* page = named(new QWidget(tabs), name);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* work = new QWidget(page);
    layout->addWidget(work, 1);
    auto* panel = new QFrame(page);
    panel->setObjectName(
        QString::fromLatin1(name).replace(QStringLiteral("TabSheet"), QStringLiteral("Panel")) +
        QStringLiteral("Right"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setFixedWidth(kRightPanelWidth);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->setSpacing(3);
    layout->addWidget(panel);
    tabs->addTab(page, veloraIcon(QString::fromLatin1(icon)), caption);
    return {page, work, panel};
}

} // namespace

namespace {

// Call this last for a panel: the stretch it adds pushes the box to the panel's foot, and anything
// added afterwards would land below it. The static_cast relies on the panel's layout being
// tabFrame's QVBoxLayout. The box name swaps "Label" for "Panel", so "LabelOwnerComment" gives
// "PanelOwnerComment". The label's events go to filter, which every caller here passes as the
// window.
QLabel* commentPanel(QWidget* panel, const char* name, const QString& text, QObject* filter)
{
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addStretch(1);
    auto* box = new QFrame(panel);
    box->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("Label"), QStringLiteral("Panel")));
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, kSkyBlue);
    box->setPalette(palette);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(6, 6, 6, 6);
    auto* label = named(new QLabel(text, box), name);
    label->setWordWrap(true);
    label->setCursor(Qt::PointingHandCursor);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(labelPalette);
    setHint(label, kCommentHint);
    label->installEventFilter(filter);
    boxLayout->addWidget(label);
    layout->addWidget(box);
    return label;
}

// The action goes into the menu and also onto the page; the page's copy is what makes its
// shortcuts work when the menu is closed. The same key, for example F9 on both the Sessions and
// the Questions tab, therefore acts only in the tab that has the focus.
QAction* popupItem(QMenu* menu, QWidget* page, const char* name, const QString& caption,
                   const QList<QKeySequence>& shortcuts)
{
    auto* item = named(new QAction(caption, menu), name);
    item->setShortcuts(shortcuts);
    // Like the pop-up menu of a tab, its shortcuts work while the focus is inside that tab.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    menu->addAction(item);
    page->addAction(item);
    return item;
}

// Opens the menu at the right-click point mapped to screen coordinates; exec blocks until the menu
// closes. The menu is the connection's context, so the connection goes away with the menu.
void attachPopup(QWidget* page, QMenu* menu)
{
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(page, &QWidget::customContextMenuRequested, menu,
                     [page, menu](const QPoint& pos) { menu->exec(page->mapToGlobal(pos)); });
}

} // namespace

// Top to bottom the right panel holds Edit, Print, the browse navigator, the edit navigator and
// the comment. The grid and both navigators share the sessions data source, so they move together.
void TformMain::createSessionsTab()
{
    const TabFrame tab =
        tabFrame(PageControlQuestionnaire, "TabSheetSessions", QStringLiteral("Sessions"), "tab-sessions");
    TabSheetSessions = tab.page;
    auto* work = new QVBoxLayout(tab.work);
    work->setContentsMargins(0, 0, 0, 0);
    DBGridSessions = grid(tab.work, "DBGridSessions", m_data.datasourceQuestionnaireSessions,
                          {{QStringLiteral("SessionIndicator"), QStringLiteral("Session ID"), 110},
                           {QStringLiteral("StatusExplained"), QStringLiteral("Status"), 70},
                           {QStringLiteral("DateStarted"), QStringLiteral("Started at"), 80},
                           {QStringLiteral("DateStatus"), QStringLiteral("Status at"), 80},
                           {QStringLiteral("DateFinished"), QStringLiteral("Finished at"), 80},
                           {QStringLiteral("Questioner"), QStringLiteral("Questioner"), 110},
                           {QStringLiteral("Questionnee"), QStringLiteral("Questionnee"), 110}});
    work->addWidget(DBGridSessions);
    // A click on a column title goes to DBGridSessionsTitleClick.
    connect(DBGridSessions, &vl::DbGrid::titleClicked, this, [this] { DBGridSessionsTitleClick(); });

    // These hints have no '|', so tool tip and status text are the same sentence.
    raizeToolButtonSessionsEdit =
        panelButton(tab.panel, "raizeToolButtonSessionsEdit", QStringLiteral("Edit"), "edit",
                    QStringLiteral("Edit the currently selected Session"));
    raizeToolButtonSessionsPrint =
        panelButton(tab.panel, "raizeToolButtonSessionsPrint", QStringLiteral("Print"), "print",
                    QStringLiteral("Print the currently selected Session"));
    vl::DataSource* sessions = m_data.datasourceQuestionnaireSessions;
    using B = vl::DbNavigator::Button;
    DBNavigatorSessions1 =
        navigator(tab.panel, "DBNavigatorSessions1", {B::First, B::Prior, B::Next, B::Last},
                  {QStringLiteral("First Session"), QStringLiteral("Prior Session"),
                   QStringLiteral("Next Session"), QStringLiteral("Last Session")},
                  sessions);
    DBNavigatorSessions2 =
        navigator(tab.panel, "DBNavigatorSessions2", {B::Insert, B::Delete, B::Post, B::Cancel},
                  {QStringLiteral("Insert Session"), QStringLiteral("Delete Session"),
                   QStringLiteral("Post Session"), QStringLiteral("Cancel Session")},
                  sessions);
    LabelSessionsComment = commentPanel(
        tab.panel, "LabelSessionsComment",
        QStringLiteral(
            "The Sessions tab consists of all the Questionnaire instances currently instigated. Use the "
            "buttons above to create a new Session."),
        this);

    // The pop-up menus have the window as parent; attachPopup ties each one to its page.
    popupmenuSessions = named(new QMenu(this), "popupmenuSessions");
    menuitemAddSession = popupItem(popupmenuSessions, TabSheetSessions, "menuitemAddSession",
                                   QStringLiteral("&Add new Session"), {QKeySequence(Qt::Key_F9)});
    menuitemDeleteSession =
        popupItem(popupmenuSessions, TabSheetSessions, "menuitemDeleteSession",
                  QStringLiteral("&Delete selected Session"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    // Two sequences, so both Ctrl+Return and Ctrl with the keypad Enter edit the session.
    menuitemEditSession = popupItem(
        popupmenuSessions, TabSheetSessions, "menuitemEditSession", QStringLiteral("&Edit selected Session"),
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    popupmenuSessions->addSeparator();
    menuitemPrintSession =
        popupItem(popupmenuSessions, TabSheetSessions, "menuitemPrintSession",
                  QStringLiteral("&Print the selected Session"), {QKeySequence(Qt::CTRL | Qt::Key_P)});
    attachPopup(TabSheetSessions, popupmenuSessions);
}

// Same frame as Sessions, on the questionnaire data source. Its panel adds a row of move buttons
// and splits browsing over two two-button navigators.
void TformMain::createQuestionsTab()
{
    const TabFrame tab =
        tabFrame(PageControlQuestionnaire, "TabSheetQuestions", QStringLiteral("Questions"), "tab-questions");
    TabSheetQuestions = tab.page;
    auto* work = new QVBoxLayout(tab.work);
    work->setContentsMargins(0, 0, 0, 0);
    DBGridQuestions = grid(tab.work, "DBGridQuestions", m_data.datasourceQuestionnaire,
                           {{QStringLiteral("QuestionIndicator"), QStringLiteral("Question ID"), 90},
                            {QStringLiteral("Question"), QStringLiteral("Question"), 220},
                            {QStringLiteral("QuestionDescription"), QStringLiteral("Description"), 160},
                            {QStringLiteral("QuestionTypeFull"), QStringLiteral("Type"), 70},
                            {QStringLiteral("AnswerFile"), QStringLiteral("Answer File"), 160}});
    work->addWidget(DBGridQuestions);

    raizeToolButtonQuestionsInsert =
        panelButton(tab.panel, "raizeToolButtonQuestionsInsert", QStringLiteral("&Insert"), "insert",
                    QStringLiteral("Insert|Insert one or more new Questions"));
    raizeToolButtonQuestionsDelete =
        panelButton(tab.panel, "raizeToolButtonQuestionsDelete", QStringLiteral("&Delete"), "delete",
                    QStringLiteral("Delete|Delete the currently selected Question"));
    raizeToolButtonQuestionsView =
        panelButton(tab.panel, "raizeToolButtonQuestionsView", QStringLiteral("&View"), "view",
                    QStringLiteral("View or alter the contents of the currently selected Question"));

    // A row widget of its own keeps the up and down buttons side by side in the vertical panel;
    // panelButton adds them to this row's layout.
    auto* moves = new QWidget(tab.panel);
    auto* movesLayout = new QHBoxLayout(moves);
    movesLayout->setContentsMargins(0, 0, 0, 0);
    tab.panel->layout()->addWidget(moves);
    // An empty caption makes the move buttons icon-only.
    RzToolbarButtonQuestionUp = panelButton(moves, "RzToolbarButtonQuestionUp", QString(), "up",
                                            QStringLiteral("Move up|Move the selection Question up one row"));
    RzToolbarButtonQuestionDown =
        panelButton(moves, "RzToolbarButtonQuestionDown", QString(), "down",
                    QStringLiteral("Move down|Move the selection Question down one row"));
    // The tags store the same 0 and 1 that the clicked lambdas pass to switchQuestions; the
    // lambdas pass the numbers directly.
    RzToolbarButtonQuestionUp->setProperty("tag", 0);
    RzToolbarButtonQuestionDown->setProperty("tag", 1);
    connect(RzToolbarButtonQuestionUp, &QToolButton::clicked, this, [this] { switchQuestions(0); });
    connect(RzToolbarButtonQuestionDown, &QToolButton::clicked, this, [this] { switchQuestions(1); });

    vl::DataSource* questions = m_data.datasourceQuestionnaire;
    using B = vl::DbNavigator::Button;
    DBNavigatorQuestions1 =
        navigator(tab.panel, "DBNavigatorQuestions1", {B::First, B::Prior},
                  {QStringLiteral("First Question"), QStringLiteral("Prior Question")}, questions);
    DBNavigatorQuestions2 =
        navigator(tab.panel, "DBNavigatorQuestions2", {B::Next, B::Last},
                  {QStringLiteral("Next Question"), QStringLiteral("Last Question")}, questions);
    LabelQuestionsComment =
        commentPanel(tab.panel, "LabelQuestionsComment",
                     QStringLiteral("All the Questions currently owned by this Questionnaire"), this);

    popupmenuQuestions = named(new QMenu(this), "popupmenuQuestions");
    menuitemInsertQuestion = popupItem(popupmenuQuestions, TabSheetQuestions, "menuitemInsertQuestion",
                                       QStringLiteral("&Insert new Question"), {QKeySequence(Qt::Key_F9)});
    menuitemDeleteQuestion =
        popupItem(popupmenuQuestions, TabSheetQuestions, "menuitemDeleteQuestion",
                  QStringLiteral("&Delete selected Question"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    menuitemViewQuestion =
        popupItem(popupmenuQuestions, TabSheetQuestions, "menuitemViewQuestion",
                  QStringLiteral("&View selected Question"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    attachPopup(TabSheetQuestions, popupmenuQuestions);
    // A double click on a question views it, as "&View selected Question" does.
    connect(DBGridQuestions, &vl::DbGrid::recordDoubleClicked, menuitemViewQuestion, &QAction::trigger);
}

// Builds the Context tab when context is true and the Goal tab otherwise. The layout is the same;
// only the object names, the members filled and the font tag differ.
void TformMain::createTextTab(bool context)
{
    const TabFrame tab =
        context
            ? tabFrame(PageControlQuestionnaire, "TabSheetContext", QStringLiteral("Context"), "tab-context")
            : tabFrame(PageControlQuestionnaire, "TabSheetGoal", QStringLiteral("Goal"), "tab-goal");
    auto* work = new QVBoxLayout(tab.work);
    work->setContentsMargins(0, 0, 0, 0);
    QPlainTextEdit* text = memo(tab.work, context ? "MemoContextContext" : "MemoGoalGoal");
    work->addWidget(text);
    QToolButton* print =
        panelButton(tab.panel, context ? "RzToolbarButtonContextPrint" : "RzToolbarButtonGoalPrint",
                    QStringLiteral("Print"), "print", QStringLiteral("Print the contents of this text area"));
    QToolButton* font =
        panelButton(tab.panel, context ? "RzToolbarButtonFontContext" : "RzToolbarButtonFontGoal",
                    QStringLiteral("Font"), "font", QStringLiteral("Change the font of the text area"));
    // Font tag 1 is the Context memo and 2 the Goal memo; changeFont gets the same number.
    const int tag = context ? 1 : 2;
    font->setProperty("tag", tag);
    connect(font, &QToolButton::clicked, this, [this, tag] { changeFont(tag); });
    // The members are assigned only after the shared widgets exist, so each branch fills exactly
    // one tab's set.
    if (context) {
        TabSheetContext = tab.page;
        MemoContextContext = text;
        RzToolbarButtonContextPrint = print;
        RzToolbarButtonFontContext = font;
        LabelContextComment =
            commentPanel(tab.panel, "LabelContextComment",
                         QStringLiteral("The context from within this Questionnaire has been "
                                        "instigated. Please enter any free text in this area."),
                         this);
    } else {
        TabSheetGoal = tab.page;
        MemoGoalGoal = text;
        RzToolbarButtonGoalPrint = print;
        RzToolbarButtonFontGoal = font;
        LabelGoalComment = commentPanel(
            tab.panel, "LabelGoalComment",
            QStringLiteral(
                "The ultimate aim of this Questionnaire. Please enter any free text in this area."),
            this);
    }
}

namespace {

// A label and its edits on one row of a contact form.
class ContactForm
{
public:
    // Lays out labels in grid column 0 and, per row, a horizontal box of fields in column 1. Only
    // column 1 stretches, so the labels keep their natural width. Every edit that asks for it gets
    // nextControl as its event filter.
    ContactForm(QWidget* work, QObject* nextControl) : m_layout(new QGridLayout(work)), m_filter(nextControl)
    {
        m_layout->setContentsMargins(8, 8, 8, 8);
        m_layout->setHorizontalSpacing(6);
        m_layout->setVerticalSpacing(5);
        m_layout->setColumnStretch(1, 1);
    }

    // Puts the caption in column 0 of the current row.
    void label(const QString& caption)
    {
        auto* text = new QLabel(caption, m_layout->parentWidget());
        m_layout->addWidget(text, m_row, 0);
    }

    // Edits sharing a row; stretch tells each edit's share of the row.
    QLineEdit* edit(const char* name, int stretch = 1, bool enterMovesOn = true)
    {
        auto* line = named(new QLineEdit(m_layout->parentWidget()), name);
        if (enterMovesOn)
            line->installEventFilter(m_filter);
        rowLayout()->addWidget(line, stretch);
        return line;
    }

    // Selects the first item and adds a stretch of 3 after the box, so the combo keeps a narrow
    // width instead of filling the row.
    QComboBox* combo(const char* name, const QStringList& items)
    {
        auto* box = named(new QComboBox(m_layout->parentWidget()), name);
        box->addItems(items);
        box->setCurrentIndex(0);
        rowLayout()->addWidget(box);
        rowLayout()->addStretch(3);
        return box;
    }

    // Clearing the row box makes the next edit or combo start a new box on the new row.
    void nextRow()
    {
        ++m_row;
        m_rowLayout = nullptr;
    }

    // Called after the last nextRow, so m_row already points one past the last row. Stretching the
    // row after that takes up the spare height and keeps the fields at the top. For the Owner tab,
    // rows 0 to 10 are used, m_row is 11, and row 12 stretches.
    void finish() { m_layout->setRowStretch(m_row + 1, 1); }

private:
    // Creates the row's box on first use, so a row with only a label gets none.
    QHBoxLayout* rowLayout()
    {
        if (m_rowLayout == nullptr) {
            m_rowLayout = new QHBoxLayout;
            m_rowLayout->setSpacing(4);
            m_layout->addLayout(m_rowLayout, m_row, 1);
        }
        return m_rowLayout;
    }

    // Grid owned by the work widget it was built on.
    QGridLayout* m_layout;
    // Event filter given to the edits.
    QObject* m_filter;
    // Box of the current row; null until the row's first field.
    QHBoxLayout* m_rowLayout = nullptr;
    // Current grid row, advanced only by nextRow.
    int m_row = 0;
};

} // namespace

// Fields are created in the same order as contactEdits lists them, the gender combo standing where
// that list has nullptr. By default Qt's tab order follows creation order. PanelOwnerRight is kept
// for focusContactPanel.
void TformMain::createOwnerTab()
{
    const TabFrame tab =
        tabFrame(PageControlQuestionnaire, "TabSheetOwner", QStringLiteral("Owner"), "tab-owner");
    TabSheetOwner = tab.page;
    PanelOwnerRight = tab.panel;
    ContactForm form(tab.work, this);
    form.label(QStringLiteral("Name:"));
    EditOwnerFirstName = form.edit("EditOwnerFirstName", 4);
    EditOwnerMiddleInitial = form.edit("EditOwnerMiddleInitial", 1);
    EditOwnerLastName = form.edit("EditOwnerLastName", 5);
    form.nextRow();
    form.label(QStringLiteral("Gender:"));
    ComboBoxOwnerGender =
        form.combo("ComboBoxOwnerGender", {QStringLiteral("Male"), QStringLiteral("Female")});
    form.nextRow();
    form.label(QStringLiteral("Address:"));
    EditOwnerAddress = form.edit("EditOwnerAddress");
    form.nextRow();
    form.label(QStringLiteral("Zip code/Town:"));
    EditOwnerZipCode = form.edit("EditOwnerZipCode", 1);
    EditOwnerTown = form.edit("EditOwnerTown", 3);
    form.nextRow();
    // Labels and object names of the single-edit rows; they pair by index with targets below, so
    // both arrays must keep the same length and order.
    const std::pair<const char*, const char*> rows[] = {
        {"Country:", "EditOwnerCountry"},         {"Telephone:", "EditOwnerTelephone"},
        {"Mobile Phone:", "EditOwnerMobile"},     {"Fax:", "EditOwnerFax"},
        {"E-mail #1:", "EditOwnerEmailAddress1"}, {"E-mail #2:", "EditOwnerEmailAddress2"},
        {"Web Site:", "EditOwnerWebSite"},
    };
    // The member each row's edit is stored in.
    QLineEdit** targets[] = {&EditOwnerCountry, &EditOwnerTelephone,     &EditOwnerMobile,
                             &EditOwnerFax,     &EditOwnerEmailAddress1, &EditOwnerEmailAddress2,
                             &EditOwnerWebSite};
    for (size_t i = 0; i < std::size(rows); ++i) {
        form.label(QString::fromLatin1(rows[i].first));
        *targets[i] = form.edit(rows[i].second, 1, targets[i] != &EditOwnerWebSite);
        form.nextRow();
    }
    form.finish();

    // The hint's short part is "Copy " with a trailing space, since the split happens only at the
    // bar.
    raizeToolButtonOwnerCopy = panelButton(tab.panel, "raizeToolButtonOwnerCopy", QStringLiteral("&Copy"),
                                           "copy", QStringLiteral("Copy |Copy data from the Host tab"));
    LabelOwnerComment = commentPanel(
        tab.panel, "LabelOwnerComment",
        QStringLiteral(
            "The person that is in charge of executing instances (sessions) of this Questionnaire"),
        this);
}

// Same pattern as the Owner tab with eight single-edit rows. The rows use grid rows 0 to 7, so
// finish stretches row 9. PanelHostRight is kept for focusContactPanel.
void TformMain::createHostTab()
{
    const TabFrame tab =
        tabFrame(PageControlQuestionnaire, "TabSheetHost", QStringLiteral("Host"), "tab-host");
    TabSheetHost = tab.page;
    PanelHostRight = tab.panel;
    ContactForm form(tab.work, this);
    const std::pair<const char*, const char*> rows[] = {
        {"Base Org.:", "EditHostBaseOrganization"},
        {"Settled In:", "EditHostSettledIn"},
        {"Telephone:", "EditHostTelephone"},
        {"Mobile Phone:", "EditHostMobile"},
        {"Fax:", "EditHostFax"},
        {"E-mail #1:", "EditHostEmailAddress1"},
        {"E-mail #2:", "EditHostEmailAddress2"},
        {"Web Site:", "EditHostWebSite"},
    };
    QLineEdit** targets[] = {&EditHostBaseOrganization, &EditHostSettledIn, &EditHostTelephone,
                             &EditHostMobile,           &EditHostFax,       &EditHostEmailAddress1,
                             &EditHostEmailAddress2,    &EditHostWebSite};
    for (size_t i = 0; i < std::size(rows); ++i) {
        form.label(QString::fromLatin1(rows[i].first));
        *targets[i] = form.edit(rows[i].second, 1, targets[i] != &EditHostWebSite);
        form.nextRow();
    }
    form.finish();

    raizeToolButtonHostCopy = panelButton(tab.panel, "raizeToolButtonHostCopy", QStringLiteral("&Copy"),
                                          "copy", QStringLiteral("Copy|Copy data from the Owner tab"));
    LabelHostComment = commentPanel(
        tab.panel, "LabelHostComment",
        QStringLiteral("The organization that hired the owner, in order to take charge of the Questionnaire"),
        this);
}

// The text pane takes the left side with stretch 1. Num lock, caps lock and the clock follow on
// the right as permanent widgets, in that order. The members are filled at the end from the typed
// local pointers used for setup.
void TformMain::createStatusBar()
{
    raizeStatusBar = named(new QStatusBar(this), "raizeStatusBar");
    setStatusBar(raizeStatusBar);
    raizeStatusTextPane = named(new QLabel(raizeStatusBar), "raizeStatusTextPane");
    raizeStatusBar->addWidget(raizeStatusTextPane, 1);
    auto* num = named(new vl::LockKeyLabel(vl::LockKey::Num, raizeStatusBar), "raizeStatusNum");
    auto* caps = named(new vl::LockKeyLabel(vl::LockKey::Caps, raizeStatusBar), "raizeStatusCaps");
    auto* clock = named(new vl::ClockLabel(raizeStatusBar), "raizeStatusClock");
    QPalette palette = clock->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    clock->setPalette(palette);
    // The clock blinks with yellow as its second colour.
    clock->setBlinking(true, QColor(Qt::yellow));
    // The casts only compile if both lock-key labels derive from QLabel; each gets 40 pixels and
    // centred text.
    for (QLabel* pane : {static_cast<QLabel*>(num), static_cast<QLabel*>(caps)}) {
        pane->setMinimumWidth(40);
        pane->setAlignment(Qt::AlignCenter);
        raizeStatusBar->addPermanentWidget(pane);
    }
    // The clock gets a wider minimum width than the lock panes, 64 pixels against 40.
    clock->setMinimumWidth(64);
    clock->setAlignment(Qt::AlignCenter);
    raizeStatusBar->addPermanentWidget(clock);
    raizeStatusNum = num;
    raizeStatusCaps = caps;
    raizeStatusClock = clock;
}
