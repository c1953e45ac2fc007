/*
 * Lays out the items as radio buttons in a grid that fills column by column. Each button's id in
 * the button group is its item index, so itemIndex reads the checked id directly.
 */
#include "platform/gui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace vl {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    // Rows per column, rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3, so item 4 lands in
    // row 1, column 1.
    const int perColumn = (int(items.size()) + columns - 1) / std::max(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
        grid->addWidget(button, perColumn > 0 ? i % perColumn : i, perColumn > 0 ? i / perColumn : 0);
        m_buttons << button;
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted while every button is cleared.
        m_group->setExclusive(false);
        for (QRadioButton* button : std::as_const(m_buttons))
            button->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    m_buttons.at(index)->setChecked(true);
}

} // namespace vl
