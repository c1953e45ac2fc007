#pragma once

struct TVeloraContext;

// Wires every feature into the main window (its actions and buttons) and into the data module
// (its editors and table events). The main window itself knows only its own frame; the program
// connects the rest once at start-up.
void ConnectSubsystems(const TVeloraContext& context);
