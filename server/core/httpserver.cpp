#include "server/core/httpserver.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <future>
#include <list>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <QString>

#include "platform/system/errors.h"

namespace vx {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;
using WorkGuard = net::executor_work_guard<net::io_context::executor_type>;
using Clock = std::chrono::steady_clock;

namespace {
class Session;

// A connection as the server's list knows it: the pointer reads its deadline without taking a
// reference (an entry leaves the list before its session is gone), the weak one takes it.
struct SessionEntry
{
    Session* session;
    std::weak_ptr<Session> weak;
};
} // namespace

// One network thread's share of the server: its own io_context, run by that thread alone, with
// its own descriptor of the listening socket, so the threads take connections side by side and
// never wait on each other's queue. A connection stays on the thread that accepted it.
struct Network
{
    Network() : io(1), acceptor(io), retry(io) {}

    net::io_context io;      // this thread's listener and connections
    tcp::acceptor acceptor;  // its descriptor of the one listening socket
    net::steady_timer retry; // accepting again after running out of descriptors
};

// Everything one Start shares between its threads and connections. Each thread and each
// connection holds it, so whatever outlives Stop's wait still finds what it uses; it goes with
// the last of them.
struct HttpServer::Run : std::enable_shared_from_this<HttpServer::Run>
{
    Run(std::shared_ptr<RequestHandler> h, const HttpLimits& l, int networkCount)
        : handler(std::move(h)), limits(l), networks(makeNetworks(networkCount)), sweep(networks.front()->io),
          handlerWork(std::in_place, handlers.get_executor())
    {
    }

    static std::vector<std::unique_ptr<Network>> makeNetworks(int count)
    {
        std::vector<std::unique_ptr<Network>> made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_unique<Network>());
        return made;
    }

    void accept(Network& network);
    void onAccept(Network& network, const error_code& ec, tcp::socket socket);
    // Closes every connection past its deadline, then waits for the next round.
    void closeOverdue();
    // Called by each thread as it ends.
    void threadEnded(bool network);

    const std::shared_ptr<RequestHandler> handler;
    const HttpLimits limits;
    const std::vector<std::unique_ptr<Network>> networks;
    net::io_context handlers; // the POSTs, which may block on the disk
    // One timer for all the time limits, rather than one per connection and step: a round every
    // quarter of the shortest limit (at most a quarter second) closes the connections past theirs.
    // It runs on the first network thread.
    net::steady_timer sweep;

    std::mutex mutex;
    std::condition_variable threadsEnded;
    std::list<SessionEntry> sessions;
    bool stopping = false;
    bool listening = false; // until Stop closes the listeners
    int threads = 0;        // started and not yet ended
    int networkThreads = 0; // of them, running `io`
    // Keeps the handler threads waiting for POSTs until the last network thread, which may
    // still hand one over, has ended.
    std::optional<WorkGuard> handlerWork;
};

namespace {

using Run = HttpServer::Run;

std::string_view toStd(beast::string_view text)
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

// One connection, from its accept to its close, driven on the network thread that accepted it
// (its context has no other thread, so its steps never overlap): read one request
// within the time limits, answer it, close.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(std::shared_ptr<Run> run, net::io_context& io, tcp::socket socket)
        : m_run(std::move(run)), m_io(io), m_stream(std::move(socket)), m_buffer(m_run->limits.headerBytes + kReadChunk),
          m_deadline(deadlineAfter(m_run->limits.headerTime))
    {
    }
    ~Session()
    {
        if (!m_registered)
            return;
        std::lock_guard lock(m_run->mutex);
        m_run->sessions.erase(m_entry);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void registered(std::list<SessionEntry>::iterator entry)
    {
        m_entry = entry;
        m_registered = true;
    }
    beast::tcp_stream::executor_type executor() { return m_stream.get_executor(); }
    bool overdue(Clock::rep now) const { return m_deadline.load(std::memory_order_relaxed) < now; }

    void start()
    {
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_run->limits.headerBytes));
        m_parser->body_limit(m_run->limits.bodyBytes);
        http::async_read_header(m_stream, m_buffer, *m_parser,
                                [self = shared_from_this()](const error_code& ec, std::size_t) { self->onHeader(ec); });
    }

    // Closes the connection without a page; runs on the connection's thread.
    void abort()
    {
        error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        m_stream.close();
    }

private:
    static constexpr std::size_t kReadChunk = 64 * 1024;

    static Clock::rep deadlineAfter(std::chrono::milliseconds limit)
    {
        return (Clock::now() + limit).time_since_epoch().count();
    }

    void onHeader(const error_code& ec)
    {
        if (ec)
            return; // the connection closes as the session ends
        m_request.method = upperTrimmed(toStd(m_parser->get().method_string()));
        if (m_request.method != "GET" && m_request.method != "POST" && m_request.method != "HEAD")
            return; // other methods get no answer at all

        const auto expect = m_parser->get().find(http::field::expect);
        if (expect != m_parser->get().end() && iequals(toStd(expect->value()), "100-continue")) {
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            m_deadline = deadlineAfter(m_run->limits.writeTime);
            net::async_write(m_stream, net::buffer(kContinue.data(), kContinue.size()),
                             [self = shared_from_this()](const error_code& e, std::size_t) {
                                 if (!e)
                                     self->readBody();
                             });
            return;
        }
        readBody();
    }

    void readBody()
    {
        // Room for the whole body at once, where its length is told and within the limits.
        if (const auto length = m_parser->content_length(); length && *length > 0)
            m_buffer.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size() + *length, m_buffer.max_size())));
        m_deadline = deadlineAfter(m_run->limits.bodyTime);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](const error_code& ec, std::size_t) { self->onBody(ec); });
    }

    void onBody(const error_code& ec)
    {
        if (ec)
            return;
        http::request<http::string_body> message = m_parser->release();
        m_parser.reset();
        m_request.target = std::string(toStd(message.target()));
        m_request.body = std::move(message.body());
        m_deadline = Clock::time_point::max().time_since_epoch().count(); // the handler has no limit
        if (m_request.method != "POST") {
            send(answer(*m_run->handler, m_request));
            return;
        }
        // A POST writes a file: it runs on a handler thread, so a slow disk never holds up the
        // connections. The work guard keeps the connection's thread until its answer is sent.
        net::post(m_run->handlers, [self = shared_from_this(), work = net::make_work_guard(m_io)]() mutable {
            HttpResponse result = answer(*self->m_run->handler, self->m_request);
            auto executor = self->executor();
            net::post(executor, [self = std::move(self), result = std::move(result)]() mutable { self->send(std::move(result)); });
        });
    }

    void send(HttpResponse result)
    {
        m_result = std::move(result);
        m_response.emplace();
        m_response->version(11);
        m_response->result(m_result.status);
        m_response->set(http::field::content_type, "text/html; charset=utf-8");
        if (m_result.body && !m_result.body->empty() && m_request.method != "HEAD") {
            m_response->set(http::field::content_length, std::to_string(m_result.body->size()));
            m_response->body() = beast::span<const char>(m_result.body->data(), m_result.body->size());
        }
        m_response->set(http::field::connection, "close");
        m_deadline = deadlineAfter(m_run->limits.writeTime);
        http::async_write(m_stream, *m_response, [self = shared_from_this()](const error_code& ec, std::size_t) {
            if (ec)
                return;
            error_code ignored;
            self->m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    const std::shared_ptr<Run> m_run;
    net::io_context& m_io; // the thread's context it was accepted on; the run keeps it
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    HttpRequest m_request;
    HttpResponse m_result; // owns the body while it is written
    std::optional<http::response<http::span_body<const char>>> m_response;
    std::list<SessionEntry>::iterator m_entry;
    std::atomic<Clock::rep> m_deadline;
    bool m_registered = false;
};

// Runs a network thread's context (index 0 and up) or, for -1, the handlers'.
void runThread(std::shared_ptr<Run> run, int network)
{
    net::io_context& context = network >= 0 ? run->networks.at(std::size_t(network))->io : run->handlers;
    for (;;) {
        try {
            context.run();
            break;
        } catch (...) {
            // A failure inside one connection's step ends that step only.
        }
    }
    run->threadEnded(network >= 0);
}

} // namespace

void Run::accept(Network& network)
{
    network.acceptor.async_accept([this, &network](const error_code& ec, tcp::socket socket) {
        onAccept(network, ec, std::move(socket));
    });
}

void Run::onAccept(Network& network, const error_code& ec, tcp::socket socket)
{
    if (!network.acceptor.is_open())
        return; // Stop closed it
    if (ec) {
        // Out of descriptors, or a connection that went before it was taken: accept again after
        // a pause, so that a full descriptor table is not polled in a tight loop.
        network.retry.expires_after(std::chrono::milliseconds(ec == net::error::connection_aborted ? 0 : 50));
        network.retry.async_wait([this, &network](const error_code& e) {
            if (!e && network.acceptor.is_open())
                accept(network);
        });
        return;
    }
    std::shared_ptr<Session> session;
    try {
        std::lock_guard lock(mutex);
        // Past the limit, or while stopping, the connection is closed without a page.
        if (!stopping && static_cast<int>(sessions.size()) < limits.connections) {
            session = std::make_shared<Session>(shared_from_this(), network.io, std::move(socket));
            sessions.push_back({session.get(), session});
            session->registered(std::prev(sessions.end()));
        }
    } catch (...) {
        // No memory for one more connection: it is closed with its socket.
        session.reset();
    }
    if (session)
        session->start(); // on this thread, which runs the connection from now on
    accept(network);
}

void Run::closeOverdue()
{
    std::vector<std::shared_ptr<Session>> overdue;
    {
        const Clock::rep now = Clock::now().time_since_epoch().count();
        std::lock_guard lock(mutex);
        if (!listening)
            return; // stopped: Stop closes every connection itself
        for (const SessionEntry& entry : sessions) {
            if (entry.session->overdue(now)) {
                if (std::shared_ptr<Session> alive = entry.weak.lock())
                    overdue.push_back(std::move(alive));
            }
        }
    }
    for (std::shared_ptr<Session>& session : overdue) {
        auto executor = session->executor();
        net::post(executor, [session = std::move(session)] { session->abort(); });
    }
    const auto shortest = std::min({limits.headerTime, limits.bodyTime, limits.writeTime});
    sweep.expires_after(std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(250)));
    sweep.async_wait([this](const error_code& ec) {
        if (!ec)
            closeOverdue();
    });
}

void Run::threadEnded(bool network)
{
    std::lock_guard lock(mutex);
    --threads;
    if (network && --networkThreads == 0)
        handlerWork.reset();
    threadsEnded.notify_all();
}

HttpServer::HttpServer(std::shared_ptr<RequestHandler> handler, HttpLimits limits)
    : m_handler(std::move(handler)), m_limits(limits)
{
}

HttpServer::~HttpServer()
{
    stop(std::chrono::seconds(1));
}

void HttpServer::start(int port)
{
    if (m_run)
        return;
    if (port < 0 || port > 65535)
        throw vl::Error(QStringLiteral("Could not bind socket: the port %1 is outside 1 to 65535.").arg(port));
    raiseOpenFileLimit(static_cast<long>(m_limits.connections) + 256);
    const int network = m_limits.networkThreads > 0
        ? m_limits.networkThreads
        : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 4);
    const int handlers = std::max(1, m_limits.handlerThreads);
    auto run = std::make_shared<Run>(m_handler, m_limits, network);
    error_code ec;
    const tcp::endpoint endpoint(net::ip::address_v4::any(), static_cast<unsigned short>(port));
    tcp::acceptor& listener = run->networks.front()->acceptor;
    listener.open(endpoint.protocol(), ec);
    if (!ec)
        listener.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        listener.bind(endpoint, ec);
    if (!ec)
        listener.listen(net::socket_base::max_listen_connections, ec);
    // The other network threads take connections from the same socket, each through a descriptor
    // of its own in its own context: one socket, so the port is bound once and only by us.
    for (std::size_t i = 1; !ec && i < run->networks.size(); ++i) {
        const int descriptor = ::fcntl(listener.native_handle(), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            ec = error_code(errno, boost::system::system_category());
            break;
        }
        run->networks[i]->acceptor.assign(endpoint.protocol(), descriptor, ec);
        if (ec)
            ::close(descriptor);
    }
    if (ec)
        throw vl::Error(QStringLiteral("Could not bind socket to port %1: %2")
                            .arg(port)
                            .arg(QString::fromLocal8Bit(ec.message().c_str())));
    m_port = listener.local_endpoint(ec).port();
    run->listening = true;
    for (const std::unique_ptr<Network>& each : run->networks)
        run->accept(*each);
    net::post(run->sweep.get_executor(), [r = run.get()] { r->closeOverdue(); });
    m_run = run;

    try {
        for (int i = 0; i < network + handlers; ++i) {
            const bool isNetwork = i < network;
            {
                std::lock_guard lock(run->mutex);
                ++run->threads;
                if (isNetwork)
                    ++run->networkThreads;
            }
            try {
                m_threads.emplace_back(runThread, run, isNetwork ? i : -1);
            } catch (...) {
                run->threadEnded(isNetwork);
                throw;
            }
        }
    } catch (const std::exception& error) {
        stop(std::chrono::seconds(1));
        throw vl::Error(QStringLiteral("Could not start the server: %1").arg(QString::fromLocal8Bit(error.what())));
    }
}

bool HttpServer::stop(std::chrono::milliseconds wait)
{
    if (!m_run)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::shared_ptr<Run> run = std::move(m_run);
    m_port = 0;

    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(run->mutex);
        run->stopping = true;
        run->listening = false;
        for (const SessionEntry& entry : run->sessions) {
            if (std::shared_ptr<Session> alive = entry.weak.lock())
                open.push_back(std::move(alive));
        }
        if (run->networkThreads == 0)
            run->handlerWork.reset(); // no network thread ever ran to release them
    }
    // The port is free again once every thread's descriptor of the listening socket is closed,
    // each on its own thread; the connections close on theirs, wherever their requests stand.
    std::vector<std::future<void>> listenersClosed;
    for (std::size_t i = 0; i < run->networks.size(); ++i) {
        auto closed = std::make_shared<std::promise<void>>();
        listenersClosed.push_back(closed->get_future());
        net::post(run->networks[i]->io, [run, i, closed] {
            Network& network = *run->networks[i];
            error_code ignored;
            network.acceptor.close(ignored);
            network.retry.cancel();
            if (i == 0)
                run->sweep.cancel();
            closed->set_value();
        });
    }
    for (std::shared_ptr<Session>& session : open) {
        auto executor = session->executor();
        net::post(executor, [session = std::move(session)] { session->abort(); });
    }
    open.clear();

    // The listener closes at once, whatever the wait, so that a Restart can bind the port again.
    const auto closeDeadline = std::max(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    for (std::future<void>& closed : listenersClosed)
        closed.wait_until(closeDeadline);
    bool ended = false;
    {
        std::unique_lock lock(run->mutex);
        ended = run->threadsEnded.wait_until(lock, deadline, [&] { return run->threads == 0; });
    }
    for (std::thread& thread : m_threads) {
        if (ended)
            thread.join();
        else
            thread.detach(); // it holds the run, and ends when its last step does
    }
    m_threads.clear();
    return ended;
}

int HttpServer::openConnections() const
{
    if (!m_run)
        return 0;
    std::lock_guard lock(m_run->mutex);
    return static_cast<int>(m_run->sessions.size());
}

long raiseOpenFileLimit(long wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(wanted) > limit.rlim_cur) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? static_cast<rlim_t>(wanted)
                                                          : std::min(static_cast<rlim_t>(wanted), limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? LONG_MAX : static_cast<long>(limit.rlim_cur);
}

} // namespace vx
