#pragma once

class QWidget;
struct TGlobalSettings;
struct TVeloraContext;

// The main window's graphic actions: the two "Open Graphic" actions that ask for a file and draw
// it, and the wiring of those and of the graphic editors' actions.

// Wires the graphic actions of the main window: open, assemble and edit graphics and blocks.
void ConnectGraphics(const TVeloraContext& context);

// "Open &Graphic": asks for a graphic file in folderGraphicFiles and draws it in a chart window
// owned by the given window.
void actionAppGraphicOpenExecute(QWidget* owner, const TGlobalSettings& settings);
// "Open Graphic &Block": asks for a graphic block file in folderGraphicFiles and draws it the
// same way.
void actionAppGraphicBlockOpenExecute(QWidget* owner, const TGlobalSettings& settings);
