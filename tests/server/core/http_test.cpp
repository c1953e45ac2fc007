// The response server over real sockets: answers, response files, limits and bad input.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/errors.h"
#include "server/core/pages.h"
#include "server/core/responseserver.h"
#include "tests/server/support/httpclient.h"
#include "tests/server/support/serverstart.h"
#include "tests/server/support/servingtest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;
using vxtest::bodyOf;
using vxtest::headOf;
using vxtest::kInterface;
using vxtest::request;
using vxtest::roundTrip;

// Builds the exact head the server sends for a 200 with a body, for example length 5 gives
// "Content-Length: 5"; every exchange here is one request on its own connection, so the head
// always ends with Connection: close.
std::string okHead(std::size_t length)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

// The head sent with no body at all, for a HEAD and for an empty page: no Content-Length line.
const std::string kHeadOnly =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n";

// Tests against a real listening socket; startServer, server, port, out and responseFiles come
// from vxtest::ServingTest.
class ServerTest : public vxtest::ServingTest
{
protected:
    // Lists hidden and system entries too, so a temporary file left under a hidden name still
    // shows up.
    QStringList allFiles() const
    {
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // The next GET is still served in full.
    void expectServing()
    {
        // Used after a refused, broken or stalled exchange to show the server still answers the
        // next client in full.
        const auto answer = roundTrip(port, request("GET", "/"));
        EXPECT_EQ(answer.received, okHead(kInterface.size()) + kInterface);
    }
};

TEST_F(ServerTest, GetAndHeadServeTheInterfacePageWithExactHeaders)
{
    startServer();
    // The path and the query are ignored for a GET; each target gets the same interface page.
    for (const char* target : {"/", "/any/path", "/?VL00001=x&ID00001=Q"}) {
        const auto answer = roundTrip(port, request("GET", target));
        EXPECT_TRUE(answer.closedByServer);
        EXPECT_EQ(answer.received, okHead(kInterface.size()) + kInterface) << target;
    }
    EXPECT_TRUE(responseFiles().isEmpty()) << "a GET never writes a file, whatever its query";
    // HEAD gets the head without body and without length.
    EXPECT_EQ(roundTrip(port, request("HEAD", "/")).received, kHeadOnly);
    // A lower-case method in an HTTP/1.0 request is still answered as a GET with the full page.
    EXPECT_EQ(roundTrip(port, "get / HTTP/1.0\r\n\r\n").received, okHead(kInterface.size()) + kInterface)
        << "the method is taken upper-cased";
}

TEST_F(ServerTest, AnOtherMethodWasClosedWithoutAnAnswer)
{
    startServer();
    // Unknown methods, including "post2" which only starts like POST, each get a 501 head with no
    // length and no body, and the server closes the connection.
    for (const char* method : {"PUT", "OPTIONS", "DELETE", "BREW", "post2"}) {
        const auto answer = roundTrip(port, request(method, "/", "a=1"));
        EXPECT_TRUE(answer.closedByServer) << method;
        EXPECT_EQ(answer.received, "HTTP/1.1 501 Not Implemented\r\nContent-Type: text/html; "
                                   "charset=utf-8\r\nConnection: close\r\n\r\n")
            << method;
    }
    EXPECT_TRUE(responseFiles().isEmpty());
    expectServing();
}

TEST_F(ServerTest, PostWritesOneResponseFileAndAnswersTheReply)
{
    startServer();
    const std::string reply = vx::replyPage(QStringLiteral("Thank you for your time."));
    // The POST goes to an arbitrary path with its own query; the query's field is stored as well,
    // after the body's fields.
    const auto answer = roundTrip(
        port,
        request("POST", "/somewhere/else?extra=q%2By",
                "ID=ID&ID00001=Q1&VL00001=a+b%26c%3Dd&VL00002=%C3%A9t%C3%A9&SUBMIT=Submit+Questionnaire"));
    EXPECT_EQ(answer.received, okHead(reply.size()) + reply);
    const QStringList files = responseFiles();
    ASSERT_EQ(files.size(), 1);
    // One post gives a name of 8 digits, a dash, 9 digits and .vlr with nothing else, so no
    // counter suffix is added when the name is free.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A\\d{8}-\\d{9}\\.vlr\\z")).match(files[0]).hasMatch())
        << files[0].toStdString();
    // One field per CRLF line in body order, then the query field; '+' in the body becomes a space
    // and each %XX becomes its byte, while the query's %2B becomes a literal plus.
    EXPECT_EQ(vltest::readFile(out.filePath(files[0])),
              QByteArray("ID=ID\r\nID00001=Q1\r\nVL00001=a b&c=d\r\nVL00002=\xC3\xA9t\xC3\xA9\r\n"
                         "SUBMIT=Submit Questionnaire\r\nextra=q+y\r\n"));
    // The folder holds exactly the response file, so any temporary file used while writing is
    // gone.
    EXPECT_EQ(allFiles(), files) << "no temporary file is left behind";
}

// The respondent's answer says the response is stored: its file and the file's name are on the
// disk before it is sent, not only with the file system's next journal commit.
TEST_F(ServerTest, APostWasAnsweredBeforeItsFilesNameWasOnTheDisk)
{
    // State shared between the test thread and the sync hook, which runs on a server thread; every
    // access goes through the mutex, and the condition variable wakes either side when syncing or
    // released changes.
    std::mutex mutex;
    std::condition_variable changed;
    bool syncing = false;
    bool released = false;
    QStringList seenBySync;
    // The second FileSyncs hook is the sync the test's messages call the folder sync: it records
    // which .vlr names are already in the output folder, signals, blocks until the test sets
    // released, then runs a real fsync and returns 0 or errno.
    auto writer = std::make_shared<vx::ResponseFileWriter>(
        vx::FileSyncs{{}, [&](int fd) {
                          std::unique_lock lock(mutex);
                          seenBySync = QDir(out.path()).entryList({QStringLiteral("*.vlr")}, QDir::Files);
                          syncing = true;
                          changed.notify_all();
                          changed.wait(lock, [&] { return released; });
                          return ::fsync(fd) == 0 ? 0 : errno;
                      }});
    // The writer replaces the default one, so every POST of this server passes through the
    // blocking hook above.
    startServer({}, writer);
    std::atomic<bool> answered{false};
    vxtest::Exchange answer;
    std::thread respondent([&] {
        // The long timeout covers the time the answer is held back while the hook waits for
        // release.
        answer = roundTrip(port, request("POST", "/", "a=1"), 20000ms);
        answered = true;
    });
    {
        std::unique_lock lock(mutex);
        // Returns only once the hook is running; if it never runs within 20s the test stops here,
        // since nothing would release it.
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return syncing; })) << "the folder is never synced";
    }
    // Gives the server time to send the answer if it did not wait for the hook; answered must
    // still be false afterwards.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(answered) << "answered while the folder sync is still running";
    {
        std::lock_guard lock(mutex);
        // Releasing lets the hook fsync and return, after which the held answer may go out and the
        // respondent thread can be joined.
        released = true;
        changed.notify_all();
    }
    respondent.join();
    EXPECT_EQ(bodyOf(answer.received), vx::replyPage(QStringLiteral("Thank you for your time.")));
    // The names seen inside the hook equal the final .vlr names, so the file already had its final
    // name when the sync ran.
    EXPECT_EQ(seenBySync, responseFiles()) << "the sync covers the renamed file";
}

TEST_F(ServerTest, ALongReplyToAPostIsSentWhole)
{
    startServer();
    // More than a socket takes at once, so that the POST thread hands the rest to its network thread.
    std::string reply(8 * 1024 * 1024, 'r');
    // Every thousandth byte gets a digit cycling through 0 to 9, for example index 3000 gets '3',
    // so a dropped or repeated chunk changes the body.
    for (std::size_t i = 0; i < reply.size(); i += 1000)
        reply[i] = static_cast<char>('0' + i / 1000 % 10);
    server->setPages(kInterface, reply);
    const auto answer = roundTrip(port, request("POST", "/", "a=1"), 20000ms);
    EXPECT_EQ(headOf(answer.received), okHead(reply.size()));
    // Compared with == inside EXPECT_TRUE so a mismatch prints only the size, not two 8 MiB
    // strings.
    EXPECT_TRUE(bodyOf(answer.received) == reply)
        << "a body of " << bodyOf(answer.received).size() << " bytes";
    EXPECT_EQ(responseFiles().size(), 1);
}

TEST_F(ServerTest, AClientThatDoesNotTakeItsAnswerIsClosedAtTheWriteLimit)
{
    vx::HttpLimits limits;
    limits.writeTime = 300ms;
    startServer(limits);
    // A 32 MiB page cannot fit into the socket buffers of both ends, so the server must keep
    // writing while the client never reads.
    server->setPages(std::string(32 * 1024 * 1024, 'p'), std::string());
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // A small receive buffer makes the client's window fill quickly, so the server's writes stall
    // early.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string get = request("GET", "/");
    ASSERT_EQ(::send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // First wait until the server counts the connection, then until it drops it at the 300ms write
    // limit; both loops share the 10s deadline.
    while (server->openConnections() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    while (server->openConnections() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server->openConnections(), 0) << "the server still holds the connection";
    // What the client reads now ends before the whole page.
    std::size_t received = 0;
    char buffer[65536];
    // Drains whatever was already buffered before the server's close; fewer than 32 MiB arrive
    // because the server gave up.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        received += static_cast<std::size_t>(n);
    ::close(fd);
    EXPECT_LT(received, 32u * 1024 * 1024);
    // A small page again so expectServing can compare the exact answer.
    server->setPages(kInterface, std::string());
    expectServing();
}

TEST_F(ServerTest, ReplyOffAnswersTheInterfacePageAgain)
{
    startServer();
    // With the reply off a POST is answered with the interface page, yet it is still stored as one
    // file.
    server->setReply(false);
    const auto answer = roundTrip(port, request("POST", "/", "a=1"));
    EXPECT_EQ(answer.received, okHead(kInterface.size()) + kInterface);
    EXPECT_EQ(responseFiles().size(), 1);
}

TEST_F(ServerTest, EmptyPostWritesNoFileAndIsAnsweredAsUsual)
{
    startServer();
    const std::string reply = vx::replyPage(QStringLiteral("Thank you for your time."));
    // An empty body, one of only separators and one holding a lone escape: none of these stores a
    // file, yet each gets the normal reply.
    for (const std::string& body : {std::string(), std::string("&&"), std::string("%00")})
        EXPECT_EQ(roundTrip(port, request("POST", "/", body)).received, okHead(reply.size()) + reply);
    EXPECT_TRUE(allFiles().isEmpty());
}

// A POST that was not stored must not look stored to a browser, a proxy or a script: the error
// page comes with status 500.
TEST_F(ServerTest, APostThatWasNotStoredWasAnsweredWithStatus200)
{
    startServer();
    const std::string failed = vx::postFailedPage();
    // The answer for a POST that could not be stored: status 500 with length and the failed page.
    const std::string failedAnswer = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html; "
                                     "charset=utf-8\r\nContent-Length: " +
                                     std::to_string(failed.size()) + "\r\nConnection: close\r\n\r\n" + failed;
    // A folder that does not exist, so no file can be written.
    server->setOutputFolder(out.filePath(QStringLiteral("removed")));
    EXPECT_EQ(roundTrip(port, request("POST", "/", "a=1")).received, failedAnswer);
    // An empty POST also gets the 500 here, though with a valid folder it gets the normal reply
    // and no file.
    EXPECT_EQ(roundTrip(port, request("POST", "/", "")).received, failedAnswer)
        << "a POST without fields needs the folder too";
    server->setOutputFolder(QString());
    EXPECT_EQ(roundTrip(port, request("POST", "/", "a=1")).received, failedAnswer)
        << "an empty folder text is not the root folder";
    // The restored folder takes effect on the next POST without a restart.
    server->setOutputFolder(out.path());
    EXPECT_EQ(bodyOf(roundTrip(port, request("POST", "/", "a=1")).received),
              vx::replyPage(QStringLiteral("Thank you for your time.")))
        << "the folder is read per POST as it now stands";

    // The disk is full: the file's data cannot be synced.
    server->stop(2000ms);
    // A restarted server whose first hook returns ENOSPC without syncing: the POST gets the 500
    // page.
    startServer({}, std::make_shared<vx::ResponseFileWriter>(vx::FileSyncs{[](int) { return ENOSPC; }, {}}));
    const QStringList before = responseFiles();
    EXPECT_EQ(roundTrip(port, request("POST", "/", "a=1")).received, failedAnswer);
    // The list is unchanged, so the failed write leaves no response file behind.
    EXPECT_EQ(responseFiles(), before);
}

TEST_F(ServerTest, EmptyPagesAreSentWithoutBodyOrLength)
{
    startServer();
    // With both pages empty, GET and POST get only the head, with no Content-Length.
    server->setPages(std::string(), std::string());
    EXPECT_EQ(roundTrip(port, request("GET", "/")).received, kHeadOnly);
    EXPECT_EQ(roundTrip(port, request("POST", "/", "a=1")).received, kHeadOnly);
}

TEST_F(ServerTest, ExpectContinueIsHonoured)
{
    startServer();
    // The client asks for 100-continue; rfind at position 0 is a prefix test, so the answer must
    // start with the interim 100 head directly followed by the 200 head.
    const auto answer = roundTrip(port, request("POST", "/", "a=1", "Expect: 100-continue\r\n"));
    EXPECT_EQ(answer.received.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", 0), 0u)
        << answer.received;
    EXPECT_EQ(responseFiles().size(), 1);
}

TEST_F(ServerTest, HandlerFailureAnswers500WithItsMessage)
{
    // The handler always throws; HttpServer answers with its message as the 500 body, "broken"
    // being 6 bytes, hence Content-Length: 6.
    struct Failing : vx::RequestHandler
    {
        vx::HttpResponse handle(const vx::HttpRequest&) override
        {
            throw vl::Error(QStringLiteral("broken"));
        }
    };
    // HttpServer used directly with a custom handler; start(0) lets the kernel pick the port, read
    // back with port().
    vx::HttpServer http(std::make_shared<Failing>());
    http.start(0);
    const auto answer = roundTrip(http.port(), request("GET", "/"));
    EXPECT_EQ(answer.received, "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html; "
                               "charset=utf-8\r\nContent-Length: 6\r\n"
                               "Connection: close\r\n\r\nbroken");
    // stop returns true when all its work finished within the wait.
    EXPECT_TRUE(http.stop(1000ms));
}

TEST_F(ServerTest, BadInputIsClosedWithoutAnswerAndServingGoesOn)
{
    vx::HttpLimits limits;
    // Short header and body limits, so cases that stall end well inside the 3s bound below.
    limits.headerTime = 400ms;
    limits.bodyTime = 400ms;
    startServer(limits);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool halfClose;
    };
    // Cases: a bad request line, no version, a header past 8 KiB, a body of 1 MiB plus one byte, a
    // declared length past the limit with only 3 bytes sent, a non-numeric length, fewer bytes
    // than declared, nothing at all, and half a request line; the last three can only end at the
    // read limits.
    const Case cases[] = {
        {"garbage request line", "\x01\x02 garbage\r\n\r\n", false},
        {"no version", "GET /\r\n\r\n", false},
        {"header over 8 KiB", "GET / HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", false},
        {"body over 1 MiB", request("POST", "/", std::string(1024 * 1024 + 1, 'a')), false},
        {"content length over 1 MiB", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\nabc",
         false},
        {"bad content length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: x\r\n\r\n", false},
        {"truncated body", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\na=1", true},
        {"nothing at all", "", false},
        {"half a request line", "GET / HT", false},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const auto answer = roundTrip(port, c.bytes, 5000ms, c.halfClose);
        EXPECT_EQ(answer.received, "") << c.name;
        EXPECT_TRUE(answer.closedByServer) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << c.name << ": closed within the read time";
        // Checked after every case, so one bad client never blocks the next.
        expectServing();
    }
    EXPECT_TRUE(responseFiles().isEmpty());

    // Malformed escapes in a well-formed request are decoded, not refused.
    EXPECT_EQ(
        headOf(roundTrip(port, request("POST", "/", "a=%zz1%4&b=%")).received).rfind("HTTP/1.1 200 OK", 0),
        0u);
    ASSERT_EQ(responseFiles().size(), 1);
    EXPECT_EQ(vltest::readFile(out.filePath(responseFiles()[0])), QByteArray("a=1\r\nb=\r\n"));
}

TEST_F(ServerTest, TheHeaderAndTheBodyHaveTimeLimitsOfTheirOwn)
{
    vx::HttpLimits limits;
    // Header limit 300ms, body limit 1500ms; the two stalled cases below tell them apart.
    limits.headerTime = 300ms;
    limits.bodyTime = 1500ms;
    startServer(limits);
    using Clock = std::chrono::steady_clock;

    // Silent from the start: closed at the header's limit.
    auto start = Clock::now();
    // No bytes at all: closed without an answer well before the body's limit could apply.
    const auto silent = roundTrip(port, "", 5000ms);
    EXPECT_TRUE(silent.closedByServer);
    EXPECT_EQ(silent.received, "");
    EXPECT_LT(Clock::now() - start, 1200ms);

    // A whole header and part of the body: the body's own, longer limit counts from the header.
    start = Clock::now();
    // A whole header plus 3 of the 10 declared body bytes: the close comes no sooner than 1400ms,
    // so the 300ms header limit no longer counted, and before 4000ms.
    const auto stalled =
        roundTrip(port, "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\na=1", 5000ms);
    const auto stalledFor = Clock::now() - start;
    EXPECT_TRUE(stalled.closedByServer);
    EXPECT_EQ(stalled.received, "");
    EXPECT_GE(stalledFor, 1400ms);
    EXPECT_LT(stalledFor, 4000ms);

    // A body finished past the header's limit but within its own is answered.
    const auto slow = vxtest::roundTripInParts(
        port, {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\na=1", "&b=2345"}, 700ms);
    EXPECT_EQ(bodyOf(slow.received), vx::replyPage(QStringLiteral("Thank you for your time.")));
    ASSERT_EQ(responseFiles().size(), 1);
    EXPECT_EQ(vltest::readFile(out.filePath(responseFiles()[0])), QByteArray("a=1\r\nb=2345\r\n"));
}

// A program the server's process starts (a browser, a help viewer) holds a copy of every socket
// from its fork to its exec. A connection the server closes at a limit meanwhile stays open in
// that copy; what its client sends then must not reach the connection the server has forgotten.
TEST_F(ServerTest, AConnectionClosedAtItsLimitWhileAChildHoldsItsSocketIsNotServedAgain)
{
    vx::HttpLimits limits;
    limits.headerTime = 300ms;
    // With one network thread, the thread that closed the silent connection is also the one
    // serving the next GETs.
    limits.networkThreads = 1; // the thread that closed it takes the next GET too
    startServer(limits);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Waits until the server counts the connection, which must then be the only one.
    while (server->openConnections() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server->openConnections(), 1);

    // The child holds its copies until the test lets it go.
    int hold[2];
    // The child closes the write end and blocks in read, retrying on EINTR, until the test closes
    // hold[1]; it then leaves with _exit, so no handler or teardown of the test process runs in
    // it.
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(hold[1]);
        char byte;
        while (::read(hold[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(hold[0]);

    // The server closes its side at the 300ms header limit while the child still holds a copy of
    // the socket.
    while (server->openConnections() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(server->openConnections(), 0) << "the silent connection is closed at the header's limit";
    // The socket lives on in the child, so this request arrives; the server must not see it.
    const std::string get = request("GET", "/");
    // The socket is still open in the child, so the send succeeds and the bytes reach the server's
    // side.
    EXPECT_EQ(::send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
    // Two GETs on new connections are both answered exactly; the stray request must not leak into
    // either.
    expectServing();
    expectServing();

    ::close(hold[1]);
    int status = 0;
    // The child exits once it reads end of file on the pipe.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    char buffer[256];
    // With the child's copy gone, recv returns 0 or an error and no answer arrives.
    EXPECT_LE(::recv(fd, buffer, sizeof buffer, 0), 0) << "the child's exit ended it without an answer";
    ::close(fd);
}

// At the limit only connections that have not sent their whole request give way to a new one:
// while every connection has (posts waiting on the disk), a new one is closed without an answer.
TEST_F(ServerTest, ConnectionsPastTheLimitAreClosedWithoutAnswer)
{
    std::mutex mutex;
    std::condition_variable changed;
    int syncing = 0;
    bool released = false;
    // This time the first hook blocks each POST: it counts the posts inside it and waits for
    // release before running fdatasync.
    auto writer = std::make_shared<vx::ResponseFileWriter>(
        vx::FileSyncs{[&](int fd) {
                          std::unique_lock lock(mutex);
                          ++syncing;
                          changed.notify_all();
                          changed.wait(lock, [&] { return released; });
                          return ::fdatasync(fd) == 0 ? 0 : errno;
                      },
                      {}});
    vx::HttpLimits limits;
    // Three connections at most.
    limits.connections = 3;
    startServer(limits, writer);
    const std::string reply = vx::replyPage(QStringLiteral("Thank you for your time."));
    std::atomic<int> answered{0};
    std::vector<std::thread> posts;
    // Three posts fill the limit; each has sent its whole request and is stuck in the hook.
    for (int i = 0; i < 3; ++i) {
        posts.emplace_back([&, i] {
            answered +=
                bodyOf(roundTrip(port, request("POST", "/", "a=" + std::to_string(i)), 20000ms).received) ==
                reply;
        });
    }
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 20s, [&] { return syncing == 3; }))
            << syncing << " posts on the disk";
    }
    // A fourth connection while all three are waiting: closed without an answer within the 1000ms
    // timeout.
    const auto refused = roundTrip(port, request("GET", "/"), 1000ms);
    EXPECT_TRUE(refused.closedByServer);
    EXPECT_EQ(refused.received, "");
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    for (auto& t : posts)
        t.join();
    // After release all three posts get the reply and three files.
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(responseFiles().size(), 3);
    expectServing();
}

TEST_F(ServerTest, StopClosesIdleConnectionsAndPortsOutsideRangeFail)
{
    startServer();
    std::atomic<bool> closed{false};
    std::thread idle([&] {
        // Only a request line, never the blank line, so the connection stays idle within its
        // header time.
        const auto answer = roundTrip(port, "GET / HTTP/1.1\r\n", 10000ms);
        closed = answer.closedByServer && answer.received.empty();
    });
    // Lets the idle connection open before stop is called.
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    // Stop ends the idle connection at once instead of waiting out its time; the bound is far
    // from the time allowed, so that a busy machine does not fail the test.
    EXPECT_TRUE(server->stop(10000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    idle.join();
    EXPECT_TRUE(closed);
    // After stop the port takes no connection.
    EXPECT_FALSE(roundTrip(port, request("GET", "/"), 500ms).connected);

    vx::ResponseServer other;
    // Each of these ports makes ResponseServer::start throw vl::Error, 0 included, and the server
    // stays inactive.
    for (int bad : {0, -1, 65536, 70000})
        EXPECT_THROW(other.start(bad), vl::Error) << bad;
    EXPECT_FALSE(other.isActive());
    // A port already taken fails the same way.
    server->start(port);
    EXPECT_THROW(other.start(port), vl::Error);
}

TEST_F(ServerTest, ASocketThatJoinsThePortLaterTakesNoConnection)
{
    // Another program of the same user may ask the kernel to share the port with SO_REUSEPORT:
    // the kernel may let it, but the server's connections never go to it.
    startServer();
    // Nonblocking, so the accept4 below returns at once instead of waiting.
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(other, 0);
    const int on = 1;
    ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // joined is false when the kernel refuses to share the port; then only the answers are
    // checked.
    const bool joined = ::bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                        ::listen(other, 512) == 0;
    // Every one of 200 connections must reach the server and get its exact answer.
    for (int i = 0; i < 200; ++i) {
        const auto answer = roundTrip(port, request("GET", "/"), 2000ms);
        ASSERT_EQ(answer.received, okHead(kInterface.size()) + kInterface) << "connection " << i;
    }
    if (joined) {
        // A nonblocking accept4 fails when no connection is queued on the other socket.
        EXPECT_LT(::accept4(other, nullptr, nullptr, SOCK_CLOEXEC), 0)
            << "a connection went to the other socket";
    }
    ::close(other);
}

TEST_F(ServerTest, AnAnswerArrivesWholeWhenTheClientSentMoreThanItsRequest)
{
    // The server reads the request and no further; what follows is still unread at the close,
    // which then resets the connection. The answer has left before that.
    startServer();
    // 10 bytes and 256 KiB past the request; both answers must arrive whole.
    for (std::size_t extra : {std::size_t(10), std::size_t(256 * 1024)}) {
        const auto answer = roundTrip(port, request("GET", "/") + std::string(extra, 'x'));
        EXPECT_EQ(answer.received, okHead(kInterface.size()) + kInterface) << extra << " bytes more";
    }
}

// Tells the test where and when the handler went, and holds a POST inside the handler until
// released.
struct HandlerProbe
{
    std::mutex mutex;
    std::condition_variable changed;
    // entered tells the test a POST is inside the handler; released lets it go; destroyed and
    // destroyedOn record the handler's destructor and its thread.
    bool entered = false;
    bool released = false;
    bool destroyed = false;
    std::thread::id destroyedOn;
    // Set when handle runs after the destructor has.
    std::atomic<bool> usedAfterDestruction{false};
};

class ProbedHandler : public vx::RequestHandler
{
public:
    explicit ProbedHandler(std::shared_ptr<HandlerProbe> probe)
        : m_probe(std::move(probe)), m_page(std::make_shared<const std::string>("<HTML></HTML>\r\n"))
    {
    }
    // Records on which thread the handler was destroyed, and wakes any waiter.
    ~ProbedHandler() override
    {
        std::lock_guard lock(m_probe->mutex);
        m_probe->destroyed = true;
        m_probe->destroyedOn = std::this_thread::get_id();
        m_probe->changed.notify_all();
    }
    // Runs under the probe's lock; a POST marks entered and waits for released, which gives up the
    // lock while waiting, while a GET passes straight through.
    vx::HttpResponse handle(const vx::HttpRequest& request) override
    {
        std::unique_lock lock(m_probe->mutex);
        if (request.method == "POST") {
            m_probe->entered = true;
            m_probe->changed.notify_all();
            m_probe->changed.wait(lock, [this] { return m_probe->released; });
        }
        if (m_probe->destroyed)
            m_probe->usedAfterDestruction = true;
        // Status 200 and the shared page, the same object for every answer.
        return {200, m_page};
    }

private:
    std::shared_ptr<HandlerProbe> m_probe;
    std::shared_ptr<const std::string> m_page;
};

TEST(ServerThreads, HandlerIsNeverLeftToBeDestroyedOnAConnectionThreadAfterStop)
{
    auto probe = std::make_shared<HandlerProbe>();
    {
        // The handler's only owner outside the test is the server, so it is destroyed when the
        // server's last reference goes.
        vx::HttpServer http(std::make_shared<ProbedHandler>(probe));
        http.start(0);
        // Several connections at once, so that several threads serve.
        std::vector<std::thread> clients;
        std::atomic<int> served{0};
        // 8 clients of 5 GETs each, 40 in all, so several threads serve at once.
        for (int i = 0; i < 8; ++i) {
            clients.emplace_back([&] {
                for (int n = 0; n < 5; ++n)
                    served +=
                        bodyOf(roundTrip(http.port(), request("GET", "/")).received) == "<HTML></HTML>\r\n";
            });
        }
        for (auto& t : clients)
            t.join();
        EXPECT_EQ(served, 40);
        EXPECT_TRUE(http.stop(5000ms));
    }
    std::lock_guard lock(probe->mutex);
    EXPECT_TRUE(probe->destroyed) << "no thread of the stopped server still holds the handler";
    // The destructor ran on the test thread, by the end of the block that destroyed the server.
    EXPECT_EQ(probe->destroyedOn, std::this_thread::get_id())
        << "it goes with the server, on the thread that stopped it";
}

TEST(ServerThreads, AThreadStillAnsweringAfterStopKeepsWhatItUses)
{
    auto probe = std::make_shared<HandlerProbe>();
    vxtest::Exchange answer;
    std::thread respondent;
    {
        vx::HttpServer http(std::make_shared<ProbedHandler>(probe));
        http.start(0);
        const int port = http.port();
        respondent =
            std::thread([&answer, port] { answer = roundTrip(port, request("POST", "/", "a=1"), 10000ms); });
        {
            std::unique_lock lock(probe->mutex);
            EXPECT_TRUE(probe->changed.wait_for(lock, 10s, [&] { return probe->entered; }));
        }
        const auto start = std::chrono::steady_clock::now();
        // With the POST still held in the handler, stop returns false after its 200ms wait and
        // within 2s.
        EXPECT_FALSE(http.stop(200ms)) << "the POST is still inside the handler";
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "Stop waits no longer than it was told";
    }
    {
        std::unique_lock lock(probe->mutex);
        // The server object is gone, yet the busy thread still holds the handler.
        EXPECT_FALSE(probe->destroyed) << "the busy thread still holds the handler";
        probe->released = true;
        probe->changed.notify_all();
    }
    respondent.join();
    // The connection ends with no bytes even though the handler returns a page after release.
    EXPECT_EQ(answer.received, "") << "Stop closed the connection without a page";
    std::unique_lock lock(probe->mutex);
    // Released, the handler returns and the last thread drops it.
    EXPECT_TRUE(probe->changed.wait_for(lock, 10s, [&] { return probe->destroyed; }))
        << "it goes with the last thread";
    EXPECT_FALSE(probe->usedAfterDestruction);
}

// Holds every POST inside the handler until released; counts those inside.
class HeldPosts : public vx::RequestHandler
{
public:
    // Each POST raises inside under the lock and waits until released; a GET is answered at once.
    vx::HttpResponse handle(const vx::HttpRequest& request) override
    {
        if (request.method == "POST") {
            std::unique_lock lock(mutex);
            ++inside;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }
        return {200, m_page};
    }

    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool released = false;

private:
    std::shared_ptr<const std::string> m_page = std::make_shared<const std::string>("<HTML></HTML>\r\n");
};

// POST threads are started as posts come; posts stuck on a slow disk at once each get one, and
// GETs are answered meanwhile.
TEST(ServerThreads, PostsWaitingOnTheDiskAtOnceEachHaveAThreadOfTheirOwn)
{
    auto held = std::make_shared<HeldPosts>();
    vx::HttpServer http(held);
    http.start(0);
    // 24 posts held together, so at least 24 must be inside the handler at the same time.
    constexpr int kPosts = 24;
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 0; i < kPosts; ++i) {
        clients.emplace_back([&] {
            answered += bodyOf(roundTrip(http.port(), request("POST", "/", "a=1"), 30000ms).received) ==
                        "<HTML></HTML>\r\n";
        });
    }
    {
        std::unique_lock lock(held->mutex);
        // Every post inside the handler at once, which needs a thread for each.
        EXPECT_TRUE(held->changed.wait_for(lock, 20s, [&] { return held->inside == kPosts; }))
            << held->inside << " of the posts reached the handler";
    }
    // A GET is still answered while all 24 posts are held.
    EXPECT_EQ(bodyOf(roundTrip(http.port(), request("GET", "/")).received), "<HTML></HTML>\r\n");
    {
        std::lock_guard lock(held->mutex);
        held->released = true;
        held->changed.notify_all();
    }
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(answered, kPosts);
    EXPECT_TRUE(http.stop(10000ms));
}

// The threads of this process now.
int processThreads()
{
    // Linux keeps one entry per thread of the process under /proc/self/task.
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A server that takes no posts has no POST threads for Stop to end: only its network threads.
TEST(ServerThreads, AServerThatTookNoPostRunsNoPostThread)
{
    vx::HttpLimits limits;
    limits.networkThreads = 2;
    vx::HttpServer http(std::make_shared<HeldPosts>(), limits);
    const int before = processThreads();
    http.start(0);
    // Starting adds at most the 2 network threads.
    EXPECT_LE(processThreads() - before, 2);
    EXPECT_EQ(bodyOf(roundTrip(http.port(), request("GET", "/")).received), "<HTML></HTML>\r\n");
    // The GET adds no thread, so it was served without a POST thread.
    EXPECT_LE(processThreads() - before, 2) << "a GET is answered by the network thread";
    EXPECT_TRUE(http.stop(10000ms));
}

TEST_F(ServerTest, PublishedPagesAreNeverSeenTorn)
{
    startServer();
    // Two pages of different sizes and letters, so any mix of them or truncation shows as a body
    // equal to neither.
    const std::string a(200000, 'a');
    const std::string b(300000, 'b');
    server->setPages(a, a);
    std::atomic<bool> running{true};
    std::atomic<int> bad{0};
    std::atomic<int> served{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i) {
        clients.emplace_back([&] {
            while (running) {
                const std::string body = bodyOf(roundTrip(port, request("GET", "/")).received);
                // A body must be wholly one page or the other; an empty body is not counted as
                // torn.
                if (body != a && body != b && !body.empty())
                    ++bad;
                ++served;
            }
        });
    }
    // 200 swaps 1ms apart while the clients fetch, alternating b on even turns and a on odd.
    for (int i = 0; i < 200; ++i) {
        server->setPages(i % 2 ? a : b, std::string());
        std::this_thread::sleep_for(1ms);
    }
    running = false;
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GT(served, 0);
}

} // namespace
