#include "server/core/httpserver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <optional>

#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <boost/beast/http.hpp>

#include <QString>

#include "platform/system/errors.h"
#include "server/core/listensockets.h"
#include "server/core/waitword.h"

namespace vx {

namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {
class Session;
using SessionList = std::list<std::shared_ptr<Session>>;

// A POST thread as the pool knows it: an idle one sleeps on `signal` until it is handed a job.
struct PostThread
{
    std::atomic<int> signal{0};
    std::shared_ptr<Session> job;
};

enum class ThreadKind
{
    network,
    post
};

// What an epoll event that is no connection stands for.
char listenerMark;
char stopMark;
} // namespace

// What a connection waits for in its network thread's epoll; each has a list of its own there, in
// the order the connections came to it, so that the oldest that may give way is the first.
enum Waiting
{
    forRequest, // its request is not yet whole
    toSend,     // its answer is not yet all in the socket
    forEnd,     // answered, it lingers for the client's end
    waitingKinds
};

// One network thread's share of the server: its epoll and the connections that wait in it.
struct Network
{
    Network() = default;
    ~Network()
    {
        if (epoll >= 0)
            ::close(epoll);
    }
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    int epoll = -1;
    std::array<SessionList, waitingKinds> waiting; // touched by this thread alone
    // Closed to make room while the events in hand may still name them: kept until those are done.
    SessionList gaveWay;
    int listener = -1;               // the listening socket it takes connections from
    Clock::time_point acceptAgain{}; // while out of descriptors, the listener is left alone until then
    bool listening = true;

    std::mutex incomingMutex;
    SessionList incoming;                // POSTs a POST thread answered (in part or whole), finished here
    std::atomic<bool> handedOver{false}; // `incoming` may hold some: set before they are armed
    bool stopped = false;                // nothing is handed to a stopped thread
};

// Everything one Start shares between its threads and connections. Each thread and each
// connection holds it, so whatever outlives Stop's wait still finds what it uses; it goes with
// the last of them.
//
// POST threads are started as POSTs find none idle, up to the limit, so that a server that takes
// few posts has few threads to end at Stop. On Stop the network threads end first (the stop
// signal wakes them; they close the connections they hold, and the last closes the listening
// socket and the POST queue), then the POST threads, once the queue is empty. A POST thread never
// hands an answer to a stopped network thread.
struct HttpServer::Run : std::enable_shared_from_this<HttpServer::Run>
{
    Run(std::shared_ptr<RequestHandler> h, const HttpLimits& l, int networkCount, int postCount)
        : handler(std::move(h)), limits(l), networks(makeAll<Network>(networkCount)),
          postThreads(makeAll<PostThread>(postCount))
    {
        // Room for all, so that starting one more never moves the others.
        postRunning.reserve(static_cast<std::size_t>(postCount));
        idle.reserve(static_cast<std::size_t>(postCount));
    }
    ~Run()
    {
        // POST threads started after Stop gave up waiting (the last of them may be running this).
        for (std::thread& thread : postRunning) {
            if (thread.joinable())
                thread.detach();
        }
        for (const int listener : listeners) {
            if (listener >= 0)
                ::close(listener);
        }
        if (stopSignal >= 0)
            ::close(stopSignal);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    template <typename T> static std::vector<std::unique_ptr<T>> makeAll(int count)
    {
        std::vector<std::unique_ptr<T>> made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_unique<T>());
        return made;
    }

    void networkLoop(Network& network);
    void acceptSome(Network& network);
    // Closes the oldest connection of this thread that may give way to a new one; false when
    // there is none.
    bool makeRoom(Network& network);
    void closeOverdue(Network& network);
    // Enters a POST's session into the list that Stop goes through. False while stopping.
    bool enlist(Session& session, const std::shared_ptr<Session>& owner);
    void delist(std::list<std::weak_ptr<Session>>::iterator entry);
    // Gives a POST to an idle POST thread, or to a new one while there are fewer than the
    // limit, or queues it.
    void submit(std::shared_ptr<Session> session);
    // Under `postMutex`: starts the next POST thread with its first job; false when it could not.
    bool startPostThread(std::shared_ptr<Session>& job);
    void postLoop(PostThread& self);
    // Called by each thread as it ends.
    void threadEnded(ThreadKind kind);
    // Under `mutex`: the last network thread has ended (or none ran).
    void acceptingEnded();
    // A network thread's own listening socket closes as the thread ends, so that no connection
    // waits on a socket nobody takes from.
    void closeOwnListener(const Network& network);
    void closePosts();

    const std::shared_ptr<RequestHandler> handler;
    const HttpLimits limits;
    std::vector<int> listeners; // one a network thread, or one they share; -1 once closed
    int stopSignal = -1;        // an eventfd in every network thread's epoll
    const std::vector<std::unique_ptr<Network>> networks;
    std::atomic<int> open{0};          // connections accepted and not yet closed
    std::atomic<bool> stopping{false}; // written under `mutex`

    std::mutex mutex;
    std::condition_variable changed;
    std::list<std::weak_ptr<Session>> posting; // the connections with a POST thread
    bool listenerOpen = false;                 // some listening socket is still open
    int threads = 0;                           // started and not yet ended
    int networkThreads = 0;                    // of them, network threads

    std::mutex postMutex;
    const std::vector<std::unique_ptr<PostThread>> postThreads; // the first `postRunning.size()` run
    std::vector<std::thread> postRunning;                       // taken by Stop to be joined
    std::vector<PostThread*> idle;
    std::deque<std::shared_ptr<Session>> queued;
    bool postsClosed = false;
};

namespace {

using Run = HttpServer::Run;

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The network thread running on this thread, if any.
thread_local Network* currentNetwork = nullptr;

std::string_view toStd(beast::string_view text)
{
    return {text.data(), text.size()};
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upperTrimmed(std::string_view text)
{
    std::string upper(trimmed(text));
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    return upper;
}

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

using Request = http::request<http::string_body>;

// A Host field's value: the characters of a host and port (a name, an address, an IPv6 literal).
bool isHostValue(std::string_view value)
{
    constexpr std::string_view punctuation = "-._~%!$&'()*+,;=:[]";
    return std::all_of(value.begin(), value.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               punctuation.find(c) != std::string_view::npos;
    });
}

// The status a whole request header is refused with, 0 when it is taken. HTTP/1.1 asks for
// exactly one valid Host (HTTP/1.0 may go without). Of the transfer codings only chunked is
// understood, once and last: another one before it is not implemented, and without chunked last
// the body's length cannot be known.
unsigned refusalOf(const Request& request, bool chunked)
{
    const auto hosts = request.equal_range(http::field::host);
    const auto hostCount = std::distance(hosts.first, hosts.second);
    if (hostCount > 1 || (hostCount == 0 && request.version() >= 11) ||
        (hostCount == 1 && !isHostValue(toStd(hosts.first->value()))))
        return 400;
    const auto codings = request.equal_range(http::field::transfer_encoding);
    if (codings.first == codings.second)
        return 0;
    int chunkedCount = 0;
    bool other = false;
    bool lastChunked = false;
    for (auto field = codings.first; field != codings.second; ++field) {
        std::string_view list = toStd(field->value());
        while (!list.empty()) {
            const std::size_t comma = std::min(list.find(','), list.size());
            const std::string_view coding = trimmed(list.substr(0, comma));
            list.remove_prefix(std::min(comma + 1, list.size()));
            if (coding.empty())
                continue;
            lastChunked = iequals(coding, "chunked");
            chunkedCount += lastChunked ? 1 : 0;
            other = other || !lastChunked;
        }
    }
    // Beast frames the body as chunked exactly then; where it does not, the length is unknown.
    if (!lastChunked || chunkedCount > 1 || !chunked)
        return 400;
    return other ? 501 : 0;
}

// Beast refuses a Transfer-Encoding beside a Content-Length, or after chunked, as it reads the
// header: the framing is in doubt, and the request is refused rather than dropped.
bool isCodingError(const error_code& ec, const Request& request)
{
    return ec == http::error::bad_transfer_encoding ||
           (ec == http::error::bad_content_length &&
            request.find(http::field::transfer_encoding) != request.end());
}

HttpResponse handled(RequestHandler& handler, const HttpRequest& request)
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

Clock::time_point after(std::chrono::milliseconds limit)
{
    return Clock::now() + limit;
}

// The status line and headers of an answer.
class Head
{
public:
    Head(unsigned status, std::size_t contentLength)
    {
        add("HTTP/1.1 ");
        addNumber(status);
        add(" ");
        add(toStd(http::obsolete_reason(http::int_to_status(status))));
        add("\r\nContent-Type: text/html; charset=utf-8\r\n");
        if (contentLength > 0) {
            add("Content-Length: ");
            addNumber(contentLength);
            add("\r\n");
        }
        add("Connection: close\r\n\r\n");
    }
    std::string_view text() const { return {m_text.data(), m_size}; }

private:
    void add(std::string_view part)
    {
        const std::size_t n = std::min(part.size(), m_text.size() - m_size);
        std::memcpy(m_text.data() + m_size, part.data(), n);
        m_size += n;
    }
    void addNumber(std::size_t value)
    {
        char digits[24];
        add({digits,
             static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)});
    }

    std::array<char, 192> m_text{};
    std::size_t m_size = 0;
};

// One connection, from its accept to its close. Its network thread reads the request as it comes
// and answers a GET or HEAD; a POST thread answers a POST. While it waits for its client the
// socket sits in its network thread's epoll, armed for one event at a time, so that no event
// reaches a thread that does not hold it; the close takes it out.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(std::shared_ptr<Run> run, Network& home, int fd)
        : m_run(std::move(run)), m_home(home), m_fd(fd), m_deadline(after(m_run->limits.headerTime))
    {
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_run->limits.headerBytes));
        m_parser->body_limit(m_run->limits.bodyBytes);
    }
    ~Session() { closeConnection(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // On the network thread, right after the accept: the request is rarely there yet, so the
    // thread waits for it rather than trying a read that finds nothing.
    void start() { waitFor(EPOLLIN); }

    // On the network thread, when the socket it waits on is ready (or has failed).
    void onReady()
    {
        if (m_gaveWay)
            return;      // an event fetched before it made room
        m_armed = false; // one event a time: the one that came has disarmed it
        switch (m_waiting) {
        case forEnd:
            if (drain())
                waitFor(EPOLLIN);
            else
                finish();
            return;
        case toSend:
            switch (sendAvailable()) {
            case Write::more:
                waitFor(EPOLLOUT);
                break;
            case Write::done:
                linger();
                break;
            case Write::failed:
                finish();
                break;
            }
            return;
        default:
            break;
        }
        switch (readAvailable()) {
        case Read::more:
            waitFor(EPOLLIN);
            break;
        case Read::whole:
            unlist();
            dispatch();
            break;
        case Read::refused:
            unlist();
            refuse();
            break;
        case Read::failed:
            finish();
            break;
        }
    }

    // On a POST thread.
    void runPost()
    {
        if (aborted()) {
            closeConnection(); // Stop came while it was queued: no file, no answer
            return;
        }
        answer(handled(*m_run->handler, m_request));
    }

    // Ends the connection without a page, from any thread: the socket is shut down here and
    // closed by the thread that holds it, which sees the shutdown at its next step.
    void abort()
    {
        std::lock_guard lock(m_lock);
        m_aborted = true;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
    }

    bool overdue(Clock::time_point now) const { return m_deadline < now; }

    // On the network thread: closes it at a limit or to make room. An answered one first drops
    // what its client sent meanwhile, so that the close does not reset the answer's last bytes.
    void giveUp()
    {
        if (m_waiting == forEnd)
            drain();
        finish();
    }
    // As giveUp, for one whose event may still be in the batch its thread works through.
    void giveWay()
    {
        m_gaveWay = true;
        giveUp();
    }

    Waiting waiting() const { return m_waiting; }

    // The network thread's list of waiting connections.
    void listed(SessionList::iterator place)
    {
        m_place = place;
        m_listed = true;
        m_listedIn = m_waiting;
    }
    // The lists go as a whole (Stop).
    void forget() { m_listed = false; }
    void unlist()
    {
        if (m_listed) {
            m_listed = false;
            m_home.waiting[m_listedIn].erase(m_place); // may drop the last reference but the caller's
        }
    }

    // Stop's list of POSTs.
    void posting(std::list<std::weak_ptr<Session>>::iterator entry)
    {
        m_posting = entry;
        m_inPosting = true;
    }
    bool isPosting() const { return m_inPosting; }

    void closeConnection()
    {
        {
            std::lock_guard lock(m_lock);
            if (m_fd < 0)
                return;
            // The close takes the socket out of the epoll only when no other descriptor shares
            // it; a child that is being started holds a copy until its exec. An armed socket
            // (closed by a limit or by Stop) could still report an event then, for a session
            // that is gone, so it leaves the epoll first. A spent one reports nothing.
            if (m_armed)
                ::epoll_ctl(m_home.epoll, EPOLL_CTL_DEL, m_fd, nullptr);
            m_armed = false;
            ::close(m_fd);
            m_fd = -1;
        }
        m_run->open.fetch_sub(1, std::memory_order_relaxed);
        if (m_inPosting) {
            m_inPosting = false;
            m_run->delist(m_posting);
        }
    }

    // On the network thread: closes it and forgets it.
    void finish()
    {
        closeConnection();
        unlist();
    }

    // Arms the socket in its network thread's epoll for one event. On a POST thread it hands the
    // connection back to its network thread first, unless that one has stopped.
    void waitFor(std::uint32_t events)
    {
        if (currentNetwork != &m_home) {
            // Listed under the lock that the thread takes, once told so, before it looks at its
            // events: it has the connection before the connection's first event.
            std::unique_lock lock(m_home.incomingMutex);
            m_home.handedOver.store(true, std::memory_order_release);
            if (m_home.stopped || !arm(events)) {
                lock.unlock();
                closeConnection();
                return;
            }
            m_home.incoming.push_back(shared_from_this());
            return;
        }
        if (!arm(events)) {
            finish();
            return;
        }
        SessionList& list = m_home.waiting[m_waiting];
        if (!m_listed)
            list.push_back(shared_from_this());
        else if (m_listedIn != m_waiting)
            list.splice(list.end(), m_home.waiting[m_listedIn], m_place);
        else
            return;
        listed(std::prev(list.end()));
    }

private:
    enum class Read
    {
        more,
        whole,
        refused, // answered with `m_refusal` and no body
        failed
    };
    enum class Write
    {
        more,
        done,
        failed
    };

    bool arm(std::uint32_t events)
    {
        epoll_event event{};
        event.events = events | EPOLLONESHOT;
        event.data.ptr = this;
        if (::epoll_ctl(m_home.epoll, m_registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, m_fd, &event) != 0)
            return false;
        m_registered = true;
        m_armed = true;
        return true;
    }

    bool aborted()
    {
        std::lock_guard lock(m_lock);
        return m_aborted;
    }

    // Reads whatever the client has sent so far and parses it.
    Read readAvailable()
    {
        std::array<char, 32 * 1024> chunk;
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk.data(), chunk.size(), 0);
            if (n > 0) {
                const Read step = take(chunk.data(), static_cast<std::size_t>(n));
                if (step != Read::more)
                    return step;
                if (static_cast<std::size_t>(n) < chunk.size())
                    return Read::more; // all there was; the next read would find nothing
                continue;
            }
            if (n == 0)
                return Read::failed; // the client went before its request was whole
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Read::more : Read::failed;
        }
    }

    Read take(const char* data, std::size_t size)
    {
        if (m_beforeRequestLine != Lead::passed) {
            // One empty line before the request line is skipped, as a robust server does.
            while (size > 0 && m_beforeRequestLine != Lead::passed) {
                if (m_beforeRequestLine == Lead::carriageReturn) {
                    if (*data != '\n')
                        return Read::failed;
                    ++data, --size;
                    m_beforeRequestLine = Lead::passed;
                } else if (*data == '\r') {
                    ++data, --size;
                    m_beforeRequestLine = Lead::carriageReturn;
                } else {
                    if (*data == '\n')
                        ++data, --size;
                    m_beforeRequestLine = Lead::passed;
                }
            }
            if (size == 0)
                return Read::more;
        }
        // Beast parses a header only whole, so what it did not take waits for the next read.
        const bool fromPending = !m_pending.empty();
        std::string_view input(data, size);
        if (fromPending) {
            m_pending.append(data, size);
            input = m_pending;
        }
        std::size_t used = 0;
        for (;;) {
            error_code ec;
            const std::size_t took =
                m_parser->put(boost::asio::buffer(input.data() + used, input.size() - used), ec);
            used += took;
            if (ec == http::error::need_more)
                break;
            if (ec) {
                if (!isCodingError(ec, m_parser->get()))
                    return Read::failed;
                m_refusal = 400;
                return Read::refused;
            }
            if (!m_headerSeen && m_parser->is_header_done()) {
                m_headerSeen = true;
                m_refusal = refusalOf(m_parser->get(), m_parser->chunked());
                if (m_refusal != 0)
                    return Read::refused;
                m_request.method = upperTrimmed(toStd(m_parser->get().method_string()));
                if (m_request.method != "GET" && m_request.method != "POST" && m_request.method != "HEAD") {
                    m_refusal = 501;
                    return Read::refused;
                }
                m_deadline = after(m_run->limits.bodyTime);
                m_parser->eager(true);
                const auto expect = m_parser->get().find(http::field::expect);
                if (expect != m_parser->get().end() && iequals(toStd(expect->value()), "100-continue") &&
                    !sendWhole(kContinue))
                    return Read::failed;
            }
            if (m_parser->is_done())
                return Read::whole;
            if (took == 0 || used == input.size())
                break;
        }
        if (fromPending)
            m_pending.erase(0, used);
        else
            m_pending.assign(input.substr(used));
        return Read::more;
    }

    // A few bytes on a connection that has sent nothing back yet: the socket takes them at once.
    bool sendWhole(std::string_view bytes)
    {
        for (;;) {
            const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n >= 0)
                return static_cast<std::size_t>(n) == bytes.size();
            if (errno != EINTR)
                return false;
        }
    }

    void dispatch()
    {
        http::request<http::string_body> message = m_parser->release();
        m_parser.reset();
        std::string().swap(m_pending);
        m_request.target = std::string(toStd(message.target()));
        m_request.body = std::move(message.body());
        m_deadline = Clock::time_point::max(); // the handler has no limit
        if (m_request.method != "POST") {
            answer(handled(*m_run->handler, m_request));
            return;
        }
        // A POST writes a file: a POST thread does it, so a slow disk never holds up the
        // connections. It is listed for Stop meanwhile.
        const std::shared_ptr<Session> self = shared_from_this();
        if (!m_run->enlist(*this, self)) {
            closeConnection();
            return;
        }
        m_run->submit(self);
    }

    // The request goes no further than its header: answered with the status alone.
    void refuse()
    {
        m_parser.reset();
        std::string().swap(m_pending);
        answer({m_refusal, nullptr});
    }

    // Sends the answer as far as the socket takes it now, the rest when it takes more.
    void answer(HttpResponse result)
    {
        m_result = std::move(result);
        m_body = m_result.body && m_request.method != "HEAD" ? std::string_view(*m_result.body)
                                                             : std::string_view();
        m_head.emplace(m_result.status, m_body.size());
        m_sent = 0;
        switch (sendAvailable()) {
        case Write::done:
            linger();
            break;
        case Write::failed:
            closeConnection();
            break;
        case Write::more:
            m_waiting = toSend;
            m_deadline = after(m_run->limits.writeTime);
            waitFor(EPOLLOUT);
            break;
        }
    }

    // The answer is all in the socket and the connection's end sent: what the client still sends
    // is read and dropped until it ends the connection too, or the linger time passes.
    void linger()
    {
        m_result = {};
        m_body = {};
        std::string().swap(m_request.body);
        m_waiting = forEnd;
        m_deadline = after(m_run->limits.lingerTime);
        waitFor(EPOLLIN);
    }

    // False once the client has ended the connection (or it failed).
    bool drain()
    {
        std::array<char, 16 * 1024> sink;
        for (int reads = 0; reads < 8;) {
            const ssize_t n = ::recv(m_fd, sink.data(), sink.size(), 0);
            if (n > 0) {
                ++reads;
                continue;
            }
            if (n == 0)
                return false;
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        return true; // more may wait: the next event takes it, after the other connections' turn
    }

    Write sendAvailable()
    {
        const std::string_view head = m_head->text();
        for (;;) {
            iovec parts[2];
            int count = 0;
            if (m_sent < head.size())
                parts[count++] = {const_cast<char*>(head.data()) + m_sent, head.size() - m_sent};
            const std::size_t bodySent = m_sent > head.size() ? m_sent - head.size() : 0;
            if (bodySent < m_body.size())
                parts[count++] = {const_cast<char*>(m_body.data()) + bodySent, m_body.size() - bodySent};
            if (count == 0) {
                // The answer's last bytes were held back (MSG_MORE) to leave with the end of the
                // connection, in one segment.
                ::shutdown(m_fd, SHUT_WR);
                return Write::done;
            }
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<std::size_t>(count);
            const ssize_t n = ::sendmsg(m_fd, &message, MSG_NOSIGNAL | MSG_MORE);
            if (n >= 0) {
                m_sent += static_cast<std::size_t>(n);
                continue;
            }
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Write::more : Write::failed;
        }
    }

    // Where the bytes before the request line stand.
    enum class Lead : unsigned char
    {
        start,
        carriageReturn, // of an empty line
        passed
    };

    const std::shared_ptr<Run> m_run;
    Network& m_home;   // the network thread that accepted it, whose epoll it waits in
    std::mutex m_lock; // the descriptor's close against an abort from another thread
    int m_fd;
    bool m_aborted = false;
    bool m_registered = false; // in the home epoll (armed or spent)
    bool m_armed = false;      // waiting in the home epoll for its one event
    bool m_gaveWay = false;    // closed to make room
    Waiting m_waiting = forRequest;
    Lead m_beforeRequestLine = Lead::start;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::string m_pending; // read and not yet parsed: part of a header
    bool m_headerSeen = false;
    unsigned m_refusal = 0;
    HttpRequest m_request;
    HttpResponse m_result; // owns the body while it is sent
    std::string_view m_body;
    std::optional<Head> m_head;
    std::size_t m_sent = 0;
    Clock::time_point m_deadline;
    SessionList::iterator m_place;
    bool m_listed = false;
    Waiting m_listedIn = forRequest;
    std::list<std::weak_ptr<Session>>::iterator m_posting;
    bool m_inPosting = false;
};

bool isPassingNetworkError(int error)
{
    // Linux hands a new connection's network errors to accept: that connection is gone, the
    // next one is fine.
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
    case EPERM:
        return true;
    default:
        return false;
    }
}

// Puts a listening socket into a network thread's epoll. Where the threads share one, of those
// asleep in their epoll the kernel wakes one a connection; a kernel older than that wakes them
// all, which still works.
bool watchListener(int epoll, int listener)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.ptr = &listenerMark;
    if (::epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &event) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    event.events = EPOLLIN;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &event) == 0;
}

std::chrono::milliseconds sweepEvery(const HttpLimits& limits)
{
    const auto shortest = std::min({limits.headerTime, limits.bodyTime, limits.writeTime, limits.lingerTime});
    return std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
}

void runNetworkThread(std::shared_ptr<Run> run, std::size_t index)
{
    try {
        run->networkLoop(*run->networks.at(index));
    } catch (...) {
        // Out of memory for the thread's own lists: the thread ends, the others serve.
    }
    run->closeOwnListener(*run->networks.at(index));
    run->threadEnded(ThreadKind::network);
}

void runPostThread(std::shared_ptr<Run> run, std::size_t index)
{
    run->postLoop(*run->postThreads.at(index));
    run->threadEnded(ThreadKind::post);
}

} // namespace

void Run::networkLoop(Network& network)
{
    currentNetwork = &network;
    const auto every = sweepEvery(limits);
    auto nextSweep = Clock::now() + every;
    std::array<epoll_event, 64> events;
    for (;;) {
        auto wake = nextSweep;
        if (!network.listening)
            wake = std::min(wake, network.acceptAgain);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
        const int count = ::epoll_wait(network.epoll, events.data(), static_cast<int>(events.size()),
                                       static_cast<int>(std::max<decltype(wait)>(0, wait)));
        if (network.handedOver.load(std::memory_order_acquire)) {
            // Answers handed back by POST threads join the waiting ones before their events.
            std::lock_guard lock(network.incomingMutex);
            network.handedOver.store(false, std::memory_order_relaxed);
            while (!network.incoming.empty()) {
                SessionList& list = network.waiting[network.incoming.front()->waiting()];
                list.splice(list.end(), network.incoming, network.incoming.begin());
                list.back()->listed(std::prev(list.end()));
            }
        }
        for (int i = 0; i < count; ++i) {
            void* const mark = events[static_cast<std::size_t>(i)].data.ptr;
            if (mark == &listenerMark) {
                acceptSome(network);
            } else if (mark != &stopMark) {
                // The list holds it; this keeps it while its step may take it off the list.
                const std::shared_ptr<Session> session = static_cast<Session*>(mark)->shared_from_this();
                try {
                    session->onReady();
                } catch (...) {
                    session->finish();
                }
            }
        }
        network.gaveWay.clear();
        if (stopping.load())
            break;
        const auto now = Clock::now();
        if (now >= nextSweep) {
            closeOverdue(network);
            nextSweep = now + every;
        }
        if (!network.listening && now >= network.acceptAgain) {
            network.listening = watchListener(network.epoll, network.listener);
            if (!network.listening)
                network.acceptAgain = now + std::chrono::milliseconds(50);
        }
    }

    // Stopping: nothing more is handed to this thread, and what it holds is closed.
    {
        std::lock_guard lock(network.incomingMutex);
        network.stopped = true;
        network.waiting[forRequest].splice(network.waiting[forRequest].end(), network.incoming);
    }
    for (SessionList& list : network.waiting) {
        SessionList held;
        held.swap(list);
        for (const std::shared_ptr<Session>& session : held) {
            session->forget();
            session->closeConnection();
        }
    }
    currentNetwork = nullptr;
}

void Run::acceptSome(Network& network)
{
    // One a wake: the listening socket stays ready while more wait, so the next wait of this
    // thread (or of another, where they share the socket) takes the next one, and no accept is spent finding
    // the queue empty. Refused ones do not count, up to a bound that keeps a flood from holding the thread.
    bool madeRoom = false;
    for (int refused = 0; refused < 64;) {
        const int fd = ::accept4(network.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            if (isPassingNetworkError(error)) {
                ++refused;
                continue;
            }
            // Out of this process's descriptors, as at the limit of connections: one that may give
            // way does, once a wake, since another thread may take the descriptor it frees. Out of
            // the system's (ENFILE), closing one of ours keeps none for the new connection.
            if (error == EMFILE && !madeRoom && makeRoom(network)) {
                madeRoom = true;
                ++refused;
                continue;
            }
            // Out of memory, or of descriptors with none to give way: this thread leaves the
            // listening socket alone for a while, so that a full table is not polled in a tight loop.
            ::epoll_ctl(network.epoll, EPOLL_CTL_DEL, network.listener, nullptr);
            network.listening = false;
            network.acceptAgain = Clock::now() + std::chrono::milliseconds(50);
            return;
        }
        // Past the limit one that has not sent its request gives way; where none can, or while
        // stopping, the new connection is closed without a page.
        const bool full = open.fetch_add(1, std::memory_order_relaxed) >= limits.connections;
        if ((full && !makeRoom(network)) || stopping.load()) {
            ::close(fd);
            open.fetch_sub(1, std::memory_order_relaxed);
            ++refused;
            continue;
        }
        std::shared_ptr<Session> session;
        try {
            session = std::make_shared<Session>(shared_from_this(), network, fd);
        } catch (...) {
            // No memory for one more connection: it is closed.
            ::close(fd);
            open.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        try {
            session->start();
        } catch (...) {
            session->finish();
        }
        return;
    }
}

bool Run::makeRoom(Network& network)
{
    // Each thread makes room among its own connections, which it alone touches; the kernel spreads
    // the connections over the threads evenly enough for the oldest of a thread to be among the
    // oldest of all. One that lingers after its answer goes only after those still without a
    // whole request.
    for (const Waiting kind : {forRequest, forEnd}) {
        SessionList& list = network.waiting[kind];
        if (list.empty())
            continue;
        // Its event may be in the batch being worked through: kept until the batch is done.
        network.gaveWay.push_back(list.front());
        network.gaveWay.back()->giveWay();
        return true;
    }
    return false;
}

void Run::closeOverdue(Network& network)
{
    const auto now = Clock::now();
    for (SessionList& list : network.waiting) {
        for (auto each = list.begin(); each != list.end();) {
            const std::shared_ptr<Session> session = *each++;
            if (session->overdue(now))
                session->giveUp();
        }
    }
}

bool Run::enlist(Session& session, const std::shared_ptr<Session>& owner)
{
    std::lock_guard lock(mutex);
    if (stopping.load())
        return false;
    if (!session.isPosting()) {
        posting.push_back(owner);
        session.posting(std::prev(posting.end()));
    }
    return true;
}

void Run::delist(std::list<std::weak_ptr<Session>>::iterator entry)
{
    std::lock_guard lock(mutex);
    posting.erase(entry);
}

void Run::submit(std::shared_ptr<Session> session)
{
    PostThread* thread = nullptr;
    {
        std::unique_lock lock(postMutex);
        if (postsClosed) {
            // Only after every network thread has ended; never in practice.
            lock.unlock();
            session->closeConnection();
            return;
        }
        if (idle.empty()) {
            if (startPostThread(session))
                return;
            if (postRunning.empty()) {
                // No thread could be started, and none runs to take it.
                lock.unlock();
                session->closeConnection();
                return;
            }
            queued.push_back(std::move(session));
            return;
        }
        thread = idle.back(); // the one that went idle last, whose stack is still warm
        idle.pop_back();
        thread->job = std::move(session);
    }
    thread->signal.store(1, std::memory_order_release);
    wakeOne(thread->signal);
}

bool Run::startPostThread(std::shared_ptr<Session>& job)
{
    const std::size_t index = postRunning.size();
    if (index >= postThreads.size())
        return false;
    {
        std::lock_guard lock(mutex);
        ++threads;
    }
    postThreads[index]->job = std::move(job);
    try {
        postRunning.emplace_back(runPostThread, shared_from_this(), index);
        return true;
    } catch (...) {
        job = std::move(postThreads[index]->job);
        std::lock_guard lock(mutex);
        --threads;
        changed.notify_all();
        return false;
    }
}

void Run::postLoop(PostThread& self)
{
    // Its first job came with its start.
    std::shared_ptr<Session> job = std::move(self.job);
    for (;;) {
        if (job) {
            try {
                job->runPost();
            } catch (...) {
                job->closeConnection();
            }
            job.reset(); // the connection goes before the thread waits
        }
        {
            std::lock_guard lock(postMutex);
            if (!queued.empty()) {
                job = std::move(queued.front());
                queued.pop_front();
            } else if (postsClosed) {
                return;
            } else {
                self.signal.store(0, std::memory_order_relaxed);
                idle.push_back(&self);
            }
        }
        if (!job) {
            waitWhileEquals(self.signal, 0);
            job = std::move(self.job);
            if (!job)
                return; // closed
        }
    }
}

void Run::threadEnded(ThreadKind kind)
{
    bool lastNetwork = false;
    {
        std::lock_guard lock(mutex);
        --threads;
        if (kind == ThreadKind::network && --networkThreads == 0) {
            acceptingEnded();
            lastNetwork = true;
        }
        // Stop waits for the listening socket's close and then for the last thread, not for each.
        if (threads == 0 || lastNetwork)
            changed.notify_all();
    }
    if (lastNetwork)
        closePosts();
}

void Run::acceptingEnded()
{
    for (int& listener : listeners) {
        if (listener >= 0)
            ::close(listener);
        listener = -1;
    }
    listenerOpen = false;
}

void Run::closeOwnListener(const Network& network)
{
    std::lock_guard lock(mutex);
    if (listeners.size() < 2)
        return; // the one they share closes with the last of them
    for (int& listener : listeners) {
        if (listener == network.listener) {
            ::close(listener);
            listener = -1;
        }
    }
}

void Run::closePosts()
{
    std::vector<PostThread*> sleeping;
    {
        std::lock_guard lock(postMutex);
        postsClosed = true;
        sleeping.swap(idle);
    }
    for (PostThread* thread : sleeping) {
        thread->signal.store(1, std::memory_order_release);
        wakeOne(thread->signal);
    }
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
        throw vl::Error(
            QStringLiteral("Could not bind socket: the port %1 is outside 1 to 65535.").arg(port));
    raiseOpenFileLimit(static_cast<long>(m_limits.connections) + 256);
    const int network = m_limits.networkThreads > 0
                            ? m_limits.networkThreads
                            : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    const int posts = std::max(1, m_limits.handlerThreads);

    std::vector<int> listeners = openListeners(port, network);
    m_port = boundPort(listeners.front());

    auto run = std::make_shared<Run>(m_handler, m_limits, network, posts);
    run->listeners = std::move(listeners);
    run->listenerOpen = true;
    run->stopSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int error = run->stopSignal < 0 ? errno : 0;
    for (std::size_t i = 0; i < run->networks.size() && !error; ++i) {
        Network* const each = run->networks[i].get();
        each->listener = run->listeners[run->listeners.size() > 1 ? i : 0];
        each->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event stop{};
        stop.events = EPOLLIN;
        stop.data.ptr = &stopMark;
        if (each->epoll < 0 || ::epoll_ctl(each->epoll, EPOLL_CTL_ADD, run->stopSignal, &stop) != 0 ||
            !watchListener(each->epoll, each->listener))
            error = errno;
    }
    if (error)
        throw vl::Error(QStringLiteral("Could not start the server: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(error))));
    m_run = run;

    try {
        // The POST threads start as POSTs come.
        for (int i = 0; i < network; ++i) {
            {
                std::lock_guard lock(run->mutex);
                ++run->threads;
                ++run->networkThreads;
            }
            try {
                m_threads.emplace_back(runNetworkThread, run, static_cast<std::size_t>(i));
            } catch (...) {
                run->threadEnded(ThreadKind::network);
                throw;
            }
        }
    } catch (const std::exception& failure) {
        stop(std::chrono::seconds(1));
        throw vl::Error(
            QStringLiteral("Could not start the server: %1").arg(QString::fromLocal8Bit(failure.what())));
    }
}

bool HttpServer::stop(std::chrono::milliseconds wait)
{
    if (!m_run)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::shared_ptr<Run> run = std::move(m_run);
    m_port = 0;

    std::vector<std::shared_ptr<Session>> posting;
    bool noNetwork = false;
    {
        std::lock_guard lock(run->mutex);
        run->stopping = true;
        for (const std::weak_ptr<Session>& entry : run->posting) {
            if (std::shared_ptr<Session> alive = entry.lock())
                posting.push_back(std::move(alive));
        }
        noNetwork = run->networkThreads == 0;
        if (noNetwork)
            run->acceptingEnded(); // none ever ran to do it
    }
    // Wakes every network thread; each closes the connections it holds and ends.
    const std::uint64_t one = 1;
    if (run->stopSignal >= 0 && ::write(run->stopSignal, &one, sizeof one) < 0) {
        // An eventfd write fails only when its counter is full, and then it has woken them already.
    }
    if (noNetwork)
        run->closePosts();
    // The POSTs close on their threads, wherever they stand.
    for (std::shared_ptr<Session>& session : posting)
        session->abort();
    posting.clear();

    // The listener closes at once, whatever the wait, so that a Restart can bind the port again.
    const auto closeDeadline = std::max(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    bool ended = false;
    {
        std::unique_lock lock(run->mutex);
        run->changed.wait_until(lock, closeDeadline, [&] { return !run->listenerOpen; });
        ended = run->changed.wait_until(lock, deadline, [&] { return run->threads == 0; });
    }
    {
        // Once every thread has ended no more are started; otherwise those started later are
        // left to the run.
        std::lock_guard lock(run->postMutex);
        for (std::thread& thread : run->postRunning)
            m_threads.push_back(std::move(thread));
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
    return m_run->open.load(std::memory_order_relaxed);
}

long raiseOpenFileLimit(long wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(wanted) > limit.rlim_cur) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY
                              ? static_cast<rlim_t>(wanted)
                              : std::min(static_cast<rlim_t>(wanted), limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? LONG_MAX : static_cast<long>(limit.rlim_cur);
}

} // namespace vx
