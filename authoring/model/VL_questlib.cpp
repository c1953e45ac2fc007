/*
 * Holds the question dialog's column table and the rules built on it. Captions and index stems
 * come from kColumns by grid position. ApplyTitleClick turns a title click into the caption and
 * index to show, updating the shared sort state that SearchPrompt reads. The editor checks and the
 * answer-file naming stand on their own.
 */
#include "authoring/model/VL_questlib.h"

#include "frame/model/VL_files.h"
#include "platform/system/paths.h"

namespace {

struct ColumnInfo
{
    const char* caption;
    const char* stem;
};

// Type and Answer File carry empty stems; QuestionColumnSortable, not the stem, decides which
// columns sort.
constexpr ColumnInfo kColumns[kQuestionColumns] = {
    {"Question ID", "QuestionIndicator"},
    {"Question", "Question"},
    {"Description", "Description"},
    {"Type", ""},
    {"Answer File", ""},
};

} // namespace

// Out-of-range columns give an empty string instead of reading past kColumns.
QString QuestionColumnCaption(int column)
{
    if (column < 0 || column >= kQuestionColumns)
        return QString();
    return QString::fromLatin1(kColumns[column].caption);
}

QString QuestionColumnIndexStem(int column)
{
    if (!QuestionColumnSortable(column))
        return QString();
    return QString::fromLatin1(kColumns[column].stem);
}

// Only positions 0 to 2 sort, which also keeps QuestionColumnIndexStem inside kColumns.
bool QuestionColumnSortable(int column)
{
    return column >= ColumnQuestionID && column <= ColumnDescription;
}

// A function-local static built on first call, so every caller shares the one state.
TQuestionSortState& QuestionSortState()
{
    static TQuestionSortState state;
    return state;
}

// A click on the current column flips its direction: ascending becomes descending, marks the
// caption and selects the _desc index; the reverse restores the plain caption and _asc. A click on
// another sortable column always starts ascending and moves the search caption to it. For example,
// from Question ID ascending, a click on Question ID gives "Question ID  \/" and
// QuestionIndicator_desc.
TTitleClick ApplyTitleClick(TQuestionSortState& state, int column)
{
    TTitleClick click;
    click.clicked = column;
    click.previous = state.sortColumn;
    // An unsortable click leaves the state untouched and fills only clicked and previous.
    if (!QuestionColumnSortable(column))
        return click;
    click.sortable = true;
    const QString caption = QuestionColumnCaption(column);
    const QString stem = QuestionColumnIndexStem(column);
    if (column == state.sortColumn) {
        click.sameColumn = true;
        if (state.ascending) {
            click.clickedCaption = caption + kDescendingMarker;
            click.indexName = stem + QStringLiteral("_desc");
        } else {
            click.clickedCaption = caption;
            click.indexName = stem + QStringLiteral("_asc");
        }
        state.ascending = !state.ascending;
    } else {
        click.clickedCaption = caption;
        click.indexName = stem + QStringLiteral("_asc");
        state.searchCaption = caption;
        state.sortColumn = column;
        state.ascending = true;
    }
    return click;
}

QString SearchPrompt(const TQuestionSortState& state)
{
    return state.searchCaption + QLatin1Char(':');
}

QuestionFault CheckQuestion(const QString& questionIndicator, const QString& question)
{
    if (questionIndicator.isEmpty())
        return QuestionFault::MissingQuestionID;
    if (question.isEmpty())
        return QuestionFault::MissingQuestion;
    return QuestionFault::None;
}

QString QuestionFaultMessage(QuestionFault fault)
{
    switch (fault) {
    case QuestionFault::MissingQuestionID:
        return QStringLiteral("Please supply a value for the \"Question ID\" field");
    case QuestionFault::MissingQuestion:
        return QStringLiteral("Please supply a value for the \"Question\" field");
    case QuestionFault::None:
        break;
    }
    return QString();
}

QString ProposedAnswerFileName(const QString& questionIndicator)
{
    return MakeFileNameSlug(questionIndicator, kAnswerFileSlugDrop);
}

// Any dot, even a trailing one, counts as an extension: "notes" becomes "notes.txt", while
// "notes." is kept as typed.
std::optional<QString> AnswerFileNameFromTyped(const QString& typed)
{
    QString name = typed;
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".txt");
    if (!vl::isSinglePathComponent(name))
        return std::nullopt;
    return name;
}
