/*
 * Shows a table as a column of record panels. The live panel holds the form's real controls and
 * sits in the current record's slot. Every other slot is a DbCtrlGridCopy that paints the live
 * panel's visible labels and declared field controls with its own record's text. relayout works
 * out the first shown row and the current slot from the table's cursor, refills the vertical
 * layout and syncs the scroll bar; the data link calls it on data set changes and cursor moves,
 * and only repaints the copies when a record changes. Clicks, keys, the wheel and the scroll bar
 * all move the table through moveBy or selectSlot inside runDataSetStep.
 */
#include "platform/gui/dbctrlgrid.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/gui/dbguard.h"

namespace vl {

// One painted panel: the live panel's labels and field controls drawn with another record's values.
class DbCtrlGridCopy : public QWidget
{
public:
    // Created by setRowCount with the copy's index in m_copies as its slot; as a child of the grid
    // it lives as long as the grid unless setRowCount deletes it first.
    DbCtrlGridCopy(DbCtrlGrid* grid, int slot) : QWidget(grid), m_grid(grid), m_slot(slot)
    {
        setObjectName(QStringLiteral("DbCtrlGridPanel%1").arg(slot));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    int slot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Background and bottom separator are drawn for every copy, so empty slots still look like
        // panels.
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().mid().color());
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
        // Slots with no record (past the last row, or no active table) stop here with only the
        // background and separator.
        if (m_grid->rowInSlot(m_slot) < 0)
            return;
        const QWidget* panel = m_grid->panel();
        // Labels are looked up on every paint, so labels added to or hidden on the live panel
        // later are picked up without registering them; only labels visible within the panel
        // count.
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(panel))
                continue;
            QString text = label->text();
            // Drops each single ampersand used as a mnemonic marker; the lookahead keeps the
            // second of a doubled pair, so "&Name" paints as "Name" and "&&" as "&".
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            // The label's offset within the live panel is reused unchanged in the copy's
            // coordinates, so the painted layout lines up with the live one.
            const QRect at(label->mapTo(panel, QPoint(0, 0)), label->size());
            painter.setFont(label->font());
            painter.setPen(label->palette().color(QPalette::WindowText));
            painter.drawText(at, int(label->alignment()), text);
        }
        // Only controls declared through addFieldControl are painted; other child widgets of the
        // live panel do not appear on copies.
        for (const DbCtrlGrid::FieldControl& field : m_grid->m_fields) {
            QWidget* control = field.control;
            if (!control->isVisibleTo(panel))
                continue;
            const QRect at(control->mapTo(panel, QPoint(0, 0)), control->size());
            QStyleOptionFrame frame;
            frame.initFrom(control);
            frame.rect = at;
            frame.lineWidth = 1;
            // Clears the focus flag that initFrom copied from the live control, so a painted frame
            // does not show a focus ring.
            frame.state &= ~QStyle::State_HasFocus;
            painter.fillRect(at, control->palette().base());
            style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, control);
            painter.setFont(control->font());
            painter.setPen(control->palette().color(QPalette::Text));
            // Insets of 4 pixels left and right and 2 top and bottom keep the text off the frame;
            // a 100x24 control gives a 92x20 text box.
            const QRect inner = at.adjusted(4, 2, -4, -2);
            const QString text = m_grid->slotText(m_slot, field.fieldName);
            if (field.wrap)
                painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            else
                painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                                 painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A left press on a painted panel moves the table to its record; accepting the event keeps
        // it from reaching the grid.
        if (event->button() == Qt::LeftButton)
            m_grid->selectSlot(m_slot);
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Empty slots ignore double clicks; selectSlot runs before the signal, so when it moves
        // the table the handler sees the clicked record.
        if (m_grid->rowInSlot(m_slot) >= 0) {
            m_grid->selectSlot(m_slot);
            Q_EMIT m_grid->recordDoubleClicked();
        }
        event->accept();
    }

private:
    DbCtrlGrid* m_grid;
    int m_slot;
};

// Lays out the slot column with stretch 1 beside the vertical scroll bar, and builds the live
// panel, which is filtered for double clicks.
DbCtrlGrid::DbCtrlGrid(QWidget* parent) : QWidget(parent), m_link(new DataLink(this))
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_slots = new QVBoxLayout;
    m_slots->setContentsMargins(0, 0, 0, 0);
    m_slots->setSpacing(0);
    outer->addLayout(m_slots, 1);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("DbCtrlGridScrollBar"));
    outer->addWidget(m_scrollBar);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("DbCtrlGridActivePanel"));
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_panel->setAutoFillBackground(true);
    // The current record's panel stands out from the painted ones, as a selected row does.
    QPalette selected = m_panel->palette();
    // lighter(190) makes the highlight colour 1.9 times as bright, giving a faint tint.
    selected.setColor(QPalette::Window, selected.color(QPalette::Highlight).lighter(190));
    m_panel->setPalette(selected);
    // Double clicks on the panel itself reach eventFilter; controls on it are watched only once
    // they are declared through addFieldControl.
    watch(m_panel);
    // StrongFocus lets the grid hold keyboard focus for the arrow and page keys in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    // The scroll bar value is the cursor row, so a drag moves the table by the difference, e.g.
    // cursor on row 4 and bar dragged to 7 gives moveBy(3). m_syncing drops the valueChanged that
    // relayout's own setValue fires; a negative cursor row counts as 0.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_syncing)
            return;
        const ClientDataSet* ds = m_link->dataSet();
        if (ds && ds->isActive())
            moveBy(value - std::max(0, ds->currentRow()));
    });
    // Data set changes and cursor moves or edits rebuild the slots; a single record change only
    // repaints the copies.
    m_link->onDataSetChanged = [this] { relayout(); };
    m_link->setOnMoveOrChange([this] { relayout(); });
    m_link->onRecordChanged = [this](int) {
        for (DbCtrlGridCopy* copy : m_copies)
            copy->update();
    };
    // Creates the first copies and runs the first relayout, which needs the link callbacks, the
    // layout and the scroll bar set up above.
    setRowCount(3);
}

void DbCtrlGrid::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
    // Relayouts at once after switching sources.
    relayout();
}

void DbCtrlGrid::addFieldControl(QWidget* control, const QString& fieldName, bool wrap)
{
    // Fields are painted in the order they are declared; declaring a control twice paints it
    // twice.
    m_fields.push_back({control, fieldName, wrap});
    watch(control);
    // Scroll-area controls such as multi-line editors get mouse events on their viewport, so the
    // viewport is watched too for double clicks.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        watch(area->viewport());
    for (DbCtrlGridCopy* copy : m_copies)
        copy->update();
}

void DbCtrlGrid::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

void DbCtrlGrid::setRowCount(int rows)
{
    // Values below 1 become 1, so there is always a slot for the live panel.
    rows = std::max(1, rows);
    m_rowCount = rows;
    // New copies take the next index as their slot, and removal is from the back, so each
    // remaining copy's slot stays equal to its index.
    while (int(m_copies.size()) < rows)
        m_copies.push_back(new DbCtrlGridCopy(this, int(m_copies.size())));
    while (int(m_copies.size()) > rows) {
        // Deleting the widget also takes it out of the layout; relayout below refills the layout.
        delete m_copies.back();
        m_copies.pop_back();
    }
    relayout();
}

int DbCtrlGrid::recordCount() const
{
    const ClientDataSet* ds = m_link->dataSet();
    // 0 with no data set or an inactive one, so callers need not check.
    return ds && ds->isActive() ? ds->recordCount() : 0;
}

int DbCtrlGrid::rowInSlot(int slot) const
{
    if (slot < 0 || slot >= m_rowCount)
        return -1;
    const ClientDataSet* ds = m_link->dataSet();
    if (!ds || !ds->isActive())
        return -1;
    const bool inserting = ds->state() == ClientDataSet::State::Insert;
    // The live panel's slot reports the cursor row directly, or -1 during an insert because the
    // new record has no row yet.
    if (slot == m_currentSlot)
        return inserting ? -1 : ds->currentRow();
    // A new record not yet in the order pushes the records below it down one panel.
    const int row = m_top + slot - (inserting && slot > m_currentSlot ? 1 : 0);
    // A row at or past the record count leaves the slot empty.
    return row < recordCount() ? row : -1;
}

QWidget* DbCtrlGrid::slotWidget(int slot) const
{
    if (slot < 0 || slot >= m_rowCount)
        return nullptr;
    if (slot == m_currentSlot)
        return m_panel;
    // Copies are indexed by slot, so the current slot's hidden copy is skipped by returning the
    // live panel above.
    return m_copies[std::size_t(slot)];
}

QString DbCtrlGrid::slotText(int slot, const QString& fieldName) const
{
    const int row = rowInSlot(slot);
    const ClientDataSet* ds = m_link->dataSet();
    // Empty slots, unknown field names and a missing data set all give an empty string.
    if (row < 0 || !ds)
        return QString();
    const Field* field = ds->findField(fieldName);
    if (!field)
        return QString();
    QString text = ds->textAt(row, field->index());
    // Memos keep CR LF pairs; painted text breaks at LF only.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// Scrolls the visible window as little as possible to keep the cursor's row on screen. Example: 10
// records, 3 rows, m_top 0, cursor moves to row 5: m_top becomes 5 - 3 + 1 = 3 and the current
// slot is 2.
void DbCtrlGrid::relayout()
{
    const ClientDataSet* ds = m_link->dataSet();
    const bool active = ds && ds->isActive();
    const int count = recordCount();
    int current = active ? ds->currentRow() : -1;
    if (current >= 0) {
        if (current < m_top)
            m_top = current;
        else if (current >= m_top + m_rowCount)
            m_top = current - m_rowCount + 1;
        // The window does not start past count - rowCount, so the bottom slots stay filled when
        // there are enough records; e.g. 4 records and 3 rows cap m_top at 1.
        m_top = std::max(0, std::min(m_top, std::max(0, count - m_rowCount)));
        // Keeps m_top at or below the cursor row, so m_currentSlot is not negative.
        m_top = std::min(m_top, current);
        m_currentSlot = current - m_top;
    } else if (active && ds->state() == ClientDataSet::State::Insert) {
        m_currentSlot = std::min(m_currentSlot, m_rowCount - 1);
    } else {
        // No active table or no cursor row: the live panel sits in the first slot of a window
        // starting at row 0.
        m_top = 0;
        m_currentSlot = 0;
    }

    // takeAt hands back layout items; deleting them leaves the widgets alive, and they are added
    // again below.
    while (m_slots->count() > 0)
        delete m_slots->takeAt(0);
    for (int slot = 0; slot < m_rowCount; ++slot) {
        DbCtrlGridCopy* copy = m_copies[std::size_t(slot)];
        if (slot == m_currentSlot) {
            // The current slot's copy is hidden and the live panel takes its place in the column.
            copy->hide();
            m_slots->addWidget(m_panel, 1);
        } else {
            // Copies get at least the live panel's minimum height, so painted panels have the room
            // the live layout needs.
            copy->setMinimumHeight(std::max(0, m_panel->minimumSizeHint().height()));
            m_slots->addWidget(copy, 1);
            copy->show();
            copy->update();
        }
    }
    m_panel->show();

    // Keeps the scroll bar's own valueChanged from the updates below from moving the table again.
    m_syncing = true;
    // The range is 0 to count - 1 and the value is the cursor row, so a bar value maps straight to
    // a row; during an insert the value is 0.
    m_scrollBar->setRange(0, std::max(0, count - 1));
    m_scrollBar->setPageStep(m_rowCount);
    m_scrollBar->setValue(std::max(0, current));
    // Disabled with zero or one record, when there is nowhere to scroll.
    m_scrollBar->setEnabled(count > 1);
    m_syncing = false;
}

void DbCtrlGrid::moveBy(int distance)
{
    ClientDataSet* ds = m_link->dataSet();
    // Does nothing for a zero distance or when there is no active table.
    if (!ds || !ds->isActive() || distance == 0)
        return;
    // Runs in runDataSetStep, so a table error from the move is shown in a message box and does
    // not escape the event handler.
    runDataSetStep([ds, distance] { ds->moveBy(distance); });
}

void DbCtrlGrid::selectSlot(int slot)
{
    const int row = rowInSlot(slot);
    ClientDataSet* ds = m_link->dataSet();
    // Empty slots and the live panel's own slot do nothing.
    if (row < 0 || !ds || slot == m_currentSlot)
        return;
    if (ds->state() == ClientDataSet::State::Insert) {
        // A new record has no place in the order yet: leaving it posts it (or drops it when
        // nothing was typed), and the panels show the order again.
        runDataSetStep([ds] {
            if (ds->isModified())
                ds->post();
            else
                ds->cancel();
        });
        return;
    }
    // Moves by the row difference, e.g. cursor on row 5 and a click on the slot showing row 7
    // gives moveBy(2).
    moveBy(row - ds->currentRow());
}

bool DbCtrlGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the live panel or any watched control signals only when the panel shows a
    // stored record, not a new insert; returning the base result lets the event go on to the
    // watched widget.
    if (event->type() == QEvent::MouseButtonDblClick && rowInSlot(m_currentSlot) >= 0)
        Q_EMIT recordDoubleClicked();
    return QWidget::eventFilter(watched, event);
}

void DbCtrlGrid::keyPressEvent(QKeyEvent* event)
{
    // Up and Down move one record and the page keys move a whole window of m_rowCount records;
    // other keys go to the base class.
    switch (event->key()) {
    case Qt::Key_Up:
        moveBy(-1);
        break;
    case Qt::Key_Down:
        moveBy(1);
        break;
    case Qt::Key_PageUp:
        moveBy(-m_rowCount);
        break;
    case Qt::Key_PageDown:
        moveBy(m_rowCount);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DbCtrlGrid::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units, so less than a notch gives 0 steps and is ignored. Scrolling
    // up (positive y) moves toward earlier records, e.g. two notches up gives moveBy(-2).
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        moveBy(-steps);
    event->accept();
}

} // namespace vl
