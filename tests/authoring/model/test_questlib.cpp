// The question library's rules: title clicks, search prompt, checks and answer-file names.
#include <gtest/gtest.h>

#include "authoring/model/VL_questlib.h"

namespace {

// A fresh TQuestionSortState starts on ColumnQuestionID, ascending. A click on the current column
// therefore only flips its direction. Descending adds the "  \/" marker to the caption and "_desc"
// to the index name; a second click goes back to the plain caption and "_asc". The search prompt
// is the caption without the marker, plus a colon.
TEST(QuestionSort, ClicksOnTheSortColumnToggleItsDirectionAndMarker)
{
    TQuestionSortState state;
    TTitleClick click = ApplyTitleClick(state, ColumnQuestionID);
    EXPECT_TRUE(click.sortable);
    EXPECT_TRUE(click.sameColumn);
    EXPECT_EQ(click.clickedCaption, "Question ID  \\/");
    EXPECT_EQ(click.indexName, "QuestionIndicator_desc");
    EXPECT_FALSE(state.ascending);

    click = ApplyTitleClick(state, ColumnQuestionID);
    EXPECT_EQ(click.clickedCaption, "Question ID");
    EXPECT_EQ(click.indexName, "QuestionIndicator_asc");
    EXPECT_TRUE(state.ascending);
    EXPECT_EQ(SearchPrompt(state), "Question ID:");
}

TEST(QuestionSort, ClickOnAnotherColumnSortsItAscendingAndBecomesTheSearchColumn)
{
    TQuestionSortState state;
    // A descending column left behind must not carry its direction to the new one.
    ApplyTitleClick(state, ColumnQuestionID); // descending now
    // A click on another column reports the column it replaces, always starts ascending and moves
    // the search prompt to that column. Repeated clicks then toggle just as on the ID column.
    TTitleClick click = ApplyTitleClick(state, ColumnQuestion);
    EXPECT_FALSE(click.sameColumn);
    EXPECT_EQ(click.previous, ColumnQuestionID);
    EXPECT_EQ(click.clickedCaption, "Question");
    EXPECT_EQ(click.indexName, "Question_asc");
    EXPECT_EQ(state.sortColumn, ColumnQuestion);
    EXPECT_TRUE(state.ascending);
    EXPECT_EQ(SearchPrompt(state), "Question:");

    click = ApplyTitleClick(state, ColumnDescription);
    EXPECT_EQ(click.indexName, "Description_asc");
    click = ApplyTitleClick(state, ColumnDescription);
    EXPECT_EQ(click.indexName, "Description_desc");
    EXPECT_EQ(click.clickedCaption, "Description  \\/");
}

TEST(QuestionSort, TypeAndAnswerFileColumnsHaveNoIndex)
{
    TQuestionSortState state;
    // Type and answer-file clicks come back unsortable with an empty index name. Neither click
    // changes the state, which is still ID ascending afterward.
    for (int column : {int(ColumnType), int(ColumnAnswerFile)}) {
        const TTitleClick click = ApplyTitleClick(state, column);
        EXPECT_FALSE(click.sortable);
        EXPECT_TRUE(click.indexName.isEmpty());
    }
    EXPECT_EQ(state.sortColumn, ColumnQuestionID);
    EXPECT_TRUE(state.ascending);
}

TEST(QuestionChecks, IdentifierIsCheckedBeforeTheQuestionText)
{
    // The identifier is checked first, so when both are empty the fault is MissingQuestionID.
    EXPECT_EQ(CheckQuestion("", ""), QuestionFault::MissingQuestionID);
    EXPECT_EQ(CheckQuestion("", "Text"), QuestionFault::MissingQuestionID);
    EXPECT_EQ(CheckQuestion("Q1", ""), QuestionFault::MissingQuestion);
    EXPECT_EQ(CheckQuestion("Q1", "Text"), QuestionFault::None);
    EXPECT_EQ(QuestionFaultMessage(QuestionFault::MissingQuestionID),
              "Please supply a value for the \"Question ID\" field");
    EXPECT_EQ(QuestionFaultMessage(QuestionFault::MissingQuestion),
              "Please supply a value for the \"Question\" field");
}

TEST(AnswerFileNames, ProposalIsTheIdentifierAsASlug)
{
    // "Age, Group" becomes lower case with the comma and space turned into a single hyphen. The
    // punctuation in the second name, including the dot, is dropped.
    EXPECT_EQ(ProposedAnswerFileName("Age, Group"), "age-group");
    EXPECT_EQ(ProposedAnswerFileName("a/b*c%d$e!f;g.h"), "abcdefgh");
    // A typed name without an extension gets ".txt"; a typed name that has one keeps it.
    EXPECT_EQ(*AnswerFileNameFromTyped("age-group"), "age-group.txt");
    EXPECT_EQ(*AnswerFileNameFromTyped("list.lst"), "list.lst");
}

TEST(AnswerFileNames, TypedNamesThatAreNotOnePathComponentAreRefused)
{
    // ".", "..", any slash and a tab are each refused with an empty optional. The offending text
    // is printed on failure.
    for (const QString& typed :
         {QString(".."), QString("."), QString("../x"), QString("a/b"), QString("tab\there")})
        EXPECT_FALSE(AnswerFileNameFromTyped(typed).has_value()) << typed.toStdString();
}

} // namespace
