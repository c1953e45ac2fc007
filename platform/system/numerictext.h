#pragma once

#include <optional>
#include <QString>

// The numeric edits' texts: the display format ",0;(,0)" (thousands grouped with ",", a negative
// number in parentheses) and what a typed text stands for.

// The whole number a text stands for as shown or typed (thousands separators and blanks ignored,
// brackets or a leading "-" for a negative value, a blank text 0); none when the text is no whole
// number (a fraction included: "27.5" is refused, not rounded) or beyond the 64-bit range.
std::optional<qint64> NumericEditValue(const QString& text);
// The text a numeric edit shows outside typing: 1234567 "1,234,567", -5 "(5)".
QString NumericEditDisplay(qint64 value);
