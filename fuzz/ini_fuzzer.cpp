// Feeds arbitrary bytes to the INI reader, reads and writes a few keys, and checks that what
// it writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "platform/ini/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vl::IniFile ini = vl::IniFile::fromBytes(bytes);

    const QStringList sections = ini.sections();
    for (qsizetype i = 0; i < sections.size() && i < 4; ++i) {
        const QStringList keys = ini.keys(sections.at(i));
        for (qsizetype k = 0; k < keys.size() && k < 4; ++k) {
            (void)ini.readString(sections.at(i), keys.at(k), QString());
            (void)ini.readInteger(sections.at(i), keys.at(k), 0);
            (void)ini.readBool(sections.at(i), keys.at(k), false);
        }
    }
    (void)ini.readInteger(QStringLiteral("General"), QStringLiteral("useMRU"), 1);

    const QString section = sections.isEmpty() ? QStringLiteral("General") : sections.first();
    const QString value = QStringLiteral("v\r\nx=1");
    ini.writeString(section, QStringLiteral("fuzzKey"), value);
    ini.writeInteger(QStringLiteral("Fuzz Section"), QStringLiteral("n"), -42);

    // Line breaks in a name become blanks when written, as in the key's value.
    QString writtenSection = section;
    writtenSection.replace(QLatin1Char('\r'), QLatin1Char(' '));

    const QByteArray written = ini.toBytes();
    const vl::IniFile again = vl::IniFile::fromBytes(written);
    if (again.readString(writtenSection, QStringLiteral("fuzzKey"), QString()) != QStringLiteral("v  x=1"))
        std::abort();
    if (again.readInteger(QStringLiteral("fuzz section"), QStringLiteral("N"), 0) != -42)
        std::abort();
    if (again.toBytes() != written)
        std::abort();
    return 0;
}
