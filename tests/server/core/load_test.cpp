// The response server under concurrent load: every POST is a whole file, and Stop stays prompt.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>

#include "platform/system/errors.h"
#include "server/core/pages.h"
#include "server/core/responseserver.h"
#include "tests/server/support/httpclient.h"
#include "tests/server/support/serverstart.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

// A 20-field form like the interface page posts; `n` makes each body distinct.
std::string formBody(int n)
{
    // 20 fields: the first, 9 ID and VL pairs and SUBMIT; "%05d" gives a 5-digit row, for example
    // 3 gives "00003", and row[6] holds those digits and the terminator.
    std::string body = "VELORA-RESPONSE-FILE-0001=VELORA-RESPONSE-FILE-0001";
    for (int i = 1; i <= 9; ++i) {
        char row[6];
        std::snprintf(row, sizeof row, "%05d", i);
        body += "&ID" + std::string(row) + "=Q" + std::to_string(i) + "&VL" + std::string(row) + "=answer+" +
                std::to_string(n) + "+%C3%A9";
    }
    body += "&SUBMIT=Submit+Questionnaire";
    return body;
}

std::string formFile(int n)
{
    // The same fields as the server stores them: CRLF lines, '+' as a space and the escape as its
    // two bytes, for example n 12 gives a VL00001 line beginning "VL00001=answer 12 ".
    std::string file = "VELORA-RESPONSE-FILE-0001=VELORA-RESPONSE-FILE-0001\r\n";
    for (int i = 1; i <= 9; ++i) {
        char row[6];
        std::snprintf(row, sizeof row, "%05d", i);
        file += "ID" + std::string(row) + "=Q" + std::to_string(i) + "\r\nVL" + std::string(row) +
                "=answer " + std::to_string(n) + " \xC3\xA9\r\n";
    }
    file += "SUBMIT=Submit Questionnaire\r\n";
    return file;
}

class LoadTest : public ::testing::Test
{
protected:
    // Every test starts with the folder, reply on, both pages and an active server on a free port.
    void SetUp() override
    {
        server.setOutputFolder(out.path());
        server.setReply(true);
        server.setPages("<HTML></HTML>\r\n", vx::replyPage(QStringLiteral("Thank you for your time.")));
        vxtest::startOnAFreePort(server);
        ASSERT_TRUE(server.isActive());
        port = server.port();
    }
    // Stop with a 2s wait, whatever the test left running.
    void TearDown() override { server.stop(2000ms); }

    vltest::TempDir out;
    vx::ResponseServer server;
    int port = 0;
};

TEST_F(LoadTest, TwoThousandPostsOver32ConnectionsGiveTwoThousandWholeFiles)
{
    constexpr int kClients = 32;
    constexpr int kPosts = 2000;
    const std::string reply = vx::replyPage(QStringLiteral("Thank you for your time."));
    // Each thread claims the next number, so each of 0 to 1999 is posted exactly once.
    std::atomic<int> next{0};
    std::atomic<int> ok{0};
    std::atomic<int> failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            for (int n = next++; n < kPosts; n = next++) {
                const auto answer =
                    vxtest::roundTrip(port, vxtest::request("POST", "/", formBody(n)), 20000ms);
                // A post counts as ok only with the 200 status and the exact reply body.
                if (answer.received.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 &&
                    vxtest::bodyOf(answer.received) == reply)
                    ++ok;
                else
                    ++failed;
            }
        });
    }
    for (auto& t : clients)
        t.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 120s);
    EXPECT_EQ(ok, kPosts);
    EXPECT_EQ(failed, 0);

    const QDir dir(out.path());
    const QStringList files = dir.entryList({QStringLiteral("*.vlr")}, QDir::Files);
    ASSERT_EQ(files.size(), kPosts);
    // Hidden files included: any leftover temporary file would make the count exceed 2000.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), kPosts) << "no temporary file is left";
    // Every file is one whole form, and every form is in exactly one file.
    std::vector<bool> seen(kPosts, false);
    int torn = 0;
    for (const QString& name : files) {
        const QByteArray bytes = vltest::readFile(dir.filePath(name));
        const QByteArray marker("=answer ");
        const qsizetype at = bytes.indexOf(marker);
        // Reads n from the first "=answer " up to the next space, for example "=answer 42 " gives
        // 42; -1 when the marker is missing.
        const int n = at < 0 ? -1 : bytes.mid(at + marker.size()).split(' ').first().toInt();
        // A file is torn if n is out of range, already seen, or the whole file differs from
        // formFile(n).
        if (n < 0 || n >= kPosts || seen[n] || bytes.toStdString() != formFile(n)) {
            ++torn;
            continue;
        }
        seen[n] = true;
    }
    EXPECT_EQ(torn, 0);
}

TEST(LoadOneMillisecond, PostsInTheSameMillisecondEachGetAFileOfTheirOwn)
{
    vltest::TempDir out;
    const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    // The server takes this fixed clock, so every post gets the same moment and the same base
    // name.
    vx::ResponseServer server([moment] { return moment; });
    server.setOutputFolder(out.path());
    server.setReply(true);
    server.setPages("<HTML></HTML>\r\n", vx::replyPage(QStringLiteral("Thank you for your time.")));
    vxtest::startOnAFreePort(server);
    ASSERT_TRUE(server.isActive());
    constexpr int kClients = 64;
    // 640 posts from 64 clients, all at the one fixed moment.
    constexpr int kPosts = 640;
    std::atomic<int> next{0};
    std::atomic<int> ok{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            for (int n = next++; n < kPosts; n = next++) {
                const auto answer =
                    vxtest::roundTrip(server.port(), vxtest::request("POST", "/", formBody(n)), 20000ms);
                ok += vxtest::bodyOf(answer.received) ==
                      vx::replyPage(QStringLiteral("Thank you for your time."));
            }
        });
    }
    for (auto& t : clients)
        t.join();
    server.stop(2000ms);
    EXPECT_EQ(ok, kPosts);

    // The bare name, then _1 and on, every number once: none lost, none replaced.
    const QDir dir(out.path());
    // The bare name for the fixed moment, then _1 up to _639: 640 names in all.
    QStringList expected{QStringLiteral("20260304-050607089.vlr")};
    for (int n = 1; n < kPosts; ++n)
        expected << QStringLiteral("20260304-050607089_%1.vlr").arg(n);
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
    std::vector<bool> seen(kPosts, false);
    for (const QString& name : files) {
        const QByteArray bytes = vltest::readFile(dir.filePath(name));
        const QByteArray marker("=answer ");
        const qsizetype at = bytes.indexOf(marker);
        const int n = at < 0 ? -1 : bytes.mid(at + marker.size()).split(' ').first().toInt();
        // Every file holds exactly one form, and no form appears twice.
        ASSERT_TRUE(n >= 0 && n < kPosts && !seen[n] && bytes.toStdString() == formFile(n))
            << name.toStdString();
        seen[n] = true;
    }
}

// Client sockets that connect and then say nothing; closed with the object.
class SilentClients
{
public:
    // Opens count sockets and connects each one; it stops at the first failure, and connected()
    // tells how many succeeded.
    SilentClients(int port, int count)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return;
            m_fds.push_back(fd);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return;
            ++m_connected;
        }
    }
    // Closes every socket opened, including one whose connect failed.
    ~SilentClients()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    // Copying is deleted so no socket is closed twice.
    SilentClients(const SilentClients&) = delete;
    SilentClients& operator=(const SilentClients&) = delete;
    int connected() const { return m_connected; }

private:
    std::vector<int> m_fds;
    int m_connected = 0;
};

TEST_F(LoadTest, TwoThousandSilentConnectionsDoNotLockRespondentsOut)
{
    constexpr int kSilent = 2000;
    // Both ends of every connection are open in this process.
    const rlim_t wanted = 2 * kSilent + 512;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Raises the soft limit when it is too low; skips when the hard limit is lower or raising it
    // fails.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
            GTEST_SKIP() << "the open-file limit of this process is " << limit.rlim_max << ", below the "
                         << wanted << " needed";
        limit.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            GTEST_SKIP() << "the open-file limit cannot be raised to " << wanted;
    }

    const SilentClients silent(port, kSilent);
    ASSERT_EQ(silent.connected(), kSilent);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits up to 5s for the server to count all 2000 silent connections.
    while (server.openConnections() < kSilent && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.openConnections(), kSilent) << "the server holds every silent connection";

    const auto start = std::chrono::steady_clock::now();
    // One POST while 2000 silent connections are held must still be answered in under 2s.
    const auto answer = vxtest::roundTrip(port, vxtest::request("POST", "/", formBody(7)), 10000ms);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answer.received.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer.received;
    EXPECT_EQ(vxtest::bodyOf(answer.received), vx::replyPage(QStringLiteral("Thank you for your time.")));
    EXPECT_LT(took, 2s) << "answered in "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.vlr")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(vltest::readFile(QDir(out.path()).filePath(files[0])).toStdString(), formFile(7));
    EXPECT_EQ(vxtest::bodyOf(vxtest::roundTrip(port, vxtest::request("GET", "/")).received),
              "<HTML></HTML>\r\n");
    // At least 2000: the silent connections stay open until the object is destroyed at the end of
    // the test.
    EXPECT_GE(server.openConnections(), kSilent) << "the silent connections are still held";
}

TEST_F(LoadTest, StopDuringLoadReturnsWithinTheWaitAndTheServerStartsAgain)
{
    std::atomic<bool> running{true};
    std::atomic<int> posts{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 32; ++c) {
        // 32 clients of up to 500 posts each; c × 1000 + n keeps every body distinct, and answers
        // are not checked.
        clients.emplace_back([&, c] {
            for (int n = 0; running && n < 500; ++n) {
                vxtest::roundTrip(port, vxtest::request("POST", "/", formBody(c * 1000 + n)), 3000ms);
                ++posts;
            }
        });
    }
    // Stop is called only once 100 posts have finished, so it meets real load.
    while (posts < 100)
        std::this_thread::sleep_for(5ms);
    const auto stopAt = std::chrono::steady_clock::now();
    server.stop(2000ms);
    const auto stopTook = std::chrono::steady_clock::now() - stopAt;
    running = false;
    for (auto& t : clients)
        t.join();
    // The 2000ms wait plus a margin.
    EXPECT_LT(stopTook, 2500ms);
    EXPECT_EQ(server.openConnections(), 0);

    // Every file written before or during the stop is whole.
    const QDir dir(out.path());
    // Every .vlr file ends with the SUBMIT line, the form's last field, so none was left cut short
    // under its final name.
    for (const QString& name : dir.entryList({QStringLiteral("*.vlr")}, QDir::Files)) {
        const QByteArray bytes = vltest::readFile(dir.filePath(name));
        EXPECT_TRUE(bytes.endsWith("SUBMIT=Submit Questionnaire\r\n")) << name.toStdString();
    }

    // The same port is taken again after the stop, and a GET is answered.
    server.start(port);
    const auto answer = vxtest::roundTrip(port, vxtest::request("GET", "/"));
    EXPECT_EQ(vxtest::bodyOf(answer.received), "<HTML></HTML>\r\n");
}

} // namespace
