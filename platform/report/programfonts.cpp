#include "platform/report/programfonts.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace vl {

QStringList programFontFiles()
{
    // Not Wine's tahomabd.ttf: it has the regular outlines under bold widths, so its text looks
    // letter-spaced rather than bold. Bold Tahoma is the regular font made bold by the font engine.
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")};
}

bool addProgramFonts(const QStringList& files)
{
    const QString tahoma = QStringLiteral("Tahoma");
    // A Tahoma the desktop has of its own is the one the user expects.
    if (QFontDatabase::families().contains(tahoma))
        return true;
    for (const QString& file : files)
        if (QFileInfo(file).isFile())
            QFontDatabase::addApplicationFont(file);
    return QFontDatabase::families().contains(tahoma);
}

} // namespace vl
