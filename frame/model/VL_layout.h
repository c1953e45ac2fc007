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
    // Its name without folder: "<name>.VL".
    static QString questionnaireFileName(const QString& questionnaireName);

    const QString& coreFolder() const { return m_core; }
    const QString& systemFolder() const { return m_system; }
    const QString& sessionsFolder() const { return m_sessions; }

    QString questionTable() const; // "questionnaire.cds" in the core folder
    QString sessionsTable() const; // "sessions.cds" in the core folder
    QString contextFile() const;   // "context.vls" in the system folder
    QString goalFile() const;      // "goal.vls" in the system folder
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

// The longest file or folder name the file system takes, in UTF-8 bytes (NAME_MAX).
inline constexpr qsizetype FileNameMaxBytes = 255;
// What an atomic write adds to a file's name for the temporary file it writes beside it and
// renames over the file: "." and six random characters.
inline constexpr qsizetype TemporaryNameSuffixBytes = 7;
// The questionnaire file gives back at most this many characters of a value.
inline constexpr qsizetype QuestionnaireFileValueLimit = 2047;

// True when the questionnaire file gives the value back exactly as it was written: it is read
// without its outer blanks and without one pair of enclosing quotes, and cut to
// QuestionnaireFileValueLimit characters, so a value that loses anything there would name
// something else when it is read back (a folder "survey " comes back as the folder "survey").
bool ReadsBackAsWritten(const QString& value);

// Why a text cannot name a questionnaire. The name becomes the questionnaire file "<name>.VL",
// the core folder "<name>" of an import and of the wizard's proposal, and the export file name
// the program proposes, and the questionnaire file gives it back as the questionnaire's name.
enum class QuestionnaireNameFault
{
    None,
    Empty,        // empty, or blanks only
    NoSingleName, // not exactly one path component: ".", "..", a "/" or a control character
    OuterBlanks,  // begins or ends with a blank, which the questionnaire file drops
    Quoted,       // enclosed in a pair of quotes, which the questionnaire file drops
    TooLong,      // a file named after it, or that file's temporary file, passes FileNameMaxBytes
};
QuestionnaireNameFault QuestionnaireNameFaultOf(const QString& name);
inline bool IsQuestionnaireName(const QString& name)
{
    return QuestionnaireNameFaultOf(name) == QuestionnaireNameFault::None;
}

// The export file name proposed for a questionnaire: its name in lower case with ".vle".
QString ProposedExportFileName(const QString& questionnaireName);

// The questionnaire file that owns the core folder of the questionnaire file at `path`, when that
// is another questionnaire file: the file named after the core folder beside it ("<q>/survey.VL"
// for the core folder "<q>/survey"), holding the file identification and naming the same core
// folder. Empty when there is none, or when it is the file at `path` itself. The import and the
// wizard's proposal make a core folder in this shape, and the wizard refuses a core folder that
// holds a questionnaire already, so a second file whose core folder is owned this way aliases
// that questionnaire (as a name with an outer blank did, read back without it).
QString OwnerOfCoreFolder(const QString& path, const QString& coreFolder);
