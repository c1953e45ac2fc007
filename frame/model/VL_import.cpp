#include "frame/model/VL_import.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariant>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_export.h"
#include "frame/model/VL_files.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/datasetfile.h"
#include "platform/dataset/scanguard.h"
#include "platform/ini/inifile.h"
#include "platform/system/fileident.h"
#include "platform/system/paths.h"
#include "platform/system/textfile.h"

namespace {

constexpr int kSessionIndicatorWidth = 20;
constexpr int kAnswerFileWidth = 128;
// How many numbered names an answer file may try before the import gives up on it.
constexpr int kUniqueNameTries = 10000;

const QString kSessionsOrder = QStringLiteral("SessionIndicator_asc");
const QString kAnswersOrder = QStringLiteral("QuestionIndicator_asc");

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Anything at the path, a dangling symbolic link included.
bool somethingAt(const QString& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), ec));
}

bool fitsWidth(const QString& text, int width)
{
    return vl::datasetfile::cutToWidth(text, width).size() == text.size();
}

bool isDecimal(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("-"))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!(c >= u'0' && c <= u'9') && !(i == 0 && c == u'-'))
            return false;
    }
    return true;
}

// A number line: a line that is no decimal number reads as 0; a number beyond the field's range
// cannot be stored (nothing).
std::optional<qint64> readNumber(const QString& line, qint64 low, qint64 high)
{
    const QString text = line.trimmed();
    if (!isDecimal(text))
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// A date line "dd/mm/yyyy" (one or two digits for day and month): a null value for an empty
// line, nothing for a text that is no date.
std::optional<QVariant> readDate(const QString& line)
{
    const QString text = line.trimmed();
    if (text.isEmpty())
        return QVariant();
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    auto digits = [](const QString& part, int least, int most) {
        if (part.size() < least || part.size() > most)
            return false;
        for (const QChar c : part)
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return false;
        return true;
    };
    if (!digits(parts[0], 1, 2) || !digits(parts[1], 1, 2) || !digits(parts[2], 4, 4))
        return std::nullopt;
    const QDate date(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        return std::nullopt;
    return QVariant(date);
}

QString genderOfLine(const QString& line)
{
    const QString text = line.trimmed();
    if (text == QLatin1String("0"))
        return genderItems().at(0);
    if (text == QLatin1String("1"))
        return genderItems().at(1);
    return QString();
}

// The names an answer file may take when its own is held by a file of other content:
// "colours.txt", "colours-2.txt", "colours-3.txt"...
QString numberedName(const QString& name, int number)
{
    if (number < 2)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = dot > 0 ? dot : name.size();
    return name.left(cut) + QLatin1Char('-') + QString::number(number) + name.mid(cut);
}

struct PlannedAnswerFile
{
    QString path;
    QStringList lines;
};

struct PlannedSession
{
    QString folder;
    const TExportAnswers* answers = nullptr;
    QList<qint32> groupings;
};

// Everything the import will make, worked out and checked before anything is made.
struct ImportPlan
{
    TQuestionnaireData record;
    TQuestionnaireLayout layout;
    QList<QVariantList> sessions;
    QList<QVariantList> questions;
    QStringList context;
    QStringList goal;
    QList<PlannedSession> answers;
    QList<PlannedAnswerFile> answerFiles;
};

// Where the lines of an answer file go: its own name when nothing is there yet or a file with the
// same answers is, else the first numbered name that is free or holds the same answers. A file of
// other content is never replaced nor silently shared.
QString answerFileTarget(const QString& folder, const QString& name, const QStringList& lines,
                         const QList<PlannedAnswerFile>& planned)
{
    for (int number = 1; number <= kUniqueNameTries; ++number) {
        const QString path = QDir(folder).filePath(numberedName(name, number));
        const auto earlier = std::find_if(planned.begin(), planned.end(),
                                          [&](const PlannedAnswerFile& file) { return file.path == path; });
        if (earlier != planned.end()) {
            if (earlier->lines == lines)
                return path;
            continue;
        }
        if (!somethingAt(path))
            return path;
        QString text;
        if (QFileInfo(path).isFile() && vl::readTextFile(path, text) && vl::textLines(text) == lines)
            return path;
    }
    throw QuestionnaireError(QE_EXPORT_TEXT_FILES);
}

// Every name that becomes a file or folder is checked before any value is converted.
void checkImportedNames(const TExportContent& content)
{
    QSet<QString> sessionIndicators;
    for (const QStringList& session : content.sessions) {
        const QString& indicator = session.front();
        if (!IsImportedFileName(indicator) || !fitsWidth(indicator, kSessionIndicatorWidth))
            throw QuestionnaireError(QE_EXPORT_INVALID);
        sessionIndicators.insert(indicator);
    }
    QSet<QString> answered;
    for (const TExportAnswers& block : content.answers) {
        if (!sessionIndicators.contains(block.sessionIndicator) || answered.contains(block.sessionIndicator))
            throw QuestionnaireError(QE_EXPORT_INVALID);
        answered.insert(block.sessionIndicator);
    }
    for (const TExportAnswerFile& file : content.answerFiles)
        if (!IsImportedFileName(TrimBlanks(file.name)))
            throw QuestionnaireError(QE_EXPORT_INVALID);
    for (const QStringList& question : content.questions) {
        const QString file = TrimBlanks(question.at(4));
        if (!file.isEmpty() && !IsImportedFileName(file))
            throw QuestionnaireError(QE_EXPORT_INVALID);
    }
}

// The sessions table's rows, their status and dates converted.
void planSessionRows(const TExportContent& content, ImportPlan& plan)
{
    for (const QStringList& session : content.sessions) {
        const std::optional<qint64> status =
            readNumber(session.at(6), std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        if (!status)
            throw QuestionnaireError(QE_EXPORT_TABLES);
        QVariantList row;
        for (int i = 0; i < 6; ++i)
            row << session.at(i);
        row << QVariant::fromValue<qint64>(*status);
        for (int i = 7; i <= 9; ++i) {
            const std::optional<QVariant> date = readDate(session.at(i));
            if (!date)
                throw QuestionnaireError(QE_EXPORT_TABLES);
            row << *date;
        }
        row << session.at(10) << session.at(11);
        plan.sessions.append(row);
    }
}

// Each session's folder and the groupings of its answers.
void planSessionAnswers(const TExportContent& content, ImportPlan& plan)
{
    for (const TExportAnswers& block : content.answers) {
        PlannedSession session;
        session.folder = plan.layout.sessionFolder(block.sessionIndicator);
        session.answers = &block;
        session.groupings.reserve(block.values.size() / TExportContent::AnswerLines);
        for (qsizetype i = 0; i < block.values.size(); i += TExportContent::AnswerLines) {
            const std::optional<qint64> grouping = readNumber(
                block.values.at(i), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
            if (!grouping)
                throw QuestionnaireError(QE_EXPORT_TABLES);
            session.groupings.append(qint32(*grouping));
        }
        plan.answers.append(session);
    }
}

// The answer files to write into the answer folder; gives the path each file name of the export
// is stored under.
QHash<QString, QString> planAnswerFiles(const TExportContent& content, const QString& answerFolder,
                                        ImportPlan& plan)
{
    QHash<QString, QString> targets;
    for (const TExportAnswerFile& file : content.answerFiles) {
        const QString fileName = TrimBlanks(file.name);
        // A file named by several questions comes once for each; the first one counts.
        if (targets.contains(fileName))
            continue;
        if (answerFolder.isEmpty())
            throw QuestionnaireError(QE_EXPORT_TEXT_FILES);
        const QStringList lines = NonBlankLines(file.lines, 0);
        const QString target = answerFileTarget(answerFolder, fileName, lines, plan.answerFiles);
        targets.insert(fileName, target);
        if (std::none_of(plan.answerFiles.begin(), plan.answerFiles.end(),
                         [&](const PlannedAnswerFile& planned) { return planned.path == target; }) &&
            !somethingAt(target))
            plan.answerFiles.append({target, lines});
    }
    return targets;
}

// The question table's rows, each answer file named by the path it is stored under.
void planQuestionRows(const TExportContent& content, const QString& answerFolder,
                      const QHash<QString, QString>& targets, ImportPlan& plan)
{
    for (const QStringList& question : content.questions) {
        const QString fileName = TrimBlanks(question.at(4));
        QString path;
        if (!fileName.isEmpty()) {
            if (answerFolder.isEmpty())
                throw QuestionnaireError(QE_EXPORT_TEXT_FILES);
            path = targets.value(fileName, QDir(answerFolder).filePath(fileName));
            // A path cut to the field's width would name another file.
            if (!fitsWidth(path, kAnswerFileWidth))
                throw QuestionnaireError(QE_EXPORT_TABLES);
        }
        plan.questions.append(
            QVariantList{question.at(0), question.at(1), question.at(2), question.at(3), path});
    }
}

// The questionnaire file's record: the name, the contacts and the new folders.
void planRecord(const TExportContent& content, const QString& name, const QString& folderQuestionnaires,
                ImportPlan& plan)
{
    TQuestionnaireData& record = plan.record;
    record.questionnaireName = name;
    record.contextFile = plan.layout.contextFile();
    record.goalFile = plan.layout.goalFile();
    for (int i = 0; i < TExportContent::OwnerLines; ++i)
        record.field(TQuestionnaireData::FirstContactField + i) = content.owner.at(i);
    record.owner.gender = genderOfLine(content.owner.at(TExportContent::OwnerGenderLine));
    for (int i = 0; i < TExportContent::HostLines; ++i)
        record.field(TQuestionnaireData::FirstContactField + TExportContent::OwnerLines + i) =
            content.host.at(i);
    record.folderCoreFiles = plan.layout.coreFolder();
    record.folderSystemFiles = plan.layout.systemFolder();
    record.folderSessionsBase = plan.layout.sessionsFolder();
    record.questionnaireFilePath = TQuestionnaireLayout::questionnaireFile(folderQuestionnaires, name);
}

ImportPlan planImport(const TExportContent& content, const QString& name, const TGlobalSettings& settings)
{
    checkImportedNames(content);

    ImportPlan plan;
    const QString core = QDir(settings.folderQuestionnaires).filePath(name);
    plan.layout =
        TQuestionnaireLayout(core, core + QStringLiteral("/System"), core + QStringLiteral("/Sessions"));
    planSessionRows(content, plan);
    planSessionAnswers(content, plan);
    const QString answerFolder = settings.folderAnswerFiles;
    const QHash<QString, QString> targets = planAnswerFiles(content, answerFolder, plan);
    planQuestionRows(content, answerFolder, targets, plan);
    plan.context = content.context;
    plan.goal = content.goal;
    planRecord(content, name, settings.folderQuestionnaires, plan);
    return plan;
}

// What one import made, so that a failure takes back exactly that: files first, then folders,
// newest first; a folder goes only when it is empty, and nothing follows a symbolic link.
class ImportUndo
{
public:
    void madeFile(const QString& path) { m_files << path; }
    void madeFolder(const QString& path) { m_folders << path; }

    void undo() noexcept
    {
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it) {
            std::error_code ec;
            if (!std::filesystem::is_directory(std::filesystem::symlink_status(fsPath(*it), ec)))
                std::filesystem::remove(fsPath(*it), ec);
        }
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it) {
            std::error_code ec;
            const auto status = std::filesystem::symlink_status(fsPath(*it), ec);
            if (std::filesystem::is_directory(status) && !std::filesystem::is_symlink(status))
                std::filesystem::remove(fsPath(*it), ec); // only an empty folder is removed
        }
        m_files.clear();
        m_folders.clear();
    }

private:
    QStringList m_files;
    QStringList m_folders;
};

void makeFolder(const QString& path, ImportUndo& undo)
{
    if (path.isEmpty() || somethingAt(path) || !QDir().mkdir(path))
        throw QuestionnaireError(QE_EXPORT_FOLDERS);
    undo.madeFolder(path);
}

// Leaves a table closed and unbound without writing anything.
void abandonTable(vl::ClientDataSet& table, const QString& index)
{
    try {
        table.setFileName(QString());
        table.close();
        table.setIndexName(index);
    } catch (const std::exception&) {
    }
}

// Creates the table on its new file, fills it and writes it, even when it stays empty; a failure
// leaves the table closed and unbound, and throws 103.
template <typename Fill>
void writeTable(vl::ClientDataSet& table, const QString& index, const QString& path, ImportUndo& undo,
                Fill fill)
{
    // The main window's grids are bound to these tables: they show the imported table once.
    const vl::BulkChangeGuard bulk(table);
    try {
        table.close();
        table.setIndexName(index);
        table.setFileName(path);
        table.createDataSet();
        table.setLogChanges(false);
        fill(table);
        table.saveToFile();
        undo.madeFile(path);
        table.close();
        table.setFileName(QString());
    } catch (const vl::Error&) {
        abandonTable(table, index);
        throw QuestionnaireError(QE_EXPORT_TABLES);
    } catch (const vl::Abort&) {
        abandonTable(table, index);
        throw QuestionnaireError(QE_EXPORT_TABLES);
    } catch (...) {
        abandonTable(table, index);
        throw;
    }
}

QString WriteImportedFile(const TQuestionnaireData& record)
{
    const QString& path = record.questionnaireFilePath;
    if (somethingAt(path))
        throw QuestionnaireError(QE_FILE_CREATE);
    vl::IniFile ini(path);
    ini.writeString(QStringLiteral("VELORA"), QStringLiteral("ID"), vl::fileIdentification());
    for (int i = 0; i < TQuestionnaireData::StoredFieldCount; ++i) {
        const QuestionnaireFileKey& key = questionnaireFileKey(i);
        ini.writeString(QLatin1String(key.section), QLatin1String(key.key), record.field(i));
    }
    if (!ini.save())
        throw QuestionnaireError(QE_FILE_CREATE);
    return path;
}

void makeQuestionnaire(const ImportPlan& plan, TdataMain& data, ImportUndo& undo)
{
    const TQuestionnaireLayout& layout = plan.layout;
    makeFolder(layout.coreFolder(), undo);
    makeFolder(layout.sessionsFolder(), undo);
    makeFolder(layout.systemFolder(), undo);

    if (!plan.sessions.isEmpty()) {
        // Values go in in file order: the status comes before its date, so the date of the file
        // wins over the one the status change sets.
        const TdataMain::QuietNewRecords quiet(data);
        writeTable(*data.cdsTableQuestionnaireSessions, kSessionsOrder, layout.sessionsTable(), undo,
                   [&](vl::ClientDataSet& table) {
                       for (const QVariantList& row : plan.sessions)
                           table.appendRecord(row);
                   });
    }
    if (!plan.questions.isEmpty()) {
        writeTable(*data.cdsTableQuestionnaire, QString(), layout.questionTable(), undo,
                   [&](vl::ClientDataSet& table) {
                       for (const QVariantList& row : plan.questions)
                           table.appendRecord(row);
                   });
    }

    undo.madeFile(SaveNonBlankLines(layout.contextFile(), plan.context, 0));
    undo.madeFile(SaveNonBlankLines(layout.goalFile(), plan.goal, 0));

    for (const PlannedSession& session : plan.answers) {
        makeFolder(session.folder, undo);
        const QStringList& values = session.answers->values;
        writeTable(*data.cdsTableQuestionnaireSession, kAnswersOrder,
                   QuestionnairePath(session.folder, TQuestionnaireLayout::SessionTableName), undo,
                   [&](vl::ClientDataSet& table) {
                       for (qsizetype i = 0; i < session.groupings.size(); ++i) {
                           const qsizetype at = i * TExportContent::AnswerLines;
                           table.appendRecord(
                               QVariantList{QVariant::fromValue<qint64>(session.groupings.at(i)),
                                            values.at(at + 1), values.at(at + 2)});
                       }
                   });
    }

    for (const PlannedAnswerFile& file : plan.answerFiles) {
        // Checked again: a file that appeared since the check is not replaced.
        if (somethingAt(file.path))
            throw QuestionnaireError(QE_EXPORT_TEXT_FILES);
        undo.madeFile(SaveNonBlankLines(file.path, file.lines, 0));
    }

    undo.madeFile(WriteImportedFile(plan.record));
}

} // namespace

QString ImportedQuestionnaireName(const QString& exportPath)
{
    return StripExtension(QFileInfo(exportPath).fileName());
}

bool IsImportedFileName(const QString& name)
{
    return vl::isSinglePathComponent(name) && !name.contains(QLatin1Char('\\'));
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QStringList NonBlankLines(const QStringList& lines, qsizetype first)
{
    QStringList kept;
    for (qsizetype i = std::max<qsizetype>(first, 0); i < lines.size(); ++i) {
        if (!TrimBlanks(lines.at(i)).isEmpty())
            kept << lines.at(i);
    }
    return kept;
}

QString SaveNonBlankLines(const QString& path, const QStringList& lines, qsizetype first)
{
    QString text;
    for (const QString& line : NonBlankLines(lines, first)) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    if (path.isEmpty() || !vl::writeTextFile(path, text))
        throw QuestionnaireError(QE_EXPORT_TEXT_FILES);
    return path;
}

QString TQuestionnaire::Import(const QString& exportPath)
{
    QString text;
    vl::TextReadError readError = vl::TextReadError::None;
    if (exportPath.isEmpty() || !vl::readTextFile(exportPath, text, &readError, MaxExportFileBytes))
        throw QuestionnaireError(readError == vl::TextReadError::TooLarge ? QE_EXPORT_INVALID
                                                                          : QE_EXPORT_READ);

    // The name must come back from the new questionnaire file as it was written: "survey .vle"
    // would make "survey .VL" whose core folder reads back as "survey", another questionnaire's.
    const QString name = ImportedQuestionnaireName(exportPath);
    const QuestionnaireNameFault fault = QuestionnaireNameFaultOf(name);
    if (fault != QuestionnaireNameFault::None && fault != QuestionnaireNameFault::NoSingleName)
        throw QuestionnaireError(QE_EXPORT_NAME);
    // A name that is no single file name, and the folder and file of an existing questionnaire,
    // refuse the import as folders that cannot be made: an existing questionnaire is never
    // written into, whichever of the two it left behind.
    const QString folder = m_settings.folderQuestionnaires;
    if (folder.isEmpty() || !IsImportedFileName(name) || somethingAt(QDir(folder).filePath(name)) ||
        somethingAt(TQuestionnaireLayout::questionnaireFile(folder, name)))
        throw QuestionnaireError(QE_EXPORT_FOLDERS);

    // The whole file is read and checked before anything is closed or made.
    const TExportContent content = ParseExport(vl::textLines(text));
    text.clear();
    const ImportPlan plan = planImport(content, name, m_settings);
    if (!m_data)
        throw QuestionnaireError(QE_EXPORT_TABLES);

    if (opened)
        Close();

    ImportUndo undo;
    try {
        makeQuestionnaire(plan, *m_data, undo);
    } catch (...) {
        undo.undo();
        throw;
    }
    return plan.record.questionnaireFilePath;
}
