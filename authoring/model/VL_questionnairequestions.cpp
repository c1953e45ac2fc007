/*
 * Turns chosen questions into questionnaire records and checks a viewed question before it is
 * saved. HeldQuestionIndicators gathers the table's case-folded identifiers. PlanQuestionInsert
 * splits the chosen questions against that set, and AppendQuestions posts the accepted ones.
 * AppendFailureMessage then reports how many were appended before a failure.
 * CheckQuestionnaireQuestion finds the first fault and QuestionnaireQuestionFaultMessage turns it
 * into text, reusing the question library's checks and the wizard's duplicate message.
 */
#include "authoring/model/VL_questionnairequestions.h"

#include "authoring/model/VL_questlib.h"
#include "frame/model/VL_files.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/system/errors.h"

// Case folding, not lowering, so identifiers that differ only in letter case compare equal; every
// identifier comparison in this file goes through it.
QString FoldedQuestionIndicator(const QString& indicator)
{
    return indicator.toCaseFolded();
}

// An inactive table gives an empty set, so every identifier then counts as free. Rows are read by
// position in the table's current order; a skipRow of -1, or one past the end, skips nothing.
QSet<QString> HeldQuestionIndicators(const vl::ClientDataSet& questionnaire, int skipRow)
{
    QSet<QString> held;
    if (!questionnaire.isActive())
        return held;
    const int column = questionnaire.fieldByName(QStringLiteral("QuestionIndicator"))->index();
    const int rows = questionnaire.recordCount();
    held.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (row != skipRow)
            held.insert(FoldedQuestionIndicator(questionnaire.textAt(row, column)));
    }
    return held;
}

// Works on a copy of held to which each accepted identifier is added, so a later chosen question
// with the same folded identifier is refused too. For example, held {"q1"} with chosen "Q1", "q2",
// "Q2" accepts "q2" and refuses "Q1" and "Q2", each in its own spelling.
TQuestionInsertPlan PlanQuestionInsert(const TQuestionList& chosen, const QSet<QString>& held)
{
    TQuestionInsertPlan plan;
    QSet<QString> taken = held;
    for (int i = 0; i < chosen.count(); ++i) {
        const TQuestionEntry entry = chosen.entry(i);
        const QString folded = FoldedQuestionIndicator(entry.indicator);
        if (taken.contains(folded)) {
            plan.refused << entry.indicator;
            continue;
        }
        taken.insert(folded);
        plan.accepted.append(entry);
    }
    return plan;
}

// Both the table's error, whose message is kept, and an abort, which has no message, stop the
// loop. appended counts only records whose append returned, so after a failure it equals the index
// of the refused question.
TQuestionAppendResult AppendQuestions(vl::ClientDataSet& questionnaire, const TQuestionList& questions)
{
    TQuestionAppendResult result;
    const vl::BulkChangeGuard bulk(questionnaire);
    for (int i = 0; i < questions.count(); ++i) {
        const TQuestionEntry entry = questions.entry(i);
        try {
            questionnaire.appendRecord(
                {entry.indicator, entry.question, entry.description, entry.type, entry.answerFile});
        } catch (const vl::Error& error) {
            result.failed = true;
            result.error = error.message();
        } catch (const vl::Abort&) {
            result.failed = true;
        }
        if (result.failed) {
            // The refused record must not be posted later by a move of the cursor.
            if (questionnaire.isActive() && questionnaire.state() != vl::ClientDataSet::State::Browse)
                questionnaire.cancel();
            // Questions after the refused one are never tried.
            break;
        }
        ++result.appended;
    }
    return result;
}

// A count of zero or less gives only the failure line. For example, indicators A, B, C with
// appended 2 adds 'A', 'B'.
QString AppendFailureMessage(const TQuestionList& questions, int appended)
{
    QString text = QStringLiteral("The Questions cannot be appended!");
    if (appended <= 0)
        return text;
    QStringList kept = questions.indicators.mid(0, appended);
    text +=
        QStringLiteral("\nThese Questions were appended before the failure and stay in the Questionnaire: ");
    for (QString& indicator : kept)
        indicator = QLatin1Char('\'') + indicator + QLatin1Char('\'');
    return text + kept.join(QStringLiteral(", "));
}

// The checks run in order and only the first fault is reported. An empty answer file is allowed
// and never looked for on disk. The indicator is folded here, so otherIndicators must already hold
// folded identifiers.
QuestionnaireQuestionFault CheckQuestionnaireQuestion(const QString& indicator, const QString& question,
                                                      const QString& answerFile,
                                                      const QSet<QString>& otherIndicators)
{
    switch (CheckQuestion(indicator, question)) {
    case QuestionFault::MissingQuestionID:
        return QuestionnaireQuestionFault::MissingQuestionID;
    case QuestionFault::MissingQuestion:
        return QuestionnaireQuestionFault::MissingQuestion;
    case QuestionFault::None:
        break;
    }
    if (!answerFile.isEmpty() && !FileAccessible(answerFile))
        return QuestionnaireQuestionFault::AnswerFileMissing;
    if (otherIndicators.contains(FoldedQuestionIndicator(indicator)))
        return QuestionnaireQuestionFault::DuplicateQuestionID;
    return QuestionnaireQuestionFault::None;
}

// None gives an empty string. A duplicate passes a single identifier, which selects the
// one-question wording of DuplicateQuestionMessage.
QString QuestionnaireQuestionFaultMessage(QuestionnaireQuestionFault fault, const QString& indicator)
{
    switch (fault) {
    case QuestionnaireQuestionFault::None:
        return QString();
    case QuestionnaireQuestionFault::MissingQuestionID:
        return QuestionFaultMessage(QuestionFault::MissingQuestionID);
    case QuestionnaireQuestionFault::MissingQuestion:
        return QuestionFaultMessage(QuestionFault::MissingQuestion);
    case QuestionnaireQuestionFault::AnswerFileMissing:
        return QStringLiteral("The assigned Answer File cannot be found!");
    case QuestionnaireQuestionFault::DuplicateQuestionID:
        return DuplicateQuestionMessage({indicator});
    }
    return QString();
}

// An empty list gives an empty string, and no line feed follows the last entry.
QString AnswerFileViewText(const QStringList& answers)
{
    QStringList entries;
    entries.reserve(answers.size());
    for (const QString& answer : answers)
        entries << QStringLiteral("- ") + answer;
    return entries.join(QLatin1Char('\n'));
}

QString SaveQuestionWarning()
{
    return QStringLiteral(
        "Please note that changing the contents of a Question within an existing Questionnare "
        "might create inconsistencies regarding the responses, already entered.\n\n"
        "A far better way to do this, is to change the Question in the Question File and "
        "replace the Question you want to alter in your Questionnaire by that one.\n\n"
        "Do you still want to save this Question?");
}
