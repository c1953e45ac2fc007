#pragma once

#include <optional>
#include <QLineEdit>

#include "platform/system/numerictext.h"

// A whole-number edit that shows its value in the display format ",0;(,0)": thousands grouped
// with "," and a negative number between parentheses. The user may type the number with or
// without the grouping, with a leading "-" or in parentheses; entering and leaving the edit shows
// the value in the format again, and entering it by Tab selects it, so typing replaces it. A
// fraction goes in as typed and reads as no number, for the dialog to refuse.
class TNumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumericEdit(QWidget* parent = nullptr);

    // The value of the text as it stands; none when it reads as no number.
    std::optional<qint64> value() const;
    void setValue(qint64 value);

    static QString formatted(qint64 value) { return NumericEditDisplay(value); }
    static std::optional<qint64> parse(const QString& text) { return NumericEditValue(text); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reformat();
};
