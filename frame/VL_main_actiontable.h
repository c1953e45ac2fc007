#pragma once

#include <vector>
#include <QString>

// When an action of the main window is enabled: always, while a questionnaire is open, or as
// the Options menu decides each time it opens.
enum class ActionAvailability
{
    On,
    Open,
    Menu
};

// One action of the main window's action list, as the form builds it.
struct MainActionDefinition
{
    const char* name;
    const char* caption;
    const char* shortcut; // QKeySequence portable text; empty for none
    const char* hint;     // "short|long"; without "|" both parts are the whole hint
    ActionAvailability availability;
    const char* icon; // picture name; empty for none
};

// Every action of actionlistApplication, in the list's order.
const std::vector<MainActionDefinition>& mainActionDefinitions();

// The short part of a hint (before "|") shows as the tool tip, the long part (after it) in the
// status pane; a hint without "|" is both.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);
