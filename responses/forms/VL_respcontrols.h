#pragma once

#include <optional>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "platform/gui/dbcontrols.h"

class QPlainTextEdit;
class QToolButton;
class QWidget;

// Controls shared by the session and response dialogs.

// A button of the base dialog's button panel: caption, picture above it, and the hint
// "short|long" as tool tip and status tip.
QToolButton* MakeResponseButton(QWidget* parent, const QString& name, const QString& caption,
                                const QString& hint, const QString& icon);
// Sets a hint "short|long": the short part as tool tip, the long part as status tip.
void SetResponseHint(QWidget* widget, const QString& hint);

// Keeps a memo's text within a text field of the given width, counting each line break as the
// two characters it is stored as.
void LimitMemoToField(QPlainTextEdit* memo, int fieldWidth);

// A masked date edit ("dd/mm/yyyy") bound to a date field. A blank text makes the field null and
// a date writes it; a text that reads as no date (31/02/2010) stays in the edit as typed, so the
// dialog can refuse it on Accept instead of dropping it.
class TDateMaskBinding : public vl::FieldBinding
{
    Q_OBJECT

public:
    TDateMaskBinding(QLineEdit* edit, vl::DataSource* source, const QString& fieldName);
    // True when the edit is blank or shows a real date, i.e. the field holds what the user sees.
    bool holdsDate() const;
    QLineEdit* edit() const { return m_edit; }

protected:
    void showValue(const vl::Field* field) override;

private:
    void onEdited(const QString& text);
    QLineEdit* m_edit;
};

// The whole-number answer edit: it shows its value in the format ",0;(,0)" whenever it gains or
// loses the focus, and accepts digits, separators, a sign or brackets while typing.
class TNumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumericEdit(QWidget* parent = nullptr);
    // The value of the text as it stands; none when it reads as no number.
    std::optional<qint64> value() const;
    void setValue(qint64 value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reformat();
};

// A text on a dark panel in bright capitals, as a light-emitting display shows it; a double
// click signals.
class TLedDisplay : public QLabel
{
    Q_OBJECT

public:
    explicit TLedDisplay(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
