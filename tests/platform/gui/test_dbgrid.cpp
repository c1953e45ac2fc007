/*
 * Drives a grid view bound to the fixture's data source and checks that its current row and the
 * table cursor follow each other both ways, also across index changes, appends and deletes. Moving
 * off a record that cannot be posted keeps both on it and shows the error. It also covers titles
 * and widths set by field name, title clicks that report the field, double clicks, Ctrl+Delete
 * with an optional question, the row indicator, and which focus losses cancel an untouched new
 * record.
 */
#include "tests/platform/gui/dataaware_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/dbgrid.h"

namespace {

QList<vl::GridColumn> columns()
{
    // The empty title on Description makes its header show the field name.
    return {{QStringLiteral("SessionIndicator"), QStringLiteral("Session ID"), 120},
            {QStringLiteral("StatusExplained"), QStringLiteral("Status"), 0},
            {QStringLiteral("Description"), QString(), 0}};
}

} // namespace

class DbGridTest : public DataAwareTest
{
protected:
    void SetUp() override
    {
        DataAwareTest::SetUp();
        // Four records, S01 to S04, are loaded before the grid is bound.
        fill(4);
        grid = std::make_unique<vl::DbGrid>();
        grid->setDataSource(source.get());
        grid->setColumns(columns());
        grid->resize(500, 300);
        grid->show();
    }
    void TearDown() override
    {
        grid.reset();
        DataAwareTest::TearDown();
    }
    std::unique_ptr<vl::DbGrid> grid;
};

TEST_F(DbGridTest, GridRowFollowsTheTableCursor)
{
    EXPECT_EQ(grid->currentIndex().row(), 0);
    table->last();
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(3, QModelIndex()));
    table->prior();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Descending order is S04, S03, S02, S01, so the cursor stays on S03 and the grid row becomes
    // 1.
    table->setIndexName(QStringLiteral("SessionIndicator_desc"));
    // Switching the order keeps the cursor on S03, now the second row.
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S03"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(DbGridTest, TableCursorFollowsTheGridRow)
{
    // The column plays no part: row 2 moves the table to its third record, S03.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S03"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S01"));
}

TEST_F(DbGridTest, MovingOffARecordThatCannotBePostedKeepsBothOnIt)
{
    table->edit();
    // S02 is held by the second record, so the unique index refuses the post that the row change
    // tries.
    table->fieldByName(QStringLiteral("SessionIndicator"))->setAsString(QStringLiteral("S02"));
    grid->setCurrentIndex(grid->model()->index(3, 0));
    ASSERT_EQ(seam.messages().size(), 1u); // the key violation, as the exception box
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Edit);
    EXPECT_EQ(grid->currentIndex().row(), table->currentRow());
    table->cancel();
}

TEST_F(DbGridTest, TitlesAreSetByFieldNameAndClicksCarryTheFieldName)
{
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Session ID"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Description"));
    EXPECT_EQ(grid->columnWidth(0), 120);
    grid->setColumnTitle(QStringLiteral("SessionIndicator"), QStringLiteral("Session ID \\/"));
    EXPECT_EQ(grid->columnTitle(QStringLiteral("SessionIndicator")), QStringLiteral("Session ID \\/"));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Session ID \\/"));

    QStringList clicked;
    QObject::connect(grid.get(), &vl::DbGrid::titleClicked, grid.get(),
                     [&](const QString& f) { clicked << f; });
    // Section 1 is the StatusExplained column, so the signal carries that field's name, not its
    // title.
    Q_EMIT grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(clicked, QStringList{QStringLiteral("StatusExplained")});
}

TEST_F(DbGridTest, TitleFontIsTheHeadersFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    grid->setTitleFont(font);
    EXPECT_TRUE(grid->titleFont().bold());
    EXPECT_TRUE(grid->horizontalHeader()->font().bold());
}

TEST_F(DbGridTest, DoubleClickOnARecordMovesThereAndSignals)
{
    grid->setReadOnly(true);
    int doubleClicks = 0;
    QObject::connect(grid.get(), &vl::DbGrid::recordDoubleClicked, grid.get(), [&] { ++doubleClicks; });
    const QRect cell = grid->visualRect(grid->model()->index(2, 0));
    ASSERT_TRUE(cell.isValid());
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(cell.center()),
                      grid->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The double click goes to the viewport at the centre of row 2, moving the table to S03 and
    // raising the signal once.
    QApplication::sendEvent(grid->viewport(), &press);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S03"));
}

TEST_F(DbGridTest, CtrlDeleteAsksBeforeDeleting)
{
    // Record numbers count from 1, as the row indicator test shows, so this is S02 on row 1.
    table->setRecNo(2);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    // The first question is answered with Cancel, so nothing is deleted. The Ok answer after it
    // lets the delete go through.
    seam.answerMessage(vl::Cancel);
    QApplication::sendEvent(grid.get(), &key);
    EXPECT_EQ(table->recordCount(), 4);
    seam.answerMessage(vl::Ok);
    QApplication::sendEvent(grid.get(), &key);
    EXPECT_EQ(table->recordCount(), 3);
    ASSERT_EQ(seam.messages().size(), 2u);
    EXPECT_EQ(seam.messages()[0].text, QStringLiteral("Delete record?"));
    EXPECT_EQ(seam.messages()[0].icon, vl::MessageIcon::Question);

    // With the question turned off, the delete happens and no new message is recorded.
    grid->setConfirmDelete(false);
    QApplication::sendEvent(grid.get(), &key);
    EXPECT_EQ(table->recordCount(), 2);
    EXPECT_EQ(seam.messages().size(), 2u);
}

TEST_F(DbGridTest, AddingRecordsKeepsColumnWidthsTheUserSet)
{
    grid->setColumnWidth(1, 77);
    // S00 sorts first and becomes the current record on row 0. The width set on column 1 survives
    // this append, the delete and the reorder.
    table->appendRecord({QStringLiteral("S00"), 2, QVariant(), QString()});
    EXPECT_EQ(grid->columnWidth(1), 77);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("S00"));
    EXPECT_EQ(grid->currentIndex().row(), table->currentRow());
    // Deletes the current record, S00, leaving four.
    table->deleteRecord();
    EXPECT_EQ(grid->columnWidth(1), 77);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), table->currentRow());
    table->setIndexName(QStringLiteral("SessionIndicator_desc"));
    EXPECT_EQ(grid->columnWidth(1), 77);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("S04"));
}

TEST_F(DbGridTest, RowIndicatorMarksTheCurrentRecord)
{
    // Record 3 is row 2. The current row's vertical header carries indicator text, and row 0's
    // stays empty.
    table->setRecNo(3);
    const QAbstractItemModel* model = grid->model();
    EXPECT_TRUE(model->headerData(0, Qt::Vertical).toString().isEmpty());
    EXPECT_FALSE(model->headerData(2, Qt::Vertical).toString().isEmpty());
}

TEST_F(DbGridTest, LeavingTheGridCancelsAnUntouchedNewRecordOnly)
{
    table->append();
    // Tabbing away counts as leaving the grid: the new record, with nothing typed, is cancelled
    // and the count stays 4.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(grid.get(), &leave);
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(table->recordCount(), 4);

    table->append();
    table->fieldByName(QStringLiteral("SessionIndicator"))->setAsString(QStringLiteral("S05"));
    QApplication::sendEvent(grid.get(), &leave);
    // Once a field is set, the new record stays in Insert after focus leaves.
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Insert);
    table->post();
    EXPECT_EQ(table->recordCount(), 5);
}

TEST_F(DbGridTest, ADialogOpenedOverTheWindowCancelledTheNewRecordItWasOpenedFor)
{
    table->append();
    // Focus lost to another active window or to a popup does not cancel the new record.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent leave(QEvent::FocusOut, reason);
        QApplication::sendEvent(grid.get(), &leave);
        EXPECT_EQ(table->state(), vl::ClientDataSet::State::Insert);
    }
    table->cancel();
}
