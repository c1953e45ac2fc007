#pragma once

#include <optional>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "platform/gui/dateedit.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/numericedit.h"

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

// A typed-date edit bound to a date field: it takes a date as the dialogs' other date edits do
// (ReadTypedDate). A blank text makes the field null and a date, typed or picked, writes it; a
// text that reads as no date (31/02/2010) stays in the edit as typed, so the dialog can refuse it
// on Accept instead of dropping it.
class TTypedDateBinding : public vl::FieldBinding
{
    Q_OBJECT

public:
    TTypedDateBinding(TDateEdit* edit, vl::DataSource* source, const QString& fieldName);
    // True when the edit is blank or shows a real date, i.e. the field holds what the user sees.
    bool holdsDate() const;
    TDateEdit* edit() const { return m_edit; }

protected:
    void showValue(const vl::Field* field) override;

private:
    void onEdited(const QString& text);
    TDateEdit* m_edit;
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
