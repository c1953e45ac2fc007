#pragma once

#include <QTableView>

#include "platform/gui/datasetmodel.h"

namespace vl {

// A data-aware grid: shows a data source through a DataSetModel, selects whole rows, and keeps
// its current row and the table's cursor together in both directions.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DbGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_model->dataSource(); }
    DataSetModel* dataSetModel() const { return m_model; }

    void setColumns(const QList<GridColumn>& columns);
    void setColumnTitle(const QString& fieldName, const QString& title);
    QString columnTitle(const QString& fieldName) const;

    void setTitleFont(const QFont& font);
    QFont titleFont() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_model->isReadOnly(); }

    // Ctrl+Delete deletes the current record, after asking when confirmation is on.
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    bool confirmDelete() const { return m_confirmDelete; }

Q_SIGNALS:
    // A column title was clicked; carries the column's field name.
    void titleClicked(const QString& fieldName);
    // A record (not a title) was double-clicked; the table's cursor is on it.
    void recordDoubleClicked();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Leaving the grid drops a new record nothing was typed into.
    void focusOutEvent(QFocusEvent* event) override;

private:
    void followCursor(int row);
    void applyWidths();
    void deleteCurrent();

    DataSetModel* m_model;
    bool m_syncing = false;
    bool m_confirmDelete = true;
};

} // namespace vl
