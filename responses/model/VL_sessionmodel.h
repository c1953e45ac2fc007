#pragma once

#include <optional>
#include <QDate>
#include <QString>

#include "platform/system/datetext.h"

class TQuestionnaireLayout;
struct TQuestionnaireOwner;

namespace vl {
class ClientDataSet;
}

// The rules of a session record: its identifier, its required fields, its defaults and dates,
// and the removal of its answers from disk.

// The width of SessionIndicator, which is also the longest identifier the prompt accepts.
constexpr int kSessionIndicatorMax = 20;

enum class SessionIdFault
{
    None,
    Empty,
    TooLong,
    ForbiddenCharacter
};

// The prompt's checks, in order and on the text as typed (no trimming): empty, longer than 20
// characters, holding one of . / \ _ > <.
SessionIdFault CheckSessionIdentifier(const QString& identifier);
QString SessionIdFaultMessage(SessionIdFault fault);

// The four fields a session must not leave empty, in the order they are checked.
enum class SessionField
{
    None,
    Questioner,
    Questionnee,
    Location,
    Target
};

// The first of the four that is the empty text (a text of blanks passes), else None.
SessionField FirstEmptyRequiredField(const QString& questioner, const QString& questionnee,
                                     const QString& location, const QString& target);
QString RequiredFieldMessage(SessionField field);

// The owner's first name, one blank and the owner's last name; the blank is always there.
QString DefaultQuestioner(const TQuestionnaireOwner& owner);

// Gives the sessions table's new record its defaults, in this order: the identifier, the
// questioner, status 0 (which runs the status-change event), the start date and the status date.
void SetNewSessionDefaults(vl::ClientDataSet& sessions, const QString& identifier, const QString& questioner,
                           const QDate& today);

// The status-change rule: the record's status date becomes the day.
void SetStatusDate(vl::ClientDataSet& sessions, const QDate& today);

// Removes the session's answer table "session.cds" with its journal, and then its folder when that
// is left empty.
// Nothing is touched unless the identifier makes exactly one path component and the folder is a
// real folder (not a link) right inside the sessions folder. True when the folder is gone.
bool DeleteSessionData(const TQuestionnaireLayout& layout, const QString& sessionIndicator);
