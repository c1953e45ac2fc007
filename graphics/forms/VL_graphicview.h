#pragma once

#include <QString>

class QWidget;
struct TGlobalSettings;

// Drawing a graphic file or one graphic block file in a chart window: what the main window's
// open actions and the graphic editors share.

// Draws a graphic file in a chart window owned by the given window (none: a window of its own).
// The chart window reads its print margins and output folder from the settings. Failures are
// shown in the error box; nothing is drawn then.
void ShowGraphicFile(const QString& fileName, QWidget* owner, const TGlobalSettings& settings);
// Draws one graphic block file as a bar chart; the same owner rule and failures.
void ShowGraphicBlock(const QString& fileName, QWidget* owner, const TGlobalSettings& settings);

inline const char* const GRAPHIC_DISPLAY_FAILED =
    "An error occured trying to populate and display the Graphic!";
