/*
 * Bindings that tie one Qt editor to one field through a DataLink. Link events call update, which
 * has the subclass's showValue fill the editor and then applies read-only. User changes come back
 * through each subclass's handler, which checks acceptsEdit or isUpdating, then calls write; write
 * calls beginEdit and assigns the field inside runDataSetStep. Three flags keep the two directions
 * apart: m_ready blocks updates until the subclass constructor's refresh, m_updating marks the
 * binding filling the editor so the editor's change signals are ignored, and m_writing stops the
 * table's reports of the binding's own writes from refilling the editor.
 */
#include "platform/gui/dbcontrols.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "platform/gui/dbguard.h"

namespace vl {

// ---- FieldBinding ----

FieldBinding::FieldBinding(DataSource* source, const QString& fieldName, QWidget* editor)
    : QObject(editor), m_link(new DataLink(this)), m_fieldName(fieldName), m_editor(editor)
{
    m_link->onDataSetChanged = [this] { update(); };
    m_link->setOnMoveOrChange([this] { update(); });
    // Calculated fields may follow any field, and a negative index is taken as any field, so these
    // redraw on every record change.
    m_link->onRecordChanged = [this](int fieldIndex) {
        const Field* f = field();
        if (fieldIndex < 0 || !f || f->index() == fieldIndex || f->isCalculated())
            update();
    };
    // The source is set last, after the callbacks exist; updates before the first refresh are
    // ignored anyway.
    m_link->setDataSource(source);
}

FieldBinding::~FieldBinding() = default;

Field* FieldBinding::field() const
{
    const ClientDataSet* ds = dataSet();
    // The field is found by name on each call, so the binding follows whatever fields the current
    // data set has.
    return ds ? ds->findField(m_fieldName) : nullptr;
}

void FieldBinding::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    update();
}

bool FieldBinding::canModify() const
{
    const ClientDataSet* ds = dataSet();
    const Field* f = field();
    return !m_readOnly && ds && ds->isActive() && !ds->isReadOnly() && f && !f->isCalculated() &&
           f->type() != FieldType::AutoInc;
}

bool FieldBinding::acceptsEdit()
{
    // The change came from showValue filling the editor, not from the user.
    if (m_updating)
        return false;
    if (!canModify()) {
        // Showing the field again removes the refused change from the editor.
        refresh();
        return false;
    }
    return true;
}

void FieldBinding::applyReadOnly(bool readOnly)
{
    // QLineEdit, QPlainTextEdit and QSpinBox have a readOnly property; QComboBox and QCheckBox do
    // not, so those are disabled instead.
    if (m_editor->metaObject()->indexOfProperty("readOnly") >= 0)
        m_editor->setProperty("readOnly", readOnly);
    else
        m_editor->setEnabled(!readOnly);
}

void FieldBinding::refresh()
{
    // The subclass constructors call refresh once their own members exist; a virtual showValue
    // called from the base constructor would not reach them.
    m_ready = true;
    update();
}

void FieldBinding::update()
{
    // The table reports the change a write of ours made; the editor already shows it.
    if (!m_ready || m_writing)
        return;
    // While this is set, the signals that setText, setValue and the like raise are ignored by the
    // subclass handlers.
    m_updating = true;
    const Field* f = m_link->isActive() ? field() : nullptr;
    showValue(f);
    // Read-only is worked out again on each update, so a table that closes or turns read-only
    // locks the editor.
    applyReadOnly(!canModify());
    m_updating = false;
}

bool FieldBinding::beginEdit()
{
    ClientDataSet* ds = dataSet();
    if (!canModify())
        return false;
    if (ds->state() != ClientDataSet::State::Browse)
        return true;
    // m_writing hides the notifications edit() raises, so update does not overwrite the text being
    // typed.
    m_writing = true;
    // On an empty table the engine starts a new record instead, as a form expects.
    const bool ok = runDataSetStep([ds] { ds->edit(); });
    m_writing = false;
    // Success needs the step to succeed and the table to have actually left Browse.
    return ok && ds->isActive() && ds->state() != ClientDataSet::State::Browse;
}

bool FieldBinding::write(const std::function<void(Field&)>& assign)
{
    if (!beginEdit())
        return false;
    Field* f = field();
    if (!f)
        return false;
    // The record-changed report from the assignment is ignored, so the editor is not refilled
    // while the user types.
    m_writing = true;
    const bool ok = runDataSetStep([&] { assign(*f); });
    m_writing = false;
    return ok;
}

// ---- LineEditBinding ----

namespace {

// A masked edit shows its separators even when nothing was typed.
bool isBlankText(const QString& text)
{
    // Mask fillers and separators are neither letters nor digits, so "__/__/____" counts as blank.
    for (QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

bool readsAs(FieldType type, const QString& text)
{
    switch (type) {
    case FieldType::Text:
        return true;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc: {
        bool ok = false;
        text.trimmed().toLongLong(&ok);
        return ok;
    }
    case FieldType::Date:
        // Day and month take one or two digits: "5/3/1990" reads, "31/02/1990" does not.
        return QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy")).isValid();
    }
    return false;
}

} // namespace

LineEditBinding::LineEditBinding(QLineEdit* edit, DataSource* source, const QString& fieldName)
    : FieldBinding(source, fieldName, edit), m_edit(edit)
{
    connect(edit, &QLineEdit::textEdited, this, &LineEditBinding::onEdited);
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        // A half-typed number or date is not kept: the edit shows the field again.
        const Field* f = field();
        // A blank non-text edit is left as it is, since onEdited already cleared the field.
        if (f && f->type() != FieldType::Text && !isBlankText(m_edit->text()) &&
            !readsAs(f->type(), m_edit->text()))
            refresh();
    });
    refresh();
}

void LineEditBinding::onEdited(const QString& text)
{
    if (!acceptsEdit())
        return;
    const Field* f = field();
    // Blankness matters only for non-text fields; a blank text field is written as an empty
    // string.
    const bool blank = f->type() != FieldType::Text && isBlankText(text);
    // A partial value such as "12/0" still enters edit state, so the record shows as changed, but
    // the field keeps its old value until the text reads.
    if (!blank && !readsAs(f->type(), text)) {
        beginEdit();
        return;
    }
    // Text fields keep their blanks as typed; numbers and dates are trimmed.
    const QString value = f->type() == FieldType::Text ? text : text.trimmed();
    write([value, blank](Field& field) {
        if (blank)
            field.clear();
        else
            field.setAsString(value);
    });
}

void LineEditBinding::showValue(const Field* f)
{
    // A field width of 0 leaves the edit's limit as it was.
    if (f && f->type() == FieldType::Text && f->size() > 0)
        m_edit->setMaxLength(f->size());
    const QString text = f ? f->asString() : QString();
    if (m_edit->text() != text)
        m_edit->setText(text);
}

// ---- PlainTextBinding ----

PlainTextBinding::PlainTextBinding(QPlainTextEdit* edit, DataSource* source, const QString& fieldName,
                                   LineBreaks breaks)
    : FieldBinding(source, fieldName, edit), m_edit(edit), m_breaks(breaks)
{
    // textChanged also fires for setPlainText from showValue, which isUpdating filters out.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (isUpdating())
            return;
        const QString text = storedText();
        write([text](Field& field) { field.setAsString(text); });
    });
    refresh();
}

QString PlainTextBinding::storedText() const
{
    // A memo's line breaks are stored as CR LF pairs, the form the tables' text rules expect; a
    // single-line field gets blanks before its width is applied, so no typed character is cut.
    QString text = m_edit->toPlainText();
    if (m_breaks == LineBreaks::Blank)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    else
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void PlainTextBinding::showValue(const Field* f)
{
    QString text = f ? f->asString() : QString();
    // The memo keeps the breaks the user typed while the field holds them as blanks.
    if (storedText() == text)
        return;
    // Stored CR LF pairs are shown as single line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (m_edit->toPlainText() != text)
        m_edit->setPlainText(text);
}

// ---- ComboBoxBinding ----

ComboBoxBinding::ComboBoxBinding(QComboBox* combo, DataSource* source, const QString& fieldName,
                                 Stores stores)
    : FieldBinding(source, fieldName, combo), m_combo(combo), m_stores(stores)
{
    // activated fires only on a user's choice; editTextChanged fires on typing in an editable
    // combo and also when showValue sets the text, which acceptsEdit filters out.
    connect(combo, &QComboBox::activated, this, [this](int) { onChosen(); });
    connect(combo, &QComboBox::editTextChanged, this, [this](const QString&) {
        if (m_combo->isEditable())
            onChosen();
    });
    refresh();
}

void ComboBoxBinding::onChosen()
{
    if (!acceptsEdit())
        return;
    if (m_stores == Stores::Index) {
        const int index = m_combo->currentIndex();
        write([index](Field& field) {
            // Index -1, nothing chosen, makes the field null.
            if (index < 0)
                field.clear();
            else
                field.setAsInteger(index);
        });
    } else {
        const QString text = m_combo->currentText();
        write([text](Field& field) { field.setAsString(text); });
    }
}

void ComboBoxBinding::showValue(const Field* f)
{
    if (m_stores == Stores::Index) {
        const int index = f && !f->isNull() ? int(f->asInteger()) : -1;
        // A null field, or a code with no matching item (such as 5 with 3 items), shows nothing
        // chosen.
        m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
        return;
    }
    const QString text = f ? f->asString() : QString();
    // findText gives -1 for a text not among the items, so a non-editable combo then shows nothing
    // chosen.
    const int index = m_combo->findText(text);
    if (m_combo->isEditable()) {
        if (m_combo->currentText() != text)
            m_combo->setEditText(text);
    } else {
        m_combo->setCurrentIndex(index);
    }
}

// ---- SpinBoxBinding ----

SpinBoxBinding::SpinBoxBinding(QSpinBox* spin, DataSource* source, const QString& fieldName)
    : FieldBinding(source, fieldName, spin), m_spin(spin)
{
    // valueChanged also fires for setValue from showValue, which isUpdating filters out.
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        if (isUpdating())
            return;
        write([value](Field& field) { field.setAsInteger(value); });
    });
    refresh();
}

void SpinBoxBinding::showValue(const Field* f)
{
    // A value outside the box's range is clamped, so 150 with a maximum of 99 shows 99.
    const int value = f && !f->isNull()
                          ? int(std::clamp<qint64>(f->asInteger(), m_spin->minimum(), m_spin->maximum()))
                          : m_spin->minimum();
    if (m_spin->value() != value)
        m_spin->setValue(value);
}

// ---- CheckBoxBinding ----

CheckBoxBinding::CheckBoxBinding(QCheckBox* box, DataSource* source, const QString& fieldName)
    : FieldBinding(source, fieldName, box), m_box(box)
{
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
        if (!acceptsEdit())
            return;
        const Field* f = field();
        const QVariant value = on ? m_checked : m_unchecked;
        const bool text = f->type() == FieldType::Text;
        // Until setValues is called the written value depends on the field type: "True"/"False"
        // for text, 1/0 otherwise.
        const QVariant written = m_valuesSet ? value
                                 : text      ? QVariant(on ? QStringLiteral("True") : QStringLiteral("False"))
                                             : QVariant(on ? 1 : 0);
        // The value goes through setAsString, so a numeric field receives "1" or "0".
        write([written](Field& field) { field.setAsString(written.toString()); });
    });
    refresh();
}

void CheckBoxBinding::setValues(const QVariant& checked, const QVariant& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    m_valuesSet = true;
    // Refreshing reads the field again against the new checked value.
    refresh();
}

void CheckBoxBinding::showValue(const Field* f)
{
    bool on = false;
    if (f && !f->isNull()) {
        const QString text = f->asString();
        if (m_valuesSet)
            on = text == m_checked.toString();
        else
            on = f->type() == FieldType::Text ? text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                                              : f->asInteger() != 0;
    }
    if (m_box->isChecked() != on)
        m_box->setChecked(on);
}

} // namespace vl
