#include "server/core/httpserver.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <QString>

#include "platform/system/errors.h"

namespace vx {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// What the listener and the connection threads of one Start share; it lives as long as the
// last of them, so a thread that outlives Stop's wait still finds it.
struct HttpServer::Run
{
    Run(std::shared_ptr<RequestHandler> h, HttpLimits l) : handler(std::move(h)), limits(l)
    {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    ~Run()
    {
        for (int fd : waiting)
            ::close(fd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    std::shared_ptr<RequestHandler> handler;
    HttpLimits limits;
    net::io_context io;
    int wakeFd = -1; // readable once Stop has begun; every wait of every thread watches it
    std::mutex mutex;
    std::condition_variable idle;  // open fell to 0
    std::condition_variable work;  // a connection waits for a thread, or Stop began
    std::deque<int> waiting;       // accepted connections not yet taken by a thread
    int open = 0;                  // accepted and not yet closed
    int freeThreads = 0;           // connection threads waiting for a connection
    bool stopping = false;
};

namespace {

// A blocking socket read and written through poll, so that each wait ends at the deadline or
// when Stop begins. Beast's synchronous read and write drive it.
class PollStream
{
public:
    PollStream(int fd, int wakeFd) : m_fd(fd), m_wakeFd(wakeFd) {}

    void setDeadline(Clock::time_point deadline) { m_deadline = deadline; }

    template <class MutableBufferSequence>
    std::size_t read_some(const MutableBufferSequence& buffers, error_code& ec)
    {
        ec = {};
        const net::mutable_buffer buffer = firstBuffer<net::mutable_buffer>(buffers);
        if (buffer.size() == 0)
            return 0;
        for (;;) {
            if (!wait(POLLIN, ec))
                return 0;
            const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n > 0)
                return static_cast<std::size_t>(n);
            if (n == 0) {
                ec = net::error::eof;
                return 0;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                ec = error_code(errno, boost::system::system_category());
                return 0;
            }
        }
    }

    template <class MutableBufferSequence>
    std::size_t read_some(const MutableBufferSequence& buffers)
    {
        error_code ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec)
            throw boost::system::system_error(ec);
        return n;
    }

    template <class ConstBufferSequence>
    std::size_t write_some(const ConstBufferSequence& buffers, error_code& ec)
    {
        ec = {};
        iovec parts[16];
        std::size_t count = 0;
        std::size_t total = 0;
        for (auto it = net::buffer_sequence_begin(buffers); it != net::buffer_sequence_end(buffers) && count < 16; ++it) {
            const net::const_buffer b(*it);
            if (b.size() == 0)
                continue;
            parts[count].iov_base = const_cast<void*>(b.data());
            parts[count].iov_len = b.size();
            total += b.size();
            ++count;
        }
        if (total == 0)
            return 0;
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = count;
        for (;;) {
            if (!wait(POLLOUT, ec))
                return 0;
            const ssize_t n = ::sendmsg(m_fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                ec = error_code(errno, boost::system::system_category());
                return 0;
            }
        }
    }

    template <class ConstBufferSequence>
    std::size_t write_some(const ConstBufferSequence& buffers)
    {
        error_code ec;
        const std::size_t n = write_some(buffers, ec);
        if (ec)
            throw boost::system::system_error(ec);
        return n;
    }

private:
    template <class Buffer, class Sequence>
    static Buffer firstBuffer(const Sequence& buffers)
    {
        for (auto it = net::buffer_sequence_begin(buffers); it != net::buffer_sequence_end(buffers); ++it) {
            const Buffer b(*it);
            if (b.size() > 0)
                return b;
        }
        return Buffer();
    }

    // Waits until the socket is ready for `events`; false with ec set on time-out or Stop.
    bool wait(short events, error_code& ec)
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            if (left <= 0) {
                ec = net::error::timed_out;
                return false;
            }
            pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
            const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 60000)));
            if (ready < 0 && errno != EINTR) {
                ec = error_code(errno, boost::system::system_category());
                return false;
            }
            if (ready <= 0)
                continue;
            if (fds[1].revents) {
                ec = net::error::operation_aborted;
                return false;
            }
            if (fds[0].revents)
                return true;
        }
    }

    int m_fd;
    int m_wakeFd;
    Clock::time_point m_deadline = Clock::now();
};

std::string_view toStd(boost::beast::string_view text)
{
    return {text.data(), text.size()};
}

std::string upperTrimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    return upper;
}

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

HttpResponse answer(RequestHandler& handler, const HttpRequest& request)
{
    // A failure of the handler answers 500 with its message, as the original component did.
    try {
        return handler.handle(request);
    } catch (const vl::Error& error) {
        return {500, std::make_shared<const std::string>(error.message().toStdString())};
    } catch (const std::exception& error) {
        return {500, std::make_shared<const std::string>(error.what())};
    } catch (...) {
        return {500, nullptr};
    }
}

void serveConnection(HttpServer::Run& run, int fd)
{
    const HttpLimits& limits = run.limits;
    PollStream stream(fd, run.wakeFd);
    stream.setDeadline(Clock::now() + limits.readTime);

    boost::beast::flat_buffer buffer(limits.headerBytes + limits.bodyBytes + 4096);
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
    parser.body_limit(limits.bodyBytes);

    error_code ec;
    http::read_header(stream, buffer, parser, ec);
    if (ec)
        return;

    HttpRequest request;
    request.method = upperTrimmed(toStd(parser.get().method_string()));
    if (request.method != "GET" && request.method != "POST" && request.method != "HEAD")
        return; // other methods get no answer at all

    const auto expect = parser.get().find(http::field::expect);
    if (expect != parser.get().end() && iequals(toStd(expect->value()), "100-continue")) {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        stream.setDeadline(Clock::now() + limits.writeTime);
        net::write(stream, net::buffer(kContinue, sizeof kContinue - 1), ec);
        if (ec)
            return;
        stream.setDeadline(Clock::now() + limits.readTime);
    }
    http::read(stream, buffer, parser, ec);
    if (ec)
        return;

    http::request<http::string_body> message = parser.release();
    request.target = std::string(toStd(message.target()));
    request.body = std::move(message.body());

    const HttpResponse result = answer(*run.handler, request);

    http::response<http::span_body<const char>> response;
    response.version(11);
    response.result(result.status);
    response.set(http::field::content_type, "text/html; charset=utf-8");
    if (result.body && !result.body->empty() && request.method != "HEAD") {
        response.set(http::field::content_length, std::to_string(result.body->size()));
        response.body() = boost::beast::span<const char>(result.body->data(), result.body->size());
    }
    response.set(http::field::connection, "close");

    stream.setDeadline(Clock::now() + limits.writeTime);
    http::write(stream, response, ec);
    if (!ec)
        ::shutdown(fd, SHUT_WR);
}

// A connection thread: serves one connection at a time, each to its end, then waits a while
// for the next one, so that a busy server does not pay for a new thread per connection.
void connectionThread(std::shared_ptr<HttpServer::Run> run)
{
    constexpr auto kLinger = std::chrono::seconds(10);
    std::unique_lock lock(run->mutex);
    for (;;) {
        ++run->freeThreads;
        const bool got = run->work.wait_for(lock, kLinger, [&] { return !run->waiting.empty() || run->stopping; });
        --run->freeThreads;
        if (!got || run->waiting.empty())
            return; // idle too long, or stopping with nothing left to close
        const int fd = run->waiting.front();
        run->waiting.pop_front();
        lock.unlock();
        try {
            serveConnection(*run, fd);
        } catch (...) {
            // A connection's failure ends that connection only.
        }
        ::close(fd);
        lock.lock();
        if (--run->open == 0)
            run->idle.notify_all();
    }
}

void listen(std::shared_ptr<HttpServer::Run> run, std::shared_ptr<tcp::acceptor> acceptor)
{
    const int listenFd = acceptor->native_handle();
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {run->wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        // Take every connection that is ready before polling again.
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10)); // out of descriptors
                break;
            }
            std::unique_lock lock(run->mutex);
            if (run->open >= run->limits.connections) {
                lock.unlock();
                ::close(fd); // over the limit: closed without a page
                continue;
            }
            ++run->open;
            run->waiting.push_back(fd);
            if (run->freeThreads >= static_cast<int>(run->waiting.size())) {
                run->work.notify_one();
                continue;
            }
            lock.unlock();
            try {
                std::thread(connectionThread, run).detach();
            } catch (...) {
                // No thread to be had: this connection is closed unserved.
                lock.lock();
                if (!run->waiting.empty() && run->waiting.back() == fd) {
                    run->waiting.pop_back();
                    ::close(fd);
                    if (--run->open == 0)
                        run->idle.notify_all();
                }
            }
        }
    }
    error_code ignored;
    acceptor->close(ignored);
    acceptor.reset(); // before the run, which holds its io_context
}

} // namespace

HttpServer::HttpServer(std::shared_ptr<RequestHandler> handler, HttpLimits limits)
    : m_handler(std::move(handler)), m_limits(limits)
{
}

HttpServer::~HttpServer()
{
    stop(std::chrono::milliseconds(0));
}

void HttpServer::start(int port)
{
    if (m_run)
        return;
    if (port < 0 || port > 65535)
        throw vl::Error(QStringLiteral("Could not bind socket: the port %1 is outside 1 to 65535.").arg(port));
    auto run = std::make_shared<Run>(m_handler, m_limits);
    if (run->wakeFd < 0)
        throw vl::Error(QStringLiteral("Could not start the server: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    auto acceptor = std::make_shared<tcp::acceptor>(run->io);
    error_code ec;
    const tcp::endpoint endpoint(net::ip::address_v4::any(), static_cast<unsigned short>(port));
    acceptor->open(endpoint.protocol(), ec);
    if (!ec)
        acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor->bind(endpoint, ec);
    if (!ec)
        acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (!ec)
        acceptor->non_blocking(true, ec);
    if (ec)
        throw vl::Error(QStringLiteral("Could not bind socket to port %1: %2")
                            .arg(port)
                            .arg(QString::fromLocal8Bit(ec.message().c_str())));
    m_port = acceptor->local_endpoint(ec).port();
    m_listener = std::thread(listen, run, acceptor);
    m_run = std::move(run);
}

bool HttpServer::stop(std::chrono::milliseconds wait)
{
    if (!m_run)
        return true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_run->wakeFd, &one, sizeof one);
    if (m_listener.joinable())
        m_listener.join();
    {
        std::lock_guard lock(m_run->mutex);
        m_run->stopping = true;
    }
    m_run->work.notify_all();
    bool ended = false;
    {
        std::unique_lock lock(m_run->mutex);
        ended = m_run->idle.wait_for(lock, wait, [this] { return m_run->open == 0; });
    }
    m_run.reset();
    m_port = 0;
    return ended;
}

int HttpServer::openConnections() const
{
    if (!m_run)
        return 0;
    std::lock_guard lock(m_run->mutex);
    return m_run->open;
}

} // namespace vx
