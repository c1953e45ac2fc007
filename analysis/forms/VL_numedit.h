#pragma once

#include <optional>
#include <QLineEdit>

// A whole-number edit that shows its value in the display format ",0;(,0)": thousands grouped
// with "," and a negative number between parentheses. The user may type the number with or
// without the grouping, with a leading "-" or in parentheses; leaving the edit shows the value in
// the format again.
class TNumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumericEdit(QWidget* parent = nullptr);

    // The number the text stands for; an empty text is 0; nothing when the text is not a number.
    std::optional<qint64> value() const;
    void setValue(qint64 value);

    // The display format's text of a number: 1234567 "1,234,567", -5 "(5)".
    static QString formatted(qint64 value);
    // The number a text in (or close to) the display format stands for.
    static std::optional<qint64> parse(const QString& text);

private:
    void reformat();
};
