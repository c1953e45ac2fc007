// The bare-responses print of Browse Responses on sessions of 100,000, 1,000,000 and 2,500,000
// answers: the time to the preview's first page and to its last page, and the process's peak
// resident memory, each measured in a fresh process. The work goes the way the Print button's
// does (controls off, the report form's titles, the preview through the dialog seam laid out page
// by page over the answer table) with a seam that asks for the pages instead of showing a window.
//
//   velora_bench_bareprint [--sizes=100000,1000000,2500000] [--works=first,last] [--runs=1]
//
// works: first (the first page), last (the page count, as the Last button asks for it, then the
// last page), text and csv (the preview's export of every page to a file), and whole (the first
// page as the print showed it before it was laid out page by page: the whole document first).
// Each size's session file is written once into a temporary folder; every measurement then runs
// as `velora_bench_bareprint --child=WORK --folder=F`, which opens the session as the browse
// dialog does and prints one line of figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/report/report.h"
#include "platform/system/scripteddialogs.h"
#include "responses/forms/VL_qrpbare.h"
#include "responses/model/VL_responsemodel.h"

namespace {

constexpr int Questions = 50;
const QString Session = QStringLiteral("S1");

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double statusMb(const char* key)
{
    return double(vlbench::statusKiB(key)) / 1024.0;
}

TQuestionnaireLayout layoutIn(const QString& folder)
{
    return TQuestionnaireLayout{folder, folder, folder};
}

// Filled-in questionnaires of 50 questions each, as the session's answer table holds them: short
// answers mostly, numbers, and every twentieth a remark long enough to wrap over two lines.
void writeSession(const QString& folder, int answers)
{
    TdataMain data;
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
    OpenSessionAnswers(table, layoutIn(folder), Session);
    static const QStringList shortAnswers{
        QStringLiteral("Yes"),  QStringLiteral("No"),         QStringLiteral("Very satisfied"),
        QStringLiteral("Köln"), QStringLiteral("12/03/1987"), QStringLiteral("Rather not")};
    for (int i = 0; i < answers; ++i) {
        const int question = i % Questions;
        QString answer;
        if (i % 20 == 19)
            answer = QStringLiteral(
                         "A remark of the respondent on this question, long enough to wrap over a second "
                         "line of the answer column of the landscape page, number %1 of the session")
                         .arg(i);
        else if (question % 4 == 1)
            answer = QString::number((i * 7919) % 10000);
        else
            answer = shortAnswers.at((i / Questions + question) % shortAnswers.size());
        table.appendRecord(
            {i / Questions, QStringLiteral("Q%1").arg(question + 1, 3, 10, QLatin1Char('0')), answer});
    }
    CloseSessionAnswers(table);
}

// ---- one measurement, in a process of its own ---------------------------------------------------

class PagingDialogs : public vl::ScriptedDialogs
{
public:
    explicit PagingDialogs(QString work, QString folder)
        : m_work(std::move(work)), m_folder(std::move(folder))
    {
    }

    void previewReportPages(vl::ReportPages& pages) override
    {
        if (m_work == QLatin1String("first") || m_work == QLatin1String("whole")) {
            ok = pages.page(0) != nullptr;
        } else if (m_work == QLatin1String("last")) {
            pageCount = pages.pageCount();
            ok = pages.page(pageCount - 1) != nullptr;
        } else {
            const bool text = m_work == QLatin1String("text");
            const QString path =
                m_folder + (text ? QStringLiteral("/export.txt") : QStringLiteral("/export.csv"));
            ok = vl::saveReportExport(pages, text ? vl::ReportExport::Text : vl::ReportExport::Csv, path);
            QFile::remove(path);
        }
        ms = msSince(start);
        residentShown = statusMb("VmRSS");
        if (pageCount == 0)
            pageCount = pages.knownPageCount();
        if (auto* pager = dynamic_cast<vl::ReportPager*>(&pages)) {
            positions = pager->keptPositions();
            cached = pager->cachedPages();
        }
    }

    Clock::time_point start;
    bool ok = false;
    double ms = 0;
    double residentShown = 0;
    int pageCount = 0;
    int positions = 0;
    int cached = 0;

private:
    QString m_work;
    QString m_folder;
};

int child(int argc, char** argv, const QString& work, const QString& folder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TdataMain data;
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    // Browse Responses: the session's table in the question order, on its first record.
    OpenSessionAnswers(answers, layoutIn(folder), Session);
    answers.first();
    PagingDialogs seam(work, folder);
    const vl::ScopedDialogs scoped(seam);
    const double residentOpen = statusMb("VmRSS");
    vlbench::resetPeakResident(); // the peak from here on

    seam.start = Clock::now();
    {
        // RzToolbarButtonPrintClick, less the title prompt: the report is made for the print.
        const vl::ScanGuard scan(answers);
        TformQRPVLbareResponses report(globalSettings);
        report.setReportTitle(QStringLiteral("Bare Questionnaire Responses"));
        report.setQuestionnaireName(QStringLiteral("Session 'S1' of Questionnaire 'Bench'"));
        if (work == QLatin1String("whole")) {
            // As the print went before: the whole document laid out, then handed to the preview,
            // which kept a copy of it.
            const vl::ReportDocument document = report.Generate(answers);
            vl::DocumentPages pages(document);
            seam.previewReportPages(pages);
        } else {
            report.Preview(answers);
        }
    }
    const double peak = statusMb("VmHWM");
    const double residentClosed = statusMb("VmRSS");
    std::printf("%d %.1f %d %.1f %.1f %.1f %.1f %d %d %.2f\n", answers.recordCount(), seam.ms, seam.pageCount,
                residentOpen, seam.residentShown, peak, residentClosed, seam.positions, seam.cached,
                vlbench::loadAverage());
    CloseSessionAnswers(answers);
    return seam.ok ? 0 : 1;
}

// ---- the driver ---------------------------------------------------------------------------------

QStringList listArgument(const QStringList& args, const QString& name, const QStringList& fallback)
{
    for (const QString& arg : args)
        if (arg.startsWith(QStringLiteral("--") + name + QLatin1Char('=')))
            return arg.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return fallback;
}

QString argument(const QStringList& args, const QString& name)
{
    const QStringList values = listArgument(args, name, {});
    return values.isEmpty() ? QString() : values.join(QLatin1Char(','));
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = vlbench::argumentsOf(argc, argv);
    const QString work = argument(args, QStringLiteral("child"));
    if (!work.isEmpty())
        return child(argc, argv, work, argument(args, QStringLiteral("folder")));

    QCoreApplication app(argc, argv);
    const QStringList sizes = listArgument(args, QStringLiteral("sizes"), {"100000", "1000000", "2500000"});
    const QStringList works = listArgument(args, QStringLiteral("works"), {"first", "last"});
    const int runs = std::max(1, listArgument(args, QStringLiteral("runs"), {"1"}).front().toInt());
    QTemporaryDir dir;
    std::printf("%-10s %-6s %10s %8s %10s %10s %10s %10s %6s %6s %5s\n", "answers", "work", "ms", "pages",
                "open MB", "shown MB", "peak MB", "closed MB", "kept", "cached", "load");
    for (const QString& size : sizes) {
        const QString folder = dir.filePath(QStringLiteral("n") + size);
        QDir().mkpath(folder);
        {
            const auto start = Clock::now();
            writeSession(folder, size.toInt());
            std::fprintf(stderr, "session of %s answers written in %.0f ms\n", qPrintable(size),
                         msSince(start));
        }
        for (const QString& w : works) {
            for (int run = 0; run < runs; ++run) {
                const vlbench::ChildRun child =
                    vlbench::runChild(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("--child=") + w, QStringLiteral("--folder=") + folder},
                                      vlbench::ChildPlatform::Inherited);
                const QStringList f = QString::fromUtf8(child.output).simplified().split(QLatin1Char(' '));
                if (!child.ok || f.size() < 10) {
                    std::printf("%-10s %-6s failed (exit %d) %s\n", qPrintable(size), qPrintable(w),
                                child.exitCode, qPrintable(f.join(QLatin1Char(' '))));
                    continue;
                }
                std::printf("%-10s %-6s %10s %8s %10s %10s %10s %10s %6s %6s %5s\n", qPrintable(f[0]),
                            qPrintable(w), qPrintable(f[1]), qPrintable(f[2]), qPrintable(f[3]),
                            qPrintable(f[4]), qPrintable(f[5]), qPrintable(f[6]), qPrintable(f[7]),
                            qPrintable(f[8]), qPrintable(f[9]));
                std::fflush(stdout);
            }
        }
        QDir(folder).removeRecursively();
    }
    return 0;
}
