// Accepting one answer as the new-answer dialog does (the append and post, then the durable
// step) in a session of 5,000 answers and in one of 1,000,000, each measurement in a process of
// its own, so that no cache or allocation of an earlier measurement helps it. A process opens
// the session as Add Responses does, then takes the first accepted answer (which starts the
// journal beside "session.cds"), a second one (which extends it), and, for comparison, the
// other way to make an answer durable: writing the whole table atomically and waiting for the
// disk. It then removes its journal, so every process starts from the same file.
//
//     velora_bench_durable [runs] [folder]
//
// The folder (default: the system's temporary folder) must lie on the disk to be measured.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "responses/model/VL_responsemodel.h"

namespace {

constexpr int Questions = 50;

QString questionOf(int i)
{
    return QStringLiteral("Q%1").arg(i % Questions, 3, 10, QLatin1Char('0'));
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

void makeSession(const QString& base, int answers)
{
    const TQuestionnaireLayout layout(base, base, base);
    TdataMain data;
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
    OpenSessionAnswers(table, layout, QStringLiteral("S1"));
    for (int i = 0; i < answers; ++i)
        table.appendRecord({i / Questions, questionOf(i), QStringLiteral("Answer %1").arg(i % 97)});
    CloseSessionAnswers(table);
}

// One measurement: prints the microseconds of the open, the first accepted answer (post, sync),
// the second (post, sync) and a whole durable write.
int child(const QString& base)
{
    const TQuestionnaireLayout layout(base, base, base);
    TdataMain data;
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    QElapsedTimer clock;
    clock.start();
    OpenSessionAnswers(answers, layout, QStringLiteral("S1"));
    const int grouping = HighestGrouping(answers) + 1;
    const qint64 open = clock.nsecsElapsed();
    std::vector<qint64> times{open};
    for (int accept = 0; accept < 2; ++accept) {
        clock.restart();
        AppendAnswer(answers, grouping, questionOf(7 + accept), QStringLiteral("typed"));
        const qint64 posted = clock.nsecsElapsed();
        answers.syncChanges();
        times.push_back(posted);
        times.push_back(clock.nsecsElapsed() - posted);
    }
    // The whole table written beside the session's file, as an accept would have to without a
    // journal; QSaveFile waits for the disk before its rename.
    const QString whole =
        QDir(layout.sessionFolder(QStringLiteral("S1"))).filePath(QStringLiteral("whole.cds"));
    clock.restart();
    answers.saveToFile(whole);
    times.push_back(clock.nsecsElapsed());
    QFile::remove(whole);
    answers.discardChanges();
    for (qint64 t : times)
        std::printf("%lld ", static_cast<long long>(t / 1000));
    std::printf("\n");
    return 0;
}

struct Stat
{
    double median = 0;
    double minimum = 0;
};

Stat stat(const std::vector<double>& v)
{
    return {vlbench::median(v), vlbench::minimum(v)};
}

QString ms(const Stat& s)
{
    return QStringLiteral("%1 / %2").arg(s.median / 1000.0, 0, 'f', 2).arg(s.minimum / 1000.0, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--child"))
        return child(args[2]);

    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 15;
    const QString folder = args.size() > 2 ? args[2] : QDir::tempPath();
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("velora-durable-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    std::printf("%-10s %-9s %-18s %-18s %-18s %-18s %-18s\n", "answers", "file MB", "open ms",
                "first accept ms", "(of it: sync)", "next accept ms", "whole write ms");
    for (int answers : {5000, 1000000}) {
        const QString base = dir.filePath(QString::number(answers));
        QDir().mkpath(base);
        makeSession(base, answers);
        std::vector<std::vector<double>> columns(5);
        for (int run = 0; run < runs; ++run) {
            QProcess process;
            process.start(app.applicationFilePath(), {QStringLiteral("--child"), base});
            process.waitForFinished(-1);
            const QStringList fields = QString::fromLatin1(process.readAllStandardOutput())
                                           .simplified()
                                           .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (process.exitCode() != 0 || fields.size() != 6) {
                std::fprintf(stderr, "a measurement failed: %s\n",
                             process.readAllStandardError().constData());
                return 1;
            }
            std::vector<double> v;
            for (const QString& field : fields)
                v.push_back(field.toDouble());
            columns[0].push_back(v[0]);
            columns[1].push_back(v[1] + v[2]);
            columns[2].push_back(v[2]);
            columns[3].push_back(v[3] + v[4]);
            columns[4].push_back(v[5]);
        }
        const double megabytes =
            double(QFileInfo(QDir(base).filePath(QStringLiteral("S1/session.cds"))).size()) / (1 << 20);
        std::printf("%-10d %-9.2f %-18s %-18s %-18s %-18s %-18s\n", answers, megabytes,
                    qPrintable(ms(stat(columns[0]))), qPrintable(ms(stat(columns[1]))),
                    qPrintable(ms(stat(columns[2]))), qPrintable(ms(stat(columns[3]))),
                    qPrintable(ms(stat(columns[4]))));
    }
    std::printf("(median / minimum of %d processes each)\n", runs);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
