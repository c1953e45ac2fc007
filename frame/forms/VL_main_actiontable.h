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

// One action of the main window's action list: the one place that gives its caption, shortcut,
// hints, availability, picture and, for the frame's own actions, its handler. The actions of the
// features get their handlers from the features' wiring (TVeloraFrame::setHandler).
struct MainActionDefinition
{
    const char* name;
    QAction* TformMain::*member;
    const char* caption;
    const char* shortcut; // QKeySequence portable text; empty for none
    const char* hint;     // "short|long"; without "|" both parts are the whole hint
    ActionAvailability availability;
    const char* icon; // picture name; empty for none
    void (*handler)(TformMain& window); // nullptr: a feature installs it
};

// Every action of actionlistApplication, in the list's order.
const std::vector<MainActionDefinition>& mainActionDefinitions();

// The short part of a hint (before "|") shows as the tool tip, the long part (after it) in the
// status pane; a hint without "|" is both.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);
