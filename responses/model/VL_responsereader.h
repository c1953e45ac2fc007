#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>
#include <QString>
#include <QStringList>

#include "platform/dataset/clientdataset.h"

// Reading response files (the "name=value" lines Velresp writes for each posted interface form)
// into the answers of a session: every file becomes one filled-in questionnaire with its own
// grouping number. A read collects the records of all its files first and appends them only when
// every file was valid; the appends are undone as a whole when one of them fails.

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
// in file-name order; sub-folders are never taken, whatever their names.
QStringList responseFilesOfFolder(const QString& folder);

// The highest grouping number of an answer table (-1 when it has no answers), read through its
// Grouping_asc order; the table is left on its QuestionIndicator_asc order and first record.
qint64 readingStartGroupingLevel(vl::ClientDataSet& answerTable);

// What one read collects, file by file, before anything reaches the answer table.
class TResponseReader
{
public:
    // The grouping number of the file read last; -1 for a session without answers.
    explicit TResponseReader(qint64 groupingLevel = -1) : groupingLevel(groupingLevel) {}

    bool increaseGroupingLevel = true;
    bool includeBlanks = true;
    // Called after each collected record (the verbose progress).
    std::function<void()> onRecordCollected;

    std::vector<TResponseRecord> collectedRecords;
    QStringList filesRead;
    qint64 groupingLevel;

    // Starts a read: no records, no files.
    void clear();
    // Collects the records of one file under its own grouping number and lists the file; throws
    // TResponseFileError naming the file when it is not valid.
    void readResponseFile(const QString& path);
    // The lines of one file read under the grouping number; throws TResponseFileError naming the
    // path when they are not a valid response file.
    void readResponseLines(const QString& path, qint64 grouping, const QStringList& fileLines);
    // readResponseFile for every response file of the folder, in file-name order; the first
    // invalid file ends the read.
    void readResponseFolder(const QString& folder);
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
