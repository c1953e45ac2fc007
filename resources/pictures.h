#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>

// Registers the compiled-in pictures; the programs call it once at start (calling it again is harmless).
void veloraInitResources();

// Velora's own pictures by name:
//   "velora-logo", "korvane-logo", "splash-banner", "splash-sheet", "questionmark",
//   "about-velora", "about-korvane", "dialog-files" (JPEG, decoded through libjpeg),
//   "cursor-information", "cursor-delete" (PNG).
// A name with an extension is taken as given. An unknown name gives a null image.
QImage veloraPicture(const QString& name);

// A tool-bar or tab icon by name ("new", "open", "save", ..., "tab-sessions"), with its 24 and
// 32 pixel pictures (16 for the tab pictures). An unknown name gives a null icon.
QIcon veloraIcon(const QString& name);

// The form of a picture on an unavailable button: grey and faded. Every icon of veloraIcon
// carries it as its disabled pixmap.
QImage disabledPicture(const QImage& picture);

// The names veloraIcon knows, in a fixed order.
QStringList veloraIconNames();

// Screen cursors registered by number: -1956 "INFORMATION", -1977 "DELETE". Any other number
// gives the arrow cursor.
constexpr int kCursorInformation = -1956;
constexpr int kCursorDelete = -1977;
QCursor veloraCursor(int id);
