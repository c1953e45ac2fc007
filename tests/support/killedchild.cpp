/*
 * Runs both halves of a crash test. The parent, in KilledChild::run, starts this same test binary
 * again with an environment variable naming a note file in its own temporary folder. The child
 * sees that variable through inKilledChild, writes its note there in waitToBeKilled and then
 * sleeps. The parent polls until the note appears, kills the child and reads the note back.
 */
#include "tests/support/killedchild.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace vltest {

namespace {

// Only the presence of this variable marks a process as the child; its value is the path of the
// note file.
const char* const MarkerVariable = "VELORA_TEST_KILL_MARKER";

} // namespace

bool inKilledChild()
{
    return qEnvironmentVariableIsSet(MarkerVariable);
}

void waitToBeKilled(const QString& note)
{
    const QString marker = qEnvironmentVariable(MarkerVariable);
    // Renamed into place, so the parent never reads half a note.
    if (!writeFile(marker + ".part", note.toUtf8()) || !QFile::rename(marker + ".part", marker))
        std::_Exit(3);
    // A parent that is gone never kills: give up after a while rather than linger.
    for (int i = 0; i < 600; ++i)
        QThread::msleep(200);
    // Reached only after 600 sleeps of 200 ms, about two minutes without a kill; exit code 4 is
    // kept apart from the 3 of a note that could not be written.
    std::_Exit(4);
}

QString KilledChild::run()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString marker = m_dir.filePath("ready");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(MarkerVariable), marker);
    // With TMPDIR pointing at the parent's folder, temporary folders the child makes lie inside it
    // and are removed together with this TempDir.
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The only argument filters the run to the current case, for example
    // --gtest_filter=Suite.Name, so the child runs just this test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    if (!child.waitForStarted()) {
        ADD_FAILURE() << "the child did not start";
        return QString();
    }
    QElapsedTimer waited;
    waited.start();
    // Waits in 20 ms slices until the note exists, the child ends by itself, or 180000 ms (three
    // minutes) have passed.
    while (!QFileInfo::exists(marker) && child.state() == QProcess::Running && waited.elapsed() < 180000)
        child.waitForFinished(20);
    const bool ready = QFileInfo::exists(marker);
    // The child is killed even when the note is there, so it never outlives run; with the merged
    // channels its whole output can be shown on failure.
    child.kill();
    child.waitForFinished();
    if (!ready) {
        ADD_FAILURE() << "the child never reached the crash:\n" << child.readAll().toStdString();
        return QString();
    }
    return QString::fromUtf8(readFile(marker));
}

} // namespace vltest
