#pragma once

#include <QVariant>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datalink.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace vl {

// Binds one ordinary Qt editor to one field of a data source: the editor shows the current
// record's value, typing puts the table into edit state and writes the field, and the editor is
// read-only whenever the table, the field or the binding is. The binding is a child of the editor.
class FieldBinding : public QObject
{
    Q_OBJECT

public:
    ~FieldBinding() override;

    DataSource* dataSource() const { return m_link->dataSource(); }
    ClientDataSet* dataSet() const { return m_link->dataSet(); }
    const QString& fieldName() const { return m_fieldName; }
    Field* field() const;
    QWidget* editor() const { return m_editor; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // True when typing into the editor may change the field now.
    bool canModify() const;

    // Shows the field's current value again (after the caller changed the editor's setup).
    void refresh();

protected:
    FieldBinding(DataSource* source, const QString& fieldName, QWidget* editor);

    // Puts the table into edit state (a new record on an empty table); false when it refused.
    bool beginEdit();
    // Writes one value through a step that the table may refuse.
    bool write(const std::function<void(Field&)>& assign);
    bool isUpdating() const { return m_updating; }
    // True when a change the user made in the editor may go to the field; otherwise (and while
    // the binding itself fills the editor) false, and a refused change is undone in the editor.
    bool acceptsEdit();

    virtual void showValue(const Field* field) = 0; // field null: inactive or unbound
    // An editor with a read-only mode (line, text and spin edits) uses it, so that its
    // text can still be selected and copied; any other is disabled.
    virtual void applyReadOnly(bool readOnly);

private:
    void update();

    DataLink* m_link;
    QString m_fieldName;
    QWidget* m_editor;
    bool m_readOnly = false;
    bool m_updating = false;
    bool m_writing = false;
    bool m_ready = false; // set by the first refresh, once the editor's own part is built
};

// A one-line edit; the field's width limits the text. A date or number field is written only
// when the text reads as one (an input mask such as "99/99/9999;_" suits dates); a blank text
// makes the field null.
class LineEditBinding : public FieldBinding
{
    Q_OBJECT
public:
    LineEditBinding(QLineEdit* edit, DataSource* source, const QString& fieldName);

protected:
    void showValue(const Field* field) override;

private:
    void onEdited(const QString& text);
    QLineEdit* m_edit;
};

// A multi-line text; line breaks are kept as typed.
class PlainTextBinding : public FieldBinding
{
    Q_OBJECT
public:
    // How a memo's typed line breaks reach the field: as CR LF pairs, or as blanks for fields
    // whose texts are single lines (the break then counts as one character against the width).
    enum class LineBreaks
    {
        CrLf,
        Blank
    };
    PlainTextBinding(QPlainTextEdit* edit, DataSource* source, const QString& fieldName,
                     LineBreaks breaks = LineBreaks::CrLf);

protected:
    void showValue(const Field* field) override;

private:
    QString storedText() const;

    QPlainTextEdit* m_edit;
    LineBreaks m_breaks;
};

// A combo box storing either the chosen text or the chosen item's index (for small-integer codes).
class ComboBoxBinding : public FieldBinding
{
    Q_OBJECT
public:
    enum class Stores
    {
        Text,
        Index
    };
    ComboBoxBinding(QComboBox* combo, DataSource* source, const QString& fieldName,
                    Stores stores = Stores::Text);

protected:
    void showValue(const Field* field) override;

private:
    void onChosen();
    QComboBox* m_combo;
    Stores m_stores;
};

// A spin box over an integer field; a null field shows the box's minimum.
class SpinBoxBinding : public FieldBinding
{
    Q_OBJECT
public:
    SpinBoxBinding(QSpinBox* spin, DataSource* source, const QString& fieldName);

protected:
    void showValue(const Field* field) override;

private:
    QSpinBox* m_spin;
};

// A check box writing one value when checked and another when unchecked (1 and 0 by default;
// "True" and "False" for text fields).
class CheckBoxBinding : public FieldBinding
{
    Q_OBJECT
public:
    CheckBoxBinding(QCheckBox* box, DataSource* source, const QString& fieldName);
    void setValues(const QVariant& checked, const QVariant& unchecked);

protected:
    void showValue(const Field* field) override;

private:
    QCheckBox* m_box;
    QVariant m_checked;
    QVariant m_unchecked;
    bool m_valuesSet = false;
};

} // namespace vl
