/*
 * A plain loopback HTTP client for the server tests. freePort picks a port and request builds a
 * request text. roundTrip and roundTripInParts both go through one exchange routine: it connects,
 * sends, optionally half-closes, then gathers every byte until the server closes or the time limit
 * passes. bodyOf and headOf split an answer at its first blank line.
 */
#include "tests/server/support/httpclient.h"

#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <poll.h>
#include <sys/socket.h>

namespace vxtest {

namespace net = boost::asio;
using tcp = net::ip::tcp;

int freePort()
{
    net::io_context io;
    // Port 0 lets the system pick a free port. The acceptor closes on return, so the port is free
    // again but not reserved.
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

namespace {

Exchange exchange(int port, const std::vector<std::string>& parts, std::chrono::milliseconds pause,
                  std::chrono::milliseconds limit, bool halfClose)
{
    Exchange result;
    net::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)),
                   ec);
    // A refused connect gives connected false and nothing received, which tests use to see a
    // stopped server.
    if (ec)
        return result;
    result.connected = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The pause comes only between parts, not before the first.
        if (i > 0)
            std::this_thread::sleep_for(pause);
        // An empty part sends nothing and only adds a pause; write errors go into ec and reading
        // still follows.
        if (!parts[i].empty())
            net::write(socket, net::buffer(parts[i]), ec);
    }
    // Shutting down the send side tells the server no more bytes will come while the answer can
    // still be read.
    if (halfClose)
        socket.shutdown(tcp::socket::shutdown_send, ec);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[65536];
    for (;;) {
        // Time left is recomputed each turn; with a 5000 ms limit and 1200 ms gone, poll waits at
        // most 3800 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            break;
        pollfd fd{socket.native_handle(), POLLIN, 0};
        // A poll timeout or error loops back, and the next check of the time left ends the loop.
        if (::poll(&fd, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t n = ::recv(socket.native_handle(), buffer, sizeof buffer, 0);
        // Zero means the server closed; a recv error is counted as closed too.
        if (n <= 0) {
            result.closedByServer = true;
            break;
        }
        result.received.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

} // namespace

Exchange roundTrip(int port, const std::string& request, std::chrono::milliseconds limit, bool halfClose)
{
    return exchange(port, {request}, {}, limit, halfClose);
}

Exchange roundTripInParts(int port, const std::vector<std::string>& parts, std::chrono::milliseconds pause,
                          std::chrono::milliseconds limit)
{
    return exchange(port, parts, pause, limit, false);
}

std::string request(const std::string& method, const std::string& target, const std::string& body,
                    const std::string& extraHeaders)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    // A POST always gets Content-Length, 0 for an empty body, so the server need not wait for a
    // body.
    if (!body.empty() || method == "POST")
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n";
    text += extraHeaders;
    text += "\r\n";
    text += body;
    return text;
}

std::string bodyOf(const std::string& answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    // Skips the four bytes of the blank line; without one, the answer has no body.
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

std::string headOf(const std::string& answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? answer : answer.substr(0, end + 4);
}

} // namespace vxtest
