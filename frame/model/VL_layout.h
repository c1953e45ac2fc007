#pragma once

#include <QString>

// Where every file of one questionnaire lives: its core, system and sessions folders, the fixed
// file names inside them, and each session's folder and answer table. A path inside an empty
// folder is empty, so nothing is ever composed against the root or the working folder; a session
// identifier names a folder only when it makes exactly one path component.
class TQuestionnaireLayout
{
public:
    TQuestionnaireLayout() = default;
    TQuestionnaireLayout(QString coreFolder, QString systemFolder, QString sessionsFolder);

    // The folders the wizard proposes for a new questionnaire name: "questionnaires/<name>" in
    // the per-user data folder, with "System" and "Sessions" inside it.
    static TQuestionnaireLayout proposedFor(const QString& questionnaireName);
    // The questionnaire file of a name in the questionnaires folder: "<folder>/<name>.VL".
    static QString questionnaireFile(const QString& questionnairesFolder, const QString& questionnaireName);

    const QString& coreFolder() const { return m_core; }
    const QString& systemFolder() const { return m_system; }
    const QString& sessionsFolder() const { return m_sessions; }

    QString questionTable() const;  // "questionnaire.cds" in the core folder
    QString sessionsTable() const;  // "sessions.cds" in the core folder
    QString contextFile() const;    // "context.vls" in the system folder
    QString goalFile() const;       // "goal.vls" in the system folder
    // The session's folder in the sessions folder and its answer table "session.cds"; empty when
    // the identifier is not exactly one path component or the sessions folder is empty.
    QString sessionFolder(const QString& sessionIndicator) const;
    QString sessionTable(const QString& sessionIndicator) const;

    static const QString QuestionTableName;
    static const QString SessionsTableName;
    static const QString SessionTableName;
    static const QString ContextFileName;
    static const QString GoalFileName;

private:
    QString m_core;
    QString m_system;
    QString m_sessions;
};

// A file or folder inside a folder; empty when the folder is empty.
QString QuestionnairePath(const QString& folder, const QString& name);
