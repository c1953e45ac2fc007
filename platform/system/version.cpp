/*
 * Turns the version numbers and compile date stamped by the build into texts: programVersionText
 * formats programVersion as four dotted numbers, and buildDateText reparses the compiler's date.
 */
#include "platform/system/version.h"

#include <QDate>
#include <QLocale>

#include "platform/system/buildinfo.h"

namespace vl {

VersionNumbers programVersion()
{
    return {VELORA_VERSION_MAJOR, VELORA_VERSION_MINOR, VELORA_VERSION_RELEASE, VELORA_VERSION_BUILD};
}

QString programVersionText()
{
    const VersionNumbers v = programVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

QString buildDateText()
{
    // __DATE__ is "Mmm dd yyyy" with the day blank-padded.
    const QString stamp = QString::fromLatin1(__DATE__).simplified();
    // Parsed with the C locale so English month names read the same under any user locale; when
    // parsing fails the simplified stamp is returned unchanged.
    const QDate date = QLocale::c().toDate(stamp, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : stamp;
}

} // namespace vl
