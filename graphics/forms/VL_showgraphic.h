#pragma once

#include <QString>

class QWidget;
struct TVeloraContext;

// The main window's graphic routines: draw a graphic file or one graphic block file in the
// chart window, and the two "Open Graphic" actions that ask for the file first.

// Draws a graphic file; the owner may be null (the chart window then belongs to the main window).
// Failures are shown in the error box; nothing is drawn then.
void ShowGraphicFile(const QString& fileName, QWidget* owner = nullptr);
// Draws one graphic block file as a bar chart; the same owner rule and failures.
void ShowGraphicBlock(const QString& fileName, QWidget* owner = nullptr);
inline void ShowGraphicBlockFile(const QString& fileName, QWidget* owner = nullptr)
{
    ShowGraphicBlock(fileName, owner);
}

// Wires the graphic actions of the main window: open, assemble and edit graphics and blocks.
void ConnectGraphics(const TVeloraContext& context);

// "Open &Graphic": asks for a graphic file in folderGraphicFiles and draws it.
void actionAppGraphicOpenExecute();
// "Open Graphic &Block": asks for a graphic block file in folderGraphicFiles and draws it.
void actionAppGraphicBlockOpenExecute();

inline const char* const GRAPHIC_DISPLAY_FAILED =
    "An error occured trying to populate and display the Graphic!";
