// The waits of a large survey as the user meets them in the window, each measured in a fresh
// process: opening Browse Responses on a session of 2,000,000 answers, choosing that session in
// Investigate, an analysis of all 2,500,000 answers to its report and to a comma-separated file,
// closing and opening the questionnaire, its export and import, and reading response files into
// the large session. The questionnaire (50 questions; one session of 2,000,000 answers and five of 100,000)
// is made once by the first run and kept in `$TMPDIR/velora_bench_waits` (`--data FOLDER` puts it
// elsewhere).
//
//   velora_bench_waits                 every measurement, each in a process of its own, 3 runs
//   velora_bench_waits --runs=N [--data FOLDER]
//   velora_bench_waits WORK FOLDER     one measurement in this process (browse, investigate,
//                                      report, csv, close, open, export, import, readwrite)
//
// Each work is timed from its click to its return. While it runs a zero-interval timer notes each
// turn of the event loop: the longest stretch without a turn is the longest the window could not
// repaint, and the moment the progress window was first seen is noted. "close" opens the
// questionnaire, browses the large session and closes the questionnaire again, and gives the
// resident memory before the open, with the session open and after the close.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "analysis/forms/VL_vlana.h"
#include "app/VL_subsystems.h"
#include "bench/benchsupport.h"
#include "frame/base/VL_context.h"
#include "frame/forms/VL_main.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_export.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/modal.h"
#include "platform/report/reportdocument.h"
#include "platform/system/fileident.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/textfile.h"
#include "responses/forms/VL_investigate.h"
#include "responses/forms/VL_respread.h"
#include "responses/model/VL_responsemodel.h"

namespace {

// Each respondent answers all 50 questions, so the large session holds 40,000 respondents and each
// small one 2,000. With five small sessions the questionnaire has 2,500,000 answers, the figure
// drive's row titles show.
constexpr int Questions = 50;
constexpr int LargeSession = 2'000'000;
constexpr int SmallSessions = 5;
constexpr int SmallSession = 100'000;

using vlbench::peakResidentKiB;
using vlbench::settle;

// Gives the current resident size from the VmRSS entry, unlike peakResidentKiB, which every
// printed line carries.
long residentKiB()
{
    return vlbench::statusKiB("VmRSS");
}

// drive takes the existence of this file as the sign that the data folder was already prepared,
// and prepare's exit code depends on it too.
QString questionnairePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("questionnaires/Survey.VL"));
}

// prepare writes this file and the import measurement reads it back. The export measurement writes
// to its temporary root instead, so this file is left as prepare made it.
QString exportPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("export/Imported.vle"));
}

// Sets each of the four folder settings to a subfolder of the data folder and makes it, so every
// process of the benchmark works on the same questionnaires and answers.
void pointSettingsAt(const QString& folder)
{
    const std::pair<QString*, const char*> folders[] = {
        {&globalSettings.folderQuestionnaires, "questionnaires"},
        {&globalSettings.folderQuestions, "questions"},
        {&globalSettings.folderAnswerFiles, "answers"},
        {&globalSettings.folderOutputFiles, "output"}};
    for (const auto& [setting, name] : folders) {
        *setting = QDir(folder).filePath(QLatin1String(name));
        QDir().mkpath(*setting);
    }
}

// The program's window and context, as the program wires them.
struct Program
{
    // Members are built in declaration order: form's initializer takes data, and seam is built
    // from boxes, so neither may move above what it uses. root is removed with the Program, taking
    // the config folder and any file a measurement put in it.
    QTemporaryDir root;
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    TformMain form{data, globalSettings, currentQuestionnaire, versionSettings};

    explicit Program(const QString& folder)
    {
        // This runs in the body, so only after data and form have been built.
        qputenv("VELORA_CONFIG_DIR", root.filePath(QStringLiteral("config")).toUtf8());
        ConnectSubsystems(TVeloraContext{form, data, globalSettings, currentQuestionnaire});
        pointSettingsAt(folder);
        form.show();
    }
};

// Makes the questionnaire: its 50 questions by the wizard's model, its sessions in the sessions
// table and each session's answers written through the data module's answer table.
int prepare(const QString& folder)
{
    Program program(folder);
    TdataMain& data = program.data;
    TQuestionnaireWizardData wizard;
    wizard.questionnaireName = QStringLiteral("Survey");
    wizard.folderCoreFiles = QDir(folder).filePath(QStringLiteral("core"));
    wizard.folderSystemFiles = wizard.folderCoreFiles + QStringLiteral("/System");
    wizard.folderSessionsBase = wizard.folderCoreFiles + QStringLiteral("/Sessions");
    for (const QString& made : {wizard.folderCoreFiles, wizard.folderSystemFiles, wizard.folderSessionsBase})
        QDir().mkpath(made);
    const QStringList types = {QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("D")};
    for (int q = 1; q <= Questions; ++q) {
        // Indicators are padded to three digits, so 7 gives "Q007". The answer records below use
        // the same form as their question key.
        wizard.questionIndicators << QStringLiteral("Q%1").arg(q, 3, 10, QLatin1Char('0'));
        wizard.chosenQuestions << QStringLiteral("Question %1?").arg(q);
        wizard.chosenDescriptions << QString();
        // q % 3 picks the type: question 1 is "N", 2 is "D" and 3 is "C". The answer loop below
        // uses the same remainder, so question 3 gets a text, 4 a number and 5 a date.
        wizard.chosenTypes << types[q % 3];
        wizard.chosenAnswerFiles << QString();
    }
    currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(wizard));
    QStringList sessions{QStringLiteral("Large")};
    for (int s = 1; s <= SmallSessions; ++s)
        sessions << QStringLiteral("Small %1").arg(s);
    {
        // The guard lives only inside these braces, while the session names are appended.
        const TdataMain::QuietNewRecords quiet(data);
        for (const QString& session : sessions)
            data.cdsTableQuestionnaireSessions->appendRecord({session});
    }
    const QStringList texts = {QStringLiteral("Yes"), QStringLiteral("Very satisfied"),
                               QStringLiteral("Köln"), QStringLiteral("No"), QStringLiteral("Other")};
    // The one answer table is opened, filled and closed for each session in turn.
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
    for (const QString& session : sessions) {
        // sessions.first() is "Large", so only it gets 2,000,000 answers.
        const int count = session == sessions.first() ? LargeSession : SmallSession;
        OpenSessionAnswers(answers, currentQuestionnaire.GetData().layout(), session);
        {
            // The guard is released at the closing brace, before CloseSessionAnswers runs.
            const vl::BulkChangeGuard bulk(answers);
            answers.setIndexName(QString());
            for (int a = 0; a < count; ++a) {
                // Answers run respondent by respondent: a = 0..49 are respondent 0's questions
                // 1..50, and a = 50 begins respondent 1 at question 1.
                const int question = a % Questions + 1;
                const int respondent = a / Questions;
                QString answer;
                // Worked cases: respondent 0, question 3 gives texts[3] = "No". Respondent 2,
                // question 4 gives (14 + 4) % 100000 = "18". Respondent 5, question 2 gives
                // "06/03/2005". Days stay in 1..28, months in 1..12 and years in 2000..2019.
                if (question % 3 == 0)
                    answer = texts[(respondent + question) % texts.size()];
                else if (question % 3 == 1)
                    answer = QString::number((respondent * 7 + question) % 100000);
                else
                    answer = QStringLiteral("%1/%2/20%3")
                                 .arg(respondent % 28 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(question % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(respondent % 20, 2, 10, QLatin1Char('0'));
                answers.appendRecord(
                    {respondent, QStringLiteral("Q%1").arg(question, 3, 10, QLatin1Char('0')), answer});
            }
        }
        CloseSessionAnswers(answers);
    }
    // The export is made here once, so the import measurement has a file without exporting first.
    QDir().mkpath(QFileInfo(exportPath(folder)).path());
    const ExportResult exported = ExportQuestionnaire(currentQuestionnaire, data, exportPath(folder));
    currentQuestionnaire.Close();
    // Any value other than 0 makes drive stop before measuring anything.
    return QFile::exists(questionnairePath(folder)) && exported == ExportResult::Exported ? 0 : 1;
}

// Notes the turns of the event loop while a work runs, and when the progress window was first seen.
class Watch
{
public:
    Watch()
    {
        // A zero-interval timer fires on a pass of the event loop, so it fires only while the work
        // lets the loop run. A work that blocks shows as one long gap.
        m_turn.setInterval(0);
        // The timer is its own context object, so the connection ends with the Watch.
        QObject::connect(&m_turn, &QTimer::timeout, &m_turn, [this] {
            const qint64 gap = m_sinceTurn.restart();
            m_longest = std::max(m_longest, gap);
            // Each gap over 200 ms counts once, however long it is.
            m_overFifth += gap > 200 ? 1 : 0;
            // Top-level windows are scanned only until the progress window is found. The time kept
            // is the first sighting, in ms from start.
            if (m_progressSeen < 0) {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->objectName() == QLatin1String("formProgress") && window->isVisible())
                        m_progressSeen = m_clock.elapsed();
            }
        });
    }

    // Every measurement calls this after settle and right before its action, so events left from
    // the setup are not charged to the work.
    void start()
    {
        m_clock.start();
        m_sinceTurn.start();
        m_turn.start();
    }

    // The stretch since the last turn is folded in here, so a stall at the end of the work, or a
    // work with no turn at all, still shows in the longest gap and the count.
    void stop()
    {
        m_turn.stop();
        m_longest = std::max(m_longest, m_sinceTurn.elapsed());
        m_overFifth += m_sinceTurn.elapsed() > 200 ? 1 : 0;
        m_ms = m_clock.elapsed();
    }

    // Prints nine tab-separated fields, the shape runChild requires: work, total ms, longest gap,
    // gaps over 200 ms, progress time, peak resident KiB and three work-specific values, which are
    // 0 when not given.
    void print(const char* work, long extra1 = 0, long extra2 = 0, long extra3 = 0) const
    {
        std::printf("%s\t%lld\t%lld\t%d\t%lld\t%ld\t%ld\t%ld\t%ld\n", work, static_cast<long long>(m_ms),
                    static_cast<long long>(m_longest), m_overFifth, static_cast<long long>(m_progressSeen),
                    peakResidentKiB(), extra1, extra2, extra3);
    }

private:
    QTimer m_turn;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceTurn;
    qint64 m_longest = 0;
    qint64 m_ms = 0;
    // Stays -1 when the progress window never appeared while the timer ran.
    qint64 m_progressSeen = -1;
    int m_overFifth = 0;
};

// Positions the sessions table by its key on the session name. Browse, close and read call it
// before their actions, and browse and read then check counts against the large session.
void chooseSession(TdataMain& data, const QString& session)
{
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    sessions.findKey({session});
}

int measureBrowse(const QString& folder)
{
    Program program(folder);
    currentQuestionnaire.Open(questionnairePath(folder));
    chooseSession(program.data, QStringLiteral("Large"));
    // Settles after the open, so the open's queued work is not timed.
    settle();
    Watch watch;
    long records = 0;
    qint64 shownAt = 0;
    QElapsedTimer clock;
    // The runner's lambda receives the dialog the action shows and returns its result. Here it
    // notes when the dialog was reached and the answer table's record count there, then rejects
    // it.
    vl::ScopedModalRunner runner([&](QDialog&) {
        shownAt = clock.elapsed();
        records = program.data.cdsTableQuestionnaireSession->recordCount();
        return int(QDialog::Rejected);
    });
    clock.start();
    watch.start();
    program.form.action("actionVLbrowse")->trigger();
    watch.stop();
    watch.print("browse", records, long(shownAt));
    currentQuestionnaire.Close();
    return records == LargeSession ? 0 : 1;
}

int measureInvestigate(const QString& folder)
{
    Program program(folder);
    currentQuestionnaire.Open(questionnairePath(folder));
    Watch watch;
    long records = 0;
    // Only the choice in the session combo box is timed; opening and showing Investigate is not.
    vl::ScopedModalRunner runner([&](QDialog& dialog) {
        auto& investigate = static_cast<TformInvestigate&>(dialog);
        investigate.show();
        settle();
        auto* combo = investigate.findChild<QComboBox*>(QStringLiteral("ComboBoxSession"));
        watch.start();
        combo->setCurrentIndex(combo->findText(QStringLiteral("Large")));
        // setCurrentIndex emits currentIndexChanged but not activated, the signal a user's choice
        // sends, so activated is emitted by hand.
        Q_EMIT combo->activated(combo->currentIndex());
        watch.stop();
        // records is 1 only when the INVES table is active and sessionOpen() gives 1, the value
        // the return checks.
        records = program.data.cdsTableQuestionnaireSessionINVES->isActive() ? investigate.sessionOpen() : 0;
        investigate.hide();
        return int(QDialog::Rejected);
    });
    program.form.action("actionVLinvestigate")->trigger();
    watch.print("investigate", records);
    currentQuestionnaire.Close();
    return records == 1 ? 0 : 1;
}

// An analysis of every session and question by method 1, order 1, to the report (its first page
// laid out as the preview shows it) or to a temporary comma-separated file.
int measureAnalysis(const QString& folder, bool toReport)
{
    Program program(folder);
    currentQuestionnaire.Open(questionnairePath(folder));
    globalSettings.promptReportTitle = false;
    settle();
    // The resident size is read after settle and before the dialog. The third extra is read after
    // the action and a further settle.
    const long before = residentKiB();
    Watch watch;
    long pages = 0;
    // pages stays 0 unless the preview hook runs, and only the report run requires it to be 1.
    program.boxes.onPreviewReportPages = [&](vl::ReportPages& shown) { pages = shown.page(0) ? 1 : 0; };
    vl::ScopedModalRunner runner([&](QDialog& dialog) {
        auto& analyse = static_cast<TformVLanalyse&>(dialog);
        analyse.show();
        settle();
        analyse.findChild<QToolButton*>(QStringLiteral("RzToolbarButtonSessionsSelectAll"))->click();
        analyse.findChild<QToolButton*>(QStringLiteral("RzToolbarButtonQuestionsSelectAll"))->click();
        auto* destination = analyse.findChild<QComboBox*>(QStringLiteral("ComboBoxOutputDestination"));
        destination->setCurrentIndex(toReport ? 0 : 4);
        analyse.findChild<QCheckBox*>(QStringLiteral("CheckBoxStartApplication"))->setChecked(false);
        analyse.findChild<QCheckBox*>(QStringLiteral("CheckBoxOutputSaveTemporary"))->setChecked(true);
        settle();
        // Only the Execute click is timed; the choices made in the dialog are settled first.
        watch.start();
        analyse.findChild<QPushButton*>(QStringLiteral("RzBitBtnExecute"))->click();
        watch.stop();
        analyse.hide();
        return int(QDialog::Rejected);
    });
    program.form.action("actionAppAnalyseQuestionnaire")->trigger();
    // Lets work posted by the analysis run before the resident size is read.
    settle();
    watch.print(toReport ? "report" : "csv", pages, before, residentKiB());
    currentQuestionnaire.Close();
    return !toReport || pages == 1 ? 0 : 1;
}

// The resident memory before the questionnaire is opened, with its large session browsed and
// after it is closed.
int measureClose(const QString& folder)
{
    Program program(folder);
    // Settles so the window's startup work is already in the "before" size.
    settle();
    const long before = residentKiB();
    currentQuestionnaire.Open(questionnairePath(folder));
    chooseSession(program.data, QStringLiteral("Large"));
    long open = 0;
    // open is sampled while the browse dialog is up, between the open and the close.
    vl::ScopedModalRunner runner([&](QDialog&) {
        open = residentKiB();
        return int(QDialog::Rejected);
    });
    program.form.action("actionVLbrowse")->trigger();
    // Only the close action is timed; the Watch starts after the browse has returned.
    Watch watch;
    watch.start();
    program.form.action("actionVLclose")->trigger();
    watch.stop();
    settle();
    const long after = residentKiB();
    watch.print("close", before, open, after);
    // Success means the close action left no questionnaire open, so no Close follows here.
    return currentQuestionnaire.IsOpen() ? 1 : 0;
}

// The export of the whole questionnaire through the main window's action.
int measureExport(const QString& folder)
{
    Program program(folder);
    currentQuestionnaire.Open(questionnairePath(folder));
    settle();
    // The file goes to the temporary root and disappears with the program, so the shared export
    // the import reads stays as prepare made it.
    const QString target = program.root.filePath(QStringLiteral("Survey.vle"));
    // These are scripted answers: the file dialog returns target, and a message box gets Ok.
    program.boxes.answerFiles(QStringList{target});
    program.boxes.answerMessage(vl::Ok);
    Watch watch;
    watch.start();
    program.form.action("actionVLexport")->trigger();
    watch.stop();
    // The size is printed in KiB, rounded down: 1,500,000 bytes gives 1464.
    watch.print("export", long(QFileInfo(target).size() / 1024));
    currentQuestionnaire.Close();
    return QFile::exists(target) ? 0 : 1;
}

// The import of the questionnaire's export file through the main window's action (the
// questionnaire made and opened), then its close: the resident memory before, with it open and
// after the close.
int measureImport(const QString& folder)
{
    Program program(folder);
    // The import's questionnaire folder is in the temporary root, apart from the data folder's
    // questionnaires that later runs open.
    globalSettings.folderQuestionnaires = program.root.filePath(QStringLiteral("imported"));
    QDir().mkpath(globalSettings.folderQuestionnaires);
    settle();
    const long before = residentKiB();
    program.boxes.answerFiles(QStringList{exportPath(folder)});
    Watch watch;
    watch.start();
    program.form.action("actionVLimport")->trigger();
    watch.stop();
    settle();
    const long open = residentKiB();
    // Sampled before the close action is triggered.
    const bool imported = currentQuestionnaire.IsOpen();
    program.form.action("actionVLclose")->trigger();
    settle();
    // The extras are the resident KiB before the import, after it with the questionnaire open, and
    // after the close.
    watch.print("import", before, open, residentKiB());
    return imported ? 0 : 1;
}

// Opening the questionnaire through the main window's action.
int measureOpen(const QString& folder)
{
    Program program(folder);
    settle();
    program.boxes.answerFiles(QStringList{questionnairePath(folder)});
    Watch watch;
    watch.start();
    program.form.action("actionAppOpenQuestionnaire")->trigger();
    watch.stop();
    // Printed before Close, so the close that follows is not in the peak.
    watch.print("open");
    const bool opened = currentQuestionnaire.IsOpen();
    currentQuestionnaire.Close();
    return opened ? 0 : 1;
}

// Reading 500 response files of 20 answers into the large session through Read Responses: the
// read, and its last step, the session of 2,000,000 answers sorted and written. The session's
// file is put back afterwards.
int measureReadWrite(const QString& folder)
{
    Program program(folder);
    currentQuestionnaire.Open(questionnairePath(folder));
    chooseSession(program.data, QStringLiteral("Large"));
    // The large session's table file is copied aside first because the read appends to it. Without
    // this, later runs would find 2,010,000 answers and the browse check for 2,000,000 would fail.
    const QString session = currentQuestionnaire.GetData().layout().sessionTable(QStringLiteral("Large"));
    QFile::copy(session, program.root.filePath(QStringLiteral("session.cds")));
    const QString inbox = program.root.filePath(QStringLiteral("inbox"));
    QDir().mkpath(inbox);
    const QString id = vl::fileIdentification();
    // 500 files of 20 answers each make the 10,000 answers that drive's row names.
    for (int f = 0; f < 500; ++f) {
        QString text = id + QLatin1Char('=') + id + QStringLiteral("\r\n");
        for (int q = 1; q <= 20; ++q)
            text += QStringLiteral("ID%1=Q%2\r\nVL%1=Answer %3\r\n")
                        .arg(q, 5, 10, QLatin1Char('0'))
                        .arg(q, 3, 10, QLatin1Char('0'))
                        .arg(f);
        text += QStringLiteral("SUBMIT=Submit Questionnaire\r\n");
        // File 7 is named "00007.vlr".
        vl::writeTextFile(QDir(inbox).filePath(QStringLiteral("%1.vlr").arg(f, 5, 10, QLatin1Char('0'))),
                          text);
    }
    Watch watch;
    long records = 0;
    vl::ScopedModalRunner runner([&](QDialog& dialog) {
        auto& read = static_cast<TformRespRead&>(dialog);
        read.show();
        // The folder answer is queued before the button that asks for it, and Yes before Read.
        program.boxes.answerFolder(inbox);
        read.findChild<QToolButton*>(QStringLiteral("speedbuttonSelectFolder"))->click();
        program.boxes.answerMessage(vl::Yes);
        settle();
        watch.start();
        read.findChild<QPushButton*>(QStringLiteral("RzBitBtnRead"))->click();
        watch.stop();
        records = program.data.cdsTableQuestionnaireSession->recordCount();
        read.hide();
        return int(QDialog::Rejected);
    });
    program.form.action("actionVLreadAnswers")->trigger();
    watch.print("readwrite", records);
    currentQuestionnaire.Close();
    // The session file is removed first because QFile::copy does not replace an existing file.
    QFile::remove(session);
    QFile::copy(program.root.filePath(QStringLiteral("session.cds")), session);
    // Passes only with all 10,000 new answers added to the 2,000,000.
    return records == LargeSession + 500 * 20 ? 0 : 1;
}

struct Measured
{
    // Each vector gets one value per run whose line was read. extra keeps a work's three values in
    // KiB, so drive divides them.
    std::vector<double> ms;
    std::vector<double> stallMs;
    std::vector<double> overFifth;
    std::vector<double> progressMs;
    std::vector<double> peakMiB;
    std::vector<double> extra[3];
};

// The median of the runs as this benchmark has always shown it.
double median(const std::vector<double>& values)
{
    // With an even number of runs, the upper of the two middle values is taken.
    return vlbench::median(values, vlbench::EvenMedian::Upper);
}

bool runChild(const QString& self, const QStringList& arguments, Measured& into)
{
    const vlbench::ChildRun child = vlbench::runChild(self, arguments, vlbench::ChildPlatform::Offscreen);
    if (!child.ok)
        return false;
    // Only the last line is used, so anything printed before it is passed over.
    const QStringList lines = QString::fromUtf8(child.output).trimmed().split(QLatin1Char('\n'));
    const QStringList fields = lines.last().split(QLatin1Char('\t'));
    // The line must have Watch::print's nine fields; field 0, the work name, is not used.
    if (fields.size() != 9)
        return false;
    into.ms.push_back(fields[1].toDouble());
    into.stallMs.push_back(fields[2].toDouble());
    into.overFifth.push_back(fields[3].toDouble());
    into.progressMs.push_back(fields[4].toDouble());
    // Peak KiB becomes MiB here: 524,288 KiB gives 512.
    into.peakMiB.push_back(fields[5].toDouble() / 1024);
    for (int i = 0; i < 3; ++i)
        into.extra[i].push_back(fields[6 + i].toDouble());
    return true;
}

int drive(const QString& self, const QString& folder, int runs)
{
    // The data are made once by a child process with the offscreen environment. Its output is
    // forwarded and it has no time limit; if it fails, nothing is measured.
    if (!QFile::exists(questionnairePath(folder))) {
        std::printf("making the questionnaire in %s...\n", qPrintable(folder));
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.setProcessEnvironment(vlbench::offscreenEnvironment());
        child.start(self, {QStringLiteral("prepare"), folder});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    std::printf("%-40s %9s %10s %14s %10s %14s %9s\n", "work", "min ms", "median ms", "longest stall",
                "over 0.2 s", "progress shown", "peak MiB");
    int failures = 0;
    // Each row runs its work in runs fresh processes. A failed run is counted and left out, and
    // the row is still printed from the runs that succeeded.
    const auto row = [&](const char* title, const char* work) {
        Measured measured;
        for (int run = 0; run < runs; ++run)
            if (!runChild(self, {QLatin1String(work), folder}, measured))
                ++failures;
        // Shows the minimum of the total times and the medians of the others, each over the
        // collected runs.
        std::printf("%-40s %9.0f %10.0f %11.0f ms %10.0f %11.0f ms %9.1f\n", title,
                    vlbench::minimum(measured.ms), median(measured.ms), median(measured.stallMs),
                    median(measured.overFifth), median(measured.progressMs), median(measured.peakMiB));
        // Only close and import have their resident sizes printed. report and csv also collect
        // before and after sizes, but they are not shown.
        if (QLatin1String(work) == QLatin1String("close") || QLatin1String(work) == QLatin1String("import"))
            std::printf("  resident memory: before %.1f MiB, open %.1f MiB, after the close %.1f MiB\n",
                        median(measured.extra[0]) / 1024, median(measured.extra[1]) / 1024,
                        median(measured.extra[2]) / 1024);
        // Flushed so each row appears as soon as its runs end.
        std::fflush(stdout);
    };
    row("Browse Responses, 2,000,000 answers", "browse");
    row("Investigate, choose 2,000,000 answers", "investigate");
    row("analysis to the report, 2,500,000", "report");
    row("analysis to a CSV file, 2,500,000", "csv");
    row("close after browsing 2,000,000", "close");
    row("open the questionnaire", "open");
    row("export, 2,500,000 answers", "export");
    row("import and open, 2,500,000 answers", "import");
    row("read 10,000 answers into 2,000,000", "readwrite");
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = vlbench::argumentsOf(argc, argv);
    using Work = int (*)(const QString& folder);
    // Lambdas without captures convert to the plain function pointer Work, which lets report and
    // csv share measureAnalysis.
    const std::pair<const char*, Work> works[] = {
        {"prepare", prepare},
        {"browse", measureBrowse},
        {"investigate", measureInvestigate},
        {"report", [](const QString& folder) { return measureAnalysis(folder, true); }},
        {"csv", [](const QString& folder) { return measureAnalysis(folder, false); }},
        {"close", measureClose},
        {"open", measureOpen},
        {"export", measureExport},
        {"import", measureImport},
        {"readwrite", measureReadWrite},
    };
    // A work name and a folder, exactly, run that work here under a QApplication, since it needs
    // windows. Anything else is the driver, which needs only a QCoreApplication. "--data FOLDER"
    // alone is also two arguments but names no work, so it falls through.
    if (arguments.size() == 2)
        for (const auto& [name, work] : works)
            if (arguments[0] == QLatin1String(name)) {
                QApplication app(argc, argv);
                return work(arguments[1]);
            }
    QCoreApplication app(argc, argv);
    int runs = 3;
    QString folder = QDir::temp().filePath(QStringLiteral("velora_bench_waits"));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // "--runs=" is 7 characters long. A value that is not a number gives 0, and then 1 run.
        if (arguments[i].startsWith(QLatin1String("--runs=")))
            runs = std::max(1, arguments[i].mid(7).toInt());
        else if (arguments[i] == QLatin1String("--data") && i + 1 < arguments.size())
            folder = arguments[++i];
    }
    // The driver starts this same program for every child.
    return drive(QCoreApplication::applicationFilePath(), folder, runs);
}
