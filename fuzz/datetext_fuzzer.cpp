// Feeds arbitrary text to the date readers; checks that a date read is a real date that reads
// back from its own text, and that the typed form takes every text the strict form takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "platform/system/datetext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QDate> listed = ParseDateText(text);
    const std::optional<QDate> typed = ReadTypedDate(text);
    if (listed && typed != listed)
        std::abort();
    if (typed) {
        if (!typed->isValid() || IsBlankDateText(text))
            std::abort();
        const QString shown = DateText(*typed);
        if (ParseDateText(shown) != typed || ReadTypedDate(shown) != typed)
            std::abort();
    }
    InvalidDateMessage(text);
    return 0;
}
