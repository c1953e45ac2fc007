/*
 * Exercises the main window built over the data module and the global, questionnaire and version
 * settings. It covers menus, actions, tool bars, tabs, grids and popups, how actions switch with
 * an open questionnaire, and shortcuts, hints and help pages. It also covers sorting and moving
 * rows, font changes, saving settings on exit, error boxes, Enter navigation and the splash
 * screen. Each MainWindow test gets a fresh data module and form, no settings file and a scripted
 * dialog recorder whose record the test reads back. The SwitchQuestionButtons fixture adds a
 * three-question table tied to a temporary file.
 */
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <QWindow>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/forms/VL_main.h"
#include "frame/forms/VL_main_actiontable.h"
#include "frame/model/VL_settings.h"
#include "frame/forms/VL_splsh.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbnavigator.h"
#include "platform/gui/veloraapplication.h"
#include "platform/system/paths.h"
#include "platform/system/scripteddialogs.h"
#include "tests/support/findchild.h"
#include "tests/support/testsupport.h"

namespace {

// The text colour the context and goal memos start with, and return to once a chosen font is
// undone.
const QColor kNavy(0, 0, 128);

class MainWindow : public ::testing::Test
{
protected:
    // The settings file is removed first, so whatever the form loads comes from defaults and not
    // from a file an earlier test wrote. The data module is built before the form because the form
    // is built over it.
    void SetUp() override
    {
        QFile::remove(GlobalSettingsFilePath());
        data = std::make_unique<TdataMain>();
        form = std::make_unique<TformMain>(*data, globalSettings, currentQuestionnaire, versionSettings);
    }

    // The form goes before the data module it was built over. The file is removed again and the
    // global settings reset, since closing the form can write both.
    void TearDown() override
    {
        form.reset();
        data.reset();
        QFile::remove(GlobalSettingsFilePath());
        globalSettings = TGlobalSettings();
    }

    // The QWidget default lets plain lookups skip the type. A missing child is reported by name,
    // but null is still returned.
    template <typename T = QWidget> T* child(const char* name)
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Walks the sessions table in its current index order, so the list shows the sort in force;
    // the cursor is left past the last row.
    QStringList sessionIds()
    {
        QStringList ids;
        vl::ClientDataSet* table = data->cdsTableQuestionnaireSessions;
        for (table->first(); !table->eof(); table->next())
            ids << data->cdsTableQuestionnaireSessionsSessionIndicator->asString();
        return ids;
    }

    // Delivers a press and release at point (3, 3) straight to the widget. This reaches labels and
    // other widgets without a clicked signal and needs no shown window.
    static void click(QWidget* widget)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    // Declared before the scoped member, so it is built first and destroyed last of the two.
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scoped{seam};
    // Temporary folder for files the tests write, such as the question table's file.
    vltest::TempDir dir;
    std::unique_ptr<TdataMain> data;
    std::unique_ptr<TformMain> form;
};

TEST_F(MainWindow, StartsWithoutQuestionnaireAndWithSettingsLoaded)
{
    // The global formMain points at the form the fixture just built.
    EXPECT_EQ(formMain, form.get());
    EXPECT_EQ(form->objectName(), "formMain");
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_TRUE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());
    EXPECT_EQ(vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->currentWidget(),
              vltest::child<QWidget>(*form, "TabSheetSessions"));
    EXPECT_TRUE(globalSettings.saveOnExit); // set by a completed LoadGlobalSettings
    EXPECT_FALSE(form->contextFontChanged);
    EXPECT_FALSE(form->goalFontChanged);
    // The information and delete images are loaded while the form is built.
    EXPECT_FALSE(form->crInformation.pixmap().isNull());
    EXPECT_FALSE(form->crDelete.pixmap().isNull());
}

TEST_F(MainWindow, MenusKeepTheirOrderAndTheFileMenuItsFixedLayout)
{
    QStringList menus;
    // Each menu-bar entry is checked by its menu's object name and caption, in bar order.
    for (QAction* item : vltest::child<QMenuBar>(*form, "mainmenuApplication")->actions())
        menus << item->menu()->objectName() + "=" + item->text();
    EXPECT_EQ(menus, QStringList({"menuitemFile=&File", "menuitemQuestionnaire=&Questionnaire",
                                  "menuitemOptions=&Options", "menuitemData=&Data", "menuitemHelp=&Help"}));

    // The File menu holds its own entries in a fixed order, separators included. Each
    // non-separator entry must show its action's caption, comparing only the text before a tab,
    // since the entry may append a shortcut there.
    const QList<QAction*> file = vltest::child<QMenu>(*form, "menuitemFile")->actions();
    ASSERT_EQ(file.size(), 7);
    const std::vector<std::pair<QString, QAction*>> layout = {
        {"menuitemFileNewQuestionnaire", form->action("actionAppNewQuestionnaire")},
        {"menuitemFileOpenQuestionnaire", form->action("actionAppOpenQuestionnaire")},
        {"menuitemMenuSeparator2", nullptr},
        {"menuitemFileQuestions", form->action("actionAppMaintainQuestions")},
        {"menuitemFileAnswers", form->action("actionAppMaintainAnswerFiles")},
        {"menuitemMenuSeparator3", nullptr},
        {"menuItemFileExit", form->action("actionFileExit")},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file[i]->objectName(), layout[i].first);
        EXPECT_EQ(file[i]->isSeparator(), layout[i].second == nullptr);
        if (layout[i].second != nullptr) {
            EXPECT_EQ(file[i]->text().section('\t', 0, 0), layout[i].second->text());
        }
    }

    auto texts = [](QMenu* menu) {
        QStringList list;
        for (QAction* item : menu->actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "menuitemQuestionnaire")),
              QStringList({"&Close Questionnaire", "&Save Questionnaire", "&Ignore Changes",
                           "&Delete Questionnaire", "-", "I&mport Questionnaire", "&Export Questionnaire",
                           "-", "Questionnaire Output", "-", "Show Questionnaire &folder"}));
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "menuitemQuestionnaireOutput")),
              QStringList({"Print Q&uestions", "Print &Questionnaire(s)", "Create Response &Interface", "-",
                           "Add &Responses\tF11", "R&ead Responses\tCtrl+F11", "-", "&Browse Responses",
                           "In&vestigate Responses"}));
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "menuitemOptions")),
              QStringList({"&Global Options", "-", "Show &Questionnaires folder", "Show G&raphics folder",
                           "Show &Output folder", "-", "Velora Response &Server",
                           "Re&distribute Response Server"}));
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "menuitemData")),
              QStringList({"Analyse Questionnaire", "&Graphic"}));
    // The Graphic submenu and the Graphic popup carry the same seven entries, and the popup's
    // default entry is Open Graphic.
    const QStringList graphic = {"Open &Graphic",
                                 "Open Graphic &Block",
                                 "-",
                                 "&Assemble Graphic\tCtrl+Alt+A",
                                 "-",
                                 "&Edit Graphic\tCtrl+Alt+G",
                                 "Edit Graphic Bl&ock\tCtrl+Alt+B"};
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "menuitemDataGraphic")), graphic);
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "popupmenuGraphic")), graphic);
    EXPECT_EQ(vltest::child<QMenu>(*form, "popupmenuGraphic")->defaultAction()->text(), "Open &Graphic");
    EXPECT_EQ(texts(vltest::child<QMenu>(*form, "menuitemHelp")),
              QStringList({"Help &Index\tF1", "-", "A&bout"}));
    // The Exit entry shows Alt+X in its text after a tab.
    EXPECT_EQ(vltest::child<QMenu>(*form, "menuitemFile")->actions().at(6)->text(), "E&xit\tAlt+X");
}

TEST_F(MainWindow, MenuItemsFollowAndTriggerTheirActions)
{
    // Menu entries follow their action's enabled state and status tip. Triggering the entry and
    // clicking the matching tool button each trigger the action once, two in all.
    QAction* closeItem = vltest::child<QMenu>(*form, "menuitemQuestionnaire")->actions().at(0);
    EXPECT_FALSE(closeItem->isEnabled());
    form->action("actionVLclose")->setEnabled(true);
    EXPECT_TRUE(closeItem->isEnabled());
    EXPECT_EQ(closeItem->statusTip(), form->action("actionVLclose")->statusTip());

    int triggered = 0;
    QObject::connect(form->action("actionVLclose"), &QAction::triggered, form.get(), [&] { ++triggered; });
    closeItem->trigger();
    child<QToolButton>("ToolButtonVLclose")->click();
    EXPECT_EQ(triggered, 2);

    // The help item keeps its own caption and shows the action's shortcut, which the action
    // alone owns.
    QAction* helpItem = vltest::child<QMenu>(*form, "menuitemHelp")->actions().at(0);
    EXPECT_EQ(helpItem->text(), "Help &Index\tF1");
    EXPECT_TRUE(helpItem->shortcut().isEmpty());
    EXPECT_EQ(form->action("actionAppHelpIndex")->shortcut(), QKeySequence(Qt::Key_F1));
}

// Collects Qt's warnings about a key that more than one action claims while it is installed;
// other messages go on to the handler before it.
class AmbiguousShortcutWarnings
{
public:
    // Clears what an earlier instance collected, then installs the handler and keeps the one it
    // replaced, so the destructor can put it back.
    AmbiguousShortcutWarnings()
    {
        seen().clear();
        previous() = qInstallMessageHandler(&AmbiguousShortcutWarnings::handle);
    }
    ~AmbiguousShortcutWarnings() { qInstallMessageHandler(previous()); }
    AmbiguousShortcutWarnings(const AmbiguousShortcutWarnings&) = delete;
    AmbiguousShortcutWarnings& operator=(const AmbiguousShortcutWarnings&) = delete;

    // Function-local statics hold the list and the replaced handler, because the message handler
    // is a plain function pointer with no object to carry them. Only one instance can use them at
    // a time.
    static QStringList& seen()
    {
        static QStringList warnings;
        return warnings;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // Keeps only ambiguous-shortcut warnings. Anything else goes to the earlier handler when there
    // was one and is dropped otherwise.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QStringLiteral("Ambiguous shortcut")))
            seen() << message;
        else if (previous() != nullptr)
            previous()(type, context, message);
    }
};

// The menu entries were copies of their actions carrying the same shortcuts: once a menu had been
// opened with the mouse and closed, the menu bar kept the focus, every shortcut had two owners and
// Qt ran neither.
TEST_F(MainWindow, EveryShortcutFiresOnceAfterAMenuWasOpenedAndClosedWithTheMouse)
{
    const AmbiguousShortcutWarnings warnings;
    std::deque<std::pair<QAction*, int>> fired; // the counters stay where they are as it grows
    const QObject counting;                     // the counters' connections end with the test
    // Every action with a shortcut is enabled, since some start disabled, and its handlers are
    // swapped for a counter.
    for (const MainActionDefinition& definition : mainActionDefinitions()) {
        QAction* action = form->action(QString::fromLatin1(definition.name));
        if (action->shortcut().isEmpty())
            continue;
        action->setEnabled(true);
        // Counted instead of run: Exit would close the window and the others open dialogs.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        fired.emplace_back(action, 0);
        int& count = fired.back().second;
        QObject::connect(action, &QAction::triggered, &counting, [&count] { ++count; });
    }
    // Seven actions carry shortcuts in the rows below: Assemble, Edit and Edit Block for graphics,
    // Help Index, Exit, Add Responses and Read Responses.
    ASSERT_EQ(fired.size(), 7u);
    // The window must be active for key clicks to reach its shortcuts.
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // For every menu and every shortcut, the menu is opened with a mouse click on its title and
    // closed with Escape. The shortcut is then pressed at whatever holds the focus, or at the
    // window when nothing does. It must trigger exactly once, and the counter is reset for the
    // next pair.
    for (QAction* title : vltest::child<QMenuBar>(*form, "mainmenuApplication")->actions()) {
        QMenu* menu = title->menu();
        for (auto& [action, count] : fired) {
            SCOPED_TRACE(menu->objectName().toStdString() + " then " + action->objectName().toStdString());
            QTest::mouseClick(
                vltest::child<QMenuBar>(*form, "mainmenuApplication"), Qt::LeftButton, Qt::NoModifier,
                vltest::child<QMenuBar>(*form, "mainmenuApplication")->actionGeometry(title).center());
            ASSERT_EQ(QApplication::activePopupWidget(), menu);
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_FALSE(menu->isVisible());
            QWidget* focus = QApplication::focusWidget();
            QTest::keySequence(focus != nullptr ? focus : form.get(), action->shortcut());
            EXPECT_EQ(count, 1);
            count = 0;
        }
    }
    // Ambiguity is also caught through the framework's own warning, collected by the handler
    // installed above.
    EXPECT_TRUE(AmbiguousShortcutWarnings::seen().isEmpty())
        << AmbiguousShortcutWarnings::seen().join('\n').toStdString();
}

TEST_F(MainWindow, ButtonCaptionsDoNotShadowActionShortcutsOrMenuTitles)
{
    // Alt+X is Exit's own shortcut and Alt+D opens the Data menu; a caption claiming the same key
    // would make Qt ignore both.
    EXPECT_TRUE(child<QToolButton>("toolbuttonExit")->shortcut().isEmpty());
    EXPECT_TRUE(child<QToolButton>("toolbuttonHelpIndex")->shortcut().isEmpty());
    EXPECT_TRUE(vltest::child<QToolButton>(*form, "raizeToolButtonQuestionsDelete")->shortcut().isEmpty());
    EXPECT_EQ(vltest::child<QToolButton>(*form, "toolbuttonGraphic")->text(), "&Graphic");
    // New and Insert keep Alt+N and Alt+I, which neither the action shortcuts listed below nor the
    // menu titles' accelerators use.
    EXPECT_EQ(child<QToolButton>("toolbuttonQuestionnaireDropdownNew")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_N));
    EXPECT_EQ(vltest::child<QToolButton>(*form, "raizeToolButtonQuestionsInsert")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_I));
}

// One expected action: caption, shortcut, tool tip as the short hint and status tip as the long
// hint. It also says whether the action starts enabled and whether an open questionnaire enables
// it.
struct ActionRow
{
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    const char* shortHint;
    const char* longHint;
    bool enabled;
    bool open; // enabled by an open questionnaire
};

TEST_F(MainWindow, EveryActionHasItsCaptionShortcutHintAndStartState)
{
    const ActionRow rows[] = {
        {"actionAppNewQuestionnaire",
         "New Questionnaire",
         {},
         "New Questionnaire",
         "Create a new Questionnaire",
         true,
         false},
        {"actionAppOpenQuestionnaire",
         "Open Questionnaire",
         {},
         "Open Questionnaire",
         "Open an existing Questionnaire",
         true,
         false},
        {"actionAppMaintainQuestions",
         "&Questions",
         {},
         "Maintain Questions",
         "Maintain Questions and Question Files",
         true,
         false},
        {"actionAppMaintainAnswerFiles",
         "&Answers",
         {},
         "Maintain Answers",
         "Maintain Answer Files",
         true,
         false},
        {"actionAppGlobalOptions",
         "&Global Options",
         {},
         "Global Options",
         "Edit the global options of Velora",
         true,
         false},
        {"actionAppShowQuestionnairesFolder",
         "Show &Questionnaires folder",
         {},
         "Show Questionnaires folder",
         "Show the contents of the folder pointing to the Questionnaires",
         true,
         false},
        {"actionAppShowGraphicsFolder",
         "Show G&raphics folder",
         {},
         "Show Graphics folder",
         "Show the contents of the folder pointing to the Graphic files",
         true,
         false},
        {"actionAppShowOutputFolder",
         "Show &Output folder",
         {},
         "Show Output folder",
         "Show the contents of the folder pointing to the Output files",
         true,
         false},
        {"actionAppStartVelresp",
         "Velora Response &Server",
         {},
         "Start the Velora Response Server",
         "Start the Velora Response Server and prepare for receiving external Responses",
         false,
         false},
        {"actionAppRedistVelresp",
         "Re&distribute Response Server",
         {},
         "Redistribute Response Server",
         "Redistribute the Velora Response Server, in order to allow off line Response Management",
         false,
         false},
        {"actionAppAnalyseQuestionnaire",
         "Analyse Questionnaire",
         {},
         "Analyse Questionnaire",
         "Analyse the data within the current Questionnaire",
         false,
         true},
        {"actionAppGraphicOpen",
         "Open &Graphic",
         {},
         "Open Graphic",
         "Open an existing Graphic file",
         true,
         false},
        {"actionAppGraphicBlockOpen",
         "Open Graphic &Block",
         {},
         "Open Graphic Block",
         "Open an existing Graphic Block file",
         true,
         false},
        {"actionAppAssembleGraphic", "&Assemble Graphic", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
         "Assemble Graphic", "Assemble a Graphic File out of different Graphic Blocks", true, false},
        {"actionAppGraphicEdit", "&Edit Graphic", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G),
         "Edit Graphic", "Edit the definitions of a Graphic File", true, false},
        {"actionAppGraphicBlockEdit", "Edit Graphic Bl&ock", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B),
         "Edit Graphic Block", "Edit the definitions of a Graphic Block File", true, false},
        {"actionAppHelpIndex", "&Help", QKeySequence(Qt::Key_F1), "Help Index", "Help Index", true, false},
        {"actionAppHelpAbout",
         "A&bout",
         {},
         "About Velora",
         "Show additional Information on Velora and Korvane",
         true,
         false},
        {"actionFileExit", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X), "Exit", "Quits the application", true,
         false},
        {"actionVLclose",
         "&Close Questionnaire",
         {},
         "Close Questionnaire",
         "Close the Questionnaire and shut down the User Interface",
         false,
         true},
        {"actionVLsave",
         "&Save Questionnaire",
         {},
         "Save Questionnaire",
         "Save the Questionnaire and retain the User Interface",
         false,
         true},
        {"actionVLignore",
         "&Ignore Changes",
         {},
         "Ignore changes",
         "Ignore the changes applied to the currently opened Questionnaire and close the User Interface",
         false,
         true},
        {"actionVLdelete",
         "&Delete Questionnaire",
         {},
         "Delete Questionnaire",
         "Delete the currently active Questionnaire and remove all associated files",
         false,
         true},
        {"actionVLimport",
         "I&mport Questionnaire",
         {},
         "Import Questionnaire",
         "Import a Questionnaire from a .vle file and open it",
         true,
         false},
        {"actionVLexport",
         "&Export Questionnaire",
         {},
         "Export Questionnaire",
         "Export the currently active Questionnaire to a .vle file",
         false,
         true},
        {"actionVLprintQuestions",
         "Print Q&uestions",
         {},
         "Print Questions",
         "Print the Questions belonging to the Questionnaire",
         false,
         true},
        {"actionVLprintQuestionnaire",
         "Print &Questionnaire(s)",
         {},
         "Print Questionnaire",
         "Print one or more Questionnaire Input Forms",
         false,
         true},
        {"actionVLresponseInterface",
         "Create Response &Interface",
         {},
         "Create Response Interface",
         "Create an HTML response interface for the Velora Response Server",
         false,
         true},
        {"actionVLaddAnswers", "Add &Responses", QKeySequence(Qt::Key_F11), "Add Responses",
         "Add new Answers or Responses to the currently selected Session", false, true},
        {"actionVLreadAnswers", "R&ead Responses", QKeySequence(Qt::CTRL | Qt::Key_F11), "Read Responses",
         "Read Responses from a Velora Response Server Interface File (*.vlr) into the currently selected "
         "Session",
         false, true},
        {"actionVLbrowse",
         "&Browse Responses",
         {},
         "Browse through Responses",
         "Browse through the Responses of the selected Session",
         false,
         true},
        {"actionVLinvestigate",
         "In&vestigate Responses",
         {},
         "Investigate the Responses",
         "Investigate the Responses from within this active Questionnaire",
         false,
         true},
        {"actionVLshowQuestionnaireFolder",
         "Show Questionnaire &folder",
         {},
         "Show Questionnaire folder",
         "Show the contents of the currently active Questionnaire",
         false,
         true},
    };
    // Only objects named with the prefix action count, so the rows must cover the form's whole set
    // of such actions: 33.
    QList<QAction*> actions;
    for (QAction* action : form->actions())
        if (action->objectName().startsWith("action"))
            actions << action;
    EXPECT_EQ(actions.size(), static_cast<qsizetype>(std::size(rows)));

    // Fourteen rows are switched on by an open questionnaire. The two response server rows are in
    // neither group and stay disabled in both states.
    int open = 0;
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* action = form->findChild<QAction*>(QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), row.caption);
        EXPECT_EQ(action->shortcut(), row.shortcut);
        EXPECT_EQ(action->toolTip(), row.shortHint);
        EXPECT_EQ(action->statusTip(), row.longHint);
        EXPECT_EQ(action->isEnabled(), row.enabled);
        open += row.open;
    }
    EXPECT_EQ(open, 14);

    // Opening enables each row that starts enabled or follows an open questionnaire. Closing
    // returns every row to its start state.
    form->SetActiveUI(true, QStringLiteral("Survey"));
    for (const ActionRow& row : rows)
        EXPECT_EQ(form->findChild<QAction*>(QString::fromLatin1(row.name))->isEnabled(),
                  row.enabled || row.open)
            << row.name;
    form->SetActiveUI(false);
    for (const ActionRow& row : rows)
        EXPECT_EQ(form->findChild<QAction*>(QString::fromLatin1(row.name))->isEnabled(), row.enabled)
            << row.name;
}

TEST_F(MainWindow, ToolBarsCarryTheirButtonsCaptionsAndHints)
{
    // Captions of the application tool bar's buttons. Some place their accelerator letter apart
    // from the action's, as Q&uestions against &Questions.
    const std::vector<std::pair<const char*, const char*>> application = {
        {"toolbuttonQuestionnaireDropdownNew", "&New"},
        {"toolbuttonQuestionnaireDropdownOpen", "Op&en"},
        {"toolbuttonQuestions", "Q&uestions"},
        {"toolbuttonAnswers", "&Answers"},
        {"toolbuttonSettings", "O&ptions"},
        {"toolbuttonAnalyse", "Anal&yse"},
        {"toolbuttonGraphic", "&Graphic"},
        {"toolbuttonHelpIndex", "&Help"},
        {"toolbuttonHelpAbout", "A&bout"},
        {"toolbuttonExit", "E&xit"},
    };
    for (const auto& [name, caption] : application) {
        auto* button = child<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), caption) << name;
        EXPECT_EQ(button->parentWidget(), vltest::child<QToolBar>(*form, "toolbarApplication")) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(child<QToolButton>("toolbuttonSettings")->statusTip(), "Edit the global options of Velora");
    // Analyse starts disabled, like the Analyse Questionnaire action.
    EXPECT_FALSE(child<QToolButton>("toolbuttonAnalyse")->isEnabled());

    // The Graphic button has its own hints and uses the Graphic popup as a split menu. Clicking
    // its main part runs Open Graphic exactly once.
    auto* graphic = vltest::child<QToolButton>(*form, "toolbuttonGraphic");
    EXPECT_EQ(graphic->toolTip(), "Graphic Topics");
    EXPECT_EQ(graphic->statusTip(),
              "Manipulate new or existing Graphic files or edit existing Graphic Blocks");
    EXPECT_EQ(graphic->menu(), vltest::child<QMenu>(*form, "popupmenuGraphic"));
    EXPECT_EQ(graphic->popupMode(), QToolButton::MenuButtonPopup);
    int opened = 0;
    QObject::connect(form->action("actionAppGraphicOpen"), &QAction::triggered, form.get(),
                     [&] { ++opened; });
    graphic->click();
    EXPECT_EQ(opened, 1);

    // Buttons of the questionnaire tool bar, each icon-only at 24 by 24 with an icon and a tool
    // tip. Import starts enabled and Export disabled, as their actions do.
    const char* questionnaire[] = {
        "ToolButtonVLclose",
        "ToolButtonVLsave",
        "ToolButtonVLignore",
        "ToolButtonVLdelete",
        "ToolButtonVLimport",
        "ToolButtonVLexport",
        "ToolButtonVLprintQuestions",
        "ToolButtonVLprintQuestionnaire",
        "ToolButtonVLresponseInterface",
        "ToolButtonVLaddAnswers",
        "ToolButtonVLreadAnswers",
        "ToolButtonVLbrowse",
        "ToolButtonVLinvestigate",
        "ToolButtonVLshowQuestionaireFolder",
    };
    for (const char* name : questionnaire) {
        auto* button = child<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), vltest::child<QToolBar>(*form, "toolbarQuestionnaire")) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_EQ(button->size(), QSize(24, 24)) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    }
    EXPECT_TRUE(child<QToolButton>("ToolButtonVLimport")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("ToolButtonVLexport")->isEnabled());
}

TEST_F(MainWindow, SixTabsWithTheirControls)
{
    QStringList tabs;
    // Tabs in order, each as object name and caption.
    for (int i = 0; i < vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->count(); ++i)
        tabs << vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->widget(i)->objectName() + "=" +
                    vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->tabText(i);
    EXPECT_EQ(tabs, QStringList({"TabSheetSessions=Sessions", "TabSheetQuestions=Questions",
                                 "TabSheetContext=Context", "TabSheetGoal=Goal", "TabSheetOwner=Owner",
                                 "TabSheetHost=Host"}));

    // Each row gives name, caption, tool tip and status tip. A null tool tip skips both hint
    // checks, as for the two Goal buttons.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> buttons = {
        {"raizeToolButtonSessionsEdit", "Edit", "Edit the currently selected Session",
         "Edit the currently selected Session"},
        {"raizeToolButtonSessionsPrint", "Print", "Print the currently selected Session",
         "Print the currently selected Session"},
        {"raizeToolButtonQuestionsInsert", "&Insert", "Insert", "Insert one or more new Questions"},
        {"raizeToolButtonQuestionsDelete", "&Delete", "Delete", "Delete the currently selected Question"},
        {"raizeToolButtonQuestionsView", "&View",
         "View or alter the contents of the currently selected Question",
         "View or alter the contents of the currently selected Question"},
        {"RzToolbarButtonQuestionUp", "", "Move up", "Move the selection Question up one row"},
        {"RzToolbarButtonQuestionDown", "", "Move down", "Move the selection Question down one row"},
        {"RzToolbarButtonContextPrint", "Print", "Print the contents of this text area",
         "Print the contents of this text area"},
        {"RzToolbarButtonFontContext", "Font", "Change the font of the text area",
         "Change the font of the text area"},
        {"RzToolbarButtonGoalPrint", "Print", nullptr, nullptr},
        {"RzToolbarButtonFontGoal", "Font", nullptr, nullptr},
        {"raizeToolButtonOwnerCopy", "&Copy", "Copy ", "Copy data from the Host tab"},
        {"raizeToolButtonHostCopy", "&Copy", "Copy", "Copy data from the Owner tab"},
    };
    for (const auto& [name, caption, tip, status] : buttons) {
        auto* button = child<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), caption) << name;
        if (tip != nullptr) {
            EXPECT_EQ(button->toolTip(), tip) << name;
            EXPECT_EQ(button->statusTip(), status) << name;
        }
    }
    // The tag property tells Up from Down and the Context font button from the Goal one.
    EXPECT_EQ(vltest::child<QToolButton>(*form, "RzToolbarButtonQuestionUp")->property("tag").toInt(), 0);
    EXPECT_EQ(vltest::child<QToolButton>(*form, "RzToolbarButtonQuestionDown")->property("tag").toInt(), 1);
    EXPECT_EQ(vltest::child<QToolButton>(*form, "RzToolbarButtonFontContext")->property("tag").toInt(), 1);
    EXPECT_EQ(vltest::child<QToolButton>(*form, "RzToolbarButtonFontGoal")->property("tag").toInt(), 2);

    // Every tab's comment label carries its own text but shares the same Help hints.
    const std::vector<std::pair<const char*, QString>> comments = {
        {"LabelSessionsComment",
         "The Sessions tab consists of all the Questionnaire instances currently instigated. "
         "Use the buttons above to create a new Session."},
        {"LabelQuestionsComment", "All the Questions currently owned by this Questionnaire"},
        {"LabelContextComment",
         "The context from within this Questionnaire has been instigated. Please enter any "
         "free text in this area."},
        {"LabelGoalComment",
         "The ultimate aim of this Questionnaire. Please enter any free text in this area."},
        {"LabelOwnerComment",
         "The person that is in charge of executing instances (sessions) of this Questionnaire"},
        {"LabelHostComment",
         "The organization that hired the owner, in order to take charge of the Questionnaire"},
    };
    for (const auto& [name, text] : comments) {
        auto* label = child<QLabel>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text) << name;
        EXPECT_EQ(label->toolTip(), "Help") << name;
        EXPECT_EQ(label->statusTip(), "Show the related help file in a Browser window") << name;
    }

    // The Owner and Host tabs' line edits are only checked for presence.
    for (const char* name : {"EditOwnerFirstName",    "EditOwnerMiddleInitial",   "EditOwnerLastName",
                             "EditOwnerAddress",      "EditOwnerZipCode",         "EditOwnerTown",
                             "EditOwnerCountry",      "EditOwnerTelephone",       "EditOwnerMobile",
                             "EditOwnerFax",          "EditOwnerEmailAddress1",   "EditOwnerEmailAddress2",
                             "EditOwnerWebSite",      "EditHostBaseOrganization", "EditHostSettledIn",
                             "EditHostTelephone",     "EditHostMobile",           "EditHostFax",
                             "EditHostEmailAddress1", "EditHostEmailAddress2",    "EditHostWebSite"})
        EXPECT_NE(child<QLineEdit>(name), nullptr);
    EXPECT_NE(child("PanelOwnerRight"), nullptr);
    EXPECT_NE(child("PanelHostRight"), nullptr);
    // Gender offers Male then Female, starts on Male and takes no typed text.
    auto* gender = child<QComboBox>("ComboBoxOwnerGender");
    ASSERT_NE(gender, nullptr);
    EXPECT_EQ(gender->count(), 2);
    EXPECT_EQ(gender->itemText(0), "Male");
    EXPECT_EQ(gender->itemText(1), "Female");
    EXPECT_EQ(gender->currentIndex(), 0);
    EXPECT_FALSE(gender->isEditable());

    // Both free-text memos start in Tahoma 10 with navy text on the same light background, and
    // their vertical scroll bar always shows.
    for (QPlainTextEdit* memo : {vltest::child<QPlainTextEdit>(*form, "MemoContextContext"),
                                 vltest::child<QPlainTextEdit>(*form, "MemoGoalGoal")}) {
        EXPECT_EQ(memo->font().family(), "Tahoma");
        EXPECT_EQ(memo->font().pointSize(), 10);
        EXPECT_EQ(memo->palette().color(QPalette::Text), kNavy);
        EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(255, 251, 240));
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // The status bar and its panes.
    EXPECT_EQ(form->statusBar(), vltest::child<QStatusBar>(*form, "raizeStatusBar"));
    for (const char* name : {"raizeStatusTextPane", "raizeStatusNum", "raizeStatusCaps", "raizeStatusClock"})
        EXPECT_NE(child(name), nullptr);
}

TEST_F(MainWindow, GridsAndNavigatorsShowTheirTables)
{
    // The sessions grid and navigators use the sessions data source; the questions ones use the
    // questionnaire source.
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->dataSource(),
              data->datasourceQuestionnaireSessions);
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridQuestions")->dataSource(),
              data->datasourceQuestionnaire);
    QStringList sessionTitles, questionTitles;
    // Columns are compared as field=title pairs, in grid order.
    for (const vl::GridColumn& column :
         vltest::child<vl::DbGrid>(*form, "DBGridSessions")->dataSetModel()->columns())
        sessionTitles << column.fieldName + "=" + column.title;
    for (const vl::GridColumn& column :
         vltest::child<vl::DbGrid>(*form, "DBGridQuestions")->dataSetModel()->columns())
        questionTitles << column.fieldName + "=" + column.title;
    EXPECT_EQ(sessionTitles,
              QStringList({"SessionIndicator=Session ID", "StatusExplained=Status", "DateStarted=Started at",
                           "DateStatus=Status at", "DateFinished=Finished at", "Questioner=Questioner",
                           "Questionnee=Questionnee"}));
    EXPECT_EQ(questionTitles, QStringList({"QuestionIndicator=Question ID", "Question=Question",
                                           "QuestionDescription=Description", "QuestionTypeFull=Type",
                                           "AnswerFile=Answer File"}));
    EXPECT_TRUE(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->titleFont().bold());

    using B = vl::DbNavigator::Button;
    // Each navigator shows only its own buttons, in order, each with its own hint. The sessions
    // pair splits moving from editing, and the questions pair splits the moves in two.
    const std::vector<std::tuple<vl::DbNavigator*, QList<B>, QStringList>> navigators = {
        {vltest::child<vl::DbNavigator>(*form, "DBNavigatorSessions1"),
         {B::First, B::Prior, B::Next, B::Last},
         {"First Session", "Prior Session", "Next Session", "Last Session"}},
        {vltest::child<vl::DbNavigator>(*form, "DBNavigatorSessions2"),
         {B::Insert, B::Delete, B::Post, B::Cancel},
         {"Insert Session", "Delete Session", "Post Session", "Cancel Session"}},
        {vltest::child<vl::DbNavigator>(*form, "DBNavigatorQuestions1"),
         {B::First, B::Prior},
         {"First Question", "Prior Question"}},
        {vltest::child<vl::DbNavigator>(*form, "DBNavigatorQuestions2"),
         {B::Next, B::Last},
         {"Next Question", "Last Question"}},
    };
    for (const auto& [navigator, buttons, hints] : navigators) {
        SCOPED_TRACE(navigator->objectName().toStdString());
        EXPECT_EQ(navigator->visibleButtons(), buttons);
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(navigator->hint(buttons[i]), hints[i]);
    }
    EXPECT_EQ(vltest::child<vl::DbNavigator>(*form, "DBNavigatorSessions1")->dataSource(),
              data->datasourceQuestionnaireSessions);
    EXPECT_EQ(vltest::child<vl::DbNavigator>(*form, "DBNavigatorQuestions2")->dataSource(),
              data->datasourceQuestionnaire);
}

TEST_F(MainWindow, PopupMenusCarryTheirItemsAndShortcuts)
{
    // The Sessions and Questions popups use the same F9, Ctrl+Minus and Ctrl+Return keys for their
    // matching items.
    const std::vector<std::tuple<QAction*, QString, QKeySequence>> items = {
        {vltest::child<QAction>(*form, "menuitemAddSession"), "&Add new Session", QKeySequence(Qt::Key_F9)},
        {vltest::child<QAction>(*form, "menuitemDeleteSession"), "&Delete selected Session",
         QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {vltest::child<QAction>(*form, "menuitemEditSession"), "&Edit selected Session",
         QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {vltest::child<QAction>(*form, "menuitemPrintSession"), "&Print the selected Session",
         QKeySequence(Qt::CTRL | Qt::Key_P)},
        {vltest::child<QAction>(*form, "menuitemInsertQuestion"), "&Insert new Question",
         QKeySequence(Qt::Key_F9)},
        {vltest::child<QAction>(*form, "menuitemDeleteQuestion"), "&Delete selected Question",
         QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {vltest::child<QAction>(*form, "menuitemViewQuestion"), "&View selected Question",
         QKeySequence(Qt::CTRL | Qt::Key_Return)},
    };
    for (const auto& [item, caption, shortcut] : items) {
        EXPECT_EQ(item->text(), caption);
        EXPECT_EQ(item->shortcut(), shortcut) << caption.toStdString();
    }
    // The Sessions popup has five entries: three items, a separator at index 3 and Print last. The
    // Questions popup holds three.
    const QList<QAction*> sessions = vltest::child<QMenu>(*form, "popupmenuSessions")->actions();
    ASSERT_EQ(sessions.size(), 5);
    EXPECT_TRUE(sessions[3]->isSeparator());
    EXPECT_EQ(sessions[4], vltest::child<QAction>(*form, "menuitemPrintSession"));
    EXPECT_EQ(vltest::child<QMenu>(*form, "popupmenuQuestions")->actions().size(), 3);
}

TEST_F(MainWindow, OpenAndClosedStatesOfTheUserInterface)
{
    // Opening puts the questionnaire name, quoted, after the program title and shows the
    // active-questionnaire panel on the Sessions tab.
    form->SetActiveUI(true, QStringLiteral("Survey 2010"));
    EXPECT_EQ(form->windowTitle(), "Velora - 'Survey 2010'");
    EXPECT_FALSE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());
    EXPECT_EQ(vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->currentWidget(),
              vltest::child<QWidget>(*form, "TabSheetSessions"));

    // Opening again while already open moves back to the Sessions tab from whichever tab was
    // current.
    vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")
        ->setCurrentWidget(vltest::child<QWidget>(*form, "TabSheetGoal"));
    form->SetActiveUI(true, QStringLiteral("Again"));
    EXPECT_EQ(vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")->currentWidget(),
              vltest::child<QWidget>(*form, "TabSheetSessions"));

    // Closing drops a descending sessions order back to ascending and clears the marker from the
    // Session ID title.
    form->SetSessionsSortOrder(false);
    form->SetActiveUI(false);
    EXPECT_EQ(form->windowTitle(), "Velora");
    EXPECT_TRUE(vltest::child<QWidget>(*form, "PanelActiveQuestionnaire")->isHidden());
    EXPECT_EQ(data->cdsTableQuestionnaireSessions->indexName(), "SessionIndicator_asc");
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->columnTitle("SessionIndicator"),
              "Session ID");
}

TEST_F(MainWindow, HintPaneShowsTheLongPartOfTheCurrentHint)
{
    // A hint with a '|' shows only the text after it; a hint without one is shown whole.
    form->applicationeventsApplicationHint(QStringLiteral("Short|The long part"));
    EXPECT_EQ(vltest::child<QLabel>(*form, "raizeStatusTextPane")->text(), "The long part");
    form->applicationeventsApplicationHint(QStringLiteral("Help Index"));
    EXPECT_EQ(vltest::child<QLabel>(*form, "raizeStatusTextPane")->text(), "Help Index");

    // A hint reaching a control travels up to the window's pane.
    QStatusTipEvent tip(vltest::child<QToolButton>(*form, "raizeToolButtonQuestionsInsert")->statusTip());
    QApplication::sendEvent(vltest::child<QToolButton>(*form, "raizeToolButtonQuestionsInsert"), &tip);
    EXPECT_EQ(vltest::child<QLabel>(*form, "raizeStatusTextPane")->text(),
              "Insert one or more new Questions");
    // The pane gets the tip, and the status bar's own message area stays empty.
    EXPECT_TRUE(vltest::child<QStatusBar>(*form, "raizeStatusBar")->currentMessage().isEmpty());
}

TEST_F(MainWindow, SessionsTitleClickTogglesOrderAndTitle)
{
    // The table is created empty and rows B, C, A are appended. Reading back A, B, C shows the
    // table is kept ascending by session ID.
    vl::ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
    sessions->createDataSet();
    const TdataMain::QuietNewRecords quiet(*data);
    for (const char* id : {"B", "C", "A"}) {
        sessions->append();
        data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(QString::fromLatin1(id));
        sessions->post();
    }
    EXPECT_EQ(sessionIds(), QStringList({"A", "B", "C"}));

    // A click on any title, here Questioner, toggles the session ID order to descending and adds a
    // marker to that column's title. A second click restores ascending order and the plain title.
    Q_EMIT vltest::child<vl::DbGrid>(*form, "DBGridSessions")->titleClicked(QStringLiteral("Questioner"));
    EXPECT_EQ(sessions->indexName(), "SessionIndicator_desc");
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->columnTitle("SessionIndicator"),
              "Session ID \\/");
    EXPECT_EQ(sessionIds(), QStringList({"C", "B", "A"}));

    Q_EMIT vltest::child<vl::DbGrid>(*form, "DBGridSessions")
        ->titleClicked(QStringLiteral("SessionIndicator"));
    EXPECT_EQ(sessions->indexName(), "SessionIndicator_asc");
    EXPECT_EQ(vltest::child<vl::DbGrid>(*form, "DBGridSessions")->columnTitle("SessionIndicator"),
              "Session ID");
    EXPECT_EQ(sessionIds(), QStringList({"A", "B", "C"}));
    sessions->close();
}

TEST_F(MainWindow, HelpLabelsAndHelpIndexOpenTheirPagesBesideTheProgram)
{
    // Each tab's comment label, when clicked, opens its page in the help folder next to the
    // program, and Help Index opens index.html there. Every page must exist, and no message may be
    // shown.
    const std::vector<std::pair<QLabel*, QString>> labels = {
        {vltest::child<QLabel>(*form, "LabelSessionsComment"), "sessions-tab.html"},
        {vltest::child<QLabel>(*form, "LabelQuestionsComment"), "questions-tab.html"},
        {vltest::child<QLabel>(*form, "LabelContextComment"), "context-tab.html"},
        {vltest::child<QLabel>(*form, "LabelGoalComment"), "goal-tab.html"},
        {vltest::child<QLabel>(*form, "LabelOwnerComment"), "owner-tab.html"},
        {vltest::child<QLabel>(*form, "LabelHostComment"), "host-tab.html"},
    };
    QStringList expected;
    for (const auto& [label, page] : labels) {
        click(label);
        expected << QDir(vl::programFolder()).filePath("help/" + page);
    }
    form->action("actionAppHelpIndex")->trigger();
    expected << QDir(vl::programFolder()).filePath("help/index.html");
    EXPECT_EQ(seam.openedUrls(), expected);
    for (const QString& page : expected)
        EXPECT_TRUE(QFile::exists(page)) << page.toStdString();
    EXPECT_TRUE(seam.messages().empty());
}

// Help with a failing browser opened nothing and said nothing: the desktop's answer was ignored.
TEST_F(MainWindow, AHelpPageTheDesktopCannotOpenIsSaidAndNamed)
{
    using Outcome = vl::ScriptedDialogs::OpenOutcome;
    // The window is made active so that F1 typed at it reaches the Help Index shortcut.
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case
    {
        const char* how;
        std::function<void()> ask;
        QString page;
        Outcome outcome;
    };
    // Refused fails at once. RefusedLater holds the open until refuseHeldOpens settles it, so no
    // message may appear before that.
    const Case cases[] = {
        {"F1", [&] { QTest::keyClick(form.get(), Qt::Key_F1); }, "index.html", Outcome::Refused},
        {"the Help button",
         [&] { QTest::mouseClick(child<QToolButton>("toolbuttonHelpIndex"), Qt::LeftButton); }, "index.html",
         Outcome::Refused},
        // The desktop's opener says it found no program after the click has returned.
        {"F1, refused late", [&] { QTest::keyClick(form.get(), Qt::Key_F1); }, "index.html",
         Outcome::RefusedLater},
        {"a tab's help label", [&] { click(vltest::child<QLabel>(*form, "LabelSessionsComment")); },
         "sessions-tab.html", Outcome::RefusedLater},
    };
    const QString folder = QDir(vl::programFolder()).filePath("help");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The record is cleared for each case, so each case expects exactly one opened page and
        // one warning.
        seam.clearRecord();
        seam.setOpenUrlOutcome(c.outcome);
        c.ask();
        EXPECT_EQ(seam.openedUrls(), QStringList{QDir(folder).filePath(c.page)});
        if (c.outcome == Outcome::RefusedLater) {
            EXPECT_TRUE(seam.messages().empty()) << "nothing to say before the desktop's answer";
            EXPECT_EQ(seam.refuseHeldOpens(), 1);
        }
        const auto shown = seam.messages();
        ASSERT_EQ(shown.size(), 1u);
        // The warning names the page and the folder holding it, and it beeps.
        EXPECT_EQ(shown[0].text, "The desktop could not open the file \"" + c.page +
                                     "\".\nThe file is in the folder \"" + folder + "\".");
        EXPECT_EQ(shown[0].caption, "Open File");
        EXPECT_EQ(shown[0].icon, vl::MessageIcon::Warning);
        EXPECT_EQ(shown[0].buttons, vl::Ok);
        EXPECT_TRUE(shown[0].beep);
    }
}

// A help page missing from the program's folder was said to be there, the desktop failing on it.
TEST_F(MainWindow, AMissingHelpPageIsSaidToBeMissing)
{
    // The path does not exist; the text gives the bare file name and its folder in full.
    const QString missing = dir.filePath("help/no-such-page.html");
    EXPECT_EQ(TformMain::unopenedHelpPageText(missing),
              "The file \"no-such-page.html\" cannot be found.\nIt belongs in the folder \"" +
                  dir.filePath("help") + "\".");
}

class SwitchQuestionButtons : public MainWindow
{
protected:
    // Questions Q1 to Q3 go into a fresh table tied to a file in the temporary folder. Nothing is
    // written to that file yet, which the first test relies on.
    void SetUp() override
    {
        MainWindow::SetUp();
        path = dir.filePath("questionnaire.cds");
        table = data->cdsTableQuestionnaire;
        table->setFileName(path);
        table->createDataSet();
        for (const char* id : {"Q1", "Q2", "Q3"})
            table->appendRecord(
                {QString::fromLatin1(id), QStringLiteral("text"), QString(), QStringLiteral("C"), QString()});
    }

    // The table is closed before the base teardown frees the data module that holds it.
    void TearDown() override
    {
        table->close();
        MainWindow::TearDown();
    }

    // The questions as the file holds them, read through a copy in file order.
    QStringList fileOrder()
    {
        // A second data set of the module reads the file, so the result shows what was written
        // rather than the first table's records in memory. Its file name is cleared again
        // afterwards.
        vl::ClientDataSet* copy = data->cdsTableQuestionnaireINVES;
        copy->setFileName(path);
        copy->open();
        QStringList ids;
        for (copy->first(); !copy->eof(); copy->next())
            ids << data->cdsTableQuestionnaireINVESQuestionIndicator->asString();
        copy->close();
        copy->setFileName(QString());
        return ids;
    }

    QString path;
    vl::ClientDataSet* table = nullptr;
};

TEST_F(SwitchQuestionButtons, FirstUpAndLastDownWriteNothing)
{
    // Up on the first row and Down on the last have nowhere to go and must not create the file.
    table->setRecNo(1);
    vltest::child<QToolButton>(*form, "RzToolbarButtonQuestionUp")->click();
    table->setRecNo(3);
    vltest::child<QToolButton>(*form, "RzToolbarButtonQuestionDown")->click();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SwitchQuestionButtons, MoveWritesTheFileAtOnce)
{
    // Down on row 1 swaps Q1 and Q2, writes the file at once and keeps the cursor on Q1, now row
    // 2. Up on row 3 then swaps Q3 with Q1, giving Q2, Q3, Q1 with Q3 current.
    table->setRecNo(1);
    vltest::child<QToolButton>(*form, "RzToolbarButtonQuestionDown")->click();
    EXPECT_EQ(fileOrder(), QStringList({"Q2", "Q1", "Q3"}));
    EXPECT_EQ(table->recNo(), 2);

    table->setRecNo(3);
    vltest::child<QToolButton>(*form, "RzToolbarButtonQuestionUp")->click();
    EXPECT_EQ(fileOrder(), QStringList({"Q2", "Q3", "Q1"}));
    EXPECT_EQ(data->cdsTableQuestionnaireQuestionIndicator->asString(), "Q3");
}

TEST_F(MainWindow, ChangeFontAppliesTheChosenFontToItsMemoOnly)
{
    // The colour is alpha first, so 0xffff0000 is expected back as red text.
    vl::FontSpec courier;
    courier.family = "Courier";
    courier.pointSize = 14;
    courier.bold = true;
    courier.color = 0xffff0000;
    // The scripted font dialog answers in order: the first request is cancelled, and the second
    // picks Courier 14 bold in red.
    seam.answerFont(std::nullopt);
    seam.answerFont(courier);

    vltest::child<QToolButton>(*form, "RzToolbarButtonFontContext")->click(); // cancelled
    EXPECT_FALSE(form->contextFontChanged);
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().family(), "Tahoma");

    vltest::child<QToolButton>(*form, "RzToolbarButtonFontContext")->click();
    EXPECT_TRUE(form->contextFontChanged);
    EXPECT_FALSE(form->goalFontChanged);
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().family(), "Courier");
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().pointSize(), 14);
    EXPECT_TRUE(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().bold());
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->palette().color(QPalette::Text),
              QColor(255, 0, 0));
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoGoalGoal")->font().family(), "Tahoma");

    // Shutting the questionnaire's interface down puts the design font back.
    form->SetActiveUI(true, "S");
    form->SetActiveUI(false);
    EXPECT_FALSE(form->contextFontChanged);
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().family(), "Tahoma");
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().pointSize(), 10);
    EXPECT_FALSE(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->font().bold());
    EXPECT_EQ(vltest::child<QPlainTextEdit>(*form, "MemoContextContext")->palette().color(QPalette::Text),
              kNavy);

    // Two font dialogs were shown, the cancelled one included.
    const auto fonts = std::count_if(seam.shown().begin(), seam.shown().end(), [](const auto& shown) {
        return shown.kind == vl::ScriptedDialogs::Shown::Kind::Font;
    });
    EXPECT_EQ(fonts, 2);
}

TEST_F(MainWindow, ExitWritesSettingsOnlyWhenSaveOnExitIsOn)
{
    // With saving off, closing still copies the window size into the global settings but writes no
    // file. With saving on, the file is written and a fresh read returns the new size without any
    // message.
    form->resize(700, 500);
    globalSettings.saveOnExit = false;
    form->close();
    EXPECT_FALSE(QFile::exists(GlobalSettingsFilePath()));
    EXPECT_EQ(globalSettings.WIDTH, 700);
    EXPECT_EQ(globalSettings.HEIGHT, 500);

    form->resize(640, 430);
    globalSettings.saveOnExit = true;
    form->close();
    ASSERT_TRUE(QFile::exists(GlobalSettingsFilePath()));
    TGlobalSettings reread;
    LoadGlobalSettings(reread);
    EXPECT_EQ(reread.WIDTH, 640);
    EXPECT_EQ(reread.HEIGHT, 430);
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(MainWindow, ExitReportsSettingsThatCannotBeSaved)
{
    // A folder where the settings file belongs makes the write fail.
    ASSERT_TRUE(QDir().mkpath(GlobalSettingsFilePath()));
    globalSettings.saveOnExit = true;
    // The failed write does not stop the window closing; it shows a single error box.
    const bool closed = form->close();
    QDir().rmdir(GlobalSettingsFilePath());
    EXPECT_TRUE(closed);
    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Velora Error");
    EXPECT_EQ(shown[0].text, "The global settings cannot be saved!");
}

TEST_F(MainWindow, ExceptionBoxShowsTheMessageInQuotes)
{
    // The application's static route and the window's own handler both show the text in quotes
    // after a fixed line. A 208-character text comes through uncut.
    const QString long208(208, QLatin1Char('x'));
    vl::VeloraApplication::showException(QStringLiteral("Disk full"));
    form->applicationeventsApplicationException(long208);
    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Velora Error");
    EXPECT_EQ(shown[0].icon, vl::MessageIcon::Critical);
    // The beep may come with the box or apart from it.
    EXPECT_TRUE(shown[0].beep || seam.beeps() > 0);
    EXPECT_EQ(shown[0].text, "An error occured with the following message:\n\"Disk full\"");
    EXPECT_EQ(shown[1].text, "An error occured with the following message:\n\"" + long208 + "\"");
}

TEST_F(MainWindow, EnterMovesToTheNextControlExceptInTheWebSiteEdits)
{
    // Opened so the Owner and Host edits are in use. The window is shown and made active so focus
    // moves can be observed.
    form->SetActiveUI(true, "S");
    vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")
        ->setCurrentWidget(vltest::child<QWidget>(*form, "TabSheetOwner"));
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();

    // Return is sent with a carriage-return text, as a real key press carries. Events are
    // processed so any focus change has happened before the check.
    auto pressEnter = [](QWidget* widget) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(widget, &press);
        QCoreApplication::processEvents();
    };
    vltest::child<QLineEdit>(*form, "EditOwnerFirstName")->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), vltest::child<QLineEdit>(*form, "EditOwnerFirstName"));
    pressEnter(vltest::child<QLineEdit>(*form, "EditOwnerFirstName"));
    EXPECT_EQ(QApplication::focusWidget(), vltest::child<QLineEdit>(*form, "EditOwnerMiddleInitial"));

    // On a web site edit, Return leaves the focus where it is, on both tabs.
    vltest::child<QLineEdit>(*form, "EditOwnerWebSite")->setFocus();
    pressEnter(vltest::child<QLineEdit>(*form, "EditOwnerWebSite"));
    EXPECT_EQ(QApplication::focusWidget(), vltest::child<QLineEdit>(*form, "EditOwnerWebSite"));

    vltest::child<QTabWidget>(*form, "PageControlQuestionnaire")
        ->setCurrentWidget(vltest::child<QWidget>(*form, "TabSheetHost"));
    vltest::child<QLineEdit>(*form, "EditHostSettledIn")->setFocus();
    pressEnter(vltest::child<QLineEdit>(*form, "EditHostSettledIn"));
    EXPECT_EQ(QApplication::focusWidget(), vltest::child<QLineEdit>(*form, "EditHostTelephone"));
    vltest::child<QLineEdit>(*form, "EditHostWebSite")->setFocus();
    pressEnter(vltest::child<QLineEdit>(*form, "EditHostWebSite"));
    EXPECT_EQ(QApplication::focusWidget(), vltest::child<QLineEdit>(*form, "EditHostWebSite"));
}

TEST(SplashScreen, ShowsVersionOfVersionSettings)
{
    // The global version settings are changed here and restored at the end.
    const TVersionSettings saved = versionSettings;
    versionSettings = TVersionSettings{"1", "0", "6", "95"};
    {
        TformSplash splash(versionSettings);
        EXPECT_EQ(splash.objectName(), "formSplash");
        EXPECT_EQ(splash.size(), QSize(449, 250));
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        // Unlike the About box, the splash shows all four version parts joined by dots.
        EXPECT_EQ(vltest::child<QLabel>(splash, "raizelabelVersion")->text(), "Version 1.0.6.95");
        EXPECT_EQ(vltest::child<QLabel>(splash, "raizelabelVelora")->text(), QString::fromUtf8("Velora®"));
        for (const char* name :
             {"panelSplash", "imageVelora", "ImageKorvaneBanner", "RzPanelQuestionMark", "ImageQuestionMark"})
            EXPECT_NE(splash.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_FALSE(vltest::child<QLabel>(splash, "imageVelora")->pixmap().isNull());
    }
    // A six-digit build must still fit: the label's preferred width may not exceed its actual
    // width.
    versionSettings.build = "123456";
    TformSplash wide(versionSettings);
    EXPECT_EQ(vltest::child<QLabel>(wide, "raizelabelVersion")->text(), "Version 1.0.6.123456");
    EXPECT_LE(vltest::child<QLabel>(wide, "raizelabelVersion")->sizeHint().width(),
              vltest::child<QLabel>(wide, "raizelabelVersion")->width());
    versionSettings = saved;
}

// Start-up goes on in the window thread right after the splash is shown, so the splash must have
// been exposed and painted by then (on X11 a plain show and repaint painted nothing).
TEST(SplashScreen, SplashIsPaintedBeforeStartUpGoesOn)
{
    // showPainted must return with the window exposed and painted at least once, without the test
    // running an event loop in between.
    TformSplash splash(versionSettings);
    splash.showPainted();
    ASSERT_NE(splash.windowHandle(), nullptr);
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    EXPECT_GT(splash.paintCount(), 0);
}

} // namespace
