// The rules of inserting questions into the open questionnaire and of viewing one of them.
#include <gtest/gtest.h>
#include <QDir>

#include "authoring/model/VL_questionnairequestions.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/clientdataset.h"
#include "platform/system/errors.h"
#include "tests/support/testsupport.h"

namespace {

// Each indicator becomes a row whose text is the indicator followed by "?", with "C" in the fourth
// field and empty strings elsewhere.
TQuestionList listOf(const QStringList& indicators)
{
    TQuestionList list;
    for (const QString& id : indicators)
        list.append({id, id + QStringLiteral("?"), QString(), QStringLiteral("C"), QString()});
    return list;
}

class QuestionnaireTable : public ::testing::Test
{
protected:
    TdataMain data;
    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;

    // The table starts with three rows, Age, Town and Since, in that order.
    void SetUp() override
    {
        table.createDataSet();
        for (const char* id : {"Age", "Town", "Since"})
            table.appendRecord(
                {QString::fromLatin1(id), QStringLiteral("?"), QString(), QStringLiteral("C"), QString()});
    }
};

TEST_F(QuestionnaireTable, HeldIndicatorsIgnoreCaseAndMayLeaveOneRowOut)
{
    // The held indicators are lowercased, which is what makes later comparisons ignore case.
    EXPECT_EQ(HeldQuestionIndicators(table), (QSet<QString>{"age", "town", "since"}));
    // Row 2 is Town. Its edited, unposted indicator does not matter, because the excluded row is
    // skipped entirely. The call also leaves the table in Edit state, so the test cancels the edit
    // itself.
    table.setRecNo(2);
    table.edit();
    data.cdsTableQuestionnaireQuestionIndicator->setAsString("Changed");
    EXPECT_EQ(HeldQuestionIndicators(table, table.currentRow()), (QSet<QString>{"age", "since"}));
    EXPECT_EQ(table.state(), vl::ClientDataSet::State::Edit);
    table.cancel();
}

TEST_F(QuestionnaireTable, PlanRefusesHeldAndRepeatedIdentifiersWithoutRegardToCase)
{
    // AGE and town are refused because the table holds them. income is refused because Income was
    // already accepted earlier in the same list. Accepted entries keep their own spelling and
    // order.
    const TQuestionInsertPlan plan =
        PlanQuestionInsert(listOf({"AGE", "Income", "town", "Job", "income"}), HeldQuestionIndicators(table));
    EXPECT_EQ(plan.accepted.indicators, (QStringList{"Income", "Job"}));
    EXPECT_EQ(plan.accepted.questions, (QStringList{"Income?", "Job?"}));
    EXPECT_EQ(plan.refused, (QStringList{"AGE", "town", "income"}));
}

TEST_F(QuestionnaireTable, AppendStopsAtTheFirstRefusedQuestionAndKeepsTheEarlierOnes)
{
    // The hook makes posting the row "Bad" fail with a database error.
    table.beforePost = [this](vl::ClientDataSet&) {
        if (data.cdsTableQuestionnaireQuestionIndicator->asString() == "Bad")
            throw vl::DatabaseError("Refused");
    };
    const TQuestionList questions = listOf({"Job", "Bad", "Income"});
    // Job posts, Bad fails and Income is never tried. That gives 1 appended row and 3 + 1 = 4
    // records, and the failed insert leaves the table browsing, not inserting.
    const TQuestionAppendResult result = AppendQuestions(table, questions);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.appended, 1);
    EXPECT_EQ(result.error, "Refused");
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(table.state(), vl::ClientDataSet::State::Browse);
    // The message names the questions before the given count, which are the ones that stayed. With
    // a count of 0 only the first sentence remains.
    EXPECT_EQ(AppendFailureMessage(questions, 1),
              "The Questions cannot be appended!\nThese Questions were appended before the failure and stay "
              "in the Questionnaire: 'Job'");
    EXPECT_EQ(AppendFailureMessage(questions, 0), "The Questions cannot be appended!");

    // With the hook removed, both appends succeed and the last row is Hobby.
    table.beforePost = nullptr;
    const TQuestionAppendResult all = AppendQuestions(table, listOf({"Income", "Hobby"}));
    EXPECT_FALSE(all.failed);
    EXPECT_EQ(all.appended, 2);
    table.last();
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Hobby");
}

// Appending questions told the table's data-aware controls once for every question, so whoever
// appended without switching them off had the bound grid refresh per question.
TEST_F(QuestionnaireTable, AppendingQuestionsRefreshedTheBoundControlsOncePerQuestion)
{
    // These count the table's layoutChanged and rowsChanged signals during the appends.
    int refreshes = 0;
    int rowChanges = 0;
    QObject::connect(&table, &vl::ClientDataSet::layoutChanged, &table, [&] { ++refreshes; });
    QObject::connect(&table, &vl::ClientDataSet::rowsChanged, &table, [&] { ++rowChanges; });
    QStringList ids;
    for (int i = 0; i < 100; ++i)
        ids << "N" + QString::number(i);
    // A hundred appends must emit no rowsChanged and exactly one layoutChanged.
    EXPECT_EQ(AppendQuestions(table, listOf(ids)).appended, 100);
    EXPECT_EQ(rowChanges, 0);
    EXPECT_EQ(refreshes, 1);

    // Also when a refused question ends the appends.
    refreshes = 0;
    table.beforePost = [this](vl::ClientDataSet&) {
        if (data.cdsTableQuestionnaireQuestionIndicator->asString() == "M50")
            throw vl::DatabaseError("Refused");
    };
    // Renaming N0–N99 to M0–M99 gives indicators the table does not hold yet.
    ids.replaceInStrings("N", "M");
    // M0 to M49 post, and M50 fails. That leaves 3 + 100 + 50 = 153 records, and still one
    // refresh.
    EXPECT_EQ(AppendQuestions(table, listOf(ids)).appended, 50);
    EXPECT_EQ(rowChanges, 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(table.recordCount(), 153);
}

TEST(QuestionnaireQuestionCheck, FaultsInTheirOrder)
{
    vltest::TempDir tmp;
    const QString existing = tmp.filePath("answers.txt");
    ASSERT_TRUE(vltest::writeFile(existing, "Yes\r\nNo"));
    const QSet<QString> others{"age", "town"};
    using F = QuestionnaireQuestionFault;
    struct Case
    {
        QString indicator;
        QString question;
        QString answerFile;
        F fault;
    };
    // The checks run in a fixed order. An empty indicator wins even when the question is empty and
    // the file is gone, and an empty question comes next. A missing answer file is reported before
    // a duplicate indicator. AGE clashes with "age" despite its case. An empty answer file path is
    // not a fault.
    const Case cases[] = {
        {"", "", tmp.filePath("gone.txt"), F::MissingQuestionID},
        {"Job", "", tmp.filePath("gone.txt"), F::MissingQuestion},
        {"AGE", "Job?", tmp.filePath("gone.txt"), F::AnswerFileMissing},
        {"AGE", "Job?", existing, F::DuplicateQuestionID},
        {"Job", "Job?", "", F::None},
        {"Job", "Job?", existing, F::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckQuestionnaireQuestion(c.indicator, c.question, c.answerFile, others), c.fault)
            << c.indicator.toStdString() << "/" << c.question.toStdString();
    EXPECT_EQ(QuestionnaireQuestionFaultMessage(F::AnswerFileMissing, "Job"),
              "The assigned Answer File cannot be found!");
    EXPECT_EQ(QuestionnaireQuestionFaultMessage(F::DuplicateQuestionID, "AGE"),
              "The Question 'AGE' is already part of this Questionnaire!");
}

TEST(AnswerFileViewText, OneEntryAnAnswerWithoutATrailingLineFeed)
{
    // Each answer gets the prefix "- " and the answers are joined with LF, with none at the end.
    // No answers give an empty text, while one empty answer still gives "- ".
    EXPECT_EQ(AnswerFileViewText({"Yes", "No"}), "- Yes\n- No");
    EXPECT_EQ(AnswerFileViewText({"Only"}), "- Only");
    EXPECT_EQ(AnswerFileViewText({}), "");
    EXPECT_EQ(AnswerFileViewText({""}), "- ");
}

} // namespace
