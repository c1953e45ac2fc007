#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace vl {

// A titled group of radio buttons laid out in columns, one of them chosen, with the chosen index
// as its value: the radio group of the program's dialogs.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const;
    // Chooses an item without emitting clicked (-1: none).
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return m_buttons.value(index); }
    int count() const { return int(m_buttons.size()); }

Q_SIGNALS:
    // The user chose an item (also when it was chosen already).
    void clicked(int index);

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
};

} // namespace vl
