// The web loop end to end: Velora generates the interface page and starts the real Velresp
// program on it (pass-through mode, listening on the port of the form's address), headless
// Chromium fills the page with ASCII and non-ASCII answers and posts it three times, and reading
// Velresp's folder puts exactly those answers into the session.
#include <chrono>
#include <thread>
#include <unistd.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include "frame/model/VL_exit.h"
#include "platform/system/paths.h"
#include "responses/forms/VL_respinterface.h"
#include "responses/forms/VL_respread.h"
#include "responses/forms/VL_webresponses.h"
#include "tests/responses/forms/webresponses_fixture.h"
#include "tests/server/browser/webdriver.h"
#include "tests/server/support/httpclient.h"
#include "tests/support/formcontrol.h"

namespace {

using namespace std::chrono_literals;

// Ends the started Velresp in every case.
class ServerProcess
{
public:
    // Terminates the process only while it still runs, waits up to five seconds, then kills it and
    // waits up to five seconds more; an ASSERT that leaves the test early still ends Velresp here,
    // and a process the test already stopped is left alone.
    ~ServerProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    // The Velresp process the test starts itself; the test may terminate it before this object
    // goes, and the destructor then finds it NotRunning.
    QProcess process;
};

class WebResponsesEndToEnd : public WebResponsesFixture
{
};

TEST_F(WebResponsesEndToEnd, ChromiumPostsVeloraPageToVelrespAndTheFolderReadsIntoTheSession)
{
    vxtest::WebDriver browser;
    // start() returns a reason only when the browser cannot be started; the test is then skipped,
    // not failed.
    if (const std::optional<QString> why = browser.start())
        GTEST_SKIP() << "Chromium cannot start here: " << why->toStdString();

    // Velresp writes its pass-through responses beside its program file, so the program is
    // linked into a folder of this test's own (in the build tree, where a hard link works).
    const QString built = vl::programFolder() + QStringLiteral("/velresp");
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << built.toStdString();
    QTemporaryDir velrespFolder(vl::programFolder() + QStringLiteral("/e2e-velresp-XXXXXX"));
    ASSERT_TRUE(velrespFolder.isValid());
    const QString program = velrespFolder.filePath(QStringLiteral("velresp"));
    // A hard link is tried first; if it fails, a copy of the built program serves as well, since
    // only its place in the test's folder matters.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(built, program));
    }
    // Pointing the Velresp folder setting at the linked copy makes the form start that program and
    // the later read take its files from there.
    globalSettings.folderVelresp = velrespFolder.path();

    // Four answers in CRLF lines, the last line ended too; the select's nth-child positions follow
    // this order, so option 3 is the "He said" line, option 4 "Äpfel" and option 2 "No", as the
    // stored answers below show.
    ASSERT_TRUE(vltest::writeFile(
        answerFile, QStringLiteral("Yes\r\nNo\r\nHe said \"maybe\" <b> & so\r\nÄpfel\r\n").toUtf8()));
    const int port = vxtest::freePort();
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QLineEdit>(dialog, "EditURL")->setText(QStringLiteral("http://127.0.0.1"));
    vltest::control<QSpinBox>(dialog, "RzNumericEditPort")->setValue(port);
    vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->click();
    // The scripted dialogs record program starts instead of launching them; exactly one start is
    // expected, and on failure the messages shown so far are printed joined by " | ".
    ASSERT_EQ(boxes.startedPrograms().size(), 1u) << messageTexts().join(" | ").toStdString();
    const auto started = boxes.startedPrograms()[0];
    ASSERT_EQ(started.arguments.size(), 1);
    // The single argument is the generated page's path; the browser later opens it as a file URL.
    const QString page = started.arguments.first();

    ServerProcess server;
    server.process.setWorkingDirectory(started.workingFolder);
    server.process.setProcessChannelMode(QProcess::ForwardedChannels);
    server.process.start(started.program, started.arguments);
    ASSERT_TRUE(server.process.waitForStarted(10000));
    bool listening = false;
    // Polls HEAD / every 100 ms for up to 30 s, each try with a 1 s timeout; a made connection is
    // enough, the reply itself is not checked.
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         !listening && std::chrono::steady_clock::now() < deadline;) {
        listening = vxtest::roundTrip(port, vxtest::request("HEAD", "/"), 1000ms).connected;
        if (!listening)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(listening) << "Velresp does not listen on the port of the form's address";

    struct Post
    {
        QString typed;
        int option; // 1-based position in the list
    };
    const Post posts[] = {{QStringLiteral("Plain 1+1=2 & 50% off; a \"quote\" <tag>"), 3},
                          {QStringLiteral("Grüße aus Köln – 日本語"), 4},
                          {QString(), 2}};
    // Counts the posts so far; each post must add exactly one .vlr file to the folder.
    int posted = 0;
    for (const Post& post : posts) {
        ASSERT_TRUE(browser.navigate(QUrl::fromLocalFile(page).toString()));
        ASSERT_EQ(browser.title(), QStringLiteral("Velora Questionnaire Input Form"));
        const QString text = browser.find(QStringLiteral("input[name=VL00001]"));
        const QString option =
            browser.find(QStringLiteral("select[name=VL00002] option:nth-child(%1)").arg(post.option));
        const QString submit = browser.find(QStringLiteral("input[name=SUBMIT]"));
        ASSERT_FALSE(text.isEmpty() || option.isEmpty() || submit.isEmpty());
        if (!post.typed.isEmpty()) {
            ASSERT_TRUE(browser.type(text, post.typed));
        }
        ASSERT_TRUE(browser.click(option));
        ASSERT_TRUE(browser.click(submit));
        ++posted;
        QStringList files;
        // Waits up to 20 s until the file count equals posted and the browser shows the server's
        // reply title; on timeout the loop just ends and the ASSERT below prints the page source.
        for (auto deadline = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < deadline;) {
            files = QDir(velrespFolder.path()).entryList({QStringLiteral("*.vlr")}, QDir::Files);
            if (files.size() == posted && browser.title() == QStringLiteral("Velora Response Server"))
                break;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_EQ(files.size(), posted) << browser.source().toStdString();
    }
    // Velresp is stopped before the folder is read, so no file is added while the read runs.
    server.process.terminate();
    server.process.waitForFinished(5000);

    // Yes answers the "Read Responses into Session 'S1'?" question, and the folder answer is what
    // the folder picker returns.
    boxes.answerMessage(vl::Yes);
    boxes.answerFolder(velrespFolder.path());
    // The single modal step works the read dialog: choosing the folder takes the scripted folder
    // answer, then Read processes it.
    modalSteps.push_back([](QDialog& shown) {
        auto& read = static_cast<TformRespRead&>(shown);
        vltest::control<QToolButton>(read, "speedbuttonSelectFolder")->click();
        vltest::control<QPushButton>(read, "RzBitBtnRead")->click();
    });
    actionVLreadAnswersExecute(context(), frame.frameWindow());

    // Six records are three posts times the page's two questions.
    EXPECT_EQ(messageTexts(), (QStringList{"Read Responses into Session 'S1'?", "6 records processed"}));
    // Each post becomes its own grouping, 0, 1 and 2 in post order, and the third post, typed
    // nothing, stores an empty Q1 answer.
    EXPECT_EQ(storedAnswers(),
              (std::vector<TResponseRecord>{{0, "Q1", "Plain 1+1=2 & 50% off; a \"quote\" <tag>"},
                                            {0, "Q2", "He said \"maybe\" <b> & so"},
                                            {1, "Q1", "Grüße aus Köln – 日本語"},
                                            {1, "Q2", "Äpfel"},
                                            {2, "Q1", ""},
                                            {2, "Q2", "No"}}));
    // After reading, no .vlr file is left and all three carry the .DONE suffix instead.
    EXPECT_TRUE(QDir(velrespFolder.path()).entryList({QStringLiteral("*.vlr")}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir(velrespFolder.path()).entryList({QStringLiteral("*.vlr.DONE")}, QDir::Files).size(), 3);
}

} // namespace
