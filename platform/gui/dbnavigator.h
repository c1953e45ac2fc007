#pragma once

#include <QList>
#include <QWidget>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datalink.h"

class QToolButton;

namespace vl {

// A row of buttons that move through and edit a data source's table, each enabled by the
// table's state; buttons are named "nbFirst" .. "nbRefresh" for tests and style sheets.
class DbNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button
    {
        First,
        Prior,
        Next,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh
    };
    Q_ENUM(Button)

    explicit DbNavigator(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_link->dataSource(); }

    // The buttons shown, in the fixed order above; all ten by default.
    void setVisibleButtons(const QList<Button>& buttons);
    QList<Button> visibleButtons() const;
    // Hint of one button: tool tip and status tip; "short|long" shows the short part as the tip.
    void setHint(Button button, const QString& hint);
    QString hint(Button button) const;
    void setHints(const QStringList& hints); // in button order, as many as given

    // Delete asks "Delete record?" through the dialog seam first; on by default.
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    bool confirmDelete() const { return m_confirmDelete; }

    QToolButton* button(Button button) const;
    static QString buttonObjectName(Button button);

    // Runs a button's action as a click does (when the button is enabled).
    void clickButton(Button button);

Q_SIGNALS:
    // After a button's action ran (also when it was refused by the table).
    void buttonClicked(vl::DbNavigator::Button button);

private:
    void updateButtons();
    void run(Button button);

    DataLink* m_link;
    QList<QToolButton*> m_buttons;
    bool m_confirmDelete = true;
};

} // namespace vl
