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
#include "platform/system/progress.h"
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

// Each session's folder; the grouping numbers were read with the file.
void planSessionAnswers(const TExportContent& content, ImportPlan& plan)
{
    for (const TExportAnswers& block : content.answers) {
        if (block.groupingOutOfRange)
            throw QuestionnaireError(QE_EXPORT_TABLES);
        plan.answers.append({plan.layout.sessionFolder(block.sessionIndicator), &block});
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

// From this many answers on, a session's answer table is made on a thread of its own while the
// window waits, so that the window stays live; a smaller one is made in place.
constexpr std::size_t kMakeAsideAnswers = 256 * 1024;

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

// Makes the table on its new file (make: create and fill it, or load it) and writes it, even when
// it stays empty; a failure leaves the table closed and unbound, and throws 103.
template <typename Make>
void writeTable(vl::ClientDataSet& table, const QString& index, const QString& path, ImportUndo& undo,
                Make make)
{
    // The main window's grids are bound to these tables: they show the imported table once.
    const vl::BulkChangeGuard bulk(table);
    try {
        table.close();
        table.setIndexName(index);
        table.setFileName(path);
        make(table);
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

// A new table of the rows, appended one by one.
auto appendedRows(const QList<QVariantList>& rows)
{
    return [&rows](vl::ClientDataSet& table) {
        table.createDataSet();
        table.setLogChanges(false);
        for (const QVariantList& row : rows)
            table.appendRecord(row);
    };
}

// The progress of the making: the second half of the import's, by answers.
class MakeProgress
{
public:
    MakeProgress(vl::Progress& progress, qint64 fileBytes, std::size_t answers)
        : m_progress(progress), m_fileBytes(fileBytes), m_answers(answers)
    {
    }

    void add(std::size_t answers)
    {
        m_made += answers;
        if (!m_progress.watched())
            return;
        const auto share = m_made >= m_answers
                               ? m_fileBytes
                               : qint64(double(m_fileBytes) * double(m_made) / double(m_answers));
        if (!m_progress.step(m_fileBytes + std::min(share, m_fileBytes), 2 * m_fileBytes))
            throw ExchangeCancelled();
    }

    // The whole made (also when there were no answers to count).
    void finish() { add(m_answers - m_made); }

    vl::Progress& progress() { return m_progress; }

private:
    vl::Progress& m_progress;
    const qint64 m_fileBytes;
    const std::size_t m_answers;
    std::size_t m_made = 0;
};

// The numbers of the texts of one session's column, each text cut to the field's width once.
class ColumnTexts
{
public:
    explicit ColumnTexts(const std::vector<QString>& texts) : m_texts(texts), m_local(texts.size(), Unset) {}

    quint32 local(vl::datasetfile::Column& column, quint32 text, int width)
    {
        quint32& local = m_local[text];
        if (local == Unset) {
            local = column.intern(vl::datasetfile::cutToWidth(m_texts[text], width));
            m_touched.push_back(text);
        }
        return local;
    }
    // Ready for the next column.
    void reset()
    {
        for (quint32 text : m_touched)
            m_local[text] = Unset;
        m_touched.clear();
    }

private:
    static constexpr quint32 Unset = quint32(-1);
    const std::vector<QString>& m_texts;
    std::vector<quint32> m_local;
    std::vector<quint32> m_touched;
};

// One session's answer table as its file would hold it without index orders, its columns made
// straight from the answers read: loading these bytes sorts each index once, where appending a
// million answers one by one would keep both indexes current for every one of them. The texts
// are cut to their fields' widths as a post cuts them; the lines of the file hold no line break,
// so the clean-up of a posted answer has nothing to change.
QByteArray answerTableBytes(const vl::ClientDataSet& table, const TExportAnswers& block, ColumnTexts& texts)
{
    namespace file = vl::datasetfile;
    std::vector<vl::FieldDef> fields;
    for (const vl::FieldDef& def : table.fieldDefs())
        if (!def.calculated)
            fields.push_back(def);
    const std::size_t n = block.size();
    std::vector<file::Column> columns(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const vl::FieldDef& def = fields[k];
        file::Column& column = columns[k];
        column.type = def.type;
        const std::vector<quint32>* numbers = nullptr;
        if (def.name.compare(QLatin1String("QuestionIndicator"), Qt::CaseInsensitive) == 0)
            numbers = &block.questions;
        else if (def.name.compare(QLatin1String("Answer"), Qt::CaseInsensitive) == 0)
            numbers = &block.answers;
        const bool grouping = def.name.compare(QLatin1String("Grouping"), Qt::CaseInsensitive) == 0;
        if (def.type == vl::FieldType::Text) {
            column.ids.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
                column.ids.push_back(numbers ? texts.local(column, (*numbers)[i], def.size) : 0);
            texts.reset();
        } else {
            column.ints.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                column.ints.push_back(grouping ? block.groupings[i] : 0);
                column.nulls.push_back(grouping ? 0 : 1);
            }
        }
    }
    std::vector<const file::Column*> view;
    for (const file::Column& column : columns)
        view.push_back(&column);
    const std::vector<vl::IndexDef> noIndexes;
    const std::vector<qint64> nextAutoInc(fields.size(), 1);
    file::FileOrder order;
    order.assignSequence(n);
    file::TableView tableView;
    tableView.fields = &fields;
    tableView.indexes = &noIndexes;
    tableView.nextAutoInc = &nextAutoInc;
    tableView.columns = view;
    tableView.fileOrder = &order;
    tableView.slotCount = n;
    return file::serialize(tableView);
}

// The answer table made from its bytes, each index sorted now, so that the file keeps every
// order as a table filled record by record does.
auto loadedAnswers(const QByteArray& bytes)
{
    return [&bytes](vl::ClientDataSet& table) {
        const QString active = table.indexName();
        table.loadFromBytes(bytes);
        table.setLogChanges(false);
        for (const vl::IndexDef& index : table.indexDefs())
            table.setIndexName(index.name);
        table.setIndexName(active);
    };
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

void makeQuestionnaire(const ImportPlan& plan, const TExportContent& content, TdataMain& data,
                       ImportUndo& undo, MakeProgress& progress)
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
                   appendedRows(plan.sessions));
    }
    if (!plan.questions.isEmpty())
        writeTable(*data.cdsTableQuestionnaire, QString(), layout.questionTable(), undo,
                   appendedRows(plan.questions));

    undo.madeFile(SaveNonBlankLines(layout.contextFile(), plan.context, 0));
    undo.madeFile(SaveNonBlankLines(layout.goalFile(), plan.goal, 0));

    ColumnTexts texts(content.answerTexts);
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
    for (const PlannedSession& session : plan.answers) {
        progress.progress().setStage(QStringLiteral("Writing the answers of Session '") +
                                     session.answers->sessionIndicator + QStringLiteral("'..."));
        // A stop is taken between the sessions' tables.
        progress.add(0);
        const auto make = [&] {
            makeFolder(session.folder, undo);
            const QByteArray bytes = answerTableBytes(table, *session.answers, texts);
            writeTable(table, kAnswersOrder,
                       QuestionnairePath(session.folder, TQuestionnaireLayout::SessionTableName), undo,
                       loadedAnswers(bytes));
        };
        if (session.answers->size() >= kMakeAsideAnswers) {
            // No control shows the answer table during an import; its controls stay off until the
            // thread is done with it.
            const vl::BulkChangeGuard quiet(table);
            progress.progress().runWhole(make);
        } else {
            make();
        }
        progress.add(session.answers->size());
    }
    progress.finish();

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

QString TQuestionnaire::Import(const QString& exportPath, const std::function<bool(qint64, qint64)>& progress)
{
    vl::CallbackProgress told(progress);
    return Import(exportPath, told);
}

QString TQuestionnaire::Import(const QString& exportPath, vl::Progress& progress)
{
    vl::RegularFile file(exportPath);
    if (exportPath.isEmpty() || !file.isOpen())
        throw QuestionnaireError(QE_EXPORT_READ);
    if (file.size() > MaxExportFileBytes)
        throw QuestionnaireError(QE_EXPORT_INVALID);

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

    // The whole file is read and checked before anything is closed or made; its answers are kept
    // as numbers, each distinct text once. Progress: the first half reading, the second making.
    const qint64 fileBytes = std::max<qint64>(file.size(), 1);
    TExchangeProgress reading;
    if (progress.watched())
        reading = [&](qint64 done, qint64) {
            return progress.step(std::min(done, fileBytes), 2 * fileBytes);
        };
    progress.setStage(QStringLiteral("Reading the export file..."));
    const TExportContent content =
        ParseExport([&](char* data, qint64 max) { return file.read(data, max); }, fileBytes, reading);
    const ImportPlan plan = planImport(content, name, m_settings);
    if (!m_data)
        throw QuestionnaireError(QE_EXPORT_TABLES);

    if (opened)
        Close();

    std::size_t answers = 0;
    for (const TExportAnswers& block : content.answers)
        answers += block.size();
    MakeProgress making(progress, fileBytes, answers);
    ImportUndo undo;
    try {
        makeQuestionnaire(plan, content, *m_data, undo, making);
    } catch (...) {
        undo.undo();
        throw;
    }
    return plan.record.questionnaireFilePath;
}
