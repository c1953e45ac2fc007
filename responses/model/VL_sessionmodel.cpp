/*
 * Checks a session record's identifier and required fields and gives the message for each fault,
 * fills a new session's defaults and status date, and removes a session's answer files and folder
 * from disk. Each check returns a SessionIdFault or SessionField value, and the matching message
 * function turns that value into the text a caller shows.
 */
#include "responses/model/VL_sessionmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_class.h"
#include "frame/model/VL_layout.h"
#include "frame/model/VL_files.h"
#include "platform/dataset/clientdataset.h"

SessionIdFault CheckSessionIdentifier(const QString& identifier)
{
    // Checks run in order and stop at the first fault, so an empty identifier reports Empty, never
    // a character fault.
    if (identifier.isEmpty())
        return SessionIdFault::Empty;
    if (identifier.size() > kSessionIndicatorMax)
        return SessionIdFault::TooLong;
    if (HasForbiddenFileChars(identifier))
        return SessionIdFault::ForbiddenCharacter;
    return SessionIdFault::None;
}

QString SessionIdFaultMessage(SessionIdFault fault)
{
    switch (fault) {
    case SessionIdFault::None:
        return QString();
    case SessionIdFault::Empty:
        return QStringLiteral("Please supply a valid ID for this Session!");
    case SessionIdFault::TooLong:
        return QStringLiteral("Please restrict to a maximum of 20 characters for this field!");
    case SessionIdFault::ForbiddenCharacter:
        return QStringLiteral("Please do not include '.', '/', '\\', '_', '>', or '<' characters,\n"
                              "as this field will yield a file name!");
    }
    // Reached only for a value outside the enumeration, which then gets no message.
    return QString();
}

SessionField FirstEmptyRequiredField(const QString& questioner, const QString& questionnee,
                                     const QString& location, const QString& target)
{
    // The order decides which field is reported when several are empty: Questioner before
    // Questionnee, Location and Target.
    if (questioner.isEmpty())
        return SessionField::Questioner;
    if (questionnee.isEmpty())
        return SessionField::Questionnee;
    if (location.isEmpty())
        return SessionField::Location;
    if (target.isEmpty())
        return SessionField::Target;
    return SessionField::None;
}

QString RequiredFieldMessage(SessionField field)
{
    QString name;
    switch (field) {
    case SessionField::None:
        return QString();
    case SessionField::Questioner:
        name = QStringLiteral("Questioner");
        break;
    case SessionField::Questionnee:
        name = QStringLiteral("Questionnee");
        break;
    case SessionField::Location:
        name = QStringLiteral("Location");
        break;
    case SessionField::Target:
        name = QStringLiteral("Target Audience");
        break;
    }
    // Example: SessionField::Target gives: Please supply a value for the "Target Audience" field.
    return QStringLiteral("Please supply a value for the \"") + name + QStringLiteral("\" field");
}

QString DefaultQuestioner(const TQuestionnaireOwner& owner)
{
    // With both names empty the result is a single blank.
    return owner.firstName + QLatin1Char(' ') + owner.lastName;
}

void SetNewSessionDefaults(vl::ClientDataSet& sessions, const QString& identifier, const QString& questioner,
                           const QDate& today)
{
    sessions.fieldByName(QStringLiteral("SessionIndicator"))->setAsString(identifier);
    sessions.fieldByName(QStringLiteral("Questioner"))->setAsString(questioner);
    sessions.fieldByName(QStringLiteral("Status"))->setAsInteger(0);
    sessions.fieldByName(QStringLiteral("DateStarted"))->setAsDate(today);
    sessions.fieldByName(QStringLiteral("DateStatus"))->setAsDate(today);
}

void SetStatusDate(vl::ClientDataSet& sessions, const QDate& today)
{
    sessions.fieldByName(QStringLiteral("DateStatus"))->setAsDate(today);
}

bool DeleteSessionData(const TQuestionnaireLayout& layout, const QString& sessionIndicator)
{
    // An identifier from an import or a hand-edited table may be anything; only a plain folder
    // name right inside the sessions folder may lead to a removal.
    const QString folder = layout.sessionFolder(sessionIndicator);
    if (folder.isEmpty())
        return false;
    const QFileInfo folderInfo(folder);
    // A link, or anything there that is not a folder, is left alone and reports false; true here
    // means nothing is at that path, so a session already removed counts as removed.
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return !folderInfo.exists() && !folderInfo.isSymLink();
    const QString base = QFileInfo(layout.sessionsFolder()).canonicalFilePath();
    // Comparing the canonical path with the sessions folder joined to the identifier refuses names
    // such as "..", nested paths or a folder reached through a link; a sessions folder that cannot
    // be resolved gives an empty base and refuses too.
    if (base.isEmpty() || folderInfo.canonicalFilePath() != QDir(base).filePath(sessionIndicator))
        return false;

    const QString table = QDir(folder).filePath(TQuestionnaireLayout::SessionTableName);
    // The table's journal (answers accepted since it was last written) goes with it.
    for (const QString& file : {table, vl::ClientDataSet::journalFileName(table)}) {
        const QFileInfo info(file);
        // Never a folder of that name, and a link is removed itself, never what it points to.
        if (info.isSymLink() || info.isFile())
            QFile::remove(file);
    }
    // rmdir removes only an empty folder, so other files of the user stay with their folder.
    QDir().rmdir(folder);
    // True only when the folder is gone; a folder still holding other files reports false although
    // its table files may already be removed.
    return !QFileInfo::exists(folder);
}
