/*
 * Writes one graphic block file for each run of grouped records that share a session and a
 * question indicator. SessionQuestionRuns splits the records into consecutive runs,
 * TVLBlockFileNames gives each run a distinct file name inside the folder, and
 * WriteGraphicBlockRun writes the run's answers with their counts. WriteGraphicBlockFiles goes
 * through the runs in order and stops at the first one it cannot name or write.
 */
#include "analysis/model/VL_blockout.h"

#include <QDir>

#include "frame/model/VL_files.h"
#include "graphics/model/VL_gblock.h"
#include "platform/system/paths.h"

namespace {
// The characters the slug of a file name drops.
const QString SlugDropCharacters = QStringLiteral(".,;/*%$!");
} // namespace

// Only neighbouring records form a run, so records must already stand with equal pairs together.
// For A/q1, A/q1, A/q2 the runs are {0, 2} and {2, 1}.
std::vector<TVLRecordRun> SessionQuestionRuns(const TVLGroupedRecords& records)
{
    std::vector<TVLRecordRun> runs;
    const int n = int(records.size());
    for (int i = 0; i < n;) {
        const TVLGroupedIntegralRecord& head = records[std::size_t(i)];
        int j = i + 1;
        while (j < n && records[std::size_t(j)].SessionIndicator() == head.SessionIndicator() &&
               records[std::size_t(j)].QuestionIndicator() == head.QuestionIndicator())
            ++j;
        runs.push_back({i, j - i});
        i = j;
    }
    return runs;
}

QString GraphicSessionPart(const TVLGroupedIntegralRecord& record, int groupingMethod)
{
    // Grouping method 1 names the file and title after the session; every other method uses the
    // one label "Cross Session".
    return groupingMethod == 1 ? record.SessionIndicator() : QStringLiteral("Cross Session");
}

QString TVLBlockFileNames::next(const QString& questionnaireName, const QString& sessionPart,
                                const QString& questionId)
{
    const QString slug =
        MakeFileNameSlug(questionnaireName + QLatin1Char(' ') + sessionPart + QLatin1Char(' ') + questionId,
                         SlugDropCharacters);
    QString name = slug + QStringLiteral(".vlb");
    // A repeated slug takes a number: "x.vlb", then "x-2.vlb", "x-3.vlb".
    for (int n = 2; m_used.contains(name); ++n)
        name = slug + QLatin1Char('-') + QString::number(n) + QStringLiteral(".vlb");
    // A name that is not a single path component is refused and left unrecorded, which makes the
    // caller stop.
    if (!vl::isSinglePathComponent(name))
        return QString();
    m_used.insert(name);
    return name;
}

bool WriteGraphicBlockRun(const QString& path, const TVLGroupedRecords& records, const TVLRecordRun& run,
                          const QString& sessionPart)
{
    const TVLGroupedIntegralRecord& head = records[std::size_t(run.first)];
    QStringList answers;
    QStringList counts;
    answers.reserve(run.count);
    counts.reserve(run.count);
    for (int i = run.first; i < run.first + run.count; ++i) {
        answers << records[std::size_t(i)].Answer();
        counts << QString::number(records[std::size_t(i)].Count);
    }
    return writeGraphicBlockFile(path, sessionPart + QStringLiteral(" - ") + head.QuestionIndicator(),
                                 head.Question(), answers, counts);
}

TVLBlockFilesResult WriteGraphicBlockFiles(const QString& folder, const QString& questionnaireName,
                                           int groupingMethod, const TVLGroupedRecords& records,
                                           vl::Progress& progress)
{
    TVLBlockFilesResult result;
    TVLBlockFileNames names;
    const QDir dir(folder);
    for (const TVLRecordRun& run : SessionQuestionRuns(records)) {
        // Progress is reported by the index of the run's first record out of all records.
        progress.step(run.first, qint64(records.size()));
        const TVLGroupedIntegralRecord& head = records[std::size_t(run.first)];
        const QString sessionPart = GraphicSessionPart(head, groupingMethod);
        const QString name = names.next(questionnaireName, sessionPart, head.QuestionIndicator());
        const QString path = dir.filePath(name);
        // On the first failure the result is marked incomplete, and the paths written before it
        // stay in written.
        if (name.isEmpty() || !WriteGraphicBlockRun(path, records, run, sessionPart)) {
            result.complete = false;
            break;
        }
        result.written << path;
    }
    return result;
}
