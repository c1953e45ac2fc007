// The main window's actions, menus and tool bars.
#include "frame/forms/VL_main.h"

#include <map>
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
            action->setShortcut(
                QKeySequence(QString::fromLatin1(definition.shortcut), QKeySequence::PortableText));
        if (*definition.icon != '\0')
            action->setIcon(veloraIcon(QString::fromLatin1(definition.icon)));
        action->setEnabled(definition.availability == ActionAvailability::On);
        addAction(action); // the shortcuts work whether or not a menu shows the action
        m_tableActions.insert(action->objectName(), action);
        if (definition.handler != nullptr)
            connect(action, &QAction::triggered, this,
                    [this, handler = definition.handler] { handler(*this); });
    }
}

QAction* TformMain::action(const QString& objectName) const
{
    return m_tableActions.value(objectName, nullptr);
}

void TformMain::setActionsEnabled(ActionAvailability availability, bool enabled)
{
    for (const MainActionDefinition& definition : mainActionDefinitions())
        if (definition.availability == availability)
            action(QString::fromLatin1(definition.name))->setEnabled(enabled);
}

namespace {

// A menu of the window: its object name, title, and the menu it is a submenu of (None: the menu
// bar). A submenu takes its place in its parent where the table reaches its first action.
struct MainMenuDefinition
{
    MainMenu menu;
    const char* name;
    const char* title;
    MainMenu parent;
    bool separatorBefore;
};

constexpr MainMenuDefinition kMainMenus[] = {
    {MainMenu::File, "menuitemFile", "&File", MainMenu::None, false},
    {MainMenu::Questionnaire, "menuitemQuestionnaire", "&Questionnaire", MainMenu::None, false},
    {MainMenu::QuestionnaireOutput, "menuitemQuestionnaireOutput", "Questionnaire Output",
     MainMenu::Questionnaire, true},
    {MainMenu::Options, "menuitemOptions", "&Options", MainMenu::None, false},
    {MainMenu::Data, "menuitemData", "&Data", MainMenu::None, false},
    {MainMenu::Graphic, "menuitemDataGraphic", "&Graphic", MainMenu::Data, false},
    {MainMenu::Help, "menuitemHelp", "&Help", MainMenu::None, false},
};

// Puts the action's separator (when it has one) and its entry into the menu.
void addPlacedItem(QMenu* menu, QAction* action, const MainMenuPlace& place, const QString& name)
{
    if (place.separatorBefore != nullptr)
        addSeparator(menu, QString::fromLatin1(place.separatorBefore));
    addMenuItem(menu, action, name,
                place.itemCaption != nullptr ? QString::fromUtf8(place.itemCaption) : QString());
}

} // namespace

void TformMain::createMenus()
{
    mainmenuApplication = menuBar();
    mainmenuApplication->setObjectName(QStringLiteral("mainmenuApplication"));
    std::map<MainMenu, QMenu*> menus;
    auto create = [&](const MainMenuDefinition& definition) {
        const QString title = QString::fromUtf8(definition.title);
        QMenu* parent = definition.parent == MainMenu::None ? nullptr : menus.at(definition.parent);
        if (parent != nullptr && definition.separatorBefore)
            parent->addSeparator();
        QMenu* created = parent != nullptr ? parent->addMenu(title) : mainmenuApplication->addMenu(title);
        created->setObjectName(QString::fromLatin1(definition.name));
        created->menuAction()->setObjectName(QString::fromLatin1(definition.name) + QStringLiteral("Item"));
        menus[definition.menu] = created;
        return created;
    };
    for (const MainMenuDefinition& definition : kMainMenus)
        if (definition.parent == MainMenu::None)
            create(definition);
    popupmenuGraphic = new QMenu(this);
    popupmenuGraphic->setObjectName(QStringLiteral("popupmenuGraphic"));

    for (const MainActionDefinition& definition : mainActionDefinitions()) {
        const MainMenuPlace& place = definition.menu;
        if (place.menu == MainMenu::None)
            continue;
        if (!menus.contains(place.menu))
            for (const MainMenuDefinition& submenu : kMainMenus)
                if (submenu.menu == place.menu)
                    create(submenu);
        QAction* shown = action(QString::fromLatin1(definition.name));
        const QString suffix = shown->objectName().mid(6); // actionVLclose -> VLclose
        addPlacedItem(menus.at(place.menu), shown, place,
                      place.itemName != nullptr ? QString::fromLatin1(place.itemName)
                                                : QStringLiteral("menuitem") + suffix);
        // The Graphic tool button drops down the same entries; its first one is its default.
        if (place.menu == MainMenu::Graphic) {
            addPlacedItem(popupmenuGraphic, shown, place, QStringLiteral("popupitem") + suffix);
            if (popupmenuGraphic->defaultAction() == nullptr)
                popupmenuGraphic->setDefaultAction(popupmenuGraphic->actions().constLast());
        }
    }

    menuitemFile = menus.at(MainMenu::File);
    menuitemQuestionnaire = menus.at(MainMenu::Questionnaire);
    menuitemQuestionnaireOutput = menus.at(MainMenu::QuestionnaireOutput);
    menuitemOptions = menus.at(MainMenu::Options);
    menuitemData = menus.at(MainMenu::Data);
    menuitemDataGraphic = menus.at(MainMenu::Graphic);
    menuitemHelp = menus.at(MainMenu::Help);
}

void TformMain::createToolBars()
{
    coolbarMain = new QFrame(this);
    coolbarMain->setObjectName(QStringLiteral("coolbarMain"));
    static_cast<QFrame*>(coolbarMain)->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* bands = new QVBoxLayout(coolbarMain);
    bands->setContentsMargins(2, 1, 2, 1);
    bands->setSpacing(1);

    // The Application bar shows big buttons with their captions under the pictures and ends on a
    // separator; the Questionnaire bar shows small buttons with pictures only.
    toolbarApplication = new QToolBar(coolbarMain);
    toolbarApplication->setObjectName(QStringLiteral("toolbarApplication"));
    toolbarApplication->setIconSize(QSize(16, 16));
    toolbarQuestionnaire = new QToolBar(coolbarMain);
    toolbarQuestionnaire->setObjectName(QStringLiteral("toolbarQuestionnaire"));
    toolbarQuestionnaire->setIconSize(QSize(20, 20));
    const QSize big(60, 36);
    const QSize small(24, 24);

    for (const MainActionDefinition& definition : mainActionDefinitions()) {
        const MainToolPlace& place = definition.tool;
        if (place.bar == MainToolBar::None)
            continue;
        QAction* shown = action(QString::fromLatin1(definition.name));
        const bool application = place.bar == MainToolBar::Application;
        QToolBar* bar = application ? toolbarApplication : toolbarQuestionnaire;
        if (place.separatorBefore)
            bar->addSeparator();
        QString caption;
        if (application)
            caption = place.buttonCaption != nullptr ? QString::fromUtf8(place.buttonCaption) : shown->text();
        QToolButton* button = addToolButton(bar, shown, place.buttonName, caption, application ? big : small);
        button->setToolButtonStyle(application ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        if (!application)
            button->setFixedSize(small);
    }
    toolbarApplication->addSeparator();

    // The Graphic button keeps its own hint, not the one of the action its click runs, and drops
    // down the graphic menu.
    toolbuttonGraphic = toolbarApplication->findChild<QToolButton*>(QStringLiteral("toolbuttonGraphic"));
    QAction* graphicOpen = action(QStringLiteral("actionAppGraphicOpen"));
    const QString graphicHint =
        QStringLiteral("Graphic Topics|Manipulate new or existing Graphic files or edit "
                       "existing Graphic Blocks");
    disconnect(graphicOpen, &QAction::changed, toolbuttonGraphic, nullptr);
    connect(graphicOpen, &QAction::changed, toolbuttonGraphic,
            [this, graphicOpen] { toolbuttonGraphic->setEnabled(graphicOpen->isEnabled()); });
    toolbuttonGraphic->setToolTip(shortHint(graphicHint));
    toolbuttonGraphic->setStatusTip(longHint(graphicHint));
    toolbuttonGraphic->setMenu(popupmenuGraphic);
    toolbuttonGraphic->setPopupMode(QToolButton::MenuButtonPopup);

    for (QToolBar* bar : {toolbarApplication, toolbarQuestionnaire}) {
        bar->setMovable(false);
        bar->setFloatable(false);
        bands->addWidget(bar);
    }
}
