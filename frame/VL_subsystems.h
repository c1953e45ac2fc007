#pragma once

class TformMain;

// Connects the main window's actions and buttons to the dialogs of the other subsystems
// (authoring, graphics) and installs the data module's hooks into their editors. The main
// window itself knows only its own frame; the program wires the rest once at start-up.
void ConnectSubsystems(TformMain& form);
