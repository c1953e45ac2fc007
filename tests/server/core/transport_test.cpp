// The HTTP transport over real sockets: the answers it gives of its own, the end of a connection
// after its answer, the port it holds and the connections it keeps at its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <QDir>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/core/pages.h"
#include "server/core/responseserver.h"
#include "tests/server/support/httpclient.h"
#include "tests/server/support/serverstart.h"
#include "tests/server/support/servingtest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vxtest::bodyOf;
using vxtest::kInterface;
using vxtest::kThanks;
using vxtest::request;
using vxtest::roundTrip;

std::string answerHead(const std::string& statusLine, std::size_t length)
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/html; charset=utf-8\r\n" +
           (length > 0 ? "Content-Length: " + std::to_string(length) + "\r\n" : std::string()) +
           "Connection: close\r\n\r\n";
}

// A client socket on the loopback, for what the shared helpers do not do: wait before reading,
// keep the connection, tell a reset from an end.
class Client
{
public:
    explicit Client(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected =
            m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return m_connected; }
    int descriptor() const { return m_fd; }
    bool send(const std::string& bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    struct Received
    {
        std::string bytes;
        bool ended = false; // the server's end came after the bytes
        bool reset = false; // the connection was reset
    };
    // Reads until the server ends the connection, it is reset, or the time passes.
    Received readAll(std::chrono::milliseconds limit)
    {
        Received result;
        const auto deadline = Clock::now() + limit;
        std::string buffer(256 * 1024, '\0');
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return result;
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left)) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                result.bytes.append(buffer.data(), static_cast<std::size_t>(n));
                continue;
            }
            result.ended = n == 0;
            result.reset = n < 0;
            return result;
        }
    }
    // Sends a byte to a connection the server has ended on its side: true when the server's
    // socket is gone, which the byte finds and resets, within the time.
    bool resetBySending(std::chrono::milliseconds limit)
    {
        if (!send("x"))
            return true;
        const auto deadline = Clock::now() + limit;
        for (;;) {
            tcp_info info{};
            socklen_t size = sizeof info;
            if (::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_state == TCP_CLOSE)
                return true;
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
    }
    // Nothing came and the connection is open: no byte, end or reset within the time.
    bool quietFor(std::chrono::milliseconds time)
    {
        pollfd ready{m_fd, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(time.count())) == 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

class TransportTest : public vxtest::ServingTest
{
protected:
    bool waitForOpenConnections(int count, std::chrono::milliseconds limit = 5000ms)
    {
        const auto deadline = Clock::now() + limit;
        while (server->openConnections() != count && Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return server->openConnections() == count;
    }
};

// HTTP/1.1 understands the chunked coding alone; a body in any other coding, or one whose end
// cannot be told, was answered as if stored and dropped.
TEST_F(TransportTest, ATransferEncodingOtherThanChunkedWasThankedAndDropped)
{
    startServer();
    const std::string chunkedBody = "7\r\na=1&b=2\r\n0\r\n\r\n";
    const auto post = [&](const std::string& fields) {
        return roundTrip(port, "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                               "application/x-www-form-urlencoded\r\n" +
                                   fields + "\r\n" + chunkedBody);
    };
    struct Case
    {
        const char* fields;
        const char* status;
    };
    const Case refused[] = {
        {"Transfer-Encoding: gzip, chunked\r\n", "501 Not Implemented"},
        {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "501 Not Implemented"},
        {"Transfer-Encoding: chunked, gzip\r\n", "400 Bad Request"},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n", "400 Bad Request"},
        {"Transfer-Encoding: xchunked\r\n", "400 Bad Request"},
        {"Transfer-Encoding: chunked, chunked\r\n", "400 Bad Request"},
        {"Transfer-Encoding: identity\r\n", "400 Bad Request"},
        {"Transfer-Encoding: chunked;x=1\r\n", "400 Bad Request"},
        {"Transfer-Encoding: \r\n", "400 Bad Request"},
        {"Content-Length: 18\r\nTransfer-Encoding: chunked\r\n", "400 Bad Request"},
        {"Transfer-Encoding: chunked\r\nContent-Length: 18\r\n", "400 Bad Request"},
    };
    for (const Case& c : refused) {
        const auto answer = post(c.fields);
        EXPECT_EQ(answer.received, answerHead(c.status, 0)) << c.fields;
        EXPECT_TRUE(answer.closedByServer) << c.fields;
    }
    EXPECT_TRUE(responseFiles().isEmpty()) << "a refused body is never stored";

    // Plain chunked, in any case, is stored.
    for (const char* fields : {"Transfer-Encoding: chunked\r\n", "Transfer-Encoding: Chunked\r\n"}) {
        const auto answer = post(fields);
        EXPECT_EQ(bodyOf(answer.received), vx::replyPage(kThanks)) << fields;
    }
    const QStringList files = responseFiles();
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files)
        EXPECT_EQ(vltest::readFile(QDir(out.path()).filePath(file)), QByteArray("a=1\r\nb=2\r\n"));
}

// RFC 9112: HTTP/1.1 asks for exactly one valid Host (HTTP/1.0 may go without); a method the
// server does not implement is answered 501; an empty line before the request line is skipped.
TEST_F(TransportTest, ARequestWithoutHostOrOfAnotherMethodOrAfterAnEmptyLineWasNotAnsweredRight)
{
    startServer();
    const std::string served = answerHead("200 OK", kInterface.size()) + kInterface;
    const std::string badRequest = answerHead("400 Bad Request", 0);
    const std::string notImplemented = answerHead("501 Not Implemented", 0);
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string answer;
    };
    const Case cases[] = {
        {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", badRequest},
        {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", badRequest},
        {"two Hosts in HTTP/1.0", "GET / HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", badRequest},
        {"a Host with a blank", "GET / HTTP/1.1\r\nHost: a b\r\n\r\n", badRequest},
        {"a Host with a path", "GET / HTTP/1.1\r\nHost: a/b\r\n\r\n", badRequest},
        {"a Host with a user", "GET / HTTP/1.1\r\nHost: u@a\r\n\r\n", badRequest},
        {"a POST without Host", "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1", badRequest},
        {"HEAD without Host", "HEAD / HTTP/1.1\r\n\r\n", badRequest},
        {"PUT", request("PUT", "/", "a=1"), notImplemented},
        {"OPTIONS *", "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", notImplemented},
        {"CONNECT", "CONNECT a:80 HTTP/1.1\r\nHost: a:80\r\n\r\n", notImplemented},
        {"HTTP/1.0 without Host", "GET / HTTP/1.0\r\n\r\n", served},
        {"an empty Host", "GET / HTTP/1.1\r\nHost:\r\n\r\n", served},
        {"a Host with a port", "GET / HTTP/1.1\r\nHost: www.example.org:8080\r\n\r\n", served},
        {"an IPv6 Host", "GET / HTTP/1.1\r\nHost: [::1]:8080\r\n\r\n", served},
        {"an empty line first", "\r\n" + request("GET", "/"), served},
        {"a bare line feed first", "\n" + request("GET", "/"), served},
    };
    for (const Case& c : cases) {
        const auto answer = roundTrip(port, c.bytes);
        EXPECT_EQ(answer.received, c.answer) << c.name;
        EXPECT_TRUE(answer.closedByServer) << c.name;
    }
    EXPECT_TRUE(responseFiles().isEmpty());

    // The empty line may come apart from the request, and a POST after it is stored.
    const auto parts = vxtest::roundTripInParts(port, {"\r", "\n" + request("POST", "/", "a=1")}, 50ms);
    EXPECT_EQ(bodyOf(parts.received), vx::replyPage(kThanks));
    EXPECT_EQ(responseFiles().size(), 1);
}

// Closing a socket whose client sent more than its request resets the connection, and a reset
// drops what the socket still held of the answer: a page larger than the socket's buffers
// arrived cut short when the client sent a stray line after its request.
TEST_F(TransportTest, ALargeAnswerWasCutByAResetWhenTheClientSentAStrayLine)
{
    startServer();
    const auto patterned = [](std::size_t size) {
        std::string page(size, 'p');
        for (std::size_t i = 0; i < size; i += 1000)
            page[i] = static_cast<char>('0' + i / 1000 % 10);
        return page;
    };
    struct Case
    {
        const char* name;
        std::size_t size;
        bool post; // the page is the reply to a POST, sent by a POST thread
    };
    for (const Case c : {Case{"300 KB page", 300 * 1024, false}, Case{"16 MB page", 16 * 1024 * 1024, false},
                         Case{"300 KB reply", 300 * 1024, true}}) {
        const std::string page = patterned(c.size);
        if (c.post)
            server->setPages(kInterface, page);
        else
            server->setPages(page, vx::replyPage(kThanks));
        Client client(port);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(c.post ? request("POST", "/", "a=1") : request("GET", "/")));
        // The server has read the request and sent what the socket takes; the stray line comes
        // while it waits for room, and the client does not read yet.
        std::this_thread::sleep_for(150ms);
        ASSERT_TRUE(client.send("stray line\r\n"));
        std::this_thread::sleep_for(150ms);
        const auto received = client.readAll(20000ms);
        EXPECT_FALSE(received.reset) << c.name;
        EXPECT_TRUE(received.ended) << c.name;
        EXPECT_EQ(received.bytes.size(), answerHead("200 OK", page.size()).size() + page.size()) << c.name;
        EXPECT_TRUE(bodyOf(received.bytes) == page) << c.name;
    }
}

// After its answer the server waits for the client's end only so long.
TEST_F(TransportTest, AClientThatNeverEndsItsConnectionIsClosedAfterTheLingerTime)
{
    vx::HttpLimits limits;
    limits.lingerTime = 300ms;
    startServer(limits);
    Client client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(request("GET", "/") + "stray line\r\n"));
    const auto start = Clock::now();
    ASSERT_TRUE(waitForOpenConnections(1));
    EXPECT_TRUE(waitForOpenConnections(0, 3000ms)) << "the server still holds the connection";
    EXPECT_GE(Clock::now() - start, 200ms) << "it waited for the client's end a while";
    const auto received = client.readAll(2000ms);
    EXPECT_EQ(received.bytes, answerHead("200 OK", kInterface.size()) + kInterface);
    EXPECT_TRUE(received.ended);
    ASSERT_TRUE(client.send("more\r\n")) << "the socket takes it";
}

// SO_REUSEPORT lets a socket of the same user join a port whose sockets carry it, and the kernel
// hands a connection to the socket bound to the most specific address: another program bound to
// the loopback took every connection. No socket may be bound beside the server's, on any
// address, whether the network threads share one listening socket or each has its own.
TEST(TransportPort, AnotherProgramTookTheConnectionsOnAMoreSpecificAddress)
{
    struct Page : vx::RequestHandler
    {
        vx::HttpResponse handle(const vx::HttpRequest&) override
        {
            return {200, std::make_shared<const std::string>("<HTML></HTML>\r\n")};
        }
    };
    // The loopback, the wildcard, IPv6's wildcard that takes IPv4 too, and this machine's own
    // IPv4 addresses (bound only: no connection goes there).
    struct Where
    {
        std::string name;
        sockaddr_storage address{};
        socklen_t size = 0;
    };
    std::vector<Where> places;
    const auto addIPv4 = [&](const std::string& name, in_addr_t address) {
        Where where{name};
        auto* in = reinterpret_cast<sockaddr_in*>(&where.address);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = address;
        where.size = sizeof(sockaddr_in);
        places.push_back(where);
    };
    addIPv4("127.0.0.1", htonl(INADDR_LOOPBACK));
    addIPv4("0.0.0.0", htonl(INADDR_ANY));
    {
        Where where{"[::]"};
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&where.address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        where.size = sizeof(sockaddr_in6);
        places.push_back(where);
    }
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* each = interfaces; each; each = each->ifa_next) {
            if (each->ifa_addr && each->ifa_addr->sa_family == AF_INET) {
                const in_addr_t address =
                    reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr.s_addr;
                if (address != htonl(INADDR_LOOPBACK)) {
                    char text[INET_ADDRSTRLEN] = {};
                    ::inet_ntop(AF_INET, &address, text, sizeof text);
                    addIPv4(text, address);
                }
            }
        }
        ::freeifaddrs(interfaces);
    }

    for (const int threads : {1, 4}) {
        vx::HttpLimits limits;
        limits.networkThreads = threads;
        vx::HttpServer http(std::make_shared<Page>(), limits);
        http.start(0);
        for (Where& where : places) {
            const std::string name = where.name + " beside " + std::to_string(threads) + " network threads";
            const int family = where.address.ss_family;
            const int other = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (other < 0) {
                EXPECT_EQ(family, AF_INET6) << name; // a machine without IPv6
                continue;
            }
            const int on = 1;
            const int off = 0;
            ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
            if (family == AF_INET6)
                ::setsockopt(other, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
            if (family == AF_INET)
                reinterpret_cast<sockaddr_in*>(&where.address)->sin_port =
                    htons(static_cast<std::uint16_t>(http.port()));
            else
                reinterpret_cast<sockaddr_in6*>(&where.address)->sin6_port =
                    htons(static_cast<std::uint16_t>(http.port()));
            const bool bound =
                ::bind(other, reinterpret_cast<const sockaddr*>(&where.address), where.size) == 0;
            EXPECT_FALSE(bound) << name << ": another socket was bound to the port";
            if (bound && ::listen(other, 512) == 0) {
                int taken = 0;
                for (int i = 0; i < 50; ++i) {
                    const auto answer = roundTrip(http.port(), request("GET", "/"), 200ms);
                    taken += bodyOf(answer.received) != "<HTML></HTML>\r\n";
                    const int fd = ::accept4(other, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
                EXPECT_EQ(taken, 0) << name << ": the other socket took connections";
            }
            ::close(other);
        }
        EXPECT_EQ(bodyOf(roundTrip(http.port(), request("GET", "/")).received), "<HTML></HTML>\r\n");
        EXPECT_TRUE(http.stop(5000ms));
    }
}

// The connection limit is for all clients together: a client holding it with silent connections
// (and opening more as they are closed) kept every respondent out. At the limit the oldest
// connection that has not sent its whole request gives way.
TEST_F(TransportTest, IdleConnectionsAtTheLimitLockedEveryRespondentOut)
{
    vx::HttpLimits limits;
    limits.connections = 64;
    limits.networkThreads = 2;
    startServer(limits);

    std::atomic<bool> flooding{true};
    std::vector<std::unique_ptr<Client>> flood;
    std::thread flooder([&] {
        while (flooding && flood.size() < 600) {
            flood.push_back(std::make_unique<Client>(port));
            std::this_thread::sleep_for(5ms);
        }
    });
    EXPECT_TRUE(waitForOpenConnections(64)) << server->openConnections() << " connections open";
    std::this_thread::sleep_for(100ms); // the flood goes on at the limit

    const auto start = Clock::now();
    const auto answer = roundTrip(port, request("POST", "/", "a=1"), 5000ms);
    const auto took = Clock::now() - start;
    flooding = false;
    flooder.join();
    EXPECT_EQ(answer.received, answerHead("200 OK", vx::replyPage(kThanks).size()) + vx::replyPage(kThanks));
    EXPECT_LT(took, 1s);
    ASSERT_EQ(responseFiles().size(), 1);
    EXPECT_EQ(vltest::readFile(QDir(out.path()).filePath(responseFiles()[0])), QByteArray("a=1\r\n"));
    EXPECT_GE(server->openConnections(), 63) << "the flood still holds the rest";
}

// Which connection gives way at the limit: the oldest without a whole request, even when an
// answered one that lingers for its client's end is older; only when none is left, the oldest
// answered one.
TEST_F(TransportTest, AtTheLimitTheOldestConnectionWithoutAWholeRequestGivesWay)
{
    vx::HttpLimits limits;
    limits.connections = 3;
    limits.networkThreads = 1;
    limits.lingerTime = 20s;
    startServer(limits);
    const std::string served = answerHead("200 OK", kInterface.size()) + kInterface;
    // Served, and kept open by its client: the server lingers on it.
    const auto servedAndKept = [&] {
        auto client = std::make_unique<Client>(port);
        EXPECT_TRUE(client->send(request("GET", "/")));
        const auto received = client->readAll(5000ms);
        EXPECT_EQ(received.bytes, served);
        EXPECT_TRUE(received.ended);
        return client;
    };

    const auto lingering = servedAndKept();
    ASSERT_TRUE(waitForOpenConnections(1));
    Client silent(port);
    ASSERT_TRUE(waitForOpenConnections(2));
    Client halfBody(port);
    ASSERT_TRUE(halfBody.send("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 9\r\n\r\na=1"));
    ASSERT_TRUE(waitForOpenConnections(3));

    const auto first = servedAndKept();
    const auto silentEnd = silent.readAll(2000ms);
    EXPECT_TRUE(silentEnd.ended && silentEnd.bytes.empty()) << "the silent one gave way";
    EXPECT_TRUE(halfBody.quietFor(100ms)) << "the younger one without a whole request stays";

    const auto second = servedAndKept();
    const auto halfEnd = halfBody.readAll(2000ms);
    EXPECT_TRUE(halfEnd.ended && halfEnd.bytes.empty()) << "the one with half a body gave way";

    // Only answered ones are left: the oldest of them goes.
    const auto third = servedAndKept();
    EXPECT_TRUE(lingering->resetBySending(2000ms)) << "the oldest answered one gave way";
    EXPECT_FALSE(first->resetBySending(300ms)) << "a younger answered one still lingers";
    EXPECT_TRUE(responseFiles().isEmpty());
}

// Out of descriptors, every connection waiting for its request gave way in one wake (up to 64),
// though none of the descriptors they freed could take the new connection.
TEST_F(TransportTest, OutOfDescriptorsEveryIdleConnectionGaveWayInOneWake)
{
    vx::HttpLimits limits;
    limits.networkThreads = 1;
    startServer(limits);
    const auto lowestFreeDescriptor = [] {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd;
    };
    // With the limit at the lowest free descriptor, no new one can be made, and the idle
    // connections' descriptors, all above it, free none below it when they close.
    const int limit = lowestFreeDescriptor();
    ASSERT_GT(limit, 0);
    constexpr int kIdle = 10;
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(idle.back()->connected());
    }
    ASSERT_TRUE(waitForOpenConnections(kIdle));
    const int newcomer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(newcomer, 0);
    ASSERT_GT(lowestFreeDescriptor(), limit) << "every descriptor below the limit is still taken";

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    struct Restore
    {
        rlimit saved;
        int fd;
        ~Restore()
        {
            ::setrlimit(RLIMIT_NOFILE, &saved);
            ::close(fd);
        }
    } restore{saved, newcomer};

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(newcomer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // One at a time: a poll of more descriptors than the limit is refused.
    const auto closed = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const std::unique_ptr<Client>& client) {
            pollfd end{client->descriptor(), POLLIN, 0};
            return ::poll(&end, 1, 0) == 1;
        });
    };
    const auto deadline = Clock::now() + 5s;
    while (closed() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GE(closed(), 1) << "an idle connection gave way";
    // The next wake comes only after the back-off, well after this.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(closed(), 1) << "one idle connection a wake gives way";

    // With descriptors to be had again, the new connection is served.
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const std::string get = request("GET", "/");
    ASSERT_EQ(::send(newcomer, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
    std::string received;
    char buffer[4096];
    for (;;) {
        pollfd ready{newcomer, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(newcomer, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(received, answerHead("200 OK", kInterface.size()) + kInterface);
}

} // namespace
