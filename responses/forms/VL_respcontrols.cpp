/*
 * Small helpers for the response forms. They split a bar-separated hint into tool tip and status
 * tip, make large icon buttons, and cap a memo at a field width. They also bind a typed date edit
 * to a data field, and provide a red-on-black label that signals double clicks.
 */
#include "responses/forms/VL_respcontrols.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValidator>

#include "responses/model/VL_responsemodel.h"
#include "responses/model/VL_sessionmodel.h"
#include "resources/pictures.h"

void SetResponseHint(QWidget* widget, const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // With no bar both tips get the whole hint; with one, the text before it is the tool tip and
    // the text after it the status tip.
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QToolButton* MakeResponseButton(QWidget* parent, const QString& name, const QString& caption,
                                const QString& hint, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    SetResponseHint(button, hint);
    button->setIcon(veloraIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

void LimitMemoToField(QPlainTextEdit* memo, int fieldWidth)
{
    // The cap is checked after every change and trims the end, with each line break counting two
    // towards the width: at width 5, "ab\ncd" counts 6, so the walk keeps a, b, the break and c
    // (5) and removes d; that removal fires textChanged again, and that pass counts 5 and stops.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, fieldWidth] {
        const QString text = memo->toPlainText();
        if (text.size() + text.count(QLatin1Char('\n')) <= fieldWidth)
            return;
        int keep = 0;
        int stored = 0;
        while (keep < text.size()) {
            const int width = text.at(keep) == QLatin1Char('\n') ? 2 : 1;
            if (stored + width > fieldWidth)
                break;
            stored += width;
            ++keep;
        }
        QTextCursor cursor(memo->document());
        cursor.setPosition(keep);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

// ---- TTypedDateBinding ----

TTypedDateBinding::TTypedDateBinding(TDateEdit* edit, vl::DataSource* source, const QString& fieldName)
    : vl::FieldBinding(source, fieldName, edit), m_edit(edit)
{
    // textEdited fires only for the user's typing, not for setText in showValue, so showing a
    // value never writes it back; refresh fills the edit from the field at once.
    connect(edit, &QLineEdit::textEdited, this, &TTypedDateBinding::onEdited);
    refresh();
}

bool TTypedDateBinding::holdsDate() const
{
    const QString text = m_edit->text();
    // Blank text counts as holding a date, because an edit to blank clears the field.
    return text.trimmed().isEmpty() || ReadTypedDate(text).has_value();
}

void TTypedDateBinding::onEdited(const QString&)
{
    // When the binding does not accept an edit, the typed text is not written to the field.
    if (!acceptsEdit())
        return;
    const QString text = m_edit->text();
    if (text.trimmed().isEmpty()) {
        write([](vl::Field& field) { field.clear(); });
        return;
    }
    if (const std::optional<QDate> date = ReadTypedDate(text)) {
        const QDate day = *date;
        write([day](vl::Field& field) { field.setAsDate(day); });
        return;
    }
    // Half typed or impossible: the record is being edited, the field keeps its value for now.
    beginEdit();
}

void TTypedDateBinding::showValue(const vl::Field* field)
{
    const QDate date = field ? field->asDate() : QDate();
    // A missing field or an invalid date shows as empty text.
    const QString text = date.isValid() ? DateText(date) : QString();
    // Setting only a different text keeps setText from moving the caret while the user is typing.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

// ---- TLedDisplay ----

TLedDisplay::TLedDisplay(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    // Without auto fill the label would not paint the black window colour behind its text.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0x30, 0x30));
    setPalette(palette);
    QFont led(QStringLiteral("Monospace"));
    led.setStyleHint(QFont::TypeWriter);
    led.setBold(true);
    setFont(led);
    setMargin(3);
}

void TLedDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The label's own double-click handling runs first, then the signal.
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}
