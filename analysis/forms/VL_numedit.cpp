/*
 * A line edit for whole numbers. It limits what can be typed with a validator, shows values
 * through formatted, reads them back through parse, and reformats the text when editing finishes.
 */
#include "analysis/forms/VL_numedit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

TNumericEdit::TNumericEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator allows spaces, an optional "(" or "-", up to 24 digits and commas, and an
    // optional ")". parse rejects text that passes this check but is not a number.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[ ]*(\\(|-)?[0-9,]{0,24}\\)?[ ]*")), this));
    setValue(0);
    connect(this, &QLineEdit::editingFinished, this, &TNumericEdit::reformat);
}

QString TNumericEdit::formatted(qint64 value)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, so the lowest 64-bit number has one too.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    // Commas go in from the right every three digits. For 1234567 the string "1234567" gets a
    // comma at 4, giving "1234,567", then at 1, giving "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
}

std::optional<qint64> TNumericEdit::parse(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return 0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    } else if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    }
    // A second sign is rejected because toLongLong would accept it. For example, "(-5)" gives
    // nothing instead of 5.
    if (t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    bool ok = false;
    // Values beyond the qint64 range make toLongLong report failure, so they give nothing instead
    // of a wrapped value.
    const qint64 magnitude = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

std::optional<qint64> TNumericEdit::value() const
{
    return parse(text());
}

void TNumericEdit::setValue(qint64 value)
{
    setText(formatted(value));
}

void TNumericEdit::reformat()
{
    // Text that is not a number is left as typed.
    if (const std::optional<qint64> v = value())
        setValue(*v);
}
