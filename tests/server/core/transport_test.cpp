// The HTTP transport over real sockets: the port it holds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/core/pages.h"
#include "server/core/responseserver.h"
#include "tests/server/support/httpclient.h"
#include "tests/server/support/serverstart.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vxtest::bodyOf;
using vxtest::request;
using vxtest::roundTrip;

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

} // namespace
