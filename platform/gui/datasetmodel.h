#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datalink.h"

namespace vl {

// One column of a data-aware grid: the field it shows, its title and its width in pixels
// (0 or less: the grid's default).
struct GridColumn
{
    QString fieldName;
    QString title;
    int width = 0;
};

// A table model over a data source: rows are the visible records in the table's current order,
// read in place (never copied), so a grid over a million records costs no more than one over ten.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_link->dataSource(); }
    ClientDataSet* dataSet() const { return m_link->dataSet(); }

    // Without columns set, every field of the table is shown under its own name.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;
    // Column of a field name (case-insensitive), -1 when not shown.
    int columnOf(const QString& fieldName) const;
    QString fieldNameAt(int column) const;
    Field* fieldAt(int column) const;
    void setColumnTitle(const QString& fieldName, const QString& title);
    QString columnTitle(const QString& fieldName) const;

    // A read-only model refuses edits whatever the table allows.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the table to the row, puts it into edit state, sets the field and posts.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The table's cursor moved; row is -1 when there is none.
    void currentRowChanged(int row);
    // Columns or their titles changed, so a grid can reapply widths.
    void columnsChanged();

private:
    void resetAll();
    void refreshRows();
    void onRecordChanged(int fieldIndex);
    void onCurrentChanged();
    void emitRowChanged(int row);
    bool isEditableField(const Field* field) const;
    QList<GridColumn> effectiveColumns() const;

    DataLink* m_link;
    QList<GridColumn> m_columns;
    bool m_readOnly = false;
    int m_lastRow = -1;
    int m_rowCount = 0;
    bool m_shownActive = false;
};

} // namespace vl
