// The window's side of two bulk steps, each measured in a fresh process with its peak resident
// memory: reading a folder of response files into a session through the main window's "Read
// Responses" action and its dialog, and the new-questionnaire wizard's Finish with thousands of
// questions while the main window's Questions grid is bound to the questionnaire table, as in
// the program. Both run on the offscreen platform with the main window shown.
//
//   velora_bench_window                 every measurement, each in a process of its own, 3 runs
//   velora_bench_window --runs=N
//   velora_bench_window read FILES      one measurement in this process
//   velora_bench_window wizard QUESTIONS
//
// A read is timed from the click on Read to its return (the files collected, appended, the
// session written, every file marked, the final box answered); while it runs a zero-interval
// timer notes each turn of the event loop: the longest stretch without a turn is the longest the
// window could not repaint or move, and the stretches over a tenth of a second are counted. The
// Finish is timed from its click to its return (the
// questionnaire made, written and opened).
#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "app/VL_subsystems.h"
#include "authoring/forms/VL_wizard.h"
#include "bench/benchsupport.h"
#include "frame/base/VL_context.h"
#include "frame/forms/VL_main.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/modal.h"
#include "platform/system/fileident.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/textfile.h"
#include "responses/forms/VL_respread.h"
#include "tests/support/findchild.h"

namespace {

constexpr int QuestionsPerForm = 20;

using vlbench::peakResidentKiB;
using vlbench::settle;

// A posted form as Velresp writes it: 20 questions, one answer in five left blank.
QByteArray formBytes(int form)
{
    const QString id = vl::fileIdentification();
    QString text = id + QLatin1Char('=') + id + QStringLiteral("\r\n");
    for (int q = 1; q <= QuestionsPerForm; ++q) {
        const QString n = QStringLiteral("%1").arg(q, 5, 10, QLatin1Char('0'));
        text += QStringLiteral("ID") + n + QStringLiteral("=Q") + QString::number(q) + QStringLiteral("\r\n");
        text += QStringLiteral("VL") + n + QLatin1Char('=') +
                (q % 5 == 0 ? QString() : QStringLiteral("Answer %1 of form %2").arg(q).arg(form)) +
                QStringLiteral("\r\n");
    }
    text += QStringLiteral("SUBMIT=Submit Questionnaire\r\n");
    return text.toUtf8();
}

// The program's folders in a temporary folder of the measurement's own.
void useFolders(const QTemporaryDir& root)
{
    qputenv("VELORA_CONFIG_DIR", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("VELORA_DATA_DIR", root.filePath(QStringLiteral("data")).toUtf8());
}

void pointSettingsAt(const QTemporaryDir& root)
{
    const std::pair<QString*, const char*> folders[] = {
        {&globalSettings.folderQuestionnaires, "questionnaires"},
        {&globalSettings.folderQuestions, "questions"},
        {&globalSettings.folderVelresp, "velresp"},
        {&globalSettings.folderAnswerFiles, "answers"}};
    for (const auto& [folder, name] : folders) {
        *folder = root.filePath(QStringLiteral("data/") + QLatin1String(name));
        QDir().mkpath(*folder);
    }
}

// The program's folders, made before its window and data module.
struct Folders
{
    Folders() { useFolders(root); }
    QTemporaryDir root;
};

// The program's window and context, as the program wires them, shown.
struct Program : Folders
{
    Program()
    {
        ConnectSubsystems(TVeloraContext{form, data, globalSettings, currentQuestionnaire});
        pointSettingsAt(root);
        form.show();
    }

    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    TformMain form{data, globalSettings, currentQuestionnaire, versionSettings};
};

int measureRead(int files)
{
    Program program;
    const QTemporaryDir& root = program.root;
    vl::ScriptedDialogs& boxes = program.boxes;
    TdataMain& data = program.data;
    TformMain& form = program.form;

    // A questionnaire of 20 questions with one session, open in the main window.
    TQuestionnaireWizardData wizard;
    wizard.questionnaireName = QStringLiteral("Survey");
    wizard.folderCoreFiles = root.filePath(QStringLiteral("core"));
    wizard.folderSystemFiles = wizard.folderCoreFiles + QStringLiteral("/System");
    wizard.folderSessionsBase = wizard.folderCoreFiles + QStringLiteral("/Sessions");
    for (const QString& folder :
         {wizard.folderCoreFiles, wizard.folderSystemFiles, wizard.folderSessionsBase})
        QDir().mkpath(folder);
    for (int q = 1; q <= QuestionsPerForm; ++q) {
        wizard.questionIndicators << QStringLiteral("Q") + QString::number(q);
        wizard.chosenQuestions << QStringLiteral("Question %1?").arg(q);
        wizard.chosenDescriptions << QString();
        wizard.chosenTypes << QStringLiteral("C");
        wizard.chosenAnswerFiles << QString();
    }
    currentQuestionnaire.Open(currentQuestionnaire.CreateFromWizard(wizard));
    {
        const TdataMain::QuietNewRecords quiet(data);
        data.cdsTableQuestionnaireSessions->appendRecord({QStringLiteral("S1")});
    }

    const QString inbox = root.filePath(QStringLiteral("inbox"));
    QDir().mkpath(inbox);
    for (int f = 0; f < files; ++f)
        vl::writeTextFile(QDir(inbox).filePath(QStringLiteral("%1.vlr").arg(f, 8, 10, QLatin1Char('0'))),
                          QString::fromUtf8(formBytes(f)));

    qint64 readMs = 0;
    qint64 longestStall = 0;
    int overTenth = 0;
    int turns = 0;
    QStringList counts;
    int records = 0;
    vl::ScopedModalRunner runner([&](QDialog& dialog) {
        auto& read = static_cast<TformRespRead&>(dialog);
        read.show();
        boxes.answerFolder(inbox);
        read.findChild<QToolButton*>(QStringLiteral("speedbuttonSelectFolder"))->click();
        boxes.answerMessage(vl::Yes);
        settle();
        QElapsedTimer sinceTurn;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, &read, [&] {
            const qint64 gap = sinceTurn.restart();
            longestStall = std::max(longestStall, gap);
            overTenth += gap > 100 ? 1 : 0;
            ++turns;
            if (counts.isEmpty() || counts.last() != read.statusText())
                counts << read.statusText();
        });
        QElapsedTimer clock;
        clock.start();
        sinceTurn.start();
        turn.start();
        read.findChild<QPushButton*>(QStringLiteral("RzBitBtnRead"))->click();
        turn.stop();
        longestStall = std::max(longestStall, sinceTurn.elapsed());
        overTenth += sinceTurn.elapsed() > 100 ? 1 : 0;
        readMs = clock.elapsed();
        records = data.cdsTableQuestionnaireSession->recordCount();
        if (read.isVisible())
            read.hide();
        return int(read.result());
    });
    form.action("actionVLreadAnswers")->trigger();

    const int marked = int(QDir(inbox).entryList({QStringLiteral("*.DONE")}, QDir::Files).size());
    std::printf("read\t%d\t%lld\t%lld\t%d\t%d\t%d\t%d\t%ld\t%d\n", files, static_cast<long long>(readMs),
                static_cast<long long>(longestStall), turns, int(counts.size()), records, marked,
                peakResidentKiB(), overTenth);
    currentQuestionnaire.Discard();
    return records > 0 && marked == files ? 0 : 1;
}

int measureWizard(int questions)
{
    Program program;
    const QTemporaryDir& root = program.root;
    TdataMain& data = program.data;
    TformMain& form = program.form;

    // One question file of that many questions, the first of the question folder.
    {
        vl::ClientDataSet& table = *data.cdsTableQuestions;
        table.setFileName(QDir(globalSettings.folderQuestions).filePath(QStringLiteral("all.cds")));
        table.createDataSet();
        table.setLogChanges(false);
        const TdataMain::QuietNewRecords quiet(data);
        for (int q = 0; q < questions; ++q)
            table.appendRecord({QStringLiteral("Q%1").arg(q, 5, 10, QLatin1Char('0')),
                                QStringLiteral("Question %1?").arg(q), QStringLiteral("About %1").arg(q),
                                QStringLiteral("C"), QString()});
        table.close();
        table.setFileName(QString());
    }

    qint64 finishMs = 0;
    bool finished = false;
    vl::ScopedModalRunner runner([&](QDialog& dialog) {
        auto& wizard = static_cast<TformVLwizard&>(dialog);
        wizard.show();
        wizard.findChild<QLineEdit*>("EditNamingQuestionnaireName")->setText(QStringLiteral("Survey"));
        wizard.findChild<QLineEdit*>("EditOwnerFirstName")->setText(QStringLiteral("Ann"));
        wizard.findChild<QLineEdit*>("EditOwnerLastName")->setText(QStringLiteral("Smith"));
        const QString core = root.filePath(QStringLiteral("core"));
        for (const QString& folder :
             {core, core + QStringLiteral("/System"), core + QStringLiteral("/Sessions")})
            QDir().mkpath(folder);
        wizard.findChild<QLineEdit*>("EditFoldersCoreFiles")->setText(core);
        wizard.findChild<QLineEdit*>("EditFoldersSystemFiles")->setText(core + QStringLiteral("/System"));
        wizard.findChild<QLineEdit*>("EditFoldersSessionsBase")->setText(core + QStringLiteral("/Sessions"));
        auto* next = wizard.findChild<QPushButton*>(QStringLiteral("RzBitBtnNext"));
        for (int page = 0; page < 6; ++page)
            next->click();
        wizard.findChild<TQuestionChooser*>("QuestionChooser")->RzToolbarButtonQuestionsAddAllClick();
        settle();
        QElapsedTimer clock;
        clock.start();
        wizard.findChild<QPushButton*>(QStringLiteral("RzBitBtnFinish"))->click();
        finishMs = clock.elapsed();
        finished = wizard.wizardFinished;
        if (wizard.isVisible())
            wizard.hide();
        return int(wizard.result());
    });
    form.action("actionAppNewQuestionnaire")->trigger();

    const int rows = vltest::child<vl::DbGrid>(form, "DBGridQuestions")->model()->rowCount();
    std::printf("wizard\t%d\t%lld\t%d\t%ld\n", questions, static_cast<long long>(finishMs), rows,
                peakResidentKiB());
    if (currentQuestionnaire.IsOpen())
        currentQuestionnaire.Discard();
    return finished && rows == questions ? 0 : 1;
}

struct Measured
{
    std::vector<double> ms;
    std::vector<double> stallMs;
    std::vector<double> overTenth;
    std::vector<double> counts;
    std::vector<double> peakMiB;
};

// The median of the runs as this benchmark has always shown it.
double median(const std::vector<double>& values)
{
    return vlbench::median(values, vlbench::EvenMedian::Upper);
}

// Runs one measurement in a fresh process and reads its line back.
bool runChild(const QString& self, const QStringList& arguments, Measured& into)
{
    const vlbench::ChildRun child = vlbench::runChild(self, arguments, vlbench::ChildPlatform::Offscreen);
    if (!child.ok)
        return false;
    const QStringList fields = QString::fromUtf8(child.output).trimmed().split(QLatin1Char('\t'));
    if (fields.value(0) == QLatin1String("read") && fields.size() == 10) {
        into.ms.push_back(fields[2].toDouble());
        into.stallMs.push_back(fields[3].toDouble());
        into.overTenth.push_back(fields[9].toDouble());
        into.counts.push_back(fields[5].toDouble());
        into.peakMiB.push_back(fields[8].toDouble() / 1024);
        return true;
    }
    if (fields.value(0) == QLatin1String("wizard") && fields.size() == 5) {
        into.ms.push_back(fields[2].toDouble());
        into.peakMiB.push_back(fields[4].toDouble() / 1024);
        return true;
    }
    return false;
}

int drive(const QString& self, int runs)
{
    std::printf("%-34s %10s %10s %14s %10s %12s %9s\n", "work", "min ms", "median ms", "longest stall",
                "over 0.1 s", "counts shown", "peak MiB");
    int failures = 0;
    const auto row = [&](const char* title, const QStringList& arguments, bool reading) {
        Measured measured;
        for (int run = 0; run < runs; ++run) {
            if (!runChild(self, arguments, measured))
                ++failures;
        }
        const auto shown = [reading](double value, const char* unit) {
            return reading ? QString::number(value) + QLatin1String(unit) : QString();
        };
        std::printf("%-34s %10.0f %10.0f %14s %10s %12s %9.1f\n", title, vlbench::minimum(measured.ms),
                    median(measured.ms), qPrintable(shown(median(measured.stallMs), " ms")),
                    qPrintable(shown(median(measured.overTenth), "")),
                    qPrintable(shown(median(measured.counts), "")), median(measured.peakMiB));
        std::fflush(stdout);
    };
    row("read 5,000 response files", {QStringLiteral("read"), QStringLiteral("5000")}, true);
    row("read 50,000 response files", {QStringLiteral("read"), QStringLiteral("50000")}, true);
    row("wizard Finish, 5,000 questions", {QStringLiteral("wizard"), QStringLiteral("5000")}, false);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = vlbench::argumentsOf(argc, argv);
    if (arguments.size() == 2 &&
        (arguments[0] == QLatin1String("read") || arguments[0] == QLatin1String("wizard"))) {
        QApplication app(argc, argv);
        const int count = arguments[1].toInt();
        return arguments[0] == QLatin1String("read") ? measureRead(count) : measureWizard(count);
    }
    QCoreApplication app(argc, argv);
    int runs = 3;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--runs=")))
            runs = std::max(1, argument.mid(7).toInt());
    }
    return drive(QCoreApplication::applicationFilePath(), runs);
}
