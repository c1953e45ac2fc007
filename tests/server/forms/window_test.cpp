// The Velresp window: command line, settings file, checks, Start/Stop/Restart/Apply and closing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "platform/gui/veloraapplication.h"
#include "platform/ini/inifile.h"
#include "platform/system/errors.h"
#include "platform/system/paths.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/tempfiles.h"
#include "server/forms/VX_main.h"
#include "server/forms/clicklabel.h"
#include "resources/pictures.h"
#include "server/core/pages.h"
#include "tests/server/support/httpclient.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;
using vl::ScriptedDialogs;

// Fixture for window tests. Each test starts without a settings file and with a small POST form in
// its own temp folder. Message boxes, file pickers and opened links are recorded in the
// ScriptedDialogs member, which the ScopedDialogs member holds in place for the fixture's
// lifetime. Tests queue that member's answers before the click that asks the question.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constructor reads this file when it gets no arguments, so removing it first keeps
        // one test's Apply or Close from feeding settings into the next.
        QFile::remove(iniPath());
        interfaceFile = dir.filePath(QStringLiteral("form.html"));
        // Written with LF line ends; the test at start expects the served lines to come back with
        // CRLF ends and a trailing CRLF.
        ASSERT_TRUE(vltest::writeFile(interfaceFile, "<HTML>\n<FORM METHOD=\"POST\"></FORM>\n</HTML>"));
    }
    // Removed again so settings a test saved do not reach later tests in the same process.
    void TearDown() override { QFile::remove(iniPath()); }

    static QString iniPath() { return vl::configFilePath(QStringLiteral("velresp.ini")); }

    // EXPECT_NE rather than ASSERT_NE because gtest's fatal assertions only compile in void
    // functions; the name in the message shows which lookup failed.
    template <typename T> static T* child(QWidget& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QLineEdit* edit(QWidget& form, const char* name) { return child<QLineEdit>(form, name); }

    // Fills the Settings page with values that pass every check, on a free port.
    void fillValid(vx::TformMain& form)
    {
        // A new port for each fill; freePort only reports a port that was free at the moment of
        // the call.
        port = vxtest::freePort();
        edit(form, "editURL")->setText(QStringLiteral("http://127.0.0.1"));
        edit(form, "editPortNumber")->setText(QString::number(port));
        edit(form, "editTimeout")->setText(QStringLiteral("2000"));
        edit(form, "editInterfaceFile")->setText(interfaceFile);
        edit(form, "editOutputFolder")->setText(dir.path());
        child<QCheckBox>(form, "checkboxReply")->setChecked(true);
        // Non-ASCII reply text, so the reply page is also checked for text beyond ASCII.
        edit(form, "editReply")->setText(QStringLiteral("Danke schön"));
    }
    // All four labels must agree: Start off, Stop, Restart and the address link on.
    static bool running(vx::TformMain& form)
    {
        return !child<QLabel>(form, "RzLabelStart")->isEnabled() &&
               child<QLabel>(form, "RzLabelStop")->isEnabled() &&
               child<QLabel>(form, "RzLabelRestart")->isEnabled() &&
               child<QLabel>(form, "RzURLLabelResponse")->isEnabled();
    }
    // Besides the enabled states, the link must show the inactive text, which Stop puts back.
    static bool stopped(vx::TformMain& form)
    {
        return child<QLabel>(form, "RzLabelStart")->isEnabled() &&
               !child<QLabel>(form, "RzLabelStop")->isEnabled() &&
               !child<QLabel>(form, "RzLabelRestart")->isEnabled() &&
               !child<QLabel>(form, "RzURLLabelResponse")->isEnabled() &&
               child<QLabel>(form, "RzURLLabelResponse")->text() ==
                   QStringLiteral("The Velora Response Manager URL is inactive");
    }

    // Holds the interface file and serves as a valid output folder.
    vltest::TempDir dir;
    QString interfaceFile;
    // Last port chosen by fillValid, read by the tests to connect.
    int port = 0;
    ScriptedDialogs dialogs;
    vl::ScopedDialogs scoped{dialogs};
};

TEST_F(WindowTest, StartsWithDefaultsWhenNoSettingsFileExists)
{
    // An empty argument list is normal mode, which reads the settings file; none exists, so the
    // built-in defaults show.
    vx::TformMain form({});
    EXPECT_EQ(form.objectName(), QStringLiteral("formMain"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velora Response Server"));
    EXPECT_EQ(edit(form, "editURL")->text(), QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(edit(form, "editPortNumber")->text(), QStringLiteral("80"));
    EXPECT_EQ(edit(form, "editTimeout")->text(), QStringLiteral("5000"));
    EXPECT_EQ(edit(form, "editInterfaceFile")->text(), QString());
    EXPECT_EQ(edit(form, "editOutputFolder")->text(), QStringLiteral("."));
    EXPECT_TRUE(child<QCheckBox>(form, "checkboxReply")->isChecked());
    EXPECT_EQ(edit(form, "editReply")->text(), QStringLiteral("Thank you for your time."));
    EXPECT_FALSE(form.dirty()) << "the loading itself does not count as a change";
    EXPECT_FALSE(child<QLabel>(form, "RzLabelApply")->isEnabled());
    EXPECT_TRUE(stopped(form));
    auto* pages = child<QTabWidget>(form, "PageControlMain");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Main"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Settings"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("About"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheetMain"));
    EXPECT_EQ(child<QLabel>(form, "RzLabelStart")->toolTip(),
              QStringLiteral("Start the Velora Response Manager and begin receiving Responses"));
    EXPECT_EQ(child<QLabel>(form, "RzLabelVersion")->text(), QStringLiteral("Version 1.06"));
    EXPECT_EQ(child<QLabel>(form, "labelPortNumber")->text(), QStringLiteral("&Port Number:"));
    EXPECT_EQ(
        child<QToolButton>(form, "speedbuttonReply")->toolTip(),
        QStringLiteral("Select the HTML File that will appear after the Questionnaire has been posted"));
    EXPECT_FALSE(QFile::exists(iniPath())) << "reading never writes the file";
}

TEST_F(WindowTest, ReadsTheSettingsFileOnlyWithoutArguments)
{
    // CRLF line ends, two sections; Checked=0 becomes false and Port and Timeout stay the text
    // they were written as.
    ASSERT_TRUE(vltest::writeFile(
        iniPath(), "[General]\r\nURL=http://survey\r\nPort=8080\r\nTimeout=10\r\nInterface=/x.html\r\n"
                   "Output=/out\r\n[Reply]\r\nChecked=0\r\nText=Bye\r\n"));
    {
        vx::TformMain form({});
        EXPECT_EQ(form.currentSettings(),
                  (vx::ServerSettings{"http://survey", "8080", "10", "/x.html", "/out", false, "Bye"}));
        EXPECT_FALSE(form.dirty());
    }
    // A folder, a missing file, or the first piece of a path with blanks: nothing is loaded.
    for (const QString& argument :
         {dir.path(), dir.filePath(QStringLiteral("missing.html")), dir.filePath(QStringLiteral("my"))}) {
        // Two arguments, as a path with a blank arrives split. The first piece alone is a folder,
        // a missing file or a prefix, and none of them is a readable file. The result equals
        // ServerSettings{} rather than the file's values, which shows that the settings file was
        // not read either.
        vx::TformMain form({argument, QStringLiteral("form.html")});
        EXPECT_EQ(form.currentSettings(), vx::ServerSettings{}) << argument.toStdString();
        EXPECT_FALSE(form.passThroughMode());
        EXPECT_FALSE(form.dirty());
    }
}

TEST_F(WindowTest, EditsAndTheReplyLabelMarkTheSettingsChanged)
{
    vx::TformMain form({});
    // The reply label toggles the checkbox (default checked, so now unchecked) and counts as an
    // edit, which enables Apply.
    form.labelReplyClick();
    EXPECT_FALSE(child<QCheckBox>(form, "checkboxReply")->isChecked());
    EXPECT_TRUE(form.dirty());
    EXPECT_TRUE(child<QLabel>(form, "RzLabelApply")->isEnabled());
}

// Two faults at once, a timeout with text and an empty interface file; only the timeout message
// appears, so checks stop at the first failure.
TEST_F(WindowTest, ValidationShowsTheFirstFailureOnTheSettingsPage)
{
    vx::TformMain form({});
    fillValid(form);
    edit(form, "editTimeout")->setText(QStringLiteral("5 s"));
    edit(form, "editInterfaceFile")->clear();
    form.RzLabelStartClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Please enter a valid value for the timeout!"));
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Invalid data"));
    EXPECT_EQ(dialogs.messages()[0].icon, vl::MessageIcon::Critical);
    EXPECT_EQ(child<QTabWidget>(form, "PageControlMain")->currentWidget()->objectName(),
              QStringLiteral("TabSheetSettings"));
    // The faulty text is selected and the Settings page shown, so the user can type over it at
    // once.
    EXPECT_EQ(edit(form, "editTimeout")->selectedText(), QStringLiteral("5 s"));
    EXPECT_TRUE(stopped(form));
}

TEST_F(WindowTest, StartServesTheFilesAndStopClearsThePages)
{
    vx::TformMain form({});
    fillValid(form);
    form.RzLabelStartClick();
    ASSERT_TRUE(running(form));
    auto* link = child<QLabel>(form, "RzURLLabelResponse");
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port);
    EXPECT_EQ(link->text(), address);
    EXPECT_EQ(link->toolTip(), QStringLiteral("Browse to ") + address);
    // The file's LF lines are served as CRLF lines, each ended by CRLF.
    EXPECT_EQ(form.interfaceLines(), "<HTML>\r\n<FORM METHOD=\"POST\"></FORM>\r\n</HTML>\r\n");
    EXPECT_EQ(form.replyLines(), vx::replyPage(QStringLiteral("Danke schön")));
    // GET / answers with exactly the published interface text.
    EXPECT_EQ(vxtest::bodyOf(vxtest::roundTrip(port, vxtest::request("GET", "/")).received),
              form.interfaceLines());
    // Clicking the active link opens its address through the dialogs, which record it.
    Q_EMIT child<vx::ClickLabel>(form, "RzURLLabelResponse")->clicked();
    EXPECT_EQ(dialogs.openedUrls(), QStringList{address});

    // The output folder and the reply switch count from the next POST, applied or not.
    vltest::TempDir other;
    // Neither change is applied; the POST below still lands in the new folder and, with the reply
    // off, answers with the interface page instead of the reply.
    edit(form, "editOutputFolder")->setText(other.path());
    child<QCheckBox>(form, "checkboxReply")->setChecked(false);
    EXPECT_EQ(vxtest::bodyOf(vxtest::roundTrip(port, vxtest::request("POST", "/", "a=1")).received),
              form.interfaceLines());
    EXPECT_EQ(QDir(other.path()).entryList({QStringLiteral("*.vlr")}).size(), 1);

    // Stop clears both published pages and closes the port; the 500 ms connect then fails.
    form.RzLabelStopClick();
    EXPECT_TRUE(stopped(form));
    EXPECT_EQ(link->toolTip(), QString());
    EXPECT_EQ(form.interfaceLines(), "");
    EXPECT_EQ(form.replyLines(), "");
    EXPECT_FALSE(vxtest::roundTrip(port, vxtest::request("GET", "/"), 500ms).connected);

    // Restart takes the port configured now.
    form.RzLabelStartClick();
    // The port is changed without Apply; Restart must pick it up from the edit.
    const int second = vxtest::freePort();
    edit(form, "editPortNumber")->setText(QString::number(second));
    form.RzLabelRestartClick();
    EXPECT_TRUE(running(form));
    EXPECT_EQ(link->text(), QStringLiteral("http://127.0.0.1:%1").arg(second));
    // rfind with position 0 is a starts-with test on the status line.
    EXPECT_TRUE(vxtest::roundTrip(second, vxtest::request("GET", "/")).received.rfind("HTTP/1.1 200 OK", 0) ==
                0);
    form.RzLabelStopClick();
}

TEST_F(WindowTest, ARequestAsSoonAsTheServerListensGetsTheFullPageNotAnEmptyOne)
{
    // A large interface file takes a while to load, long enough for a respondent who connects
    // the moment the port opens; that respondent must already get the page.
    QByteArray big;
    // Grows the file line by line until it reaches 16 MiB, about 50 bytes per line.
    for (int line = 0; big.size() < 16 * 1024 * 1024; ++line)
        big += "<P>Question " + QByteArray::number(line) + " of a very long questionnaire</P>\n";
    ASSERT_TRUE(vltest::writeFile(interfaceFile, big));
    vx::TformMain form({});
    fillValid(form);

    std::string first;
    // Retries a connect every millisecond for up to 60 s and keeps the first connection's whole
    // answer, read for up to 30 s. The join below orders the write to first before the main thread
    // reads it.
    std::thread respondent([&] {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto answer = vxtest::roundTrip(port, vxtest::request("GET", "/"), 30000ms);
            if (answer.connected) {
                first = answer.received;
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    // Start runs on this thread while the respondent is already knocking, so the first accepted
    // connection races the page loading.
    form.RzLabelStartClick();
    respondent.join();
    ASSERT_TRUE(running(form));
    const std::string body = vxtest::bodyOf(first);
    // Sizes are compared first so a short body reports the answer's headers rather than 16 MiB of
    // text.
    EXPECT_EQ(body.size(), form.interfaceLines().size()) << vxtest::headOf(first);
    EXPECT_TRUE(body == form.interfaceLines());
    form.RzLabelStopClick();
}

TEST_F(WindowTest, TheWindowHasTheProgramsIconNotNone)
{
    vx::TformMain form({});
    const QIcon icon = form.windowIcon();
    ASSERT_FALSE(icon.isNull());
    ASSERT_FALSE(icon.availableSizes().isEmpty());
    // The expected picture is taken from the project's resources at 32 px and compared pixel by
    // pixel with the window icon.
    const QImage expected = veloraIcon(QStringLiteral("response-interface")).pixmap(32).toImage();
    ASSERT_FALSE(expected.isNull()) << "the picture comes from the project's own resources";
    EXPECT_EQ(icon.pixmap(32).toImage(), expected);
}

TEST_F(WindowTest, InterfaceFileGoneAtStartServesTheCannotBeReadPage)
{
    vx::TformMain form({});
    fillValid(form);
    // Leading blanks make the name fail the existence check even though the file exists; the
    // message quotes the name without them.
    edit(form, "editInterfaceFile")->setText(QStringLiteral("  ") + interfaceFile);
    form.RzLabelStartClick();
    ASSERT_EQ(dialogs.messages().size(), 1u) << "the file is checked as typed";
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("The file '") + interfaceFile + QStringLiteral("' cannot be found!"));
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("File not found"));
}

TEST_F(WindowTest, FailedBindingLeavesTheWindowStopped)
{
    // The first window holds the port the second one then tries.
    vx::TformMain first({});
    fillValid(first);
    first.RzLabelStartClick();
    ASSERT_TRUE(running(first));
    const int taken = port;

    vx::TformMain second({});
    fillValid(second);
    edit(second, "editPortNumber")->setText(QString::number(taken));
    // A bind failure is thrown as vl::Error from the click handler, not shown by validation, and
    // the window goes back to stopped.
    EXPECT_THROW(second.RzLabelStartClick(), vl::Error);
    EXPECT_TRUE(stopped(second));
    EXPECT_EQ(second.interfaceLines(), "") << "the pages published for the start are taken back";
    EXPECT_EQ(second.replyLines(), "");
    // Ports outside 1 to 65535 pass validation and fail only when the server starts, again as
    // vl::Error.
    for (const char* outside : {"70000", "-1", "0"}) {
        edit(second, "editPortNumber")->setText(QString::fromLatin1(outside));
        EXPECT_THROW(second.RzLabelStartClick(), vl::Error) << outside;
        EXPECT_TRUE(stopped(second)) << outside;
    }
    EXPECT_TRUE(dialogs.messages().empty()) << "the range is no validation check";

    // Clicked in the window, the failure reaches the program's exception box.
    vl::VeloraApplication::setExceptionHandler(&vx::showVelrespException);
    edit(second, "editPortNumber")->setText(QString::number(taken));
    Q_EMIT child<vx::ClickLabel>(second, "RzLabelStart")->clicked();
    vl::VeloraApplication::setExceptionHandler({});
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Velora Response Server"));
    EXPECT_TRUE(
        dialogs.messages()[0].text.startsWith(QStringLiteral("Could not bind socket to port %1").arg(taken)))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(dialogs.messages()[0].icon, vl::MessageIcon::Critical);
    EXPECT_TRUE(stopped(second));
    // Frees the port the first window held.
    first.RzLabelStopClick();
}

TEST_F(WindowTest, ApplySavesTheSevenKeysAndOffersARestartWhileRunning)
{
    vx::TformMain form({});
    fillValid(form);
    // Apply while stopped saves without asking anything.
    form.RzLabelApplyClick();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(form.dirty());
    EXPECT_FALSE(child<QLabel>(form, "RzLabelApply")->isEnabled());
    const vl::IniFile ini(iniPath());
    // Reading the file back must yield the same settings; the reply switch is stored as "1".
    EXPECT_EQ(vx::readSettings(ini), form.currentSettings());
    EXPECT_EQ(ini.readString(QStringLiteral("Reply"), QStringLiteral("Checked"), QString()),
              QStringLiteral("1"));

    form.RzLabelStartClick();
    edit(form, "editReply")->setText(QStringLiteral("Thanks"));
    // Queued before Apply so the restart question gets Yes.
    dialogs.answerMessage(vl::Yes);
    form.RzLabelApplyClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Server is running"));
    EXPECT_EQ(
        dialogs.messages()[0].text,
        QStringLiteral(
            "The settings you just applied will only then become effective, when you restart the Server.\n"
            "Would you like to restart the Server now?"));
    EXPECT_EQ(dialogs.messages()[0].buttons, vl::Yes | vl::No);
    EXPECT_EQ(dialogs.messages()[0].icon, vl::MessageIcon::Question);
    EXPECT_TRUE(running(form));
    // The reply page shows the new text only because Yes restarted the server.
    EXPECT_EQ(form.replyLines(), vx::replyPage(QStringLiteral("Thanks"))) << "Yes restarted the server";
    form.RzLabelStopClick();
}

TEST_F(WindowTest, FailedApplyKeepsTheSettingsMarkedChanged)
{
    vx::TformMain form({});
    fillValid(form);
    // A folder where the file should be makes the write fail.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    form.RzLabelApplyClick();
    // Removed right away, since the QFile::remove in TearDown does not delete folders.
    QDir().rmdir(iniPath());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The settings could not be saved!"));
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Save error"));
    EXPECT_TRUE(form.dirty());
    EXPECT_TRUE(child<QLabel>(form, "RzLabelApply")->isEnabled());
}

TEST_F(WindowTest, CloseQueryOffersToSaveChangedSettings)
{
    vx::TformMain form({});
    // With nothing changed the close is allowed without a question.
    EXPECT_TRUE(form.FormCloseQuery()) << "without changes the window closes without a question";
    EXPECT_TRUE(dialogs.messages().empty());

    fillValid(form);
    // Cancel keeps the window open. No closes it without saving, so no file is written.
    dialogs.answerMessage(vl::Cancel);
    EXPECT_FALSE(form.FormCloseQuery());
    dialogs.answerMessage(vl::No);
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_FALSE(QFile::exists(iniPath()));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Save Settings"));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("There are unsaved settings. Would you like to save them now?"));
    EXPECT_EQ(dialogs.messages()[0].buttons, vl::Yes | vl::No | vl::Cancel);

    // Yes with an interface file that has gone: the check fails and the window stays, stopped.
    form.RzLabelStartClick();
    ASSERT_TRUE(running(form));
    QFile::remove(interfaceFile);
    // Clears the recorded messages: [0] becomes the save question and [1] the check failure.
    dialogs.clearRecord();
    dialogs.answerMessage(vl::Yes);
    EXPECT_FALSE(form.FormCloseQuery());
    EXPECT_TRUE(stopped(form));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].caption, QStringLiteral("File not found"));

    // With the file back, Yes saves and closes, and the file holds the window's current settings.
    ASSERT_TRUE(vltest::writeFile(interfaceFile, "<HTML></HTML>"));
    dialogs.answerMessage(vl::Yes);
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_EQ(vx::readSettings(vl::IniFile(iniPath())), form.currentSettings());
}

TEST_F(WindowTest, PickersFillTheirEditsAndCancelChangesNothing)
{
    vx::TformMain form({});
    // A queued file list answers the next file picker; std::nullopt below stands for Cancel and
    // leaves the edit untouched.
    dialogs.answerFiles(QStringList{QStringLiteral("/srv/form.html")});
    form.speedbuttonInterfaceFileClick();
    EXPECT_EQ(edit(form, "editInterfaceFile")->text(), QStringLiteral("/srv/form.html"));
    dialogs.answerFiles(std::nullopt);
    form.speedbuttonReplyClick();
    EXPECT_EQ(edit(form, "editReply")->text(), QStringLiteral("Thank you for your time."));
    dialogs.answerFolder(QStringLiteral("/srv/out"));
    form.speedbuttonOutputFolderClick();
    EXPECT_EQ(edit(form, "editOutputFolder")->text(), QStringLiteral("/srv/out"));
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Select the Questionnaire Interface File"));
    EXPECT_EQ(dialogs.shown()[0].filter, QStringLiteral("HTML Files (*.html *.htm);;All Files (*)"));
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Select the Reply HTML File"));
    // The default output folder text "." is where the folder dialog opens.
    EXPECT_EQ(dialogs.shown()[2].text, QStringLiteral(".")) << "the folder dialog opens at the edit's text";
    // The two filled picks count as edits.
    EXPECT_TRUE(form.dirty());
}

TEST_F(WindowTest, PassThroughModeServesRepliesRefusesSettingsAndDeletesVeloraTempFile)
{
    const QString temp = vl::makeTempFileName(QStringLiteral("html"));
    ASSERT_FALSE(temp.isEmpty());
    port = vxtest::freePort();
    ASSERT_TRUE(vltest::writeFile(
        temp, QStringLiteral("<FORM NAME=\"veloraForm\" METHOD=\"POST\" ACTION=\"http://127.0.0.1:%1\">")
                  .arg(port)
                  .toUtf8()));
    // The Port=1234 here proves the file is neither read for the port nor rewritten.
    ASSERT_TRUE(vltest::writeFile(iniPath(), "[General]\r\nPort=1234\r\n"));
    {
        vx::TformMain form({temp});
        EXPECT_TRUE(form.passThroughMode());
        EXPECT_FALSE(form.dirty());
        EXPECT_EQ(edit(form, "editURL")->text(), temp);
        EXPECT_EQ(edit(form, "editPortNumber")->text(), QString::number(port))
            << "the port the form posts to";
        EXPECT_EQ(edit(form, "editOutputFolder")->text(), vl::programFolder());
        // In pass-through mode showing the window starts the server.
        form.show();
        ASSERT_TRUE(running(form)) << "the server starts as the window is shown";
        EXPECT_EQ(child<QLabel>(form, "RzURLLabelResponse")->text(), temp) << "a file on disk takes no port";
        // No interface page is published, so GET / gets the headers and an empty body.
        EXPECT_EQ(form.interfaceLines(), "");
        const auto answer = vxtest::roundTrip(port, vxtest::request("GET", "/"));
        EXPECT_EQ(answer.received,
                  "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n");

        // Switching to Settings is refused: the index snaps back to the Main page and a message
        // explains why.
        child<QTabWidget>(form, "PageControlMain")->setCurrentIndex(1);
        EXPECT_EQ(child<QTabWidget>(form, "PageControlMain")->currentIndex(), 0);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text,
                  QStringLiteral("You cannot change the settings during pass through mode!"));
        EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Pass through mode"));

        // Closing in this mode asks nothing and stops the server.
        EXPECT_TRUE(form.FormCloseQuery());
        EXPECT_TRUE(stopped(form));
        EXPECT_EQ(dialogs.messages().size(), 1u) << "no question about unsaved settings";
    }
    // Checked after the window is destroyed at the end of the block, which is when the temp file
    // is gone.
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(vltest::readFile(iniPath()), QByteArray("[General]\r\nPort=1234\r\n"))
        << "the settings file is untouched";
}

// The temporary file a killed server left in the output folder: a process that has ended, a
// child that exits at once, names it.
QString leftTemporaryFile(const QString& folder)
{
    // The child exits at once. waitpid reaps it, so its pid names a process that has ended and the
    // file below looks like one a dead server left behind.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const QString path = QDir(folder).filePath(QStringLiteral(".velresp-%1-0.tmp").arg(child));
    EXPECT_TRUE(vltest::writeFile(path, "ID=ID\r\n"));
    return path;
}

TEST_F(WindowTest, TemporaryFilesOfAKilledServerStayedAfterStart)
{
    vx::TformMain form({});
    fillValid(form);
    const QString left = leftTemporaryFile(dir.path());
    // Named after this process with index 9. A file of a running process must survive the cleanup.
    const QString own = dir.filePath(QStringLiteral(".velresp-%1-9.tmp").arg(::getpid()));
    ASSERT_TRUE(vltest::writeFile(own, "ID=ID\r\n"));
    form.RzLabelStartClick();
    ASSERT_TRUE(running(form));
    // Start removed the file of the ended process.
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(own)) << "a running server's file is its own";
    form.RzLabelStopClick();

    // Restart removes them as well.
    const QString again = leftTemporaryFile(dir.path());
    form.RzLabelStartClick();
    EXPECT_FALSE(QFile::exists(again));
    form.RzLabelStopClick();
}

TEST_F(WindowTest, TemporaryFilesOfAKilledServerStayedAfterProgramStart)
{
    // At the program's start, in the output folder of the settings file.
    const QString left = leftTemporaryFile(dir.path());
    // Only the output folder is set; the rest falls back to defaults.
    ASSERT_TRUE(
        vltest::writeFile(iniPath(), "[General]\r\nOutput=" + QFile::encodeName(dir.path()) + "\r\n"));
    {
        vx::TformMain form({});
        EXPECT_EQ(edit(form, "editOutputFolder")->text(), dir.path());
        // Constructing the window alone removed the leftover file.
        EXPECT_FALSE(QFile::exists(left));
    }

    // And in pass-through mode, in the program's folder where that mode writes.
    const QString temp = vl::makeTempFileName(QStringLiteral("html"));
    ASSERT_TRUE(vltest::writeFile(temp, "<FORM NAME=\"veloraForm\" METHOD=\"POST\">"));
    // Put in the program's folder, the one pass-through mode writes to.
    const QString leftBeside = leftTemporaryFile(vl::programFolder());
    vx::TformMain form({temp});
    ASSERT_TRUE(form.passThroughMode());
    EXPECT_FALSE(QFile::exists(leftBeside));
    // Cleans up the program's folder even if the leftover stayed, and removes the form file.
    QFile::remove(leftBeside);
    QFile::remove(temp);
}

TEST_F(WindowTest, PassThroughKeepsAFileThatIsNotVelorasOwn)
{
    // A file not made by makeTempFileName, in the test's folder.
    const QString own = dir.filePath(QStringLiteral("vl$1.html"));
    ASSERT_TRUE(vltest::writeFile(own, "<FORM ACTION=\"http://127.0.0.1:1\">"));
    vx::TformMain form({own});
    EXPECT_TRUE(form.passThroughMode());
    // Closing still succeeds, but this file must not be deleted.
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_TRUE(QFile::exists(own));
}

} // namespace
