// Feeds arbitrary text to the readers of typed dates and numbers. A date read is a real date that
// reads back from its own text, and the typed form takes every text the strict form takes; a
// number read is whole, shows in the display format and reads back from it and from its stored
// digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "platform/system/datetext.h"
#include "platform/system/numerictext.h"

namespace {

void checkDate(const QString& text)
{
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
}

void checkNumber(const QString& text)
{
    const std::optional<qint64> value = NumericEditValue(text);
    if (!value)
        return;
    // A fraction is never read as a whole number, nor a decimal comma dropped: every comma read
    // separates thousands, three digits following it.
    if (text.contains(QLatin1Char('.')))
        std::abort();
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    for (qsizetype at = compact.indexOf(QLatin1Char(',')); at >= 0;
         at = compact.indexOf(QLatin1Char(','), at + 1))
        for (qsizetype digit = at + 1; digit <= at + 3; ++digit)
            if (digit >= compact.size() || !compact.at(digit).isDigit())
                std::abort();
    if (NumericEditValue(NumericEditDisplay(*value)) != value)
        std::abort();
    if (NumericEditValue(QString::number(*value)) != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkDate(text);
    checkNumber(text);
    return 0;
}
