#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include "frame/model/VL_class.h"
#include "frame/model/VL_mru.h"

// The main window as its own actions see it, and where the Velresp program is found.

// What the main window's own actions need of the window beyond the questionnaire's controls.
class MainWindowPort : public QuestionnaireUI
{
public:
    // Position and size of the window: x = left, y = top. The position is that of the window's
    // frame (its title bar's top left corner), the size that of its inside.
    virtual QRect windowGeometry() const = 0;
    // Top, left, width and height, in this order, in the notion of windowGeometry, so a window
    // placed at what it gave lands where it was; a position off every screen is brought onto the
    // nearest one (WindowRectOnScreens).
    virtual void setWindowGeometry(int top, int left, int width, int height) = 0;
    // The hourglass cursor on (true) and back off (false).
    virtual void setBusy(bool busy) = 0;
    // Moves the focus to the right-hand panel of the Owner tab (true) or the Host tab (false).
    virtual void focusContactPanel(bool ownerTab) = 0;
    // The MRU list changed: the File menu's entries after the Exit item are to be rebuilt.
    virtual void mruChanged(const TMruList& list) = 0;
    // actionAppStartVelresp and actionAppRedistVelresp.
    virtual void setServerActionsEnabled(bool enabled) = 0;
};

// The Velresp program in the folder (file "velresp"); empty when the folder is empty.
QString VelrespProgramPath(const QString& folderVelresp);
// True when that program is a regular, executable file (a folder never passes).
bool VelrespAvailable(const QString& folderVelresp);

// A screen as a window is placed on it: the whole screen, and the part of it that windows may take.
struct ScreenArea
{
    QRect geometry;
    QRect available;
};

// Where a window saved at this rectangle (its frame's top left corner, its size) goes: where it
// was, to the pixel, while that corner, where its title bar begins, lies on a screen; otherwise
// onto the available part of the nearest screen, moved no further than it takes and made no
// larger than that part. Without screens, where it was.
QRect WindowRectOnScreens(const QRect& saved, const QList<ScreenArea>& screens);
