/*
 * Checks the data-aware navigator bar against the table of the DataAwareTest fixture: which of its
 * ten buttons are enabled in each table state, what clicking them does to the table, how Delete
 * asks through the seam, and its chosen buttons, hints and object names. SetUp builds a fresh
 * navigator for each test and attaches it to the fixture's data source, so the fixture's fill,
 * table and seam drive what the buttons show and record what they did.
 */
#include "tests/platform/gui/dataaware_fixture.h"

#include <QToolButton>

#include "tests/support/testsupport.h"

#include "platform/gui/dbnavigator.h"

using Nav = vl::DbNavigator;

class DbNavigatorTest : public DataAwareTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the fixture is complete before the navigator is attached to
        // its source.
        DataAwareTest::SetUp();
        nav = std::make_unique<vl::DbNavigator>();
        nav->setDataSource(source.get());
    }
    void TearDown() override
    {
        // Released before the base teardown, in the reverse order of SetUp, so the navigator is
        // gone before the fixture it was attached to is torn down.
        nav.reset();
        DataAwareTest::TearDown();
    }
    // The enabled buttons as a string of their initials in order, "-" for a disabled one.
    QString enabled() const
    {
        // One letter per button in enum order, from First at index 0 to Refresh; Post is O because
        // P already stands for Prior. The loop indexes this array by the enum value, so it needs
        // First to be 0 and the buttons numbered without gaps.
        static const char initials[] = "FPNLIDEOCR";
        QString s;
        for (int b = Nav::First; b <= Nav::Refresh; ++b)
            s += nav->button(Nav::Button(b))->isEnabled() ? QLatin1Char(initials[b]) : QLatin1Char('-');
        return s;
    }
    std::unique_ptr<vl::DbNavigator> nav;
};

TEST_F(DbNavigatorTest, ButtonsAreEnabledByTheTablesState)
{
    // With no records, only Insert and Refresh can act.
    EXPECT_EQ(enabled(), QStringLiteral("----I----R")); // empty
    fill(3);
    // The cursor starts on the first record, so First and Prior are off; Post and Cancel stay off
    // outside Edit and Insert.
    EXPECT_EQ(enabled(), QStringLiteral("--NLIDE--R")); // on the first record
    table->next();
    EXPECT_EQ(enabled(), QStringLiteral("FPNLIDE--R"));
    table->last();
    // On the last of three records, Next and Last go off.
    EXPECT_EQ(enabled(), QStringLiteral("FP--IDE--R"));
    table->edit();
    // In Edit state, Edit itself goes off and Post and Cancel come on.
    EXPECT_EQ(enabled(), QStringLiteral("FP--ID-OCR"));
    table->cancel();
    table->append();
    EXPECT_EQ(enabled(), QStringLiteral("FPNLID-OCR")); // moving posts the new record
    table->cancel();
    table->close();
    // A closed table disables every button, Insert and Refresh included.
    EXPECT_EQ(enabled(), QStringLiteral("----------"));
}

TEST_F(DbNavigatorTest, SingleRecordHasNowhereToMove)
{
    fill(1);
    // With one record the cursor is both first and last, so all four moves are off.
    EXPECT_EQ(enabled(), QStringLiteral("----IDE--R"));
}

TEST_F(DbNavigatorTest, ReadOnlyTableOffersOnlyMoving)
{
    fill(3);
    vltest::TempDir dir;
    // The filled table is saved and reopened as a second, read-only data set, and the source is
    // then switched to it.
    table->saveToFile(dir.filePath(QStringLiteral("sessions.cds")));
    vl::ClientDataSet copy;
    copy.setFileName(dir.filePath(QStringLiteral("sessions.cds")));
    copy.setReadOnly(true);
    copy.open();
    source->setDataSet(&copy);
    // On its first record the read-only copy enables only Next, Last and Refresh, with nothing
    // that inserts, deletes or edits.
    EXPECT_EQ(enabled(), QStringLiteral("--NL-----R"));
    // Detached while the local copy still exists; with no data set every button is off.
    source->setDataSet(nullptr);
    EXPECT_EQ(enabled(), QStringLiteral("----------"));
}

TEST_F(DbNavigatorTest, ButtonsMoveAndEditTheTable)
{
    fill(3);
    // fill gave the three records the indicators S01 to S03, so each move is checked by the
    // current one.
    nav->clickButton(Nav::Last);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S03"));
    nav->clickButton(Nav::Prior);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S02"));
    nav->clickButton(Nav::First);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S01"));
    nav->clickButton(Nav::Next);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("S02"));

    nav->clickButton(Nav::Edit);
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Edit);
    table->fieldByName(QStringLiteral("Description"))->setAsString(QStringLiteral("changed"));
    nav->clickButton(Nav::Post);
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(current("Description"), QStringLiteral("changed"));

    // Insert followed by Cancel leaves the count at three, because the new record is never posted.
    nav->clickButton(Nav::Insert);
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Insert);
    nav->clickButton(Nav::Cancel);
    EXPECT_EQ(table->recordCount(), 3);
    // None of these buttons asked anything through the seam.
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(DbNavigatorTest, DeleteAsksThroughTheSeamWhenConfirmIsOn)
{
    fill(3);
    // The scripted answer to the next question; Cancel leaves the record in place.
    seam.answerMessage(vl::Cancel);
    nav->clickButton(Nav::Delete);
    EXPECT_EQ(table->recordCount(), 3);
    seam.answerMessage(vl::Ok);
    nav->clickButton(Nav::Delete);
    EXPECT_EQ(table->recordCount(), 2);
    // Both clicks asked once each, and the second question is checked for its text and for Cancel
    // as its default button.
    ASSERT_EQ(seam.messages().size(), 2u);
    EXPECT_EQ(seam.messages()[1].text, QStringLiteral("Delete record?"));
    EXPECT_EQ(seam.messages()[1].defaultButton, vl::Cancel);

    // With confirmation off the record goes without a question, so the message count stays at two.
    nav->setConfirmDelete(false);
    nav->clickButton(Nav::Delete);
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(seam.messages().size(), 2u);
}

TEST_F(DbNavigatorTest, RefusedDeleteShowsNoSecondMessage)
{
    fill(2);
    nav->setConfirmDelete(false);
    // The table's beforeDelete hook refuses by throwing Abort; the count stays unchanged and no
    // box is shown.
    table->beforeDelete = [](vl::ClientDataSet&) { throw vl::Abort(); };
    nav->clickButton(Nav::Delete);
    EXPECT_EQ(table->recordCount(), 2);
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(DbNavigatorTest, ChosenButtonsHintsAndNames)
{
    nav->setVisibleButtons({Nav::First, Nav::Prior, Nav::Next, Nav::Last});
    EXPECT_EQ(nav->visibleButtons(), (QList<Nav::Button>{Nav::First, Nav::Prior, Nav::Next, Nav::Last}));
    // The hints go to buttons in order, so Prior, the second, gets the second text.
    nav->setHints({QStringLiteral("First Session"), QStringLiteral("Prior Session"),
                   QStringLiteral("Next Session"), QStringLiteral("Last Session")});
    EXPECT_EQ(nav->button(Nav::Prior)->toolTip(), QStringLiteral("Prior Session"));
    // A hint containing a bar is split: the part before it becomes the tooltip and the part after
    // it the status tip.
    nav->setHint(Nav::Insert, QStringLiteral("Insert|Insert one or more new Questions"));
    EXPECT_EQ(nav->button(Nav::Insert)->toolTip(), QStringLiteral("Insert"));
    EXPECT_EQ(nav->button(Nav::Insert)->statusTip(), QStringLiteral("Insert one or more new Questions"));
    // Each button is a child tool button found by its object name, listed here in enum order.
    const char* names[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                           "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
    for (int b = Nav::First; b <= Nav::Refresh; ++b)
        EXPECT_EQ(nav->findChild<QToolButton*>(QLatin1String(names[b])), nav->button(Nav::Button(b)));
}
