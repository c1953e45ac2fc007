// The control grid: the live panel follows the cursor, the other panels show their records, a
// click moves the table, a double click signals, and the number of panels can change.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "dataaware_fixture.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbctrlgrid.h"

namespace {

// Builds the grid's live panel with a label, an ID line edit and a description memo, each bound to
// its field. Both are registered with the grid before it gets the data source.
class DbCtrlGridTest : public DataAwareTest
{
protected:
    void SetUp() override
    {
        DataAwareTest::SetUp();
        grid = std::make_unique<vl::DbCtrlGrid>();
        auto* layout = new QVBoxLayout(grid->panel());
        layout->addWidget(new QLabel(QStringLiteral("&ID:"), grid->panel()));
        id = new QLineEdit(grid->panel());
        layout->addWidget(id);
        description = new QPlainTextEdit(grid->panel());
        layout->addWidget(description);
        new vl::LineEditBinding(id, source.get(), QStringLiteral("SessionIndicator"));
        new vl::PlainTextBinding(description, source.get(), QStringLiteral("Description"));
        grid->addFieldControl(id, QStringLiteral("SessionIndicator"), false);
        grid->addFieldControl(description, QStringLiteral("Description"), true);
        grid->setDataSource(source.get());
        grid->resize(300, 400);
        grid->show();
    }
    void TearDown() override
    {
        grid.reset();
        DataAwareTest::TearDown();
    }

    static void mouse(QWidget* widget, QEvent::Type type)
    {
        // Presses and double clicks carry the left button as held, and a release carries none. The
        // point (4, 4) lands near the widget's top-left corner.
        QMouseEvent event(type, QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    std::unique_ptr<vl::DbCtrlGrid> grid;
    QLineEdit* id = nullptr;
    QPlainTextEdit* description = nullptr;
};

TEST_F(DbCtrlGridTest, TheLivePanelSitsOnTheCurrentRecordAndTheOthersShowTheirs)
{
    fill(5);
    // Three panels show here. The cursor on S01 puts the live panel in slot 0, and the other slots
    // draw S02 and S03.
    EXPECT_EQ(grid->currentSlot(), 0);
    EXPECT_EQ(grid->slotWidget(0), grid->panel());
    EXPECT_EQ(id->text(), "S01");
    EXPECT_EQ(grid->slotText(1, "SessionIndicator"), "S02");
    EXPECT_EQ(grid->slotText(2, "Description"), "Session 3");

    table->next();
    EXPECT_EQ(grid->currentSlot(), 1);
    EXPECT_EQ(grid->slotText(0, "SessionIndicator"), "S01");
    // On S05, the last of five, rows 2 to 4 fill the three slots, so slot 0 holds row 2 and the
    // live panel is in slot 2.
    table->last();
    // The last record sits in the bottom panel, the two before it above.
    EXPECT_EQ(grid->currentSlot(), 2);
    EXPECT_EQ(grid->rowInSlot(0), 2);
    EXPECT_EQ(grid->slotText(1, "SessionIndicator"), "S04");
    EXPECT_EQ(id->text(), "S05");
}

TEST_F(DbCtrlGridTest, AClickMovesTheTableAndADoubleClickSignals)
{
    fill(4);
    int doubleClicks = 0;
    QObject::connect(grid.get(), &vl::DbCtrlGrid::recordDoubleClicked, grid.get(), [&] { ++doubleClicks; });
    // A press on slot 2 moves the table to that slot's record, S03, and the live panel goes with
    // it.
    mouse(grid->slotWidget(2), QEvent::MouseButtonPress);
    EXPECT_EQ(current("SessionIndicator"), "S03");
    EXPECT_EQ(grid->currentSlot(), 2);
    mouse(grid->slotWidget(0), QEvent::MouseButtonDblClick);
    EXPECT_EQ(current("SessionIndicator"), "S01");
    EXPECT_EQ(doubleClicks, 1);
    // On the live panel's own controls too.
    mouse(description->viewport(), QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubleClicks, 2);
}

TEST_F(DbCtrlGridTest, EditingThroughTheLivePanelAndMovingPostsIt)
{
    fill(3);
    description->selectAll();
    description->insertPlainText("Changed");
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Edit);
    // Clicking another panel posts the pending edit before moving, so slot 0 then draws the
    // changed S01.
    mouse(grid->slotWidget(1), QEvent::MouseButtonPress);
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(grid->slotText(0, "Description"), "Changed");
}

TEST_F(DbCtrlGridTest, RowsScrollKeysAndAnEmptyTable)
{
    // With no records each slot holds row -1 and draws an empty text.
    EXPECT_EQ(grid->rowInSlot(0), -1);
    EXPECT_EQ(grid->slotText(1, "SessionIndicator"), QString());
    fill(12);
    grid->setRowCount(5);
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->rowInSlot(4), 4);
    auto* scroll = grid->findChild<QScrollBar*>("DbCtrlGridScrollBar");
    ASSERT_NE(scroll, nullptr);
    // The scroll range spans the records, 0 to 11 for twelve.
    EXPECT_EQ(scroll->maximum(), 11);
    scroll->setValue(7);
    EXPECT_EQ(current("SessionIndicator"), "S08");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &down);
    EXPECT_EQ(current("SessionIndicator"), "S09");
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &pageUp);
    // From S09 (row 8), Page Up moves back by the five panels to row 3, S04.
    EXPECT_EQ(current("SessionIndicator"), "S04");
    grid->setRowCount(0);
    // A row count of 0 is raised to 1, leaving only the live panel.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->slotWidget(0), grid->panel());
}

} // namespace
