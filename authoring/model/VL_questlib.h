#pragma once

#include <optional>
#include <QString>

// Rules of the question library that need no window: the sort and search state of the question
// dialog, title clicks, the question editor's checks and the names of new answer files.

// The grid columns of the question dialog; the number is the grid position.
enum QuestionColumn : int
{
    ColumnQuestionID = 0,
    ColumnQuestion = 1,
    ColumnDescription = 2,
    ColumnType = 3,
    ColumnAnswerFile = 4,
};
constexpr int kQuestionColumns = 5;

// The marker a descending sort column's title carries: two blanks, a backslash and a slash.
inline const QString kDescendingMarker = QStringLiteral("  \\/");

// The plain title of a column ("Question ID", "Question", "Description", "Type", "Answer File").
QString QuestionColumnCaption(int column);
// The index stem of a sortable column ("QuestionIndicator", "Question", "Description"); empty otherwise.
QString QuestionColumnIndexStem(int column);
bool QuestionColumnSortable(int column);

// Sort and search state of the question dialog, kept for the whole run of the program and
// shared by every instance of the dialog.
struct TQuestionSortState
{
    int sortColumn = ColumnQuestionID;
    bool ascending = true;
    QString searchCaption = QStringLiteral("Question ID");
    QString lastSearchText;
};

// The program's one sort and search state.
TQuestionSortState& QuestionSortState();

// What a title click asks of the grid.
struct TTitleClick
{
    bool sortable = false;   // false: "No index available for this column", nothing changes
    bool sameColumn = false; // the direction of the current sort column flipped
    int clicked = -1;
    int previous = -1;      // the remembered sort column before the click
    QString clickedCaption; // the clicked title's caption after the click
    QString indexName;      // the index to set
};

// Applies a title click to the state and says what the grid must show.
TTitleClick ApplyTitleClick(TQuestionSortState& state, int column);

// The search prompt: the search caption followed by ":".
QString SearchPrompt(const TQuestionSortState& state);

// The question editor's checks, in their order.
enum class QuestionFault
{
    None,
    MissingQuestionID,
    MissingQuestion
};
QuestionFault CheckQuestion(const QString& questionIndicator, const QString& question);
QString QuestionFaultMessage(QuestionFault fault);

// The characters the proposed answer-file name drops.
inline const QString kAnswerFileSlugDrop = QStringLiteral(".,;/*%$!");
// The proposed name of a new answer file: the question identifier as a file-name slug.
QString ProposedAnswerFileName(const QString& questionIndicator);
// The typed name with ".txt" appended when it holds no "."; nullopt when the result is not
// exactly one path component (empty, "." or "..", a "/", a NUL or a control character).
std::optional<QString> AnswerFileNameFromTyped(const QString& typed);
