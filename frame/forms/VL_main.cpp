/*
 * Covers the main window's behaviour apart from building its widgets: registering with the
 * questionnaire, the frame and the application's exception handler, wiring the handlers that
 * features install by object name, the memo fonts, the sessions order, help pages, and the key,
 * mouse and status-tip events it intercepts. The constructor builds the widgets first, then
 * TMainActions and the handlers, and runs FormCreate last. Only a window built while formMain is
 * null becomes formMain and takes the questionnaire's UI and the frame. The destructor gives back
 * only what still points at it. Closing goes through FormCloseQuery, and the first showing runs
 * FormShow.
 */
#include "frame/forms/VL_main.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/forms/VL_main_actiontable.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "frame/model/VL_shell.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/veloraapplication.h"
#include "platform/system/paths.h"
#include "resources/pictures.h"

// Set only when null, so a later window leaves the first one registered.
TformMain* formMain = nullptr;

namespace {
const QColor kNavy(0, 0, 128);
// Index names of the sessions table; DBGridSessionsTitleClick compares the current index with the
// ascending one to decide which way to switch.
const QString kSessionsAscending = QStringLiteral("SessionIndicator_asc");
const QString kSessionsDescending = QStringLiteral("SessionIndicator_desc");
} // namespace

TformMain::TformMain(TdataMain& data, TGlobalSettings& settings, TQuestionnaire& questionnaire,
                     const TVersionSettings& version, QWidget* parent)
    : QMainWindow(parent), m_data(data), m_settings(settings), m_questionnaire(questionnaire),
      m_version(version)
{
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(QStringLiteral("Velora"));
    setWindowIcon(veloraIcon(QStringLiteral("questions")));
    resize(799, 572);

    createActions();
    createMenus();
    createToolBars();
    createTabs();
    createStatusBar();
    // Runs after every builder because it reads the shortcuts of all actions, menu titles and
    // buttons already made.
    dropClashingMnemonics();

    m_actions = std::make_unique<TMainActions>(m_questionnaire, m_settings, m_data, this);
    connectHandlers();

    // Set before FormCreate, which installs the exception handler only when formMain is this
    // window.
    if (formMain == nullptr)
        formMain = this;
    FormCreate();
    if (formMain == this) {
        m_questionnaire.SetUI(this);
        SetVeloraFrame(this);
    }
}

TformMain::~TformMain()
{
    // Clears the questionnaire's UI only if it is still this window, so a pointer set by another
    // window survives.
    if (m_questionnaire.UI() == this)
        m_questionnaire.SetUI(nullptr);
    if (formMain == this) {
        formMain = nullptr;
        vl::VeloraApplication::setExceptionHandler(nullptr);
        if (hasVeloraFrame() && &veloraFrame() == this)
            SetVeloraFrame(nullptr);
    }
}

// A second call for a known name only replaces the stored function. The connection from the first
// call looks the handler up by name on every trigger, so it picks up the new one. The lookup tries
// the action table first, then any child action, button or DbGrid (double-click), in that order.
void TformMain::setHandler(const QString& objectName, std::function<void()> handler)
{
    const bool known = m_handlers.contains(objectName);
    m_handlers[objectName] = std::move(handler);
    if (known)
        return;
    auto run = [this, objectName] { m_handlers.at(objectName)(); };
    for (const MainActionDefinition& definition : mainActionDefinitions()) {
        if (objectName != QLatin1String(definition.name))
            continue;
        // A table action that already has its own handler cannot take a second one.
        if (definition.handler != nullptr)
            throw std::logic_error("The action " + objectName.toStdString() +
                                   " has its handler in the table.");
        connect(action(objectName), &QAction::triggered, this, run);
        return;
    }
    if (auto* action = findChild<QAction*>(objectName)) {
        connect(action, &QAction::triggered, this, run);
        return;
    }
    if (auto* button = findChild<QAbstractButton*>(objectName)) {
        connect(button, &QAbstractButton::clicked, this, run);
        return;
    }
    if (auto* grid = findChild<vl::DbGrid*>(objectName)) {
        connect(grid, &vl::DbGrid::recordDoubleClicked, this, run);
        return;
    }
    // Removed before throwing, so the map keeps no handler that has no connection.
    m_handlers.erase(objectName);
    throw std::logic_error("The main window has no action or button " + objectName.toStdString() + ".");
}

QStringList TformMain::actionsWithoutHandler() const
{
    QStringList missing;
    for (const MainActionDefinition& definition : mainActionDefinitions()) {
        const QString name = QString::fromLatin1(definition.name);
        // Listed in table order: only actions with neither a table handler nor an installed one.
        if (definition.handler == nullptr && !m_handlers.contains(name))
            missing << name;
    }
    return missing;
}

std::optional<QFont> TformMain::changedMemoFont(bool context) const
{
    // context picks the context memo and false picks the goal memo; a font is returned only after
    // changeFont has set the memo's flag.
    if (context ? contextFontChanged : goalFontChanged)
        return (context ? MemoContextContext : MemoGoalGoal)->font();
    return std::nullopt;
}

void TformMain::RefreshQuestionnaireViews()
{
    for (vl::DbGrid* grid : {DBGridSessions, DBGridQuestions})
        grid->viewport()->update();
}

void TformMain::dropClashingMnemonics()
{
    // Qt answers a key claimed twice with neither owner, so a button caption's Alt key that an
    // action or a menu title already claims (Alt+X of Exit, Alt+D of the Data menu) stays the
    // action's or menu's; the caption keeps its underline.
    QSet<QKeySequence> claimed;
    for (const QAction* action : actions())
        for (const QKeySequence& shortcut : action->shortcuts())
            claimed.insert(shortcut);
    for (const QAction* menu : mainmenuApplication->actions())
        claimed.insert(QKeySequence::mnemonic(menu->text()));
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!button->shortcut().isEmpty() && claimed.contains(button->shortcut()))
            button->setShortcut(QKeySequence());
}

void TformMain::FormCreate()
{
    // Dates and times are shown as "dd/mm/yyyy" and "hh:mm:ss" by the platform's own formats.
    crInformation = veloraCursor(kCursorInformation);
    crDelete = veloraCursor(kCursorDelete);
    LoadGlobalSettings(m_settings);
    // Only the registered main window answers application exceptions; its destructor removes the
    // handler again.
    if (formMain == this)
        vl::VeloraApplication::setExceptionHandler(
            [this](const QString& message) { applicationeventsApplicationException(message); });
}

void TformMain::SetActiveUI(bool active, const QString& questionnaireName)
{
    if (active) {
        // A questionnaire named Survey gives the title "Velora - 'Survey'".
        setQuestionnaireActive(true, QStringLiteral("Velora - '") + questionnaireName + QLatin1Char('\''));
        return;
    }
    setQuestionnaireActive(false, QStringLiteral("Velora"));
    // Only leaving the open state resets the sort order and the fonts.
    SetSessionsSortOrder(true);
    resetChangedMemoFonts();
}

void TformMain::setQuestionnaireActive(bool active, const QString& windowTitle)
{
    // All actions of the table marked Open change state together; on activation the Sessions tab
    // and its grid take the focus.
    setActionsEnabled(ActionAvailability::Open, active);
    PanelActiveQuestionnaire->setVisible(active);
    setWindowTitle(windowTitle);
    if (active) {
        PageControlQuestionnaire->setCurrentWidget(TabSheetSessions);
        DBGridSessions->setFocus();
    }
}

void TformMain::resetChangedMemoFonts()
{
    if (contextFontChanged) {
        // Each flag is cleared with its reset, so a memo the user never changed keeps its font.
        contextFontChanged = false;
        resetMemoFont(MemoContextContext);
    }
    if (goalFontChanged) {
        goalFontChanged = false;
        resetMemoFont(MemoGoalGoal);
    }
}

void TformMain::resetMemoFont(QPlainTextEdit* memo)
{
    // Tahoma 10 with navy text is the font and colour a reset gives back.
    memo->setFont(QFont(QStringLiteral("Tahoma"), 10));
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, kNavy);
    memo->setPalette(palette);
}

void TformMain::SetSessionsSortOrder(bool ascending)
{
    m_data.cdsTableQuestionnaireSessions->setIndexName(ascending ? kSessionsAscending : kSessionsDescending);
    // A descending order marks the column title with a trailing "\/".
    DBGridSessions->setColumnTitle(QStringLiteral("SessionIndicator"),
                                   ascending ? QStringLiteral("Session ID")
                                             : QStringLiteral("Session ID \\/"));
}

void TformMain::DBGridSessionsTitleClick()
{
    // Any index other than the ascending one counts as descending, so the next click always sets
    // ascending.
    const bool ascending = m_data.cdsTableQuestionnaireSessions->indexName() == kSessionsAscending;
    SetSessionsSortOrder(!ascending);
}

void TformMain::applicationeventsApplicationHint(const QString& hint)
{
    raizeStatusTextPane->setText(longHint(hint));
}

void TformMain::applicationeventsApplicationException(const QString& message)
{
    ShowError(vl::exceptionBoxText(message));
}

void TformMain::switchQuestions(int tag)
{
    // Tag 1 passes true to switchQuestionRecords; the table is saved to its file only when that
    // call returns true.
    vl::ClientDataSet* table = m_data.cdsTableQuestionnaire;
    if (switchQuestionRecords(*table, tag == 1))
        table->saveToFile();
}

void TformMain::changeFont(int tag)
{
    // Tag 1 is the context memo; any other tag is the goal memo.
    const bool context = tag == 1;
    QPlainTextEdit* memo = context ? MemoContextContext : MemoGoalGoal;
    // The dialog opens on the memo's current font and text colour.
    const vl::FontSpec initial = vl::specFromFont(memo->font(), memo->palette().color(QPalette::Text));
    const std::optional<vl::FontSpec> chosen = vl::dialogs().chooseFont(initial, QStringLiteral("Font"));
    // A cancelled dialog leaves the font and the flag as they were.
    if (!chosen)
        return;
    (context ? contextFontChanged : goalFontChanged) = true;
    memo->setFont(vl::fontFromSpec(*chosen));
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, vl::colorFromSpec(*chosen));
    memo->setPalette(palette);
}

QString TformMain::helpPagePath(const QString& page)
{
    // The page "index.html" becomes "<program folder>/help/index.html".
    return QDir(vl::programFolder()).filePath(QStringLiteral("help/") + page);
}

// A help page the desktop did not open is said as an output file that did not open is, naming
// the page and its folder; there is nothing to save elsewhere. A page missing from the program's
// folder is said to be missing.
QString TformMain::unopenedHelpPageText(const QString& path)
{
    const QFileInfo page(path);
    const QString text =
        page.exists()
            ? QStringLiteral("The desktop could not open the file \"%1\".\nThe file is in the folder \"%2\".")
            : QStringLiteral("The file \"%1\" cannot be found.\nIt belongs in the folder \"%2\".");
    // %1 is the file's name and %2 its absolute folder, whether or not the file exists.
    return text.arg(page.fileName(), page.absolutePath());
}

namespace {

void reportUnopenedHelpPage(const QString& path)
{
    // A warning with a beep under the caption "Open File", sent through the program's dialogs.
    vl::MessageRequest request;
    request.caption = QStringLiteral("Open File");
    request.text = TformMain::unopenedHelpPageText(path);
    request.icon = vl::MessageIcon::Warning;
    request.beep = true;
    vl::dialogs().message(request);
}

} // namespace

void TformMain::openHelpPage(const QString& page)
{
    const QString path = helpPagePath(page);
    // The desktop's verdict may come after this returns; the callback holds only the path.
    ShellOpen(path, QString(), QStringLiteral("."), SW_SHOWNORMAL, [path] { reportUnopenedHelpPage(path); });
}

void TformMain::actionAppHelpIndexExecute()
{
    openHelpPage(QStringLiteral("index.html"));
}

void TformMain::LabelSessionsCommentClick()
{
    openHelpPage(QStringLiteral("sessions-tab.html"));
}

void TformMain::LabelQuestionsCommentClick()
{
    openHelpPage(QStringLiteral("questions-tab.html"));
}

void TformMain::LabelContextCommentClick()
{
    openHelpPage(QStringLiteral("context-tab.html"));
}

void TformMain::LabelGoalCommentClick()
{
    openHelpPage(QStringLiteral("goal-tab.html"));
}

void TformMain::LabelOwnerCommentClick()
{
    openHelpPage(QStringLiteral("owner-tab.html"));
}

void TformMain::LabelHostCommentClick()
{
    openHelpPage(QStringLiteral("host-tab.html"));
}

void TformMain::NextControl(QObject*)
{
    // Posted, so the edit finishes its own handling of the key first.
    QMetaObject::invokeMethod(
        this, [this] { focusNextChild(); }, Qt::QueuedConnection);
}

bool TformMain::event(QEvent* event)
{
    // Status tips of actions and widgets go to the status pane, shown through longHint, and are
    // consumed here rather than by the default status bar handling.
    if (event->type() == QEvent::StatusTip) {
        applicationeventsApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TformMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in a line edit moves the focus to the next child; false is returned so
        // the edit still handles the key.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched) != nullptr)
            NextControl(watched);
        return false;
    }
    // A left-button release on any of the six comment labels opens that tab's help page; the event
    // then goes on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LabelSessionsComment)
            LabelSessionsCommentClick();
        else if (watched == LabelQuestionsComment)
            LabelQuestionsCommentClick();
        else if (watched == LabelContextComment)
            LabelContextCommentClick();
        else if (watched == LabelGoalComment)
            LabelGoalCommentClick();
        else if (watched == LabelOwnerComment)
            LabelOwnerCommentClick();
        else if (watched == LabelHostComment)
            LabelHostCommentClick();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TformMain::setVisible(bool visible)
{
    // The first showing runs before the window system's window exists: a position set then is
    // taken as that of the frame, as windowGeometry gives it, however late the window manager
    // tells the frame's size. Only the first: a restore from the task bar shows the window again.
    if (visible && !m_formShown) {
        // Set before FormShow, so a showing started from within FormShow does not run it a second
        // time.
        m_formShown = true;
        FormShow();
    }
    QMainWindow::setVisible(visible);
}

void TformMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // FormCloseQuery may set canClose to false; ignoring the event keeps the window open.
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}
