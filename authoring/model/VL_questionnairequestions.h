#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "authoring/model/VL_wizardmodel.h"

namespace vl {
class ClientDataSet;
} // namespace vl

// The rules of inserting questions into the open questionnaire and of viewing one of its
// questions: which chosen questions the questionnaire refuses, how they are appended, the checks
// before a viewed question is saved and the text that shows its answer file.

// The question identifiers the questionnaire table holds, folded for a comparison without regard
// to case; the row skipRow (0-based, current order) is left out. Read without moving the cursor,
// so a record being edited stays in its state.
QSet<QString> HeldQuestionIndicators(const vl::ClientDataSet& questionnaire, int skipRow = -1);
// The folded form HeldQuestionIndicators uses.
QString FoldedQuestionIndicator(const QString& indicator);

// The chosen questions split into those the questionnaire takes, in their order, and the
// identifiers it refuses because it already holds them (or an earlier chosen one has them).
struct TQuestionInsertPlan
{
    TQuestionList accepted;
    QStringList refused;
};
TQuestionInsertPlan PlanQuestionInsert(const TQuestionList& chosen, const QSet<QString>& held);

// What appending questions to the questionnaire table achieved.
struct TQuestionAppendResult
{
    int appended = 0; // the first questions of the list that are now records of the table
    bool failed = false;
    QString error; // the table's message when it failed
};
// Appends one record a question, in list order, through the table's before-post rules; stops at
// the first question the table refuses, whose half-made record is dropped. The records appended
// before it stay. The table's data-aware controls refresh once, when the appends are done.
TQuestionAppendResult AppendQuestions(vl::ClientDataSet& questionnaire, const TQuestionList& questions);

// The message of a failed append: the failure, and which questions were appended before it.
QString AppendFailureMessage(const TQuestionList& questions, int appended);

// What keeps a viewed question from being saved, in the order it is checked.
enum class QuestionnaireQuestionFault
{
    None,
    MissingQuestionID,
    MissingQuestion,
    AnswerFileMissing,
    DuplicateQuestionID
};
// otherIndicators: the folded identifiers of the questionnaire's other questions.
QuestionnaireQuestionFault CheckQuestionnaireQuestion(const QString& indicator, const QString& question,
                                                      const QString& answerFile,
                                                      const QSet<QString>& otherIndicators);
QString QuestionnaireQuestionFaultMessage(QuestionnaireQuestionFault fault, const QString& indicator);

// The text of the answer-file box: "- " and the answer for each answer, separated by line feeds.
QString AnswerFileViewText(const QStringList& answers);

// The warning asked before a viewed question's changes are saved.
QString SaveQuestionWarning();
