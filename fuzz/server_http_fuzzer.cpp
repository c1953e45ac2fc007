// The response server on hostile requests: whatever bytes a client sends, the server answers with
// a whole HTTP/1.1 answer (after "100 Continue" where one was asked for; a refusal such as 400 or
// 501 with no body) or closes without a word, and never crashes. One server runs for the whole fuzzing run;
// each input is one connection.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>

#include "server/core/pages.h"
#include "server/core/responseserver.h"

namespace {

struct Server
{
    Server()
    {
        vx::ServerSnapshot snapshot;
        snapshot.outputFolder = folder.path();
        snapshot.reply = true;
        snapshot.interfacePage =
            std::make_shared<const std::string>("<HTML><FORM METHOD=\"POST\"></FORM></HTML>\r\n");
        snapshot.replyPage =
            std::make_shared<const std::string>(vx::replyPage(QStringLiteral("Thank you for your time.")));
        box->publish(std::move(snapshot));
        vx::HttpLimits limits;
        limits.headerTime = std::chrono::seconds(2);
        limits.bodyTime = std::chrono::seconds(2);
        limits.writeTime = std::chrono::seconds(2);
        http = std::make_unique<vx::HttpServer>(std::make_shared<vx::ResponseHandler>(box), limits);
        http->start(0);
    }

    QTemporaryDir folder; // goes after the server, which the destructor stops first
    std::shared_ptr<vx::SnapshotBox> box = std::make_shared<vx::SnapshotBox>();
    std::unique_ptr<vx::HttpServer> http;
};

// Connects to the server on the loopback, riding out what a busy machine does to a blocking
// connect: a signal of the fuzzing driver's timer, or no free local port for a moment.
int connectTo(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int lastError = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastError = errno;
            ::usleep(10000);
            continue;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        lastError = errno;
        if (lastError == EINTR || lastError == EINPROGRESS) {
            // The connection goes on without us: wait for its outcome.
            pollfd ready{fd, POLLOUT, 0};
            while (::poll(&ready, 1, 5000) < 0 && errno == EINTR) {
            }
            int result = 0;
            socklen_t length = sizeof result;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) == 0 && result == 0)
                return fd;
            lastError = result;
        }
        ::close(fd);
        ::usleep(10000);
    }
    std::fprintf(stderr, "connect to the server: %s\n", std::strerror(lastError));
    std::abort(); // the server stopped listening
}

// Sends the bytes, half-closes, and reads until the server closes (or 5 seconds pass).
std::string exchange(int port, std::string_view bytes)
{
    std::string received;
    const int fd = connectTo(port);
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the server closed early, as it does past a limit
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buffer[16384];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            std::abort(); // a half-closed connection must end long before
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return received;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A whole answer: a status the server gives (a page, the failed POST's 500, or a refusal of the
// request, which has no body), our headers, and a body as long as its length says.
bool wholeAnswer(std::string_view answer)
{
    constexpr std::string_view kHeaders = "\r\nContent-Type: text/html; charset=utf-8\r\n";
    constexpr std::string_view kStatuses[] = {"HTTP/1.1 200 OK", "HTTP/1.1 500 Internal Server Error",
                                              "HTTP/1.1 400 Bad Request", "HTTP/1.1 501 Not Implemented"};
    std::size_t status = 0;
    while (status < std::size(kStatuses) && !(startsWith(answer, kStatuses[status]) &&
                                              startsWith(answer.substr(kStatuses[status].size()), kHeaders)))
        ++status;
    if (status == std::size(kStatuses))
        return false;
    const bool refusal = status >= 2;
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return false;
    const std::string_view head = answer.substr(0, end + 2);
    const std::string_view body = answer.substr(end + 4);
    const std::size_t length = head.find("Content-Length: ");
    if (length == std::string_view::npos)
        return body.empty();
    return !refusal &&
           std::to_string(body.size()) == head.substr(length + 16, head.find("\r\n", length) - length - 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Server server;
    const std::string received =
        exchange(server.http->port(), std::string_view(reinterpret_cast<const char*>(data), size));
    std::string_view answer = received;
    constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    if (startsWith(answer, kContinue))
        answer.remove_prefix(kContinue.size());
    if (!answer.empty() && !wholeAnswer(answer))
        std::abort();
    return 0;
}
