#pragma once

#include "platform/system/numerictext.h"

#include <limits>
#include <optional>
#include <QChar>
#include <QString>

class TQuestionnaire;
class TQuestionnaireLayout;

namespace vl {
class ClientDataSet;
class Progress;
} // namespace vl

// The rules and table steps of response entry: opening and closing a session's answer table,
// grouping numbers, appending one answer, the checks of answers chosen from an answer file and
// the text of the numeric answer edit.

// The name of the questionnaire when it is open, as the response dialogs' captions and reports
// show it; empty when none is open.
QString OpenQuestionnaireName(const TQuestionnaire& questionnaire);

// Grouping numbers run from 0 up to the largest number the answer table's integer field holds,
// so neither typed entry nor the response reader ever has to reuse one.
constexpr int kGroupingMin = 0;
constexpr int kGroupingMax = std::numeric_limits<qint32>::max();

// The answer table's order while response entry uses it, and the order it is left in.
extern const QString kAnswersByQuestion; // "QuestionIndicator_asc"
extern const QString kAnswersByGrouping; // "Grouping_asc"

enum class AnswerTableOpen
{
    Opened,      // "session.cds" was there and is loaded
    Created,     // a fresh, empty table (the session's folder made first when it was missing),
                 // which reaches "session.cds" once an answer is added
    FolderFailed // the session has no usable folder: it could not be made, or the identifier
                 // is not a single folder name
};

// Binds the answer table to "session.cds" of the session's folder in the question order and opens
// it, or creates it empty (making the folder, one level, when missing); the change log is off.
// A damaged or unreadable file throws vl::DatabaseError and leaves the table closed.
AnswerTableOpen OpenSessionAnswers(vl::ClientDataSet& answers, const TQuestionnaireLayout& layout,
                                   const QString& sessionIndicator);
// The same for a dialog about to show the table, its order made, told to the progress: no control
// shows the table before the dialog is made, so it is read and sorted whole through the progress
// (on a thread of its own where a window waits, which stays live). A Cancel meanwhile leaves the
// table as it was read, for the caller to close.
AnswerTableOpen OpenSessionAnswersForDialog(vl::Progress& progress, vl::ClientDataSet& answers,
                                            const TQuestionnaireLayout& layout,
                                            const QString& sessionIndicator);
// Closes the answer table, which writes "session.cds" when it changed, and resets its order and
// file name. A failed write throws vl::DatabaseError and leaves the table open with every
// answer, its file name and its order, so that closing again can retry.
void CloseSessionAnswers(vl::ClientDataSet& answers);

// The session's highest grouping number, 0 for a session without answers; the table is left in
// the question order on its first record.
int HighestGrouping(vl::ClientDataSet& answers);

// Appends and posts one answer. A refusal throws and leaves the table browsing without the
// half-made record, every earlier answer untouched.
void AppendAnswer(vl::ClientDataSet& answers, int grouping, const QString& questionIndicator,
                  const QString& answer);

// Moves the question copy to the next question; past the last one it goes back to the first and
// the grouping number grows by one (a number already at the maximum stays).
void AdvanceToNextQuestion(vl::ClientDataSet& questions, int& groupingLevel);

// The question type's letter: the first character of QuestionType, none when it is empty.
std::optional<QChar> QuestionTypeLetter(const QString& questionType);

enum class AnswerFault
{
    None,
    NotADate,
    NotANumber
};

// The check of an answer taken from an answer file: a date question's answer must read as a
// date "dd/mm/yyyy" (day and month of one or two digits, no impossible date), a numeric
// question's as a whole number; any other answer passes.
AnswerFault CheckListedAnswer(std::optional<QChar> questionType, const QString& answer);
// The message of a refused answer, naming the answer file to correct.
QString AnswerFaultMessage(AnswerFault fault, const QString& answerFile);
// What a failed append says.
QString AppendFailedMessage();
// A whole number as the 32-bit integer conversion reads it: an optional sign and decimal digits.
bool IsWholeNumber(const QString& text);

// The answer stored for a numeric value: plain decimal digits with an optional leading "-".
QString NumericAnswerText(qint64 value);
