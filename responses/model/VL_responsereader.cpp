#include "responses/model/VL_responsereader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetfile.h"
#include "platform/system/fileident.h"
#include "platform/system/textfile.h"

namespace {

const QString kGroupingIndex = QStringLiteral("Grouping_asc");
const QString kIndicatorIndex = QStringLiteral("QuestionIndicator_asc");

// A decimal integer from the position on: leading blanks and a sign allowed, reading stops at the
// first other character. Nothing when no digit follows or the number leaves the 32-bit range.
std::optional<qint32> leadingInteger(const QString& text, qsizetype position)
{
    qsizetype i = position;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool digits = false;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
        digits = true;
    }
    if (!digits)
        return std::nullopt;
    value = negative ? -value : value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// The file ends at the first line that reads "submit..." in any letter case.
bool isSubmitLine(const QString& line)
{
    return line.trimmed().toLower().left(6) == QLatin1String("submit");
}

} // namespace

TResponseLine parseResponseLine(const QString& line)
{
    TResponseLine parsed;
    if (line.size() < 8)
        return parsed;
    const QChar first = line.at(0);
    if (first == QLatin1Char('I'))
        parsed.kind = TResponseLineKind::Identifier;
    else if (first == QLatin1Char('V'))
        parsed.kind = TResponseLineKind::Answer;
    else
        return TResponseLine();
    const std::optional<qint32> number = leadingInteger(line, 2);
    if (!number || *number == 0)
        return TResponseLine();
    parsed.number = *number;
    if (line.size() > 8) {
        parsed.blank = false;
        parsed.text = vl::datasetfile::cutToWidth(line.mid(8), kResponseLineTextWidth);
    }
    parsed.valid = true;
    return parsed;
}

QString invalidResponseFileMessage(const QString& path)
{
    return path + QStringLiteral(" is not a valid Velora Interface File!");
}

QStringList responseFilesOfFolder(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    const QDir dir(folder);
    // Hidden and system entries count like any other; links to folders are folders.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && entry.fileName().endsWith(QStringLiteral(".vlr"), Qt::CaseInsensitive))
            files << dir.filePath(entry.fileName());
    }
    // By the names' code points, the same on every machine, whatever the locale.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    return files;
}

qint64 readingStartGroupingLevel(vl::ClientDataSet& answerTable)
{
    qint64 level = -1;
    answerTable.setIndexName(kGroupingIndex);
    try {
        answerTable.last();
        if (!answerTable.isEmpty())
            level = answerTable.fieldByName(QStringLiteral("Grouping"))->asInteger();
    } catch (...) {
        answerTable.setIndexName(kIndicatorIndex);
        answerTable.first();
        throw;
    }
    answerTable.setIndexName(kIndicatorIndex);
    answerTable.first();
    return level;
}

void TResponseReader::clear()
{
    collectedRecords.clear();
    filesRead.clear();
}

void TResponseReader::readResponseFile(const QString& path)
{
    if (groupingLevel == -1 || increaseGroupingLevel)
        ++groupingLevel;
    const qint64 grouping = groupingLevel;

    QString text;
    if (!vl::readTextFile(path, text))
        throw TResponseFileError(path);
    readResponseLines(path, grouping, vl::textLines(text));
}

void TResponseReader::readResponseLines(const QString& path, qint64 grouping, const QStringList& fileLines)
{
    if (fileLines.isEmpty())
        throw TResponseFileError(path);
    const QString& identification = vl::fileIdentification();
    if (fileLines.first().left(identification.size()) != identification)
        throw TResponseFileError(path);

    // Nothing of the file is kept until it proved whole, so a bad line further down leaves no
    // records of it behind.
    std::vector<TResponseRecord> records;
    TResponseRecord current;
    current.Grouping = grouping;
    bool waitingForAnswer = false;
    const auto collect = [&](const QString& answer) {
        current.Answer = vl::datasetfile::cutToWidth(answer, kResponseAnswerWidth);
        records.push_back(current);
    };
    for (qsizetype i = 1; i < fileLines.size(); ++i) {
        const QString line = fileLines.at(i).trimmed();
        if (isSubmitLine(line))
            break;
        const TResponseLine parsed = parseResponseLine(line);
        if (!parsed.valid)
            throw TResponseFileError(path);
        if (parsed.kind == TResponseLineKind::Identifier) {
            if (waitingForAnswer && includeBlanks)
                collect(QString());
            current.QuestionIndicator = vl::datasetfile::cutToWidth(parsed.text, kResponseIndicatorWidth);
            waitingForAnswer = true;
        } else if (waitingForAnswer) {
            if (!parsed.blank)
                collect(parsed.text);
            else if (includeBlanks)
                collect(QString());
            waitingForAnswer = false;
        }
    }
    // The file ends at its submit line or at its last line alike; a file of the identification
    // line alone is a valid file without answers.
    if (waitingForAnswer && includeBlanks)
        collect(QString());

    for (TResponseRecord& record : records) {
        collectedRecords.push_back(std::move(record));
        if (onRecordCollected)
            onRecordCollected();
    }
    filesRead << path;
}

void TResponseReader::readResponseFolder(const QString& folder)
{
    for (const QString& file : responseFilesOfFolder(folder))
        readResponseFile(file);
}

namespace {

// Puts the table into file order for the scope and back into its order afterwards: appended
// records then stand at its end, and no index is re-sorted while they are added one by one.
class FileOrderScope
{
public:
    explicit FileOrderScope(vl::ClientDataSet& table) : m_table(table), m_index(table.indexName())
    {
        m_table.setIndexName(QString());
    }
    ~FileOrderScope()
    {
        try {
            if (m_table.state() == vl::ClientDataSet::State::Insert ||
                m_table.state() == vl::ClientDataSet::State::Edit)
                m_table.cancel();
            m_table.setIndexName(m_index);
            m_table.first();
        } catch (...) {
        }
    }
    FileOrderScope(const FileOrderScope&) = delete;
    FileOrderScope& operator=(const FileOrderScope&) = delete;

private:
    vl::ClientDataSet& m_table;
    QString m_index;
};

void removeLastRecords(vl::ClientDataSet& table, int count)
{
    if (table.state() == vl::ClientDataSet::State::Insert || table.state() == vl::ClientDataSet::State::Edit)
        table.cancel();
    for (int i = 0; i < count && !table.isEmpty(); ++i) {
        table.last();
        table.deleteRecord();
    }
}

} // namespace

int appendResponseRecords(vl::ClientDataSet& answerTable, const std::vector<TResponseRecord>& records,
                          const std::function<void()>& onAppended)
{
    vl::Field* grouping = answerTable.fieldByName(QStringLiteral("Grouping"));
    vl::Field* indicator = answerTable.fieldByName(QStringLiteral("QuestionIndicator"));
    vl::Field* answer = answerTable.fieldByName(QStringLiteral("Answer"));
    const FileOrderScope order(answerTable);
    int appended = 0;
    try {
        for (const TResponseRecord& record : records) {
            answerTable.append();
            grouping->setAsInteger(record.Grouping);
            indicator->setAsString(record.QuestionIndicator);
            answer->setAsString(record.Answer);
            answerTable.post();
            ++appended;
            if (onAppended)
                onAppended();
        }
    } catch (...) {
        removeLastRecords(answerTable, appended);
        throw;
    }
    return appended;
}

void removeAppendedRecords(vl::ClientDataSet& answerTable, int count)
{
    const FileOrderScope order(answerTable);
    removeLastRecords(answerTable, count);
}

QStringList markResponseFilesDone(const QStringList& files)
{
    QStringList failed;
    for (const QString& file : files) {
        // QFile::rename refuses a target that exists, so an earlier mark is never overwritten.
        if (!QFile::rename(file, file + QStringLiteral(".DONE")))
            failed << file;
    }
    return failed;
}
