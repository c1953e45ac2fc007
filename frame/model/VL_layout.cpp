/*
 * Works out where a questionnaire's tables, text files and session folders lie, and checks a
 * questionnaire name before it becomes file names. TQuestionnaireLayout joins its core, system and
 * sessions folders with fixed file names through QuestionnairePath, so an empty folder gives an
 * empty path for every file under it. QuestionnaireNameFaultOf tests a name in a fixed order:
 * empty, not one path component, outer blanks, too long, and changed by an ini write and read.
 * OwnerOfCoreFolder finds the questionnaire file beside a core folder and returns it only when
 * that file names the same core folder.
 */
#include "frame/model/VL_layout.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <QDir>
#include <QFileInfo>

#include "platform/ini/inifile.h"
#include "platform/system/fileident.h"
#include "platform/system/paths.h"

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Counts UTF-8 bytes, not characters, plus the added suffix bytes; ten two-byte characters with
// added 4 count as 24.
bool fitsFileName(const QString& name, qsizetype added)
{
    return name.toUtf8().size() + added <= FileNameMaxBytes;
}

// Two spellings of one folder: the same folder on disk, or the same path once made absolute.
bool sameFolder(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    std::error_code ec;
    // With the error_code overload a missing path gives false, so the textual comparison below
    // still matches folders that do not exist yet.
    if (std::filesystem::equivalent(fsPath(first), fsPath(second), ec))
        return true;
    return QDir::cleanPath(QDir(first).absolutePath()) == QDir::cleanPath(QDir(second).absolutePath());
}

} // namespace

const QString TQuestionnaireLayout::QuestionTableName = QStringLiteral("questionnaire.cds");
const QString TQuestionnaireLayout::SessionsTableName = QStringLiteral("sessions.cds");
const QString TQuestionnaireLayout::SessionTableName = QStringLiteral("session.cds");
const QString TQuestionnaireLayout::ContextFileName = QStringLiteral("context.vls");
const QString TQuestionnaireLayout::GoalFileName = QStringLiteral("goal.vls");

QString QuestionnairePath(const QString& folder, const QString& name)
{
    // An empty folder gives an empty path, never a bare name that would resolve against the
    // current folder.
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name);
}

TQuestionnaireLayout::TQuestionnaireLayout(QString coreFolder, QString systemFolder, QString sessionsFolder)
    : m_core(std::move(coreFolder)), m_system(std::move(systemFolder)), m_sessions(std::move(sessionsFolder))
{
}

TQuestionnaireLayout TQuestionnaireLayout::proposedFor(const QString& questionnaireName)
{
    // The proposed core folder is "<data folder>/questionnaires/<name>", with System and Sessions
    // inside it.
    const QString core =
        QDir(vl::dataFolder()).filePath(QStringLiteral("questionnaires/") + questionnaireName);
    return TQuestionnaireLayout(core, core + QStringLiteral("/System"), core + QStringLiteral("/Sessions"));
}

QString TQuestionnaireLayout::questionnaireFile(const QString& questionnairesFolder,
                                                const QString& questionnaireName)
{
    return QDir(questionnairesFolder).filePath(questionnaireFileName(questionnaireName));
}

QString TQuestionnaireLayout::questionnaireFileName(const QString& questionnaireName)
{
    return questionnaireName + QStringLiteral(".VL");
}

QString TQuestionnaireLayout::questionTable() const
{
    return QuestionnairePath(m_core, QuestionTableName);
}

QString TQuestionnaireLayout::sessionsTable() const
{
    return QuestionnairePath(m_core, SessionsTableName);
}

QString TQuestionnaireLayout::contextFile() const
{
    return QuestionnairePath(m_system, ContextFileName);
}

QString TQuestionnaireLayout::goalFile() const
{
    return QuestionnairePath(m_system, GoalFileName);
}

QString TQuestionnaireLayout::sessionFolder(const QString& sessionIndicator) const
{
    // An indicator holding a separator gives an empty folder, and sessionTable then gives an empty
    // path through QuestionnairePath.
    if (!vl::isSinglePathComponent(sessionIndicator))
        return QString();
    return QuestionnairePath(m_sessions, sessionIndicator);
}

QString TQuestionnaireLayout::sessionTable(const QString& sessionIndicator) const
{
    return QuestionnairePath(sessionFolder(sessionIndicator), SessionTableName);
}

bool ReadsBackAsWritten(const QString& value)
{
    // Values over the limit fail here without the round trip.
    if (value.size() > QuestionnaireFileValueLimit)
        return false;
    // Asked of the reader itself, so the rule never drifts from what it drops.
    vl::IniFile written;
    written.writeString(QStringLiteral("s"), QStringLiteral("k"), value);
    return vl::IniFile::fromBytes(written.toBytes())
               .readString(QStringLiteral("s"), QStringLiteral("k"), QString()) == value;
}

QuestionnaireNameFault QuestionnaireNameFaultOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QuestionnaireNameFault::Empty;
    // The untrimmed name is tested here; blanks at the ends are reported only once the name is a
    // single component.
    if (!vl::isSinglePathComponent(name))
        return QuestionnaireNameFault::NoSingleName;
    if (trimmed != name)
        return QuestionnaireNameFault::OuterBlanks;
    // The folder is made with no temporary name; the files are written atomically.
    if (!fitsFileName(name, 0) ||
        !fitsFileName(TQuestionnaireLayout::questionnaireFileName(name), TemporaryNameSuffixBytes) ||
        !fitsFileName(ProposedExportFileName(name), TemporaryNameSuffixBytes))
        return QuestionnaireNameFault::TooLong;
    if (!ReadsBackAsWritten(name))
        return QuestionnaireNameFault::Quoted;
    return QuestionnaireNameFault::None;
}

QString ProposedExportFileName(const QString& questionnaireName)
{
    // Only the name is lowered: "Survey" gives "survey.vle", unlike the ".VL" questionnaire file.
    return questionnaireName.toLower() + QStringLiteral(".vle");
}

QString OwnerOfCoreFolder(const QString& path, const QString& coreFolder)
{
    const QString core = QDir::cleanPath(coreFolder);
    const QString name = QFileInfo(core).fileName();
    // cleanPath drops a trailing separator, so "/q/survey/" still gives the name "survey"; an
    // empty name or ".." has no owner.
    if (coreFolder.isEmpty() || name.isEmpty() || name == QLatin1String(".."))
        return QString();
    // Core "/q/survey" gives the owner "/q/survey.VL" in the parent folder.
    const QString owner = TQuestionnaireLayout::questionnaireFile(QFileInfo(core).path(), name);
    if (!QFileInfo(owner).isFile())
        return QString();
    std::error_code ec;
    // The file being asked about is never reported as the owner of its own core folder.
    if (std::filesystem::equivalent(fsPath(owner), fsPath(path), ec))
        return QString();
    const vl::IniFile ini(owner);
    // A file without the program's identification is not taken as an owner.
    if (ini.readString(QStringLiteral("VELORA"), QStringLiteral("ID"), QString()) != vl::fileIdentification())
        return QString();
    const QString ownersCore =
        ini.readString(QStringLiteral("folders"), QStringLiteral("folderCoreFiles"), QString())
            .left(QuestionnaireFileValueLimit);
    return sameFolder(ownersCore, coreFolder) ? owner : QString();
}
