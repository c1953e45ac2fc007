/*
 * A Qt table model that reads its rows straight from the ClientDataSet reached through a DataLink.
 * The link callbacks set in the constructor turn table events into model signals. m_rowCount and
 * m_shownActive hold what the view was last told, so refreshRows can compare them with the table
 * and announce inserts or removals at the end instead of a reset. m_lastRow is the row the
 * vertical header marks as current. Columns come from m_columns when it is set, and otherwise from
 * every field in table order; effectiveColumns resolves which. Edits arrive through setData, which
 * moves the cursor, enters edit state, sets the field and posts inside runDataSetStep.
 */
#include "platform/gui/datasetmodel.h"

#include "platform/gui/dbguard.h"

namespace vl {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent), m_link(new DataLink(this))
{
    // A whole new data set resets the model; layout and row changes go through refreshRows, which
    // compares the table's count with what the view holds.
    m_link->onDataSetChanged = [this] { resetAll(); };
    m_link->onLayoutChanged = [this] { refreshRows(); };
    m_link->onRowsChanged = [this] { refreshRows(); };
    m_link->onRecordChanged = [this](int fieldIndex) { onRecordChanged(fieldIndex); };
    m_link->onCurrentChanged = [this] { onCurrentChanged(); };
    m_link->onStateChanged = [this] {
        // Entering insert may add a row, cancelling may drop one; the current row shows the
        // edit buffer while editing.
        const ClientDataSet* ds = dataSet();
        // For example, insert on a table of 5 records reports 6, so refreshRows adds row 5; with
        // an unchanged count only the current row is redrawn.
        const int count = ds && ds->isActive() ? ds->recordCount() : 0;
        if (count != m_rowCount)
            refreshRows();
        else
            onRecordChanged(-1);
    };
}

void DataSetModel::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}

void DataSetModel::resetAll()
{
    beginResetModel();
    const ClientDataSet* ds = dataSet();
    m_rowCount = ds && ds->isActive() ? ds->recordCount() : 0;
    m_shownActive = ds && ds->isActive();
    // Forgetting the marked row makes the onCurrentChanged call below treat the current row as new
    // and mark it in the header.
    m_lastRow = -1;
    endResetModel();
    // Default columns follow the table's fields, so a grid is told to reapply widths after every
    // reset.
    Q_EMIT columnsChanged();
    onCurrentChanged();
}

void DataSetModel::refreshRows()
{
    const ClientDataSet* ds = dataSet();
    const bool active = ds && ds->isActive();
    if (active != m_shownActive || !active) {
        // Opening or closing may bring other fields: start afresh.
        resetAll();
        return;
    }
    // Records came, went or were reordered. Growing or shrinking at the end and then one layout
    // change keeps the view's column widths and scroll position, which a reset would lose.
    const int count = ds->recordCount();
    // For example, with 10 rows shown and 12 records, rows 10 to 11 are inserted at the end.
    if (count > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, count - 1);
        m_rowCount = count;
        endInsertRows();
    } else if (count < m_rowCount) {
        // With 10 rows shown and 7 records, rows 7 to 9 are removed.
        beginRemoveRows(QModelIndex(), count, m_rowCount - 1);
        m_rowCount = count;
        // A marked row past the new end is dropped before endRemoveRows, so the header and the
        // next onCurrentChanged do not name a row that is gone.
        if (m_lastRow >= count)
            m_lastRow = -1;
        endRemoveRows();
    }
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
    // Every row header is redrawn, because reordering may have moved the current record to any
    // row.
    if (m_rowCount > 0)
        Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rowCount - 1);
    onCurrentChanged();
}

void DataSetModel::emitRowChanged(int row)
{
    // A row of -1 (no cursor) or past the shown rows emits nothing.
    if (row >= 0 && row < m_rowCount && columnCount() > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetModel::onRecordChanged(int fieldIndex)
{
    const ClientDataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    // Calculated columns may follow any field, so the whole row is redrawn whichever changed.
    Q_UNUSED(fieldIndex);
    emitRowChanged(ds->currentRow());
}

void DataSetModel::onCurrentChanged()
{
    const ClientDataSet* ds = dataSet();
    const int row = ds && ds->isActive() ? ds->currentRow() : -1;
    // The previous row and the new row are both redrawn so the record indicator moves.
    // currentRowChanged is emitted even when the row is unchanged.
    if (row != m_lastRow) {
        const int previous = m_lastRow;
        emitRowChanged(previous);
        m_lastRow = row;
        for (int r : {previous, row})
            if (r >= 0 && r < m_rowCount)
                Q_EMIT headerDataChanged(Qt::Vertical, r, r);
    }
    Q_EMIT currentRowChanged(row);
}

void DataSetModel::setColumns(const QList<GridColumn>& columns)
{
    // A reset is needed because both the column count and the meaning of each column change.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    Q_EMIT columnsChanged();
}

QList<GridColumn> DataSetModel::effectiveColumns() const
{
    // Default columns use the field name as the title and width 0, which means the grid's default.
    if (!m_columns.isEmpty())
        return m_columns;
    QList<GridColumn> all;
    if (const ClientDataSet* ds = dataSet())
        for (int i = 0; i < ds->fieldCount(); ++i)
            all.append({ds->field(i)->name(), ds->field(i)->name(), 0});
    return all;
}

QList<GridColumn> DataSetModel::columns() const
{
    return effectiveColumns();
}

int DataSetModel::columnOf(const QString& fieldName) const
{
    const QList<GridColumn> cols = effectiveColumns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataSetModel::fieldNameAt(int column) const
{
    if (!m_columns.isEmpty())
        return column >= 0 && column < m_columns.size() ? m_columns[column].fieldName : QString();
    const ClientDataSet* ds = dataSet();
    if (!ds || column < 0 || column >= ds->fieldCount())
        return QString();
    return ds->field(column)->name();
}

Field* DataSetModel::fieldAt(int column) const
{
    const ClientDataSet* ds = dataSet();
    if (!ds)
        return nullptr;
    if (m_columns.isEmpty())
        return column >= 0 && column < ds->fieldCount() ? ds->field(column) : nullptr;
    // With explicit columns the field is looked up by name in the table, not by position.
    return column >= 0 && column < m_columns.size() ? ds->findField(m_columns[column].fieldName) : nullptr;
}

void DataSetModel::setColumnTitle(const QString& fieldName, const QString& title)
{
    if (m_columns.isEmpty())
        m_columns = effectiveColumns();
    const int column = columnOf(fieldName);
    if (column < 0)
        return;
    m_columns[column].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QString DataSetModel::columnTitle(const QString& fieldName) const
{
    const int column = columnOf(fieldName);
    return column < 0 ? QString() : effectiveColumns().at(column).title;
}

void DataSetModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    const ClientDataSet* ds = dataSet();
    return ds ? ds->fieldCount() : 0;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const ClientDataSet* ds = dataSet();
    if (!index.isValid() || !ds || !ds->isActive())
        return QVariant();
    const Field* field = fieldAt(index.column());
    if (!field)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int row = index.row();
        const ClientDataSet::State state = ds->state();
        // The record being edited shows its unposted values.
        if ((state == ClientDataSet::State::Edit || state == ClientDataSet::State::Insert) &&
            row == ds->currentRow())
            return field->asString();
        // Rows the table no longer has, but the view has not yet been told about, read as empty.
        if (row < 0 || row >= ds->recordCount())
            return QVariant();
        return ds->textAt(row, field->index());
    }
    case Qt::TextAlignmentRole:
        // Integer, SmallInt and AutoInc values align right; text and dates align left.
        if (field->type() != FieldType::Text && field->type() != FieldType::Date)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        // The row header is the record indicator: a mark on the table's current record.
        if (role == Qt::DisplayRole)
            return section == m_lastRow ? QStringLiteral("\u25B8") : QString();
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    const QList<GridColumn> cols = effectiveColumns();
    if (section < 0 || section >= cols.size())
        return QVariant();
    // An empty title falls back to the field name.
    return cols[section].title.isEmpty() ? cols[section].fieldName : cols[section].title;
}

bool DataSetModel::isEditableField(const Field* field) const
{
    const ClientDataSet* ds = dataSet();
    // A cell is editable only when the model and the table both allow it, the field is stored and
    // it is not AutoInc.
    return field && ds && ds->isActive() && !m_readOnly && !ds->isReadOnly() && !field->isCalculated() &&
           field->type() != FieldType::AutoInc;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditableField(fieldAt(index.column())))
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ClientDataSet* ds = dataSet();
    Field* field = index.isValid() ? fieldAt(index.column()) : nullptr;
    if (role != Qt::EditRole || !isEditableField(field))
        return false;
    const int row = index.row();
    const QString text = value.toString();
    // The whole move, edit and post runs as one runDataSetStep, whose result is what setData
    // returns.
    return runDataSetStep([&] {
        if (ds->currentRow() != row)
            ds->setRecNo(row + 1);
        // In Edit or Insert the pending buffer is kept and this field joins it; only Browse needs
        // edit().
        if (ds->state() == ClientDataSet::State::Browse)
            ds->edit();
        field->setAsString(text);
        // The edit is posted at once, so each cell edit is its own posted change.
        ds->post();
    });
}

} // namespace vl
