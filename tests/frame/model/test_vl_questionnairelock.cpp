/*
 * Tests the lock file that lets only one Velora process at a time hold a questionnaire's core
 * folder. Some tests run this same test binary again as a child process, chosen by environment
 * variables, so that a real second process holds the lock or dies holding it. Parent and child
 * coordinate through "ready" and "go" files, each written under a part name and then renamed.
 * Fixture tests drive Open, Close, Discard, Delete and Import on currentQuestionnaire, and check
 * when the lock file appears and goes, and that a refused open leaves the questionnaire open
 * before untouched. The TQuestionnaireLockFile tests use TQuestionnaireLock and
 * TQuestionnaireLockHolder directly.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include "frame/model/VL_export.h"
#include "frame/model/VL_questionnairelock.h"
#include "tests/frame/model/test_vl_class_fixture.h"
#include "tests/support/killedchild.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

// Two Velora processes on one questionnaire, the second being this test run again in a child
// process. The two talk through files in a folder: the child says "ready" (with its process id)
// once it holds the questionnaire and has accepted an answer, then waits for the parent's "go",
// accepts another answer, closes the questionnaire and ends.
const char* const HolderFolderVariable = "VELORA_TEST_LOCK_HOLDER";
// Path of the questionnaire the child is to open, passed beside the folder.
const char* const HolderQuestionnaireVariable = "VELORA_TEST_LOCK_QUESTIONNAIRE";

// Only the folder variable is checked; a test that starts a HoldingChild tests this first, so the
// child run takes its own branch of that test.
bool inHoldingChild()
{
    return qEnvironmentVariableIsSet(HolderFolderVariable);
}

// Waits for a file to appear while `alive` holds; false when it did not within the time.
template <typename Alive> bool waitForFile(const QString& path, Alive alive, int milliseconds = 60000)
{
    // Polls every 10 ms. `alive` is asked each round, so a child that has died ends the wait at
    // once rather than after the full time.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path)) {
        if (!alive() || waited.elapsed() > milliseconds)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Owns the shared folder and the child process. Call start, then finish; the destructor kills a
// child still running, so a failed test does not leave a process holding the questionnaire.
class HoldingChild
{
public:
    ~HoldingChild()
    {
        // After finish the child has ended and this is skipped.
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished();
        }
    }

    // Starts the child on the questionnaire and waits until it holds it; its process id, or 0.
    qint64 start(const QString& questionnaire)
    {
        // The child runs only the test now running, through its gtest filter, and so enters that
        // test's inHoldingChild branch.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(HolderFolderVariable), m_dir.path());
        environment.insert(QString::fromLatin1(HolderQuestionnaireVariable), questionnaire);
        // Temporary paths the child takes from TMPDIR fall under the folder this object owns.
        environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
        m_child.setProcessEnvironment(environment);
        // Merged so that readAll gives both standard output and error in the failure messages.
        m_child.setProcessChannelMode(QProcess::MergedChannels);
        m_child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2")
                 .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
        if (!m_child.waitForStarted())
            return 0;
        // waitForReadyRead(0) gives QProcess a chance, without blocking, to read output and notice
        // the child ending; without it, with no event loop running, the state seen here would not
        // change.
        const bool ready = waitForFile(m_dir.filePath("ready"), [this] {
            m_child.waitForReadyRead(0);
            return m_child.state() == QProcess::Running;
        });
        if (!ready) {
            ADD_FAILURE() << "the child never held the questionnaire:\n" << m_child.readAll().toStdString();
            return 0;
        }
        // The file holds the child's process id as decimal text; unreadable text gives 0, which
        // the caller treats as failure.
        return readFile(m_dir.filePath("ready")).toLongLong();
    }

    // Lets the child go on, and waits for it to end well.
    bool finish()
    {
        // Written under a part name and then renamed: the child only checks that "go" exists, so
        // it never sees a half-written file.
        writeFile(m_dir.filePath("go.part"), "go");
        QFile::rename(m_dir.filePath("go.part"), m_dir.filePath("go"));
        const bool ended = m_child.waitForFinished(60000);
        const QByteArray output = m_child.readAll();
        // A child whose own assertions fail still exits normally but with a non-zero code, so all
        // three checks are needed.
        if (!ended || m_child.exitStatus() != QProcess::NormalExit || m_child.exitCode() != 0) {
            ADD_FAILURE() << "the child did not end well:\n" << output.toStdString();
            return false;
        }
        return true;
    }

private:
    vltest::TempDir m_dir;
    QProcess m_child;
};

// Accepts one answer of session S1 as the response entry does: posted, then made durable.
void acceptAnswer(const TQuestionnaireLayout& layout, const QString& question, const QString& answer)
{
    // A shared global table: the first call in a process opens or creates session S1's table, and
    // later calls append to it as it stands.
    vl::ClientDataSet& answers = *dataMain->cdsTableQuestionnaireSession;
    if (!answers.isActive()) {
        QDir().mkpath(layout.sessionFolder("S1"));
        answers.setFileName(layout.sessionTable("S1"));
        // An existing table is opened, not created again, so answers already written stay.
        if (QFileInfo::exists(answers.fileName()))
            answers.open();
        else
            answers.createDataSet();
    }
    answers.appendRecord({0, question, answer});
    // syncChanges writes the record to the file, which is what lets another process read it
    // through answersIn.
    answers.syncChanges();
}

// The answers of a session table as a read-only copy sees them: question and answer.
QStringList answersIn(const QString& table)
{
    // A separate, read-only data set, so it can read the file while another process holds the
    // questionnaire.
    vl::ClientDataSet copy;
    copy.setFileName(table);
    copy.setReadOnly(true);
    copy.open();
    QStringList rows;
    // Each row becomes "question=answer"; the order is the table's order.
    for (copy.first(); !copy.eof(); copy.next())
        rows << copy.fieldByName("QuestionIndicator")->asString() + "=" +
                    copy.fieldByName("Answer")->asString();
    copy.close();
    return rows;
}

TQuestionnaireLockHolder holderIn(const QString& coreFolder)
{
    // Reads the lock file as it is now and parses its holder.
    return TQuestionnaireLockHolder::fromBytes(readFile(TQuestionnaireLock::PathIn(coreFolder)));
}

} // namespace

using QuestionnaireLock = QuestionnaireFixture;

TEST_F(QuestionnaireLock, ASecondVeloraIsRefusedAndTheFirstsAcceptedAnswersStay)
{
    // The child's part: hold the questionnaire, accept Q1, report ready, wait for go, accept Q2,
    // close.
    if (inHoldingChild()) {
        const QString path = qEnvironmentVariable(HolderQuestionnaireVariable);
        const QString folder = qEnvironmentVariable(HolderFolderVariable);
        currentQuestionnaire.Open(path);
        const TQuestionnaireLayout layout = currentQuestionnaire.GetData().layout();
        acceptAnswer(layout, "Q1", "first");
        // The parent compares this id with the one shown in the refusal message.
        ASSERT_TRUE(writeFile(folder + "/ready.part", QByteArray::number(qint64(getpid()))));
        ASSERT_TRUE(QFile::rename(folder + "/ready.part", folder + "/ready"));
        // The wait runs only to its time limit here.
        ASSERT_TRUE(waitForFile(folder + "/go", [] { return true; }));
        acceptAnswer(layout, "Q2", "second");
        // The session table is closed and its file name cleared before Close, so the global table
        // no longer points at this questionnaire's session file.
        dataMain->cdsTableQuestionnaireSession->close();
        dataMain->cdsTableQuestionnaireSession->setFileName(QString());
        currentQuestionnaire.Close();
        return;
    }

    // "Other" is opened and its context edited first, so the refused open can be shown to leave it
    // as it was.
    const QString path = create();
    const QString other = create("Other");
    currentQuestionnaire.Open(other);
    window.context = "Other's edited context";

    HoldingChild child;
    const qint64 holder = child.start(path);
    ASSERT_GT(holder, 0);

    QString message;
    // Gives the error code of the refusal, or -1 when Open did not throw.
    const int code = [&] {
        try {
            currentQuestionnaire.Open(path);
        } catch (const QuestionnaireError& error) {
            message = error.message();
            return error.code();
        }
        return -1;
    }();
    EXPECT_EQ(code, QE_OPEN_ELSEWHERE);
    const QStringList lines = message.split('\n');
    // A title line, then the four lines the holder's description gives: host, process, user and
    // since.
    ASSERT_EQ(lines.size(), 5) << message.toStdString();
    EXPECT_EQ(lines[0], "The Questionnaire is open in another Velora!");
    // The child runs on the same machine and as the same user, so host and user match this
    // process.
    EXPECT_EQ(lines[1], "Host: " + QSysInfo::machineHostName());
    EXPECT_EQ(lines[2], "Process: " + QString::number(holder));
    EXPECT_EQ(lines[3], "User: " + TQuestionnaireLockHolder::thisProcess().user);
    // mid(7) skips "Since: ", which is seven characters; the time is local and must be within two
    // minutes of now.
    const QDateTime since = QDateTime::fromString(lines[4].mid(7), "dd/MM/yyyy hh:mm:ss");
    EXPECT_TRUE(lines[4].startsWith("Since: ") && since.isValid()) << lines[4].toStdString();
    EXPECT_LE(qAbs(since.secsTo(QDateTime::currentDateTime())), 120);

    // Nothing of it was opened here; the questionnaire open before is open as it was.
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "Other");
    EXPECT_TRUE(window.active);
    EXPECT_EQ(window.context, "Other's edited context");
    EXPECT_EQ(data.cdsTableQuestionnaire->fileName(), core("Other") + "/questionnaire.cds");
    EXPECT_EQ(data.cdsTableQuestionnaireSessions->fileName(), core("Other") + "/sessions.cds");

    // Reading is no writing: a read-only copy sees what the holder accepted.
    EXPECT_EQ(answersIn(sessions() + "/S1/session.cds"), QStringList({"Q1=first"}));

    // After the child has accepted Q2 and closed, both answers are in the file and the lock file
    // is gone.
    ASSERT_TRUE(child.finish());
    EXPECT_EQ(answersIn(sessions() + "/S1/session.cds"), QStringList({"Q1=first", "Q2=second"}));
    EXPECT_FALSE(QFileInfo::exists(TQuestionnaireLock::PathIn(core())));

    // Once the other Velora has closed it, it opens here.
    currentQuestionnaire.Open(path);
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "Survey");
}

TEST_F(QuestionnaireLock, AKilledHoldersLockIsTakenOver)
{
    // The killed child opens a questionnaire and hands its path and core folder, one per line, to
    // the parent before it is killed.
    if (vltest::inKilledChild()) {
        const QString path = create();
        currentQuestionnaire.Open(path);
        vltest::waitToBeKilled(path + '\n' + core());
    }
    vltest::KilledChild child;
    const QStringList note = child.run().split('\n');
    ASSERT_EQ(note.size(), 2);
    const QString path = note[0];
    const QString coreFolder = note[1];

    // The killed Velora left its lock file behind, naming a process that is gone.
    const TQuestionnaireLockHolder killed = holderIn(coreFolder);
    // The lock names the child, not this process, and isGone sees that it has ended.
    EXPECT_GT(killed.pid, 0);
    EXPECT_NE(killed.pid, getpid());
    EXPECT_TRUE(killed.isGone());

    // The stale lock does not refuse the open; the lock file is written again naming this process.
    currentQuestionnaire.Open(path);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(holderIn(coreFolder).pid, getpid());
    currentQuestionnaire.Close();
    EXPECT_FALSE(QFileInfo::exists(TQuestionnaireLock::PathIn(coreFolder)));
}

TEST_F(QuestionnaireLock, EveryWayOfClosingLetsTheLockGo)
{
    const QString path = create();
    const QString lockFile = TQuestionnaireLock::PathIn(core());
    // Another holder (in this process another lock of the same file is refused like another
    // Velora) can take the lock once the questionnaire let it go.
    auto takeable = [&] {
        // A fresh lock each call; when it takes the lock, the lock is let go again as it goes out
        // of scope, so calling this does not itself hold the questionnaire.
        TQuestionnaireLock other;
        return other.Take(core()) == TQuestionnaireLock::Outcome::Taken;
    };

    const QString other = create("Other");
    // Each way is run in turn, each starting from a fresh Open of the same questionnaire.
    const std::vector<std::pair<const char*, std::function<void()>>> closings = {
        {"Close", [] { currentQuestionnaire.Close(); }},
        {"Discard", [] { currentQuestionnaire.Discard(); }},
        {"Open of another", [&] { currentQuestionnaire.Open(other); }},
    };
    for (const auto& [name, closing] : closings) {
        SCOPED_TRACE(name);
        currentQuestionnaire.Open(path);
        ASSERT_TRUE(QFileInfo::exists(lockFile));
        EXPECT_EQ(holderIn(core()).pid, getpid());
        EXPECT_FALSE(takeable());
        closing();
        EXPECT_FALSE(QFileInfo::exists(lockFile));
        EXPECT_TRUE(takeable());
    }
    // The last way opened "Other", which therefore holds its own lock.
    EXPECT_TRUE(QFileInfo::exists(TQuestionnaireLock::PathIn(core("Other"))));

    // The same questionnaire opened again is not refused by its own lock.
    currentQuestionnaire.Open(path);
    // The second Open re-opens the questionnaire this process already holds.
    currentQuestionnaire.Open(path);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(takeable());

    // A failed open lets it go too.
    currentQuestionnaire.Close();
    // Without goal.vls the open fails with QE_TEXT_FILES_LOAD, and the lock taken for it must not
    // stay.
    ASSERT_TRUE(QFile::remove(system() + "/goal.vls"));
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(path); }), QE_TEXT_FILES_LOAD);
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_TRUE(takeable());
}

TEST_F(QuestionnaireLock, ReopeningTheOpenQuestionnaireLetItsLockGoInBetween)
{
    const QString path = create();
    const QString lockFile = TQuestionnaireLock::PathIn(core());
    currentQuestionnaire.Open(path);
    // The lock file as it is now: a lock let go removes it, and a lock taken again is another.
    const int held = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    auto stillInPlace = [&] {
        struct stat status = {};
        return fstat(held, &status) == 0 && status.st_nlink == 1;
    };
    auto takeable = [&] {
        TQuestionnaireLock other;
        return other.Take(core()) == TQuestionnaireLock::Outcome::Taken;
    };

    currentQuestionnaire.Open(path);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(stillInPlace());
    EXPECT_FALSE(takeable());

    // A re-open whose close fails leaves the questionnaire open, and held.
    ASSERT_TRUE(QFile::remove(system() + "/context.vls"));
    ASSERT_TRUE(QDir().mkdir(system() + "/context.vls"));
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(path); }), QE_TEXT_FILES_SAVE);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(stillInPlace());
    EXPECT_FALSE(takeable());
    // Removed again so the Close below can save.
    ASSERT_TRUE(QDir().rmdir(system() + "/context.vls"));

    currentQuestionnaire.Close();
    EXPECT_FALSE(stillInPlace());
    EXPECT_TRUE(takeable());
    ::close(held);
}

TEST_F(QuestionnaireLock, DeleteRemovesTheLockFileBeforeItsFolder)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    ASSERT_TRUE(QFileInfo::exists(TQuestionnaireLock::PathIn(core())));
    // Delete reports no files or folders left, and the core folder itself is gone, lock file
    // included.
    const TQuestionnaireDeletion deletion = currentQuestionnaire.Delete();
    EXPECT_FALSE(deletion.filesLeft);
    EXPECT_FALSE(deletion.foldersLeft);
    EXPECT_FALSE(QFileInfo::exists(core()));
}

TEST_F(QuestionnaireLock, AQuestionnaireHeldElsewhereIsRefusedBeforeTheOpenOneCloses)
{
    const QString path = create();
    const QString other = create("Other");
    // In this process a second lock on the folder stands for another Velora; its bytes are kept to
    // show that refused opens do not rewrite the file.
    TQuestionnaireLock elsewhere;
    ASSERT_EQ(elsewhere.Take(core()), TQuestionnaireLock::Outcome::Taken);
    const QByteArray lockBytes = readFile(TQuestionnaireLock::PathIn(core()));

    // With nothing open, and with another questionnaire open: nothing changes.
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(path); }), QE_OPEN_ELSEWHERE);
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(data.cdsTableQuestionnaire->isActive());
    // A refused open with nothing open does not set up the session table.
    EXPECT_TRUE(data.cdsTableQuestionnaireSessions->fileName().isEmpty());

    currentQuestionnaire.Open(other);
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(path); }), QE_OPEN_ELSEWHERE);
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "Other");
    EXPECT_TRUE(window.active);
    EXPECT_EQ(readFile(TQuestionnaireLock::PathIn(core())), lockBytes);
    // The refusal comes before anything is written into the refused questionnaire's core folder.
    EXPECT_FALSE(QFileInfo::exists(core() + "/sessions.cds"));

    // Once the other lock is let go, the open succeeds, and "Other" lets its own lock go as it
    // closes.
    elsewhere.Release();
    currentQuestionnaire.Open(path);
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "Survey");
    EXPECT_FALSE(QFileInfo::exists(TQuestionnaireLock::PathIn(core("Other"))));
}

TEST_F(QuestionnaireLock, AQuestionnaireWhoseLockCannotBeMadeIsRefusedBeforeTheOpenOneCloses)
{
    const QString other = create("Other");
    const QString readOnly = create("ReadOnly");
    const QString folderInTheWay = create("FolderInTheWay");
    // A folder where the lock file belongs, so no lock file can be made there.
    ASSERT_TRUE(QDir().mkpath(TQuestionnaireLock::PathIn(core("FolderInTheWay"))));
    const QByteArray readOnlyCore = QFile::encodeName(core("ReadOnly"));
    // 0555 takes away write access to the core folder; Restore gives it back at scope end so the
    // folder's contents can be removed afterwards.
    ASSERT_EQ(chmod(readOnlyCore.constData(), 0555), 0);
    struct Restore
    {
        QByteArray folder;
        ~Restore() { chmod(folder.constData(), 0755); }
    } restore{readOnlyCore};

    const struct
    {
        const char* what;
        QString path;
    } cases[] = {
        {"a core folder without write access", readOnly},
        {"a folder where the lock file belongs", folderInTheWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser writes into any folder.
        if (c.path == readOnly && geteuid() == 0)
            continue;
        currentQuestionnaire.Open(other);
        window.context = "Other's edited context";
        QString message;
        // The message is kept and the error thrown on, so codeOf still returns its code.
        const int code = codeOf([&] {
            try {
                currentQuestionnaire.Open(c.path);
            } catch (const QuestionnaireError& error) {
                message = error.message();
                throw;
            }
        });
        EXPECT_EQ(code, QE_TABLES);
        EXPECT_EQ(message, "The Questionnaire binary data files cannot be manipulated!");
        // The questionnaire open before is open as it was, and holds its lock.
        EXPECT_TRUE(currentQuestionnaire.IsOpen());
        EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "Other");
        EXPECT_TRUE(window.active);
        EXPECT_EQ(window.context, "Other's edited context");
        EXPECT_EQ(data.cdsTableQuestionnaire->fileName(), core("Other") + "/questionnaire.cds");
        EXPECT_EQ(holderIn(core("Other")).pid, getpid());
        // Discard closes "Other" so each case opens it again from nothing open.
        currentQuestionnaire.Discard();
    }
}

TEST_F(QuestionnaireLock, TheExportCarriesNoLockAndItsImportOpensWithALockOfItsOwn)
{
    currentQuestionnaire.Open(create());
    // The holder's read-only copies work while it holds the lock.
    {
        // The response table is used as a second copy of the questionnaire table, opened after
        // saving so the file holds the two records the open table has.
        vl::ClientDataSet& copy = *data.cdsTableQuestionnaireRESP;
        data.cdsTableQuestionnaire->saveToFile();
        copy.setFileName(data.cdsTableQuestionnaire->fileName());
        copy.open();
        EXPECT_EQ(copy.recordCount(), 2);
        copy.close();
        // The file name is cleared so the response table is left as it was found.
        copy.setFileName(QString());
    }
    globalSettings.folderAnswerFiles = tmp.filePath("answers");
    QDir().mkpath(globalSettings.folderAnswerFiles);
    const QString exported = tmp.filePath("copy.vle");
    ASSERT_EQ(ExportQuestionnaire(currentQuestionnaire, data, exported), ExportResult::Exported);
    // Neither the lock's section nor this host's name appear in the export.
    EXPECT_FALSE(readFile(exported).contains("[holder]"));
    EXPECT_FALSE(readFile(exported).contains(QSysInfo::machineHostName().toUtf8()));

    // Import alone takes no lock; only Open does, in the imported core folder, which then holds
    // just the table and its lock file.
    const QString imported = currentQuestionnaire.Import(exported);
    EXPECT_FALSE(QFileInfo::exists(TQuestionnaireLock::PathIn(core())));
    currentQuestionnaire.Open(imported);
    const QString importedCore = currentQuestionnaire.GetData().folderCoreFiles;
    EXPECT_EQ(holderIn(importedCore).pid, getpid());
    const QStringList files = QDir(importedCore).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList({"questionnaire.cds", "questionnaire.lock"}));
}

TEST(QuestionnaireLockFile, ASecondTakerIsToldTheHolderUntilTheFirstLetsGo)
{
    vltest::TempDir dir;
    const QString core = dir.path();
    const QString lockFile = TQuestionnaireLock::PathIn(core);
    // The lock file is questionnaire.lock in the core folder.
    EXPECT_EQ(lockFile, core + "/questionnaire.lock");

    TQuestionnaireLock first;
    ASSERT_EQ(first.Take(core), TQuestionnaireLock::Outcome::Taken);
    const TQuestionnaireLockHolder me = TQuestionnaireLockHolder::thisProcess();
    const TQuestionnaireLockHolder named = TQuestionnaireLockHolder::fromBytes(readFile(lockFile));
    EXPECT_EQ(named.host, QSysInfo::machineHostName());
    EXPECT_EQ(named.pid, getpid());
    EXPECT_EQ(named.user, me.user);
    EXPECT_FALSE(named.user.isEmpty());
    // since is kept in UTC and must lie within a minute of now.
    EXPECT_LE(qAbs(named.since.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(named.boot, me.boot);
    EXPECT_TRUE(first.Guards(core));
    // Guards matches the same folder written with a trailing "/.".
    EXPECT_TRUE(first.Guards(core + "/."));

    TQuestionnaireLock second;
    TQuestionnaireLockHolder holder;
    // The refused taker gets the current holder and holds nothing.
    EXPECT_EQ(second.Take(core, &holder), TQuestionnaireLock::Outcome::Held);
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_EQ(holder.host, named.host);
    EXPECT_FALSE(second.IsTaken());
    EXPECT_FALSE(second.Guards(core));

    first.Release();
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_FALSE(first.Guards(core));
    ASSERT_EQ(second.Take(core), TQuestionnaireLock::Outcome::Taken);

    // A moved lock is held by its new owner, and goes with it.
    {
        // Moving hands the lock over; releasing the moved-from lock leaves the file, and the new
        // owner removes it when it goes out of scope.
        TQuestionnaireLock moved = std::move(second);
        EXPECT_TRUE(moved.IsTaken());
        EXPECT_FALSE(second.IsTaken());
        second.Release();
        EXPECT_TRUE(QFileInfo::exists(lockFile));
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

TEST(QuestionnaireLockFile, NoLockWhereNoLockFileCanBeMade)
{
    vltest::TempDir dir;
    // Each core folder below makes the lock file impossible to create: an empty path, a missing
    // folder, or a folder, a symbolic link or a named pipe already at the lock file's path.
    const QString missing = dir.filePath("missing");
    const QString folderInTheWay = dir.filePath("folder");
    QDir().mkpath(folderInTheWay + "/questionnaire.lock");
    const QString linkInTheWay = dir.filePath("link");
    QDir().mkpath(linkInTheWay);
    ASSERT_TRUE(writeFile(dir.filePath("target"), "kept"));
    ASSERT_TRUE(QFile::link(dir.filePath("target"), linkInTheWay + "/questionnaire.lock"));
    const QString pipeInTheWay = dir.filePath("pipe");
    QDir().mkpath(pipeInTheWay);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipeInTheWay + "/questionnaire.lock").constData(), 0600), 0);

    for (const QString& core : {QString(), missing, folderInTheWay, linkInTheWay, pipeInTheWay}) {
        SCOPED_TRACE(core.toStdString());
        TQuestionnaireLock lock;
        EXPECT_EQ(lock.Take(core), TQuestionnaireLock::Outcome::Failed);
        EXPECT_FALSE(lock.IsTaken());
    }
    // A failed take creates no folder and writes nothing through the link.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(readFile(dir.filePath("target")), QByteArray("kept"));
}

TEST(QuestionnaireLockFile, AHolderIsGoneOnlyWhenSurelySo)
{
    // A process that has ended (its id is not handed out again this soon).
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);

    const TQuestionnaireLockHolder me = TQuestionnaireLockHolder::thisProcess();
    // A copy of this process's holder with host, id and boot replaced.
    auto holder = [&](const QString& host, qint64 pid, const QString& boot) {
        TQuestionnaireLockHolder h = me;
        h.host = host;
        h.pid = pid;
        h.boot = boot;
        return h;
    };
    const QString here = me.host;
    const QString otherHost = here + "-elsewhere";
    const struct
    {
        const char* what;
        TQuestionnaireLockHolder holder;
        bool gone;
    } cases[] = {
        {"nobody", TQuestionnaireLockHolder(), true},
        {"this process", holder(here, getpid(), me.boot), true},
        {"a running process of this host", holder(here, getppid(), me.boot), false},
        {"an ended process of this host", holder(here, ended, me.boot), true},
        {"an ended process, boot not named", holder(here, ended, QString()), true},
        {"a process of an earlier boot", holder(here, getppid(), me.boot + "-earlier"), true},
        {"a process of another host", holder(otherHost, ended, me.boot), false},
        {"the same id on another host", holder(otherHost, getpid(), QString()), false},
    };
    // As the table shows, a holder on another host is never gone; on this host it is gone when its
    // boot differs, its process has ended, or it is this process, and an empty holder is gone.
    for (const auto& c : cases)
        EXPECT_EQ(c.holder.isGone(), c.gone) << c.what;
}

TEST(QuestionnaireLockFile, TheHolderReadsBackAndIsDescribedLineByLine)
{
    TQuestionnaireLockHolder holder;
    holder.host = "lab-pc";
    holder.pid = 4711;
    holder.user = "alice";
    // since is given in local time and stored as UTC; describe shows it in local time again, as
    // dd/MM/yyyy hh:mm:ss.
    holder.since = QDateTime(QDate(2024, 3, 5), QTime(14, 2, 11)).toUTC();
    holder.boot = "b00t";
    const TQuestionnaireLockHolder back = TQuestionnaireLockHolder::fromBytes(holder.toBytes());
    EXPECT_EQ(back.host, holder.host);
    EXPECT_EQ(back.pid, holder.pid);
    EXPECT_EQ(back.user, holder.user);
    EXPECT_EQ(back.since, holder.since);
    EXPECT_EQ(back.boot, holder.boot);
    EXPECT_EQ(back.describe(), "Host: lab-pc\nProcess: 4711\nUser: alice\nSince: 05/03/2024 14:02:11");

    // What cannot be read is unknown; what anyone could have written is shown clean and short.
    EXPECT_EQ(TQuestionnaireLockHolder::fromBytes("not a lock file").describe(),
              "Host: unknown\nProcess: unknown\nUser: unknown\nSince: unknown");
    // The two control bytes are dropped and the host is cut to 100 characters: five from "a[2Jb"
    // and 95 of the x's; a negative process id reads as 0 and unreadable time text as invalid.
    const TQuestionnaireLockHolder odd = TQuestionnaireLockHolder::fromBytes(
        "[holder]\r\nhost=a\x01\x1b[2Jb" + QByteArray(300, 'x') + "\r\nprocess=-5\r\nsince=yesterday\r\n");
    EXPECT_EQ(odd.host, "a[2Jb" + QString(95, 'x'));
    EXPECT_EQ(odd.pid, 0);
    EXPECT_FALSE(odd.since.isValid());
}
