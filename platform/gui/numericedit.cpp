#include "platform/gui/numericedit.h"

#include <QValidator>

namespace {

// Lets through the characters a number may be typed with; the value is read when it is needed.
class NumericTextValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        static const QString allowed = QStringLiteral("0123456789,.-() ");
        for (const QChar c : input)
            if (!allowed.contains(c))
                return Invalid;
        return NumericEditValue(input) ? Acceptable : Intermediate;
    }
};

} // namespace

TNumericEdit::TNumericEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new NumericTextValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
    connect(this, &QLineEdit::editingFinished, this, &TNumericEdit::reformat);
}

std::optional<qint64> TNumericEdit::value() const
{
    return NumericEditValue(text());
}

void TNumericEdit::setValue(qint64 value)
{
    setText(NumericEditDisplay(value));
}

void TNumericEdit::reformat()
{
    const std::optional<qint64> current = value();
    // Setting even the same text drops the selection and moves the caret to the end.
    if (current && text() != NumericEditDisplay(*current))
        setValue(*current);
}

void TNumericEdit::focusInEvent(QFocusEvent* event)
{
    // Formatted first: entering by Tab then selects what is shown, so typing replaces it.
    reformat();
    QLineEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    reformat();
}
