// The server core without sockets: form decoding, built pages, response files and settings.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ini/inifile.h"
#include "platform/system/textfile.h"
#include "server/core/formdecoder.h"
#include "server/core/pages.h"
#include "server/core/responsefile.h"
#include "server/core/serversettings.h"
#include "tests/support/testsupport.h"

namespace {

using Lines = std::vector<std::string>;

struct DecodeCase
{
    const char* name;
    std::string body;
    std::string query;
    Lines expected;
};

// Each row is decoded on its own, and the result must list the fields in order. The expected rows
// show that a body is split at '&' before its pieces are unescaped. So an encoded '=' or '&' lands
// inside a name or value and never splits it: "q=a%3Db%26c" gives the single field "q=a=b&c".
TEST(FormDecoder, DecodesPiecesAsWholes)
{
    // Worked rows: '+' turns into a blank while "%2B" turns into '+', so "x=1+2%2B3" gives "x=1
    // 2+3". A bad escape is dropped together with the two characters after the '%' ("x%zzy" gives
    // "xy"). A CR LF pair is one blank, but LF CR counts as two line breaks and gives two blanks.
    const DecodeCase cases[] = {
        {"plain", "a=1&b=2", "", {"a=1", "b=2"}},
        {"plus is a blank, %2B a plus", "x=1+2%2B3", "", {"x=1 2+3"}},
        {"encoded = and & stay in the value", "q=a%3Db%26c", "", {"q=a=b&c"}},
        {"encoded = stays in the name", "n%3Dm=v", "", {"n=m=v"}},
        {"non-ASCII UTF-8 bytes", "VL00001=%C3%A9t%C3%A9", "", {"VL00001=\xC3\xA9t\xC3\xA9"}},
        {"lower-case hex", "a=%c3%a9", "", {"a=\xC3\xA9"}},
        {"escape for byte 0 dropped", "a=x%00y", "", {"a=xy"}},
        {"invalid hex dropped with two characters", "a=x%zzy", "", {"a=xy"}},
        {"half-invalid hex dropped", "a=x%4gy", "", {"a=xy"}},
        {"truncated escape at end dropped", "a=x%4", "", {"a=x"}},
        {"lone percent at end dropped", "a=x%", "", {"a=x"}},
        {"CR LF in a value becomes one blank", "a=1%0D%0A2", "", {"a=1 2"}},
        {"lone CR and lone LF become blanks", "a=1%0D2%0A3", "", {"a=1 2 3"}},
        {"LF CR gives two blanks", "a=1%0A%0D2", "", {"a=1  2"}},
        {"empty pieces are no fields", "&a=1&&b=&", "", {"a=1", "b="}},
        {"a piece without = is kept as sent", "flag&a=1", "", {"flag", "a=1"}},
        {"query fields follow the body's", "a=1", "b=2&c=3", {"a=1", "b=2", "c=3"}},
        {"empty body and query", "", "", {}},
        {"a piece decoding to nothing is no field", "%00&a=1", "", {"a=1"}},
    };
    // The row's name goes into the failure message, so a broken row can be told apart from the
    // others in the table.
    for (const DecodeCase& c : cases)
        EXPECT_EQ(vx::decodeFormFields(c.body, c.query), c.expected) << c.name;
}

// The comparison is byte for byte, including the closing CR LF. The message appears unescaped
// inside the bold white font on the red page.
TEST(Pages, ErrorPageBytes)
{
    EXPECT_EQ(vx::errorPage(QStringLiteral("Oops!")),
              "<HTML><HEAD><TITLE>Velora Response Server Error Page</TITLE></HEAD><BODY BGCOLOR=\"#FF0000\">"
              "<P ALIGN=\"CENTER\"><FONT SIZE=\"+1\"><B><FONT COLOR=\"#FFFFFF\">Oops!</FONT></B></FONT></P>"
              "</BODY></HTML>\r\n");
    // The failed-POST page is expected to be the ordinary error page with one fixed message, so a
    // change to errorPage changes both pages.
    EXPECT_EQ(vx::postFailedPage(), vx::errorPage(QStringLiteral("The response could not be evaluated!")));
}

TEST(Pages, ReplyPageBytes)
{
    // The reply text sits in bold blue on a yellow page, above a Back button that runs
    // history.back() in the browser.
    EXPECT_EQ(vx::replyPage(QStringLiteral("Thank you for your time.")),
              "<HTML><HEAD><TITLE>Velora Response Server</TITLE></HEAD><BODY BGCOLOR=\"#FFFF00\"><DIV "
              "ALIGN=\"CENTER\">"
              "<BR><FONT COLOR=\"#0000CC\"><B>Thank you for your time.</B></FONT><FORM><TABLE WIDTH=\"25%\">"
              "<TR><TD ALIGN=\"CENTER\">&nbsp;</TD></TR><TR><TD ALIGN=\"CENTER\"><INPUT TYPE=\"BUTTON\" "
              "NAME=\"backButton\" VALUE=\"Back\" ONCLICK=\"javascript:history.back();\"></TD></TR></TABLE>"
              "</FORM></DIV></BODY></HTML>\r\n");
}

// Each row maps raw file bytes to the page text expected from pageTextFromBytes.
TEST(Pages, PageFilesGetCrLfLineEnds)
{
    // CR, LF and CR LF each count as one line end, and text that is not empty always ends with CR
    // LF. LF CR counts as two ends, so "a\n\rb" gets a blank line. Empty input stays empty, and
    // UTF-8 bytes pass through untouched.
    const std::pair<QByteArray, std::string> cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"\xC3\xA9\n", "\xC3\xA9\r\n"},
    };
    // The input bytes label the failing row.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(vx::pageTextFromBytes(in), out) << in.toStdString();
}

TEST(Pages, LoadingFallsBackOnlyWhenTheFileCannotBeOpened)
{
    vltest::TempDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(vltest::writeFile(page, "<HTML>\n</HTML>"));
    // Both loaders read an existing file and put CR LF line ends on it.
    EXPECT_EQ(vx::loadInterfacePage(page), "<HTML>\r\n</HTML>\r\n");
    EXPECT_EQ(vx::loadReplyPage(page), "<HTML>\r\n</HTML>\r\n");

    const QString missing = dir.filePath(QStringLiteral("missing.html"));
    // The blanks around the name are trimmed before the file is opened, and the error message
    // quotes the trimmed path.
    EXPECT_EQ(vx::loadInterfacePage(QStringLiteral("  ") + missing + QStringLiteral(" ")),
              vx::errorPage(QStringLiteral("The file '") + missing + QStringLiteral("' cannot be read!")));
    // A folder cannot be opened as a page, so the interface loader gives the error page for it.
    EXPECT_EQ(vx::loadInterfacePage(dir.path()),
              vx::errorPage(QStringLiteral("The file '") + dir.path() + QStringLiteral("' cannot be read!")));
    // For the reply, a setting that names no readable file is taken as the reply text itself and
    // wrapped in replyPage.
    EXPECT_EQ(vx::loadReplyPage(QStringLiteral("Thank you for your time.")),
              vx::replyPage(QStringLiteral("Thank you for your time.")));
    // A null setting gives the reply page with an empty message, not an error page.
    EXPECT_EQ(vx::loadReplyPage(QString()), vx::replyPage(QString()));

    const QString empty = dir.filePath(QStringLiteral("empty.html"));
    ASSERT_TRUE(vltest::writeFile(empty, ""));
    // An empty file that opens gives empty bytes and not the error page. The fallback depends only
    // on opening the file, never on what it holds.
    EXPECT_EQ(vx::loadInterfacePage(empty), "");
}

// A page file was read without bound at Start: a pipe held the window forever, a device such as
// /dev/zero was read until memory ran out, a huge file was read whole. Only a regular file of at
// most the text-file limit is read; anything else cannot be.
TEST(Pages, APageFileWasReadWithoutBound)
{
    vltest::TempDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.html"));
    // A named pipe with no writer: a plain blocking read of it would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.html"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past the limit is enough to be refused.
        ASSERT_TRUE(file.resize(vl::MaxTextFileBytes + 1)); // sparse: no disk, no time
    }
    // Each of the three, a pipe, an endless device and an oversized file, must give the error
    // page.
    for (const QString& name : {pipe, QStringLiteral("/dev/zero"), huge}) {
        // The load runs on its own thread, so a blocking read cannot hang the test itself. The
        // lambda captures name by reference, which stays valid because get() below waits for the
        // task.
        auto loading = std::async(std::launch::async, [&] { return vx::loadInterfacePage(name); });
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Lets a reader stuck on the pipe go, so that the test can end.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            // Opening and closing the write end gives a reader blocked on the pipe an end of file.
            if (writer >= 0)
                ::close(writer);
            ADD_FAILURE() << name.toStdString() << ": still reading after 10 seconds";
        }
        // get() waits for the task to finish before the loop variable changes.
        EXPECT_EQ(loading.get(),
                  vx::errorPage(QStringLiteral("The file '") + name + QStringLiteral("' cannot be read!")))
            << name.toStdString();
    }
    // The reply loader falls back to text on the same refusal, so the pipe's path is shown as the
    // reply.
    EXPECT_EQ(vx::loadReplyPage(pipe), vx::replyPage(pipe))
        << "a reply setting that names a pipe is its text";

    // A large page within the limit is read whole.
    const QString large = dir.filePath(QStringLiteral("large.html"));
    // 16 MiB of 'a' plus one LF; the LF becomes CR LF, so the expected size is 16 MiB + 2.
    ASSERT_TRUE(vltest::writeFile(large, QByteArray(16 * 1024 * 1024, 'a') + "\n"));
    EXPECT_EQ(vx::loadInterfacePage(large).size(), 16u * 1024 * 1024 + 2);
}

TEST(ResponseFile, WritesLinesWithCrLfUnderTheTimeName)
{
    vltest::TempDir dir;
    // 2026-03-04 05:06:07.089 gives the name "20260304-050607089", that is date, dash, time with
    // the milliseconds.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    // The lines are written in order, each ending in CR LF, and the call gives the path of the
    // finished file.
    const auto path =
        vx::writeResponseFile(dir.path(), when, {"ID=ID", "VL00001=\xC3\xA9", "SUBMIT=Submit Questionnaire"});
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("20260304-050607089.vlr"));
    EXPECT_EQ(vltest::readFile(*path),
              QByteArray("ID=ID\r\nVL00001=\xC3\xA9\r\nSUBMIT=Submit Questionnaire\r\n"));
    // Nothing but the finished file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("20260304-050607089.vlr")});
}

// Three writes for the same millisecond must all succeed, without any file taking the place of
// another.
TEST(ResponseFile, SameMillisecondNeverReplacesAnEarlierFile)
{
    vltest::TempDir dir;
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const auto first = vx::writeResponseFile(dir.path(), when, {"a=1"});
    // The trailing slash on the folder does not change which name the write picks.
    const auto second = vx::writeResponseFile(dir.path() + QStringLiteral("/"), when, {"a=2"});
    const auto third = vx::writeResponseFile(dir.path(), when, {"a=3"});
    ASSERT_TRUE(first && second && third);
    // Later writes get "_1", then "_2", after the bare name.
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("20260304-050607089_1.vlr"));
    EXPECT_EQ(QFileInfo(*third).fileName(), QStringLiteral("20260304-050607089_2.vlr"));
    // The first file still holds its own content after the later writes.
    EXPECT_EQ(vltest::readFile(*first), QByteArray("a=1\r\n"));
    EXPECT_EQ(vltest::readFile(*second), QByteArray("a=2\r\n"));
}

TEST(ResponseFile, FailsWithoutAnExistingFolder)
{
    vltest::TempDir dir;
    const QDateTime when = QDateTime::currentDateTime();
    // An empty folder name is refused rather than read as some default folder.
    EXPECT_FALSE(vx::writeResponseFile(QString(), when, {"a=1"}))
        << "an empty folder text is not the root folder";
    EXPECT_FALSE(vx::writeResponseFile(dir.filePath(QStringLiteral("gone")), when, {"a=1"}));
    const QString file = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(vltest::writeFile(file, "x"));
    // A path that names a regular file is not a folder, so the write fails.
    EXPECT_FALSE(vx::writeResponseFile(file, when, {"a=1"}));
}

// Each field is zero-padded to a fixed width: year 999 becomes "0999" and millisecond 5 becomes
// "005".
TEST(ResponseFile, BaseNamesAreTheLocalTimeToTheMillisecond)
{
    const std::pair<vx::LocalTime, std::string> cases[] = {
        {{2026, 3, 4, 5, 6, 7, 89}, "20260304-050607089"},
        {{2026, 12, 31, 23, 59, 59, 999}, "20261231-235959999"},
        {{2027, 1, 1, 0, 0, 0, 0}, "20270101-000000000"},
        {{999, 10, 11, 12, 13, 14, 5}, "09991011-121314005"},
    };
    for (const auto& [when, name] : cases)
        EXPECT_EQ(vx::responseFileBaseName(when), name);
    const QDateTime qt(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    // localTimeOf copies the QDateTime's fields one to one.
    EXPECT_EQ(vx::localTimeOf(qt), (vx::LocalTime{2026, 3, 4, 5, 6, 7, 89}));
}

// The moment a POST names its file by is the local clock as Qt shows it, read more cheaply.
TEST(ResponseFile, LocalTimeNowIsTheLocalClock)
{
    // The fields go into a tuple so they compare lexicographically, and LocalTime needs no
    // ordering of its own.
    const auto key = [](const vx::LocalTime& t) {
        return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
    };
    for (int i = 0; i < 3; ++i) {
        const vx::LocalTime before = vx::localTimeOf(QDateTime::currentDateTime());
        const vx::LocalTime now = vx::localTimeNow();
        const vx::LocalTime after = vx::localTimeOf(QDateTime::currentDateTime());
        // The clock read by localTimeNow must fall between two readings taken through Qt.
        EXPECT_LE(key(before), key(now));
        EXPECT_LE(key(now), key(after));
        std::this_thread::sleep_for(std::chrono::milliseconds(600)); // into the next second, past the cache
    }
}

// The names in a folder that end in ".vlr", with the inode each names.
std::map<std::string, ino_t> responseNames(const QString& folder)
{
    // A folder that cannot be opened gives an empty map.
    std::map<std::string, ino_t> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A name must be longer than ".vlr" itself. The inode lets the sync checks tie a name to
        // the file whose content was synced.
        if (name.size() > 4 && name.ends_with(".vlr"))
            names[name] = entry->d_ino;
    }
    ::closedir(dir);
    return names;
}

// 16 threads each write 40 times through one writer, all for the same millisecond: 640 writes that
// must each get a name of their own.
TEST(ResponseFile, ManyWritesInOneMillisecondEachGetAFileOfTheirOwn)
{
    vltest::TempDir dir;
    vx::ResponseFileWriter writer;
    const vx::LocalTime when{2026, 3, 4, 5, 6, 7, 89};
    constexpr int kThreads = 16;
    constexpr int kEach = 40;
    std::vector<std::thread> threads;
    // Atomic, since all the threads count their failures into it.
    std::atomic<int> failed{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kEach; ++n) {
                // Each write carries the distinct value t * 40 + n, from 0 to 639, so the contents
                // show whether any write was lost.
                if (!writer.write(dir.path(), when, {"a=" + std::to_string(t * kEach + n)}))
                    ++failed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failed, 0);

    // The bare name and _1 up to _639, each once, each holding one write whole.
    std::set<QString> expected{QStringLiteral("20260304-050607089.vlr")};
    // The bare name plus "_1" to "_639" make 640 names, one for each write.
    for (int n = 1; n < kThreads * kEach; ++n)
        expected.insert(QStringLiteral("20260304-050607089_%1.vlr").arg(n));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(std::set<QString>(files.begin(), files.end()), expected)
        << "no temporary file is left, no name is missing";
    std::set<QByteArray> contents;
    for (const QString& name : files)
        contents.insert(vltest::readFile(dir.filePath(name)));
    // 640 distinct contents in 640 files means no file was written twice.
    EXPECT_EQ(contents.size(), std::size_t(kThreads * kEach)) << "no write replaced another";
    for (int n = 0; n < kThreads * kEach; ++n)
        EXPECT_TRUE(contents.count("a=" + QByteArray::number(n) + "\r\n")) << n;
}

TEST(ResponseFile, ANameTakenOutsideTheWriterIsNeverReplaced)
{
    vltest::TempDir dir;
    // These names are taken before the writer runs, as if by another process.
    ASSERT_TRUE(vltest::writeFile(dir.filePath(QStringLiteral("20260304-050607089.vlr")), "other server"));
    ASSERT_TRUE(
        vltest::writeFile(dir.filePath(QStringLiteral("20260304-050607089_2.vlr")), "other server 2"));
    vx::ResponseFileWriter writer;
    const vx::LocalTime when{2026, 3, 4, 5, 6, 7, 89};
    QStringList names;
    for (int n = 0; n < 3; ++n) {
        const auto path = writer.write(dir.path(), when, {"a=" + std::to_string(n)});
        ASSERT_TRUE(path);
        names << QFileInfo(*path).fileName();
    }
    // The writer skips the bare name and "_2" because they are taken, and takes "_1", "_3" and
    // "_4" instead.
    EXPECT_EQ(names, (QStringList{QStringLiteral("20260304-050607089_1.vlr"),
                                  QStringLiteral("20260304-050607089_3.vlr"),
                                  QStringLiteral("20260304-050607089_4.vlr")}));
    // The files made outside the writer still hold what they held before.
    EXPECT_EQ(vltest::readFile(dir.filePath(QStringLiteral("20260304-050607089.vlr"))),
              QByteArray("other server"));
    EXPECT_EQ(vltest::readFile(dir.filePath(QStringLiteral("20260304-050607089_2.vlr"))),
              QByteArray("other server 2"));
}

// What the syncs of a writer saw, in one order of events for all threads.
struct SyncLog
{
    // Guards the map and the vectors below, which the sync callbacks of many threads update at
    // once.
    std::mutex mutex;
    // One counter for the whole test. The callbacks and the writing threads take their stamps from
    // it, which puts all events in a single order.
    std::atomic<long> clock{0};
    std::map<ino_t, long> dataSynced; // inode -> when its content was synced
    std::vector<std::pair<long, std::map<std::string, ino_t>>>
        folders;                   // when a folder sync began, the names it found
    std::vector<long> folderEnded; // when each of them ended

    // The first callback syncs a file's content, the second syncs the folder. Both return 0 or the
    // errno of the failed call.
    vx::FileSyncs syncs(const QString& folder)
    {
        return {[this](int fd) {
                    // The inode is read before the sync, so the stamp can be matched to the name a
                    // folder listing finds later.
                    struct stat info
                    {
                    };
                    ::fstat(fd, &info);
                    const int error = ::fdatasync(fd) == 0 ? 0 : errno;
                    std::lock_guard lock(mutex);
                    dataSynced[info.st_ino] = ++clock;
                    return error;
                },
                [this, folder](int fd) {
                    // The slot is reserved under the lock, so overlapping folder syncs each get
                    // their own entry. An end stamp of 0 means the sync has not ended.
                    std::size_t index = 0;
                    {
                        std::lock_guard lock(mutex);
                        index = folders.size();
                        // The listing is taken before fsync starts, so it shows only names that
                        // were already in the folder when this sync began.
                        folders.emplace_back(++clock, responseNames(folder));
                        folderEnded.push_back(0);
                    }
                    // The sync runs outside the lock, so syncs from different threads can overlap
                    // as they would without the log.
                    const int error = ::fsync(fd) == 0 ? 0 : errno;
                    std::lock_guard lock(mutex);
                    folderEnded[index] = ++clock;
                    return error;
                }};
    }
};

// A response file's name reaches the disk with a sync of its folder: before the writer returns
// (so before the POST is answered), after the file's content.
TEST(ResponseFile, AWrittenFilesNameWasNotYetOnTheDiskWhenTheWriteReturned)
{
    vltest::TempDir dir;
    SyncLog log;
    vx::ResponseFileWriter writer(log.syncs(dir.path()));
    constexpr int kThreads = 8;
    constexpr int kEach = 15;
    std::mutex mutex;
    std::vector<std::pair<std::string, long>> returned; // name, when its write returned
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kEach; ++n) {
                // localTimeNow gives real times, so writes may still collide within one
                // millisecond and need suffixes.
                const auto path =
                    writer.write(dir.path(), vx::localTimeNow(), {"a=" + std::to_string(t * kEach + n)});
                // The stamp is taken after write returns, which stands in for the moment the POST
                // is answered.
                const long at = ++log.clock;
                std::lock_guard lock(mutex);
                // An empty name records a failed write, and the ASSERT below rejects it.
                returned.emplace_back(path ? QFileInfo(*path).fileName().toStdString() : std::string(), at);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    ASSERT_EQ(returned.size(), std::size_t(kThreads * kEach));
    // A write is covered only by a folder sync that listed its name and had ended before the write
    // returned.
    for (const auto& [name, at] : returned) {
        ASSERT_FALSE(name.empty());
        bool covered = false;
        for (std::size_t i = 0; i < log.folders.size() && !covered; ++i)
            covered = log.folders[i].second.count(name) && log.folderEnded[i] != 0 && log.folderEnded[i] < at;
        EXPECT_TRUE(covered) << name << ": no folder sync that found it had ended when its write returned";
    }
    // Every name a folder sync found named content that was already synced.
    for (const auto& [began, names] : log.folders) {
        for (const auto& [name, inode] : names) {
            ASSERT_TRUE(log.dataSynced.count(inode)) << name;
            EXPECT_LT(log.dataSynced.at(inode), began) << name;
        }
    }
}

TEST(ResponseFile, WritesThatFinishWhileTheFolderIsSyncedShareTheNextSync)
{
    vltest::TempDir dir;
    std::mutex mutex;
    std::condition_variable changed;
    bool firstEntered = false;
    bool released = false;
    int folderSyncs = 0;
    // There is no content sync, only a folder sync, and its first call blocks until the test
    // releases it. While it blocks, the first write is stuck inside its folder sync.
    vx::ResponseFileWriter writer({{}, [&](int fd) {
                                       std::unique_lock lock(mutex);
                                       if (++folderSyncs == 1) {
                                           firstEntered = true;
                                           changed.notify_all();
                                           // wait() gives up the mutex while blocked, so the test
                                           // thread can take it and check the flag.
                                           changed.wait(lock, [&] { return released; });
                                       }
                                       // Every later call, and the first one once released, really
                                       // syncs the folder.
                                       return ::fsync(fd) == 0 ? 0 : errno;
                                   }});
    const vx::LocalTime when{2026, 3, 4, 5, 6, 7, 89};
    std::thread first([&] { EXPECT_TRUE(writer.write(dir.path(), when, {"first=1"})); });
    {
        std::unique_lock lock(mutex);
        // Bounded at 20 seconds, so a writer that never reaches its folder sync fails the test
        // instead of hanging it.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return firstEntered; }));
    }
    constexpr int kLater = 8;
    std::vector<std::thread> later;
    for (int n = 0; n < kLater; ++n)
        later.emplace_back(
            [&, n] { EXPECT_TRUE(writer.write(dir.path(), when, {"later=" + std::to_string(n)})); });
    // Every later file is renamed while the first sync is held, and its writer waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The test polls until all 9 names are present, which means every later writer has renamed its
    // file and can only be waiting for a sync.
    while (responseNames(dir.path()).size() < std::size_t(1 + kLater) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(responseNames(dir.path()).size(), std::size_t(1 + kLater));
    // A writer joins the next sync just after its rename; give a loaded machine time for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    {
        std::lock_guard lock(mutex);
        // While the first sync is held, no later writer starts a sync of its own.
        EXPECT_EQ(folderSyncs, 1) << "the later writes wait for a sync that begins after their renames";
        released = true;
        changed.notify_all();
    }
    // Release the held sync, then wait for every writer to return.
    first.join();
    for (std::thread& thread : later)
        thread.join();
    // One sync for all the writes that finished meanwhile; a writer the scheduler held back between
    // its rename and joining, longer than the wait above, may take one more of its own.
    EXPECT_GE(folderSyncs, 2);
    // An upper bound of 3 means the eight later writers shared the next sync instead of taking
    // eight of their own.
    EXPECT_LE(folderSyncs, 3) << "the writes that finished meanwhile shared the next sync";
}

// Every entry of a folder, hidden ones included.
std::set<std::string> folderEntries(const QString& folder)
{
    std::set<std::string> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Only "." and ".." are skipped; hidden names stay in the set.
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

// Making a named temporary file takes the folder's lock, which the POSTs into one folder then
// queue for; a file without a name does not, and shows nowhere until it is whole and synced.
TEST(ResponseFile, AResponseFileInTheMakingHadANameInItsFolder)
{
    vltest::TempDir dir;
    {
        // The probe uses O_TMPFILE, which makes a file with no name. File systems without support
        // for it make the open fail, and the test is skipped then.
        const int probe = ::open(QFile::encodeName(dir.path()).constData(), O_WRONLY | O_TMPFILE, 0600);
        if (probe < 0)
            GTEST_SKIP() << "the test folder's file system makes no files without a name";
        ::close(probe);
    }
    // An unrelated file, so the listings show the writer adds nothing besides its own finished
    // names.
    ASSERT_TRUE(vltest::writeFile(dir.filePath(QStringLiteral("notes.txt")), "kept"));
    std::vector<std::set<std::string>> seen; // the folder's entries while each content was synced
    std::vector<ino_t> synced;
    // The content sync lists the folder at the moment it runs and notes the inode it syncs. The
    // folder sync slot is left empty.
    vx::ResponseFileWriter writer({[&](int fd) {
                                       seen.push_back(folderEntries(dir.path()));
                                       struct stat info
                                       {
                                       };
                                       ::fstat(fd, &info);
                                       synced.push_back(info.st_ino);
                                       return ::fdatasync(fd) == 0 ? 0 : errno;
                                   },
                                   {}});
    const vx::LocalTime when{2026, 3, 4, 5, 6, 7, 89};
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(writer.write(dir.path(), when, {"a=" + std::to_string(n)}));

    // One content sync for each write.
    ASSERT_EQ(seen.size(), 3u);
    // While the first content was synced, the folder held no response name and no temporary entry.
    // Each later listing shows only the names finished before it.
    EXPECT_EQ(seen[0], (std::set<std::string>{"notes.txt"}));
    EXPECT_EQ(seen[1], (std::set<std::string>{"notes.txt", "20260304-050607089.vlr"}));
    EXPECT_EQ(seen[2],
              (std::set<std::string>{"notes.txt", "20260304-050607089.vlr", "20260304-050607089_1.vlr"}));
    // The file synced is the one that got the name, with the content written.
    const auto names = responseNames(dir.path());
    ASSERT_EQ(names.size(), 3u);
    // The inode that got each name is the one whose content was synced, so the name was given to
    // that very file.
    EXPECT_EQ(names.at("20260304-050607089.vlr"), synced[0]);
    EXPECT_EQ(names.at("20260304-050607089_1.vlr"), synced[1]);
    EXPECT_EQ(names.at("20260304-050607089_2.vlr"), synced[2]);
    EXPECT_EQ(vltest::readFile(dir.filePath(QStringLiteral("20260304-050607089_2.vlr"))),
              QByteArray("a=2\r\n"));
}

// The number of a process that has ended: a child that exits at once, waited for.
pid_t endedProcess()
{
    // The child leaves with _exit at once, so none of the parent's exit handlers run in the child.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A server killed while writing leaves its hidden temporary file; the next server's start
// removes the ones of processes that no longer run, and nothing else.
TEST(ResponseFile, TemporaryFilesOfAKilledServerWereNeverRemoved)
{
    vltest::TempDir dir;
    // A second folder holds the link's target, out of reach of the cleanup.
    vltest::TempDir outside;
    // One number of an ended process, and this test's own number as a process that is running.
    const QString dead = QString::number(endedProcess());
    const QString alive = QString::number(::getpid());
    const QString target = outside.filePath(QStringLiteral("kept.tmp"));
    ASSERT_TRUE(vltest::writeFile(target, "target"));

    // Names removed at start: a leading dot, "velresp-", the number of an ended process, '-', a
    // decimal counter and ".tmp".
    const QStringList stale = {".velresp-" + dead + "-0.tmp", ".velresp-" + dead + "-63.tmp"};
    // Each kept name breaks exactly one part of that pattern: a running process, an extra suffix,
    // no dot, a missing, non-decimal or empty counter, a missing number, a leading zero, upper
    // case, or an unrelated name.
    const QStringList kept = {".velresp-" + alive + "-3.tmp", // a running server's file in the making
                              ".velresp-" + dead + "-1.tmp.vlr", "velresp-" + dead + "-1.tmp",
                              ".velresp-" + dead + ".tmp",       ".velresp-" + dead + "-x.tmp",
                              ".velresp-" + dead + "-.tmp",      ".velresp--1.tmp",
                              ".velresp-0" + dead + "-1.tmp",    ".VELRESP-" + dead + "-1.tmp",
                              "20260304-050607089.vlr",          "notes.tmp"};
    for (const QString& name : stale + kept)
        ASSERT_TRUE(vltest::writeFile(dir.filePath(name), "x")) << name.toStdString();
    // This link's name fits the pattern for an ended process, but it must survive, and its target
    // with it.
    const QString link = dir.filePath(".velresp-" + dead + "-5.tmp");
    ASSERT_TRUE(QFile::link(target, link));
    // A folder whose name fits the pattern is left in place as well.
    const QString folder = dir.filePath(".velresp-" + dead + "-6.tmp");
    ASSERT_TRUE(QDir().mkdir(folder));

    // The return value counts only the two regular files that were removed.
    EXPECT_EQ(vx::removeStaleTemporaryFiles(dir.path()), 2);
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "a link is never removed";
    EXPECT_EQ(vltest::readFile(target), QByteArray("target")) << "nor what it points to";
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // An empty folder name and a missing folder remove nothing and give 0.
    EXPECT_EQ(vx::removeStaleTemporaryFiles(QString()), 0);
    EXPECT_EQ(vx::removeStaleTemporaryFiles(dir.filePath(QStringLiteral("missing"))), 0);
}

TEST(ServerSettings, IntegersAreSignAndDigitsIn32Bits)
{
    // Rows accept an optional sign, then decimal digits with any leading zeros, within 32 bits:
    // 2147483648 is refused. Blanks around the number, hex, letters and a lone sign are refused
    // too.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"80", 80},
        {"0080", 80},
        {"-1", -1},
        {"+5", 5},
        {"70000", 70000},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {" 80", std::nullopt},
        {"80 ", std::nullopt},
        {"8a", std::nullopt},
        {"-", std::nullopt},
        {"0x50", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(vx::isInteger(QString::fromLatin1(text)), value.has_value()) << text;
        // Wherever the text is refused, the default 42 comes back instead.
        EXPECT_EQ(vx::strToIntDefault(QString::fromLatin1(text), 42), value.value_or(42)) << text;
    }
}

TEST(ServerSettings, ValidationRunsTheChecksInOrder)
{
    vltest::TempDir dir;
    const QString page = dir.filePath(QStringLiteral("form.html"));
    ASSERT_TRUE(vltest::writeFile(page, "<HTML></HTML>"));
    vx::ServerSettings good;
    // A URL of blanks passes, so the URL check only tests for the empty string.
    good.url = QStringLiteral("  ");
    good.port = QStringLiteral("70000");
    good.timeout = QStringLiteral("-1");
    good.interfaceFile = page;
    good.outputFolder = dir.path();
    // An empty optional means every check passed.
    EXPECT_FALSE(vx::validateSettings(good)) << "blanks pass, and ports and time-outs have no range";

    using F = vx::SettingsField;
    // Each row holds the change to good settings, the field that must be reported, its message and
    // caption, and whether the field's text is to be selected.
    struct Case
    {
        std::function<void(vx::ServerSettings&)> change;
        F field;
        QString message;
        QString caption;
        bool select;
    };
    // Some rows break two fields, and only the first failing check is reported: clearing the URL
    // and the port reports the URL, and "8o" with no time-out reports the port. A missing value
    // gives "Data missing" without selection, while a bad number gives "Invalid data" with its
    // text selected.
    const Case cases[] = {
        {[](auto& s) {
             s.url.clear();
             s.port.clear();
         },
         F::Url, "Please enter a value for the URL!", "Data missing", false},
        {[](auto& s) { s.port.clear(); }, F::Port, "Please enter a value for the port number!",
         "Data missing", false},
        {[](auto& s) {
             s.port = "8o";
             s.timeout.clear();
         },
         F::Port, "Please enter a valid value for the port number!", "Invalid data", true},
        {[](auto& s) { s.timeout.clear(); }, F::Timeout, "Please enter a value for the timeout!",
         "Data missing", false},
        {[](auto& s) { s.timeout = "5s"; }, F::Timeout, "Please enter a valid value for the timeout!",
         "Invalid data", true},
        {[](auto& s) { s.interfaceFile.clear(); }, F::InterfaceFile,
         "Please enter a value for the Interface File!", "Data missing", false},
        {[&](auto& s) { s.interfaceFile = " " + dir.filePath("none.html") + " "; }, F::InterfaceFile,
         "The file '" + dir.filePath("none.html") + "' cannot be found!", "File not found", false},
        {[&](auto& s) { s.interfaceFile = dir.path(); }, F::InterfaceFile,
         "The file '" + dir.path() + "' cannot be found!", "File not found", false},
        {[](auto& s) { s.outputFolder.clear(); }, F::OutputFolder,
         "Please enter a value for the Output Folder!", "Data missing", false},
        {[&](auto& s) { s.outputFolder = dir.filePath("gone") + " "; }, F::OutputFolder,
         "The folder '" + dir.filePath("gone") + "' cannot be found!", "Folder not found", false},
    };
    for (const Case& c : cases) {
        // Each row starts again from a copy of the good settings.
        vx::ServerSettings s = good;
        c.change(s);
        const auto failure = vx::validateSettings(s);
        ASSERT_TRUE(failure) << c.message.toStdString();
        EXPECT_EQ(failure->field, c.field) << c.message.toStdString();
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->caption, c.caption);
        EXPECT_EQ(failure->selectText, c.select) << c.message.toStdString();
    }
}

TEST(ServerSettings, FileKeysDefaultsAndRoundTrip)
{
    // An empty INI gives the defaults for every key.
    const vx::ServerSettings defaults = vx::readSettings(vl::IniFile());
    EXPECT_EQ(defaults, vx::defaultSettings());
    EXPECT_EQ(defaults.url, QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(defaults.port, QStringLiteral("80"));
    EXPECT_EQ(defaults.timeout, QStringLiteral("5000"));
    EXPECT_EQ(defaults.outputFolder, QStringLiteral("."));
    EXPECT_TRUE(defaults.replyChecked);
    EXPECT_EQ(defaults.replyText, QStringLiteral("Thank you for your time."));

    // The fields in declaration order are URL, port, time-out, interface file, output folder,
    // reply flag and reply text.
    vx::ServerSettings s{
        QStringLiteral("http://survey.example"), QStringLiteral("0080"),      QStringLiteral("100"),
        QStringLiteral("/srv/form.html"),        QStringLiteral("/srv/out/"), false,
        QStringLiteral("Merci à vous")};
    vl::IniFile ini;
    vx::writeSettings(ini, s);
    // The port stays text, so "0080" keeps its zeros. The flag is written as 0 and the text as
    // UTF-8, with CR LF line ends.
    EXPECT_EQ(ini.toBytes(),
              QByteArray("[General]\r\nURL=http://survey.example\r\nPort=0080\r\nTimeout=100\r\n"
                         "Interface=/srv/form.html\r\nOutput=/srv/out/\r\n[Reply]\r\nChecked=0\r\n"
                         "Text=Merci \xC3\xA0 vous\r\n"));
    // Bytes written and read back give equal settings.
    EXPECT_EQ(vx::readSettings(vl::IniFile::fromBytes(ini.toBytes())), s);
    // Section and key names match without regard to case, and any value other than 0, such as 7,
    // reads as true.
    EXPECT_TRUE(vx::readSettings(vl::IniFile::fromBytes("[reply]\r\nchecked=7\r\n")).replyChecked);
    EXPECT_FALSE(vx::readSettings(vl::IniFile::fromBytes("[Reply]\r\nChecked=0\r\n")).replyChecked);
}

TEST(PassThrough, PortComesFromTheFormAction)
{
    // The port comes from the ACTION of the first FORM tag. User info is skipped, and an IPv6 host
    // in brackets is handled. A missing port, a relative action, a port out of range such as
    // 99999, no ACTION or no FORM at all all give 80.
    const std::pair<const char*, int> cases[] = {
        {"<FORM NAME=\"veloraForm\" METHOD=\"POST\" ACTION=\"http://127.0.0.1:8080\">", 8080},
        {"<FORM NAME=\"veloraForm\" METHOD=\"POST\" ACTION=\"http://127.0.0.1\">", 80},
        {"<form action='http://host:9000/post?x=1'>", 9000},
        {"<form method=post action=http://user:pw@host:7001/>", 7001},
        {"<FORM ACTION=\"http://[::1]/\">", 80},
        {"<FORM ACTION=\"http://[::1]:8181/\">", 8181},
        {"<FORM ACTION=\"relative:99\">", 80},
        {"<FORM ACTION=\"http://host:99999\">", 80},
        {"<FORM METHOD=\"POST\">", 80},
        {"<P>no form</P>", 80},
        {"<FORM ACTION=\"http://a:81\"></FORM><FORM ACTION=\"http://b:82\">", 81},
    };
    for (const auto& [html, port] : cases)
        EXPECT_EQ(vx::formActionPort(QByteArray(html)), port) << html;
}

TEST(PassThrough, FixedSettingsAndOnlyVeloraTempFilesAreDeleted)
{
    vltest::TempDir dir;
    const QString temp = dir.filePath(QStringLiteral("velora"));
    QDir().mkpath(temp);
    const QString own = temp + QStringLiteral("/vl$12.html");
    ASSERT_TRUE(vltest::writeFile(own, "<FORM ACTION=\"http://127.0.0.1:8123\">"));
    // The pass-through settings take the page as both URL and interface file and the port from its
    // form action. The time-out and reply are the defaults, and the second argument becomes the
    // output folder.
    const vx::ServerSettings s = vx::passThroughSettings(own, QStringLiteral("/opt/velora"));
    EXPECT_EQ(s.url, own);
    EXPECT_EQ(s.interfaceFile, own);
    EXPECT_EQ(s.port, QStringLiteral("8123"));
    EXPECT_EQ(s.timeout, QStringLiteral("5000"));
    EXPECT_EQ(s.outputFolder, QStringLiteral("/opt/velora"));
    EXPECT_TRUE(s.replyChecked);
    EXPECT_EQ(s.replyText, QStringLiteral("Thank you for your time."));

    // Only a file named "vl$<n>.html" directly in the temporary folder counts as one of the
    // program's own temporary pages.
    EXPECT_TRUE(vx::isVeloraTempInterfaceFile(own, temp));
    const QString userFile = dir.filePath(QStringLiteral("vl$3.html"));
    ASSERT_TRUE(vltest::writeFile(userFile, "x"));
    EXPECT_FALSE(vx::isVeloraTempInterfaceFile(userFile, temp)) << "outside the temporary folder";
    const QString other = temp + QStringLiteral("/survey.html");
    ASSERT_TRUE(vltest::writeFile(other, "x"));
    EXPECT_FALSE(vx::isVeloraTempInterfaceFile(other, temp));
    const QString link = temp + QStringLiteral("/vl$4.html");
    ASSERT_TRUE(QFile::link(userFile, link));
    // The link is refused although its name fits, because it points outside the folder.
    EXPECT_FALSE(vx::isVeloraTempInterfaceFile(link, temp)) << "a link to a file elsewhere";
    // With no temporary folder given, no file counts.
    EXPECT_FALSE(vx::isVeloraTempInterfaceFile(own, QString()));
}

} // namespace
