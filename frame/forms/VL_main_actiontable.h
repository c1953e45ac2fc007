#pragma once

#include <vector>
#include <QString>

class QAction;
class TformMain;

// When an action of the main window is enabled: always, while a questionnaire is open, or as
// the Options menu decides each time it opens.
enum class ActionAvailability
{
    On,
    Open,
    Menu
};

// The menus of the main window that list actions. Graphic is the Data menu's submenu; the Graphic
// tool button drops down a copy of it.
enum class MainMenu
{
    None,
    File,
    Questionnaire,
    QuestionnaireOutput,
    Options,
    Data,
    Graphic,
    Help
};

// The two tool bars of the main window.
enum class MainToolBar
{
    None,
    Application,
    Questionnaire
};

// Where an action shows in a menu. A menu lists its actions in the table's order.
struct MainMenuPlace
{
    MainMenu menu = MainMenu::None;
    const char* separatorBefore = nullptr; // nullptr: none; "": a separator; else the separator's name
    const char* itemName = nullptr;        // nullptr: "menuitem" and the action's name after "action"
    const char* itemCaption = nullptr;     // nullptr: the action's caption
};

// Where an action shows on a tool bar. A bar shows its actions in the table's order.
struct MainToolPlace
{
    MainToolBar bar = MainToolBar::None;
    bool separatorBefore = false;
    const char* buttonName = nullptr;
    const char* buttonCaption = nullptr; // nullptr: the action's caption; the Questionnaire bar shows none
};

// One action of the main window's action list: the one place that gives its caption, shortcut,
// hints, availability, picture, its place in the menus and tool bars and, for the frame's own
// actions, its handler. The actions of the features get their handlers from the features' wiring
// (TVeloraFrame::setHandler). Adding a command is its row here, its handler and its test row.
struct MainActionDefinition
{
    const char* name;
    const char* caption;
    const char* shortcut; // QKeySequence portable text; empty for none
    const char* hint;     // "short|long"; without "|" both parts are the whole hint
    ActionAvailability availability;
    const char* icon;                   // picture name; empty for none
    void (*handler)(TformMain& window); // nullptr: a feature installs it
    MainMenuPlace menu;
    MainToolPlace tool;
};

// Every action of actionlistApplication, in the list's order.
const std::vector<MainActionDefinition>& mainActionDefinitions();

// The short part of a hint (before "|") shows as the tool tip, the long part (after it) in the
// status pane; a hint without "|" is both.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);
