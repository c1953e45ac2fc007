#pragma once

#include <vector>
#include <QString>
#include <QWidget>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datalink.h"

class QScrollBar;
class QVBoxLayout;

namespace vl {

class DbCtrlGridCopy;

// A data-aware control grid: one panel a record, a number of panels shown at once in one column.
// The form lays out its labels and data-aware controls once, on panel(); that panel always sits
// where the table's current record is, and the panels of the other records show the same layout
// painted with their own record's values. A click on a painted panel moves the table to its
// record; a double click on any panel signals recordDoubleClicked.
class DbCtrlGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DbCtrlGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_link->dataSource(); }

    // The panel of the current record, holding the form's live controls.
    QWidget* panel() const { return m_panel; }
    // Declares a control of the panel that shows a field: the painted panels show that field's
    // text in the control's place, on its colours, in one line or word-wrapped.
    void addFieldControl(QWidget* control, const QString& fieldName, bool wrap);

    // Panels shown at once (at least 1).
    void setRowCount(int rows);
    int rowCount() const { return m_rowCount; }

    // The record (0-based row in the table's current order) a slot shows, -1 when none; the slot
    // of the live panel; the slot widgets from the top.
    int rowInSlot(int slot) const;
    int currentSlot() const { return m_currentSlot; }
    QWidget* slotWidget(int slot) const;
    // The field text a painted slot shows for a declared control (for tests and painting).
    QString slotText(int slot, const QString& fieldName) const;

    // Moves the table to the record of the slot, as a click on its panel does.
    void selectSlot(int slot);

Q_SIGNALS:
    void recordDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class DbCtrlGridCopy;
    struct FieldControl
    {
        QWidget* control;
        QString fieldName;
        bool wrap;
    };

    void relayout();
    void moveBy(int distance);
    void watch(QWidget* widget);
    int recordCount() const;

    DataLink* m_link;
    QWidget* m_panel;
    QVBoxLayout* m_slots;
    QScrollBar* m_scrollBar;
    std::vector<DbCtrlGridCopy*> m_copies;
    std::vector<FieldControl> m_fields;
    int m_rowCount = 3;
    int m_top = 0;
    int m_currentSlot = 0;
    bool m_syncing = false;
};

} // namespace vl
