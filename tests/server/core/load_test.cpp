// The response server under concurrent load: every POST is a whole file, and Stop stays prompt.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>

#include "platform/system/errors.h"
#include "server/core/pages.h"
#include "server/core/responseserver.h"
#include "tests/server/support/httpclient.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

// A 20-field form like the interface page posts; `n` makes each body distinct.
std::string formBody(int n)
{
    std::string body = "VELORA-RESPONSE-FILE-0001=VELORA-RESPONSE-FILE-0001";
    for (int i = 1; i <= 9; ++i) {
        char row[6];
        std::snprintf(row, sizeof row, "%05d", i);
        body += "&ID" + std::string(row) + "=Q" + std::to_string(i) + "&VL" + std::string(row) + "=answer+" + std::to_string(n)
            + "+%C3%A9";
    }
    body += "&SUBMIT=Submit+Questionnaire";
    return body;
}

std::string formFile(int n)
{
    std::string file = "VELORA-RESPONSE-FILE-0001=VELORA-RESPONSE-FILE-0001\r\n";
    for (int i = 1; i <= 9; ++i) {
        char row[6];
        std::snprintf(row, sizeof row, "%05d", i);
        file += "ID" + std::string(row) + "=Q" + std::to_string(i) + "\r\nVL" + std::string(row) + "=answer " + std::to_string(n)
            + " \xC3\xA9\r\n";
    }
    file += "SUBMIT=Submit Questionnaire\r\n";
    return file;
}

class LoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setOutputFolder(out.path());
        server.setReply(true);
        server.setPages("<HTML></HTML>\r\n", vx::replyPage(QStringLiteral("Thank you for your time.")));
        for (int attempt = 0; attempt < 5 && !server.isActive(); ++attempt) {
            try {
                server.start(vxtest::freePort());
            } catch (const vl::Error&) {
            }
        }
        ASSERT_TRUE(server.isActive());
        port = server.port();
    }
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
    std::atomic<int> next{0};
    std::atomic<int> ok{0};
    std::atomic<int> failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            for (int n = next++; n < kPosts; n = next++) {
                const auto answer = vxtest::roundTrip(port, vxtest::request("POST", "/", formBody(n)), 20000ms);
                if (answer.received.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 && vxtest::bodyOf(answer.received) == reply)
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
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), kPosts) << "no temporary file is left";
    // Every file is one whole form, and every form is in exactly one file.
    std::vector<bool> seen(kPosts, false);
    int torn = 0;
    for (const QString& name : files) {
        const QByteArray bytes = vltest::readFile(dir.filePath(name));
        const QByteArray marker("=answer ");
        const qsizetype at = bytes.indexOf(marker);
        const int n = at < 0 ? -1 : bytes.mid(at + marker.size()).split(' ').first().toInt();
        if (n < 0 || n >= kPosts || seen[n] || bytes.toStdString() != formFile(n)) {
            ++torn;
            continue;
        }
        seen[n] = true;
    }
    EXPECT_EQ(torn, 0);
}

TEST_F(LoadTest, StopDuringLoadReturnsWithinTheWaitAndTheServerStartsAgain)
{
    std::atomic<bool> running{true};
    std::atomic<int> posts{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 32; ++c) {
        clients.emplace_back([&, c] {
            for (int n = 0; running && n < 500; ++n) {
                vxtest::roundTrip(port, vxtest::request("POST", "/", formBody(c * 1000 + n)), 3000ms);
                ++posts;
            }
        });
    }
    while (posts < 100)
        std::this_thread::sleep_for(5ms);
    const auto stopAt = std::chrono::steady_clock::now();
    server.stop(2000ms);
    const auto stopTook = std::chrono::steady_clock::now() - stopAt;
    running = false;
    for (auto& t : clients)
        t.join();
    EXPECT_LT(stopTook, 2500ms);
    EXPECT_EQ(server.openConnections(), 0);

    // Every file written before or during the stop is whole.
    const QDir dir(out.path());
    for (const QString& name : dir.entryList({QStringLiteral("*.vlr")}, QDir::Files)) {
        const QByteArray bytes = vltest::readFile(dir.filePath(name));
        EXPECT_TRUE(bytes.endsWith("SUBMIT=Submit Questionnaire\r\n")) << name.toStdString();
    }

    server.start(port);
    const auto answer = vxtest::roundTrip(port, vxtest::request("GET", "/"));
    EXPECT_EQ(vxtest::bodyOf(answer.received), "<HTML></HTML>\r\n");
}

} // namespace
