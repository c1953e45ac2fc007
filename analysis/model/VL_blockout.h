#pragma once

#include <vector>
#include <QSet>
#include <QString>
#include <QStringList>

#include "analysis/model/VL_anarecords.h"
#include "platform/system/progress.h"

// The graphic of an analysis: its grouped records cut into runs of one session and question, each
// one series of the chart or one graphic block file.

// Grouped records first to first + count - 1, all of one session and question.
struct TVLRecordRun
{
    int first = 0;
    int count = 0;
};

// A new run begins at each record whose session or question identifier differs (exactly) from the
// record before it.
std::vector<TVLRecordRun> SessionQuestionRuns(const TVLGroupedRecords& records);

// The session part of a run's legend and file name: the session identifier for grouping method 1,
// "Cross Session" for the methods that join sessions.
QString GraphicSessionPart(const TVLGroupedIntegralRecord& record, int groupingMethod);

// The file names of the block files of one analysis run: the slug of the questionnaire name, the
// session part and the question identifier, with ".vlb". Two runs whose names coincide would
// overwrite each other, so a name given before in the same run gets "-2", "-3"...
class TVLBlockFileNames
{
public:
    // The file name (no folder); empty when the slug would not make one path component.
    QString next(const QString& questionnaireName, const QString& sessionPart, const QString& questionId);

private:
    QSet<QString> m_used;
};

// Writes one run as a graphic block file: the identification line, the session part, " - " and
// the question identifier, the question on one line, then "answer,count" per record. False when
// the file cannot be written.
bool WriteGraphicBlockRun(const QString& path, const TVLGroupedRecords& records, const TVLRecordRun& run,
                          const QString& sessionPart);

// What writing the block files of a result did.
struct TVLBlockFilesResult
{
    QStringList written; // in record order
    bool complete = true;
};

// Writes one block file per run into the folder, in record order, and stops at the first file that
// cannot be written; the files written before it stay. The progress counts the records written.
TVLBlockFilesResult WriteGraphicBlockFiles(const QString& folder, const QString& questionnaireName,
                                           int groupingMethod, const TVLGroupedRecords& records,
                                           vl::Progress& progress = vl::noProgress());
