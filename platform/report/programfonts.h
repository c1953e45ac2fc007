#pragma once

#include <QStringList>

namespace vl {

// The files of the fonts the windows and reports ask for by name that a Linux desktop does not
// have: Tahoma, as Debian's fonts-wine installs it. Wine's Tahoma has the Windows font's widths,
// so the reports, laid out in millimetres for Tahoma, keep their line breaks.
QStringList programFontFiles();

// Makes each font of the files known to the program by its name, unless a font of that name is
// installed already; a missing or unreadable file is passed over, and the name then falls back
// to the desktop's look-alike. Returns whether "Tahoma" names a font of its own afterwards.
bool addProgramFonts(const QStringList& files = programFontFiles());

} // namespace vl
