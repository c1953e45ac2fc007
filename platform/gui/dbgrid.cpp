/*
 * Shows a data source as a table view that selects whole rows, and keeps the view's current row
 * and the table's cursor in step both ways. followCursor moves the selection when the model
 * reports a new cursor row, and currentChanged moves the cursor when the user picks a row;
 * m_syncing stops each from feeding back into the other. Key, double-click and focus-out handling
 * wrap table steps in runDataSetStep, so table errors are shown rather than thrown into Qt.
 */
#include "platform/gui/dbgrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/dbguard.h"

namespace vl {

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, the platform edit key or any typed key; the model's flags
    // decide which cells can be edited.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // With sorting off, a header click only emits titleClicked.
    setSortingEnabled(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // Rows are fixed at the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(16);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT titleClicked(m_model->fieldNameAt(section)); });
    connect(m_model, &DataSetModel::currentRowChanged, this, &DbGrid::followCursor);
    connect(m_model, &DataSetModel::columnsChanged, this, &DbGrid::applyWidths);
}

void DbGrid::setDataSource(DataSource* source)
{
    m_model->setDataSource(source);
}

void DbGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    ClientDataSet* ds = m_model->dataSet();
    // After the columns are replaced, the selection is pointed at the cursor row again, or cleared
    // with -1 when there is no active table.
    followCursor(ds && ds->isActive() ? ds->currentRow() : -1);
}

void DbGrid::setColumnTitle(const QString& fieldName, const QString& title)
{
    m_model->setColumnTitle(fieldName, title);
}

QString DbGrid::columnTitle(const QString& fieldName) const
{
    return m_model->columnTitle(fieldName);
}

void DbGrid::setTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
}

QFont DbGrid::titleFont() const
{
    return horizontalHeader()->font();
}

void DbGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

void DbGrid::applyWidths()
{
    const QList<GridColumn> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
}

void DbGrid::followCursor(int row)
{
    // A no-op while currentChanged is moving the table; setting m_syncing also stops this method's
    // own setCurrentIndex from being taken as a user move.
    if (m_syncing)
        return;
    m_syncing = true;
    // Out-of-range rows, including -1 when there is no active table, clear both the selection and
    // the current index.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // Keeps the user's column where possible, e.g. if column 3 was current and only 2 columns
        // remain, column 1 is used.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = m_model->index(row, qMax(0, qMin(column, m_model->columnCount() - 1)));
        selectionModel()->setCurrentIndex(target,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    }
    m_syncing = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Ignores changes made by followCursor and an invalid index.
    if (m_syncing || !current.isValid())
        return;
    ClientDataSet* ds = m_model->dataSet();
    if (!ds || !ds->isActive() || ds->currentRow() == current.row())
        return;
    const int row = current.row();
    m_syncing = true;
    // setRecNo is 1-based, so view row 4 becomes record 5.
    runDataSetStep([&] { ds->setRecNo(row + 1); });
    m_syncing = false;
    // A refused move (a record that cannot be posted) keeps the grid on the table's record.
    if (ds->isActive() && ds->currentRow() != row)
        followCursor(ds->currentRow());
}

void DbGrid::deleteCurrent()
{
    ClientDataSet* ds = m_model->dataSet();
    // Does nothing with no active table, an empty table, or when read-only at either table or
    // model level.
    if (!ds || !ds->isActive() || ds->isEmpty() || ds->isReadOnly() || m_model->isReadOnly())
        return;
    if (m_confirmDelete && !confirmRecordDelete())
        return;
    runDataSetStep([ds] { ds->deleteRecord(); });
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Delete deletes through deleteCurrent, which asks first when confirmation is on.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteCurrent();
        event->accept();
        return;
    }
    // While a cell editor is open, Esc is left to the view to close the editor; otherwise it
    // cancels a table edit or insert.
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
        ClientDataSet* ds = m_model->dataSet();
        if (ds && ds->isActive() &&
            (ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert)) {
            runDataSetStep([ds] { ds->cancel(); });
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // Only the focus moving on to another control drops an untouched new record: a dialog or
    // menu opened over the window (an editor opened by the new-record event) must find it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    ClientDataSet* ds = m_model->dataSet();
    // Only an untouched insert is cancelled; a new record with typed data, or any other state, is
    // left as it is.
    if (!ds || !ds->isActive() || ds->state() != ClientDataSet::State::Insert || ds->isModified())
        return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        return; // the cell editor took the focus
    runDataSetStep([ds] { ds->cancel(); });
}

// For a cell that cannot be edited by double click, the row is made current first, which moves the
// table through currentChanged, and the signal fires without editing. For an editable cell the
// base class opens the editor and the signal still fires.
void DbGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool editable = index.isValid() && (m_model->flags(index) & Qt::ItemIsEditable) &&
                          (editTriggers() & QAbstractItemView::DoubleClicked);
    if (index.isValid() && !editable) {
        // Make sure the table is on the clicked record before the handler runs.
        if (currentIndex().row() != index.row())
            setCurrentIndex(index);
        Q_EMIT recordDoubleClicked();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    // A double click below the last row, on no cell, emits nothing.
    if (index.isValid())
        Q_EMIT recordDoubleClicked();
}

} // namespace vl
