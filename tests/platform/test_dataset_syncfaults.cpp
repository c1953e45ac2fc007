// What the disk says when a table or its journal is made durable: a folder sync that a signal
// interrupted is tried again, a table reached through a link has its rename synced in the folder
// it really lies in, and a sync that fails says why in the system's words.
//
// This program's own fsync and fdatasync stand in front of the system's (the engine is linked in
// statically), so that a test can see which files reach the disk and make one of them fail.
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/dataset/clientdataset.h"
#include "test_dataset_support.h"
#include "tests/support/testsupport.h"

namespace {

struct SyncCall
{
    QString path; // what the descriptor names, its links followed
    bool data;    // fdatasync rather than fsync
};

// Decides, for each sync the program asks for, the errno it fails with (0: the system's own).
std::function<int(const SyncCall&)> syncFault;
QList<SyncCall> syncCalls;

int sync(int fd, bool data)
{
    SyncCall call{QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).canonicalFilePath(), data};
    syncCalls << call;
    if (syncFault) {
        if (const int error = syncFault(call)) {
            errno = error;
            return -1;
        }
    }
    return int(::syscall(data ? SYS_fdatasync : SYS_fsync, fd));
}

} // namespace

extern "C" int fsync(int fd)
{
    return sync(fd, false);
}

extern "C" int fdatasync(int fd)
{
    return sync(fd, true);
}

namespace {

using vl::ClientDataSet;

class SyncFaults : public ::testing::Test
{
protected:
    vltest::TempDir dir;
    QString path = dir.filePath("session.cds");

    void SetUp() override
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet();
        t.appendRecord({0, "Q1", "a"});
        t.close();
        syncCalls.clear();
    }
    void TearDown() override { syncFault = nullptr; }

    static void openOn(ClientDataSet& t, const QString& file)
    {
        vltest::defineAnswers(t);
        t.setFileName(file);
        t.open();
    }

    static QStringList foldersSynced()
    {
        QStringList folders;
        for (const SyncCall& call : syncCalls)
            if (!call.data && QFileInfo(call.path).isDir())
                folders << call.path;
        return folders;
    }
};

TEST_F(SyncFaults, AFolderSyncInterruptedByASignalIsTriedAgain)
{
    int interrupted = 0;
    syncFault = [&](const SyncCall& call) {
        return !call.data && QFileInfo(call.path).isDir() && interrupted++ == 0 ? EINTR : 0;
    };
    ClientDataSet t;
    openOn(t, path);
    t.appendRecord({0, "Q2", "b"});
    t.syncChanges(); // the journal's first append makes its name durable in the folder
    EXPECT_EQ(interrupted, 2);
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_EQ(foldersSynced(), (QStringList{folder, folder}));
    t.close();
}

TEST_F(SyncFaults, ATableReachedThroughALinkHasItsRenameSyncedInTheFolderItLiesIn)
{
    const QString links = dir.filePath("links");
    ASSERT_TRUE(QDir().mkdir(links));
    const QString link = links + "/session.cds";
    ASSERT_TRUE(QFile::link(path, link));
    ClientDataSet t;
    openOn(t, link);
    t.appendRecord({0, "Q2", "b"});
    t.syncChanges(); // the journal lies beside the name the table was opened by
    syncCalls.clear();
    t.close(); // the whole table, renamed over the file the link names
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(foldersSynced().contains(QFileInfo(dir.path()).canonicalFilePath()))
        << foldersSynced().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(ClientDataSet::journalFileName(link)));
    ClientDataSet back;
    openOn(back, path);
    EXPECT_EQ(vltest::scan(back, "Answer"), (QStringList{"a", "b"}));
}

TEST_F(SyncFaults, AFailedSyncSaysWhy)
{
    struct Case
    {
        const char* what;
        bool journalled; // the table has a file, so an accepted change goes to its journal
    };
    for (const Case& c :
         {Case{"an accepted change's journal", true}, Case{"the whole table at its first sync", false}}) {
        SCOPED_TRACE(c.what);
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        if (c.journalled) {
            t.open();
        } else {
            QFile::remove(path);
            t.createDataSet(ClientDataSet::Creation::MissingFile);
        }
        t.appendRecord({0, "Q2", "b"});
        // The journal, or the table's temporary file (which may have no name yet) before it
        // takes the table's name.
        syncFault = [&](const SyncCall& call) {
            return call.data && call.path.endsWith(".journal") == c.journalled ? EIO : 0;
        };
        try {
            t.syncChanges();
            ADD_FAILURE() << "the sync did not fail";
        } catch (const vl::DatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith("Cannot write file")) << error.message().toStdString();
            EXPECT_TRUE(error.message().endsWith(": " + qt_error_string(EIO)))
                << error.message().toStdString();
        }
        syncFault = nullptr;
        t.syncChanges(); // the change was kept for the next one
        t.close();
        ClientDataSet back;
        openOn(back, path);
        EXPECT_EQ(vltest::scan(back, "Answer").last(), "b");
    }
}

} // namespace
