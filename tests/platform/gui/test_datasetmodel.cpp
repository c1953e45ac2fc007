/*
 * Checks that a table model over the fixture's data source shows one row per record in the current
 * index order. It shows one column per listed field, or per table field when none are listed. It
 * keeps up with appends, deletes, closing, index changes and bulk changes. Edits made through the
 * model are posted to the table, a refused post is shown as one message and leaves the record in
 * Edit, and any row is read in place without moving the table's cursor.
 */
#include "tests/platform/gui/dataaware_fixture.h"

#include "platform/dataset/scanguard.h"
#include "platform/gui/datasetmodel.h"

namespace {

QList<vl::GridColumn> sessionColumns()
{
    // Each entry is field name, header title and width. The order here (session, status text,
    // date, ID) is the column order the tests read cells by.
    return {{QStringLiteral("SessionIndicator"), QStringLiteral("Session ID"), 80},
            {QStringLiteral("StatusExplained"), QStringLiteral("Status"), 60},
            {QStringLiteral("DateStarted"), QStringLiteral("Started at"), 0},
            {QStringLiteral("ID"), QStringLiteral("ID"), 0}};
}

QString cell(const vl::DataSetModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

} // namespace

using DataSetModelTest = DataAwareTest;

TEST_F(DataSetModelTest, RowsAreTheRecordsInIndexOrder)
{
    fill(3);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    // fill(3) appended S03, S02, S01, yet row 0 is S01 because rows follow the ascending index.
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("S01"));
    EXPECT_EQ(cell(model, 2, 0), QStringLiteral("S03"));
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Started")); // calculated per row
    EXPECT_EQ(cell(model, 2, 1), QStringLiteral("Finished"));
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("01/01/2010"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Session ID"));

    // Changing the index reverses the rows without binding the model again.
    table->setIndexName(QStringLiteral("SessionIndicator_desc"));
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("S03"));
    EXPECT_EQ(cell(model, 2, 0), QStringLiteral("S01"));
}

TEST_F(DataSetModelTest, WithoutColumnsEveryFieldIsShownByName)
{
    fill(1);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    EXPECT_EQ(model.columnCount(), table->fieldCount());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("SessionIndicator"));
    // Without listed columns the fields keep their table order, so ID is column 0 and
    // SessionIndicator column 1. The name lookup ignores case.
    EXPECT_EQ(model.columnOf(QStringLiteral("sessionindicator")), 1);
    model.setColumnTitle(QStringLiteral("SessionIndicator"), QStringLiteral("Session ID \\/"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Session ID \\/"));
    EXPECT_EQ(model.columnTitle(QStringLiteral("SessionIndicator")), QStringLiteral("Session ID \\/"));
}

TEST_F(DataSetModelTest, FollowsAppendsDeletesAndClosing)
{
    fill(2);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    // S00 sorts before S01, so the new record lands on row 0; the empty QVariant passes no date.
    table->appendRecord({QStringLiteral("S00"), 0, QVariant(), QString()});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("S00"));
    table->first();
    table->deleteRecord();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("S01"));
    table->close();
    // A closed table has no rows, and reading a cell there gives an invalid variant.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

TEST_F(DataSetModelTest, EditingACellPostsThroughTheTable)
{
    fill(3);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    // Row 1 is S02. S99 sorts after S03, so after the post the record moves from row 1 to row 2.
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("S99")));
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S99"));
    // The edited record moved to its new place in the index.
    EXPECT_EQ(cell(model, 2, 0), QStringLiteral("S99"));
    EXPECT_EQ(cell(model, 1, 0), QStringLiteral("S03"));
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(DataSetModelTest, CalculatedAutoIncAndReadOnlyCellsRefuseEdits)
{
    fill(2);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable); // calculated
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable); // auto-increment
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("Active")));
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("X")));
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("S01"));
}

TEST_F(DataSetModelTest, RefusedPostIsShownAndLeavesTheRecordInEdit)
{
    fill(2);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    // S02 already exists: the unique index refuses the post and no exception escapes.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("S02")));
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages().front().caption, QStringLiteral("Velora Error"));
    EXPECT_TRUE(seam.messages().front().text.startsWith(
        QStringLiteral("An error occured with the following message:")));
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Edit);
    table->cancel();
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("S01"));
}

TEST_F(DataSetModelTest, RowOfTheEditedRecordShowsItsUnpostedValue)
{
    fill(2);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    table->edit();
    // Only the edit buffer of row 0 changes here, yet the model already shows it recalculated as
    // Finished, and cancel brings back Started.
    table->fieldByName(QStringLiteral("Status"))->setAsInteger(3);
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Finished"));
    table->cancel();
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Started"));
}

// The model reads any row of the table where it stands: the row count is the table's, a cell far
// down is read without walking the cursor there, and the cursor stays where the user left it.
// Twenty thousand rows are enough to show a model that copied or walked the table.
TEST_F(DataSetModelTest, LargeTableIsReadInPlace)
{
    constexpr int kRows = 20000;
    for (int i = 0; i < kRows; ++i)
        table->appendRecord(
            {QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')), i % 4, QVariant(), QString()});
    table->first();
    vl::DataSetModel model;
    model.setDataSource(source.get());
    model.setColumns(sessionColumns());
    ASSERT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(cell(model, kRows - 1, 0), QStringLiteral("K019999"));
    // Row 10000 has status 10000 % 4 = 0, which the calculation shows as Void.
    EXPECT_EQ(cell(model, 10000, 1), QStringLiteral("Void"));
    EXPECT_EQ(table->currentRow(), 0);
    table->last();
    EXPECT_EQ(table->currentRow(), kRows - 1);
}

// A table filled in a loop under the bulk-change guard reaches a bound grid's model as one
// change when the guard ends, also when the loop fails part-way; guards nest.
TEST_F(DataSetModelTest, ABulkChangeReachesTheModelOnceAlsoWhenItFails)
{
    fill(2);
    vl::DataSetModel model;
    model.setDataSource(source.get());
    int inserts = 0;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] { ++inserts; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&] { ++resets; });
    try {
        const vl::BulkChangeGuard bulk(*table);
        // Each inner guard ends with its loop pass, yet no insert reaches the model while the
        // outer guard is alive.
        for (int i = 10; i < 60; ++i) {
            const vl::BulkChangeGuard inner(*table);
            table->appendRecord({QStringLiteral("S%1").arg(i), 1, QDate(2010, 1, 1), QString()});
            EXPECT_EQ(inserts, 0);
        }
        table->appendRecord({QStringLiteral("S10"), 1, QDate(2010, 1, 1), QString()}); // refused: unique
        ADD_FAILURE() << "the duplicate was posted";
    } catch (const vl::DatabaseError&) {
    }
    EXPECT_FALSE(table->controlsDisabled());
    // The 50 appends arrive as a single rowsInserted, with no model reset, when the exception
    // unwinds the outer guard.
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(resets, 0);
    // Cancel discards the refused append, leaving the 2 filled records plus the 50 appended ones.
    table->cancel();
    ASSERT_EQ(model.rowCount(), 52);
    // No columns were set, so column 1 is SessionIndicator. In ascending order S01, S02, S10 …
    // S59, S59 is on row 51.
    EXPECT_EQ(cell(model, 51, 1), QStringLiteral("S59"));
}
