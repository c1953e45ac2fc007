#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>
#include <QString>
#include <QStringList>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"

// Reading response files (the "name=value" lines Velresp writes for each posted interface form)
// into the answers of a session: every file becomes one filled-in questionnaire with its own
// grouping number. A read collects the records of all its files first and appends them only when
// every file was valid; the appends are undone as a whole when one of them fails. A read that is
// stopped part-way keeps the files it has read whole and leaves the others unread.

// The widths of the answer table's text fields; longer values are cut to them.
constexpr int kResponseIndicatorWidth = 20;
constexpr int kResponseAnswerWidth = 200;
// The longest value a parsed line carries.
constexpr int kResponseLineTextWidth = 203;

// One answer ready to be appended.
struct TResponseRecord
{
    qint64 Grouping = 0;
    QString QuestionIndicator; // at most kResponseIndicatorWidth characters
    QString Answer;            // at most kResponseAnswerWidth characters

    bool operator==(const TResponseRecord&) const = default;
};

// The kind of a response-file line: a question identifier ("ID..."), an answer ("VL...") or none.
enum class TResponseLineKind : char
{
    None = 0,
    Identifier = 'I',
    Answer = 'V'
};

// One parsed line of a response file.
struct TResponseLine
{
    bool valid = false;
    bool blank = true;
    TResponseLineKind kind = TResponseLineKind::None;
    qint32 number = 0;
    QString text; // the value from the ninth character on, at most kResponseLineTextWidth characters
};

// Parses one trimmed line: "I" or "V", one character not examined, a non-zero decimal row
// number, and the value from the ninth character on.
TResponseLine parseResponseLine(const QString& line);

// A response file that is not valid: missing, unreadable, a folder, empty, without the file
// identification string at the start of its first line, or with a line before its "submit" line
// (or its end) that the parser refuses.
class TResponseFileError : public std::exception
{
public:
    explicit TResponseFileError(QString path) : m_path(std::move(path)), m_utf8(m_path.toStdString()) {}
    const QString& path() const { return m_path; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_path;
    std::string m_utf8;
};

// The message that names a file which is not a valid response file.
QString invalidResponseFileMessage(const QString& path);

// The response files of a folder: its regular files whose names end in ".vlr" in any letter case,
// in file-name order; sub-folders are never taken, whatever their names. onEntry is called after
// each entry of the folder looked at, so a window can take its turn during a long listing.
QStringList responseFilesOfFolder(const QString& folder, const std::function<void()>& onEntry = {});

// The highest grouping number of an answer table (-1 when it has no answers), read through its
// Grouping_asc order; the table is left on its QuestionIndicator_asc order and first record.
qint64 readingStartGroupingLevel(vl::ClientDataSet& answerTable);

// Where the records of one file read end in the collected records, and their grouping number.
struct TResponseFileSpan
{
    std::size_t recordsEnd = 0;
    qint64 grouping = 0;

    bool operator==(const TResponseFileSpan&) const = default;
};

// What one read collects, file by file, before anything reaches the answer table.
class TResponseReader
{
public:
    // The grouping number of the file read last; -1 for a session without answers.
    explicit TResponseReader(qint64 groupingLevel = -1)
        : groupingLevel(groupingLevel), m_startLevel(groupingLevel)
    {
    }

    bool increaseGroupingLevel = true;
    bool includeBlanks = true;
    // Called after each collected record (the verbose progress).
    std::function<void()> onRecordCollected;

    std::vector<TResponseRecord> collectedRecords;
    QStringList filesRead;
    // One for each file of filesRead, in the same order.
    std::vector<TResponseFileSpan> fileSpans;
    qint64 groupingLevel;

    // Starts a read from the current grouping number: no records, no files.
    void clear();
    // Keeps the first count files of the read with their records, and the grouping number of the
    // last one kept (the number the read started from when none is kept): a read stopped part-way
    // then stands as if the files after them had never been read.
    void keepFirstFiles(int count);
    // Collects the records of one file under its own grouping number and lists the file; throws
    // TResponseFileError naming the file when it is not valid.
    void readResponseFile(const QString& path);
    // The lines of one file read under the grouping number; throws TResponseFileError naming the
    // path when they are not a valid response file.
    void readResponseLines(const QString& path, qint64 grouping, const QStringList& fileLines);
    // readResponseFile for every response file of the folder, in file-name order; the first
    // invalid file ends the read.
    void readResponseFolder(const QString& folder);

private:
    qint64 m_startLevel;
};

// Appends records to the answer table one at a time, so a caller can append a long read in
// slices and stop between two files. Until restoreOrder or its end the table is in file order, so
// appended records stand at its end and no index is re-sorted record by record; while it lives the
// table's data-aware controls are off. Afterwards the table is back on its own order and first
// record, and its controls refresh once.
class TResponseAppend
{
public:
    explicit TResponseAppend(vl::ClientDataSet& answerTable);
    ~TResponseAppend();
    TResponseAppend(const TResponseAppend&) = delete;
    TResponseAppend& operator=(const TResponseAppend&) = delete;

    // One append-and-post; a record the table refuses is not left half-made, and the failure is
    // thrown.
    void append(const TResponseRecord& record);
    // How many records this append added.
    int appended() const { return m_appended; }
    // Puts the table back on its own order and first record before the append ends, bringing its
    // indexes up to date one at a time: sorting a large append into an index is the longest single
    // step of a read, which a window runs aside while its event loop turns.
    void restoreOrder();
    // Deletes every record this append added, so the table holds what it held before.
    void takeBack();

private:
    vl::ClientDataSet& m_table;
    // Made before the order changes and gone after it is put back, so the controls refresh once,
    // on the table's own order.
    vl::BulkChangeGuard m_controlsOff;
    QString m_index;
    vl::Field* m_grouping;
    vl::Field* m_indicator;
    vl::Field* m_answer;
    int m_appended = 0;
};

// Appends the records to the answer table, each in one append-and-post, calling onAppended after
// each, and returns how many it appended; they stand at the end of the table's file order. When
// any append fails, the records appended by this call are deleted again and the failure is
// rethrown, so the table holds what it held before. The table is left on its own order and its
// first record.
int appendResponseRecords(vl::ClientDataSet& answerTable, const std::vector<TResponseRecord>& records,
                          const std::function<void()>& onAppended = {});
// Deletes the last count records of the table's file order: the ones an append just added.
void removeAppendedRecords(vl::ClientDataSet& answerTable, int count);

// Marks each read file by renaming it to its name followed by ".DONE"; an existing file of that
// name is never replaced. Returns the files that could not be renamed.
QStringList markResponseFilesDone(const QStringList& files);
