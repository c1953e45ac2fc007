// The main window's actions, menus and tool bars.
#include "frame/forms/VL_main.h"

#include <QAction>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/forms/VL_main_actiontable.h"
#include "resources/pictures.h"

namespace {

// A menu entry standing for an action: it follows the action's text, state and hints, and
// triggers the action. The action alone owns its shortcut; the entry shows it as text after a
// tab, as a menu lays shortcuts out. An entry holding the shortcut too would be a second owner
// whenever the menu bar has the focus (after a menu is closed with Escape), and Qt runs neither
// of two owners.
QAction* addMenuItem(QMenu* menu, QAction* action, const QString& name, const QString& caption = QString())
{
    auto* item = new QAction(menu);
    item->setObjectName(name);
    auto follow = [item, action, caption] {
        QString text = caption.isEmpty() ? action->text() : caption;
        if (!action->shortcut().isEmpty())
            text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        item->setText(text);
        item->setIcon(action->icon());
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
        item->setToolTip(action->toolTip());
        item->setStatusTip(action->statusTip());
    };
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    menu->addAction(item);
    return item;
}

QString itemName(const QAction* action)
{
    // actionVLclose -> menuitemVLclose
    return QStringLiteral("menuitem") + action->objectName().mid(6);
}

QAction* addSeparator(QMenu* menu, const QString& name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

// A tool button standing for an action, with its own caption.
QToolButton* addToolButton(QToolBar* bar, QAction* action, const char* name, const QString& caption,
                           const QSize& size)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    // At least the design size; a caption wider than that widens its button.
    button->setMinimumSize(size);
    button->setFixedHeight(size.height());
    auto follow = [button, action, caption] {
        button->setText(caption);
        button->setIcon(action->icon());
        button->setEnabled(action->isEnabled());
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QToolButton::clicked, action, [action] { action->trigger(); });
    bar->addWidget(button);
    return button;
}

} // namespace

void TformMain::createActions()
{
    for (const MainActionDefinition& definition : mainActionDefinitions()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(definition.name));
        const QString hint = QString::fromUtf8(definition.hint);
        action->setText(QString::fromUtf8(definition.caption));
        action->setToolTip(shortHint(hint));
        action->setStatusTip(longHint(hint));
        if (*definition.shortcut != '\0')
            action->setShortcut(QKeySequence(QString::fromLatin1(definition.shortcut), QKeySequence::PortableText));
        if (*definition.icon != '\0')
            action->setIcon(veloraIcon(QString::fromLatin1(definition.icon)));
        action->setEnabled(definition.availability == ActionAvailability::On);
        addAction(action); // the shortcuts work whether or not a menu shows the action
        this->*definition.member = action;
        if (definition.handler != nullptr)
            connect(action, &QAction::triggered, this, [this, handler = definition.handler] { handler(*this); });
    }
}

void TformMain::setActionsEnabled(ActionAvailability availability, bool enabled)
{
    for (const MainActionDefinition& definition : mainActionDefinitions())
        if (definition.availability == availability)
            (this->*definition.member)->setEnabled(enabled);
}

void TformMain::createMenus()
{
    mainmenuApplication = menuBar();
    mainmenuApplication->setObjectName(QStringLiteral("mainmenuApplication"));
    auto menu = [this](QMenu* parent, const char* name, const QString& title) {
        QMenu* created = parent != nullptr ? parent->addMenu(title) : mainmenuApplication->addMenu(title);
        created->setObjectName(QString::fromLatin1(name));
        created->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        return created;
    };
    auto item = [](QMenu* parent, QAction* action) { return addMenuItem(parent, action, itemName(action)); };

    menuitemFile = menu(nullptr, "menuitemFile", QStringLiteral("&File"));
    addMenuItem(menuitemFile, actionAppNewQuestionnaire, QStringLiteral("menuitemFileNewQuestionnaire"));
    addMenuItem(menuitemFile, actionAppOpenQuestionnaire, QStringLiteral("menuitemFileOpenQuestionnaire"));
    addSeparator(menuitemFile, QStringLiteral("menuitemMenuSeparator2"));
    addMenuItem(menuitemFile, actionAppMaintainQuestions, QStringLiteral("menuitemFileQuestions"));
    addMenuItem(menuitemFile, actionAppMaintainAnswerFiles, QStringLiteral("menuitemFileAnswers"));
    addSeparator(menuitemFile, QStringLiteral("menuitemMenuSeparator3"));
    addMenuItem(menuitemFile, actionFileExit, QStringLiteral("menuItemFileExit"));

    menuitemQuestionnaire = menu(nullptr, "menuitemQuestionnaire", QStringLiteral("&Questionnaire"));
    for (QAction* action : {actionVLclose, actionVLsave, actionVLignore, actionVLdelete})
        item(menuitemQuestionnaire, action);
    menuitemQuestionnaire->addSeparator();
    item(menuitemQuestionnaire, actionVLimport);
    item(menuitemQuestionnaire, actionVLexport);
    menuitemQuestionnaire->addSeparator();
    menuitemQuestionnaireOutput =
        menu(menuitemQuestionnaire, "menuitemQuestionnaireOutput", QStringLiteral("Questionnaire Output"));
    for (QAction* action : {actionVLprintQuestions, actionVLprintQuestionnaire, actionVLresponseInterface})
        item(menuitemQuestionnaireOutput, action);
    menuitemQuestionnaireOutput->addSeparator();
    item(menuitemQuestionnaireOutput, actionVLaddAnswers);
    item(menuitemQuestionnaireOutput, actionVLreadAnswers);
    menuitemQuestionnaireOutput->addSeparator();
    item(menuitemQuestionnaireOutput, actionVLbrowse);
    item(menuitemQuestionnaireOutput, actionVLinvestigate);
    menuitemQuestionnaire->addSeparator();
    item(menuitemQuestionnaire, actionVLshowQuestionnaireFolder);

    menuitemOptions = menu(nullptr, "menuitemOptions", QStringLiteral("&Options"));
    item(menuitemOptions, actionAppGlobalOptions);
    menuitemOptions->addSeparator();
    for (QAction* action :
         {actionAppShowQuestionnairesFolder, actionAppShowGraphicsFolder, actionAppShowOutputFolder})
        item(menuitemOptions, action);
    menuitemOptions->addSeparator();
    item(menuitemOptions, actionAppStartVelresp);
    item(menuitemOptions, actionAppRedistVelresp);

    menuitemData = menu(nullptr, "menuitemData", QStringLiteral("&Data"));
    item(menuitemData, actionAppAnalyseQuestionnaire);
    menuitemDataGraphic = menu(menuitemData, "menuitemDataGraphic", QStringLiteral("&Graphic"));
    popupmenuGraphic = new QMenu(this);
    popupmenuGraphic->setObjectName(QStringLiteral("popupmenuGraphic"));
    for (QMenu* graphic : {menuitemDataGraphic, popupmenuGraphic}) {
        const QString prefix =
            graphic == popupmenuGraphic ? QStringLiteral("popupitem") : QStringLiteral("menuitem");
        auto graphicItem = [&](QAction* action) {
            return addMenuItem(graphic, action, prefix + action->objectName().mid(6));
        };
        QAction* open = graphicItem(actionAppGraphicOpen);
        graphicItem(actionAppGraphicBlockOpen);
        graphic->addSeparator();
        graphicItem(actionAppAssembleGraphic);
        graphic->addSeparator();
        graphicItem(actionAppGraphicEdit);
        graphicItem(actionAppGraphicBlockEdit);
        if (graphic == popupmenuGraphic)
            popupmenuGraphic->setDefaultAction(open);
    }

    menuitemHelp = menu(nullptr, "menuitemHelp", QStringLiteral("&Help"));
    addMenuItem(menuitemHelp, actionAppHelpIndex, QStringLiteral("menuitemAppHelpIndex"),
                QStringLiteral("Help &Index"));
    menuitemHelp->addSeparator();
    item(menuitemHelp, actionAppHelpAbout);
}

void TformMain::createToolBars()
{
    coolbarMain = new QFrame(this);
    coolbarMain->setObjectName(QStringLiteral("coolbarMain"));
    static_cast<QFrame*>(coolbarMain)->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* bands = new QVBoxLayout(coolbarMain);
    bands->setContentsMargins(2, 1, 2, 1);
    bands->setSpacing(1);

    toolbarApplication = new QToolBar(coolbarMain);
    toolbarApplication->setObjectName(QStringLiteral("toolbarApplication"));
    toolbarApplication->setIconSize(QSize(16, 16));
    const QSize big(60, 36);
    auto appButton = [this, big](QAction* action, const char* name, const QString& caption) {
        QToolButton* button = addToolButton(toolbarApplication, action, name, caption, big);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        return button;
    };
    appButton(actionAppNewQuestionnaire, "toolbuttonQuestionnaireDropdownNew", QStringLiteral("&New"));
    appButton(actionAppOpenQuestionnaire, "toolbuttonQuestionnaireDropdownOpen", QStringLiteral("Op&en"));
    toolbarApplication->addSeparator();
    appButton(actionAppMaintainQuestions, "toolbuttonQuestions", QStringLiteral("Q&uestions"));
    appButton(actionAppMaintainAnswerFiles, "toolbuttonAnswers", actionAppMaintainAnswerFiles->text());
    toolbarApplication->addSeparator();
    appButton(actionAppGlobalOptions, "toolbuttonSettings", QStringLiteral("O&ptions"));
    appButton(actionAppAnalyseQuestionnaire, "toolbuttonAnalyse", QStringLiteral("Anal&yse"));
    toolbuttonGraphic = appButton(actionAppGraphicOpen, "toolbuttonGraphic", QStringLiteral("&Graphic"));
    // The drop-down button keeps its own hint, not the one of the action its click runs.
    const QString graphicHint =
        QStringLiteral("Graphic Topics|Manipulate new or existing Graphic files or edit "
                       "existing Graphic Blocks");
    disconnect(actionAppGraphicOpen, &QAction::changed, toolbuttonGraphic, nullptr);
    connect(actionAppGraphicOpen, &QAction::changed, toolbuttonGraphic,
            [this] { toolbuttonGraphic->setEnabled(actionAppGraphicOpen->isEnabled()); });
    toolbuttonGraphic->setToolTip(shortHint(graphicHint));
    toolbuttonGraphic->setStatusTip(longHint(graphicHint));
    toolbuttonGraphic->setMenu(popupmenuGraphic);
    toolbuttonGraphic->setPopupMode(QToolButton::MenuButtonPopup);
    toolbarApplication->addSeparator();
    appButton(actionAppHelpIndex, "toolbuttonHelpIndex", actionAppHelpIndex->text());
    appButton(actionAppHelpAbout, "toolbuttonHelpAbout", actionAppHelpAbout->text());
    toolbarApplication->addSeparator();
    appButton(actionFileExit, "toolbuttonExit", actionFileExit->text());
    toolbarApplication->addSeparator();

    toolbarQuestionnaire = new QToolBar(coolbarMain);
    toolbarQuestionnaire->setObjectName(QStringLiteral("toolbarQuestionnaire"));
    toolbarQuestionnaire->setIconSize(QSize(20, 20));
    const QSize small(24, 24);
    auto vlButton = [this, small](QAction* action, const char* name) {
        QToolButton* button = addToolButton(toolbarQuestionnaire, action, name, QString(), small);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFixedSize(small);
        return button;
    };
    vlButton(actionVLclose, "ToolButtonVLclose");
    vlButton(actionVLsave, "ToolButtonVLsave");
    vlButton(actionVLignore, "ToolButtonVLignore");
    vlButton(actionVLdelete, "ToolButtonVLdelete");
    toolbarQuestionnaire->addSeparator();
    vlButton(actionVLimport, "ToolButtonVLimport");
    vlButton(actionVLexport, "ToolButtonVLexport");
    toolbarQuestionnaire->addSeparator();
    vlButton(actionVLprintQuestions, "ToolButtonVLprintQuestions");
    vlButton(actionVLprintQuestionnaire, "ToolButtonVLprintQuestionnaire");
    vlButton(actionVLresponseInterface, "ToolButtonVLresponseInterface");
    toolbarQuestionnaire->addSeparator();
    vlButton(actionVLaddAnswers, "ToolButtonVLaddAnswers");
    vlButton(actionVLreadAnswers, "ToolButtonVLreadAnswers");
    toolbarQuestionnaire->addSeparator();
    vlButton(actionVLbrowse, "ToolButtonVLbrowse");
    vlButton(actionVLinvestigate, "ToolButtonVLinvestigate");
    toolbarQuestionnaire->addSeparator();
    vlButton(actionVLshowQuestionnaireFolder, "ToolButtonVLshowQuestionaireFolder");

    for (QToolBar* bar : {toolbarApplication, toolbarQuestionnaire}) {
        bar->setMovable(false);
        bar->setFloatable(false);
        bands->addWidget(bar);
    }
}
