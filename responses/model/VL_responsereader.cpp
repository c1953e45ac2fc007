/*
 * Turns response files into answer records and gets them into a session's answer table.
 * parseResponseLine reads single lines, readResponseLines turns one file's lines into records
 * under one grouping number and keeps them only once the whole file parsed, and readResponseFile
 * and readResponseFolder feed it. filesRead and fileSpans record each file kept, so keepFirstFiles
 * can cut a read back to whole files. TResponseAppend appends the collected records in file order
 * with controls off, and appendResponseRecords undoes its own appends when one fails.
 * readingStartGroupingLevel gives the number a reader starts from, and markResponseFilesDone
 * renames the files afterwards.
 */
#include "responses/model/VL_responsereader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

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
    // Example: for "VL  -12x" from position 2 the blanks are skipped, "-" sets negative, 12 is
    // read and reading stops at "x", giving -12.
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
        // The bound is one above the largest qint32 so that 2147483648 can still become
        // -2147483648; a larger magnitude stops at once, which also keeps value from overflowing
        // on a long run of digits.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
        digits = true;
    }
    if (!digits)
        return std::nullopt;
    value = negative ? -value : value;
    // The positive side is checked here: "2147483648" passes the loop but not this range.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// The file ends at the first line that reads "submit..." in any letter case.
bool isSubmitLine(const QString& line)
{
    // readResponseLines passes the line already trimmed; "SUBMIT=Send" and "submitted" both end
    // the file.
    return line.trimmed().toLower().left(6) == QLatin1String("submit");
}

} // namespace

TResponseLine parseResponseLine(const QString& line)
{
    TResponseLine parsed;
    // Lines shorter than eight characters are refused; a line of exactly eight is valid with no
    // value, so blank stays true and text stays empty.
    if (line.size() < 8)
        return parsed;
    const QChar first = line.at(0);
    if (first == QLatin1Char('I'))
        parsed.kind = TResponseLineKind::Identifier;
    else if (first == QLatin1Char('V'))
        parsed.kind = TResponseLineKind::Answer;
    else
        return TResponseLine();
    // The number is read from the third character on; a missing or zero number makes the whole
    // line invalid. Example: "VL 3    yes" gives number 3 and text "yes".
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

QStringList responseFilesOfFolder(const QString& folder, const std::function<void()>& onEntry)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    const QDir dir(folder);
    // Hidden and system entries count like any other; links to folders are folders.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isFile() && entry.fileName().endsWith(QStringLiteral(".vlr"), Qt::CaseInsensitive))
            files << dir.filePath(entry.fileName());
        // onEntry runs for every entry seen, taken or not, so its calls follow the listing's
        // length rather than the files found.
        if (onEntry)
            onEntry();
    }
    // By the names' code points, the same on every machine, whatever the locale. The paths share
    // the folder and its separator, so they sort as their names do.
    std::sort(files.begin(), files.end());
    return files;
}

qint64 readingStartGroupingLevel(vl::ClientDataSet& answerTable)
{
    qint64 level = -1;
    answerTable.setIndexName(kGroupingIndex);
    try {
        // Under Grouping_asc the last record carries the highest grouping; isEmpty is checked
        // after moving, so an empty table keeps -1.
        answerTable.last();
        if (!answerTable.isEmpty())
            level = answerTable.fieldByName(QStringLiteral("Grouping"))->asInteger();
    } catch (...) {
        // A failure still leaves the table on the question order and its first record, as on
        // success, before the error goes on.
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
    fileSpans.clear();
    // Remembering the current number here lets keepFirstFiles(0) return to the level this read
    // began from.
    m_startLevel = groupingLevel;
}

void TResponseReader::keepFirstFiles(int count)
{
    // A negative count, or one at or past the number of files read, changes nothing.
    if (count < 0 || count >= filesRead.size())
        return;
    filesRead.resize(count);
    fileSpans.resize(std::size_t(count));
    // Example: spans {4, 7}, {4, 8}, {9, 9} and count 2 leave 4 records and grouping level 8; a
    // file without answers ends where the one before it did.
    collectedRecords.resize(count == 0 ? 0 : fileSpans.back().recordsEnd);
    groupingLevel = count == 0 ? m_startLevel : fileSpans.back().grouping;
}

void TResponseReader::readResponseFile(const QString& path)
{
    // The number is raised before the file is read, so its records take the new value. Example: a
    // reader started at -1 gives its first file 0 even with increaseGroupingLevel off; started at
    // 5 with it on, the next file gets 6, and with it off every file shares 5.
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
    // Only the start of the first line is compared, so text after the identification string is
    // allowed.
    if (fileLines.first().left(identification.size()) != identification)
        throw TResponseFileError(path);

    // Nothing of the file is kept until it proved whole, so a bad line further down leaves no
    // records of it behind.
    std::vector<TResponseRecord> records;
    TResponseRecord current;
    current.Grouping = grouping;
    // Set by an identifier line and cleared by the answer that follows; an answer line with no
    // identifier before it, or a second answer to one identifier, is skipped.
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
            // An identifier right after another means the earlier question went unanswered.
            // Example with includeBlanks: "ID 1    Q1", "ID 2    Q2", "VL 2    yes" give (Q1, "")
            // and (Q2, "yes").
            if (waitingForAnswer && includeBlanks)
                collect(QString());
            // Answers are filed under the indicator of the last identifier line, cut to the
            // table's field width.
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

    // Records, the file name and its span are added only here, after every line passed, so
    // fileSpans stays in step with filesRead.
    for (TResponseRecord& record : records) {
        collectedRecords.push_back(std::move(record));
        if (onRecordCollected)
            onRecordCollected();
    }
    filesRead << path;
    fileSpans.push_back({collectedRecords.size(), grouping});
}

void TResponseReader::readResponseFolder(const QString& folder)
{
    for (const QString& file : responseFilesOfFolder(folder))
        readResponseFile(file);
}

namespace {

void cancelEditing(vl::ClientDataSet& table)
{
    // Only a record being inserted or edited is cancelled; a browsing table is left as it is.
    if (table.state() == vl::ClientDataSet::State::Insert || table.state() == vl::ClientDataSet::State::Edit)
        table.cancel();
}

} // namespace

TResponseAppend::TResponseAppend(vl::ClientDataSet& answerTable)
    : m_table(answerTable), m_controlsOff(answerTable), m_index(answerTable.indexName()),
      m_grouping(answerTable.fieldByName(QStringLiteral("Grouping"))),
      m_indicator(answerTable.fieldByName(QStringLiteral("QuestionIndicator"))),
      m_answer(answerTable.fieldByName(QStringLiteral("Answer")))
{
    // The index name was kept first and is now cleared, so appends go to the end of file order and
    // no index is re-sorted record by record.
    m_table.setIndexName(QString());
}

TResponseAppend::~TResponseAppend()
{
    // Errors are swallowed because a destructor may run while another exception is unwinding the
    // stack.
    try {
        cancelEditing(m_table);
        m_table.setIndexName(m_index);
        m_table.first();
    } catch (...) {
    }
}

void TResponseAppend::append(const TResponseRecord& record)
{
    try {
        m_table.append();
        m_grouping->setAsInteger(record.Grouping);
        m_indicator->setAsString(record.QuestionIndicator);
        m_answer->setAsString(record.Answer);
        // m_appended grows only after the post succeeded, so takeBack never deletes a record the
        // table refused.
        m_table.post();
    } catch (...) {
        cancelEditing(m_table);
        throw;
    }
    ++m_appended;
}

void TResponseAppend::restoreOrder()
{
    cancelEditing(m_table);
    // Selecting each index in turn brings each up to date as its own step before the saved order
    // is selected again.
    for (const vl::IndexDef& index : m_table.indexDefs())
        m_table.setIndexName(index.name);
    m_table.setIndexName(m_index);
    m_table.first();
}

void TResponseAppend::takeBack()
{
    cancelEditing(m_table);
    // In file order the records this append added are the last ones.
    m_table.setIndexName(QString());
    // Decrementing m_appended as records go means a second takeBack deletes nothing more; an empty
    // table ends the loop early.
    for (; m_appended > 0 && !m_table.isEmpty(); --m_appended) {
        m_table.last();
        m_table.deleteRecord();
    }
}

int appendResponseRecords(vl::ClientDataSet& answerTable, const std::vector<TResponseRecord>& records,
                          const std::function<void()>& onAppended)
{
    TResponseAppend append(answerTable);
    try {
        for (const TResponseRecord& record : records) {
            append.append(record);
            if (onAppended)
                onAppended();
        }
    } catch (...) {
        // takeBack removes only this call's records; the destructor of append then puts back the
        // order and first record.
        append.takeBack();
        throw;
    }
    return append.appended();
}

void removeAppendedRecords(vl::ClientDataSet& answerTable, int count)
{
    // Made before the scope guard, so it is destroyed after it: the order and first record are
    // restored while controls are still off.
    const vl::BulkChangeGuard controlsOff(answerTable);
    const QString index = answerTable.indexName();
    const auto restore = qScopeGuard([&answerTable, &index] {
        try {
            answerTable.setIndexName(index);
            answerTable.first();
        } catch (...) {
        }
    });
    cancelEditing(answerTable);
    answerTable.setIndexName(QString());
    for (int i = 0; i < count && !answerTable.isEmpty(); ++i) {
        answerTable.last();
        answerTable.deleteRecord();
    }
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
