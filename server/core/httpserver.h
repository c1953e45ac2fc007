#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vx {

// One request as the handler sees it.
struct HttpRequest
{
    std::string method; // trimmed and upper-cased: "GET", "POST" or "HEAD"
    std::string target; // the request address, query string included
    std::string body;
};

// The handler's answer: a status and a body; an empty (or null) body is sent without
// a content length.
struct HttpResponse
{
    unsigned status = 200;
    std::shared_ptr<const std::string> body;
};

// Turns a request into a response; runs on the server's threads, several at once. A POST is
// handled on a thread of its own that may block on the disk; GET and HEAD must answer without
// blocking.
class RequestHandler
{
public:
    virtual ~RequestHandler() = default;
    virtual HttpResponse handle(const HttpRequest& request) = 0;
};

// What one connection may cost; past a limit the connection is closed without a page.
struct HttpLimits
{
    std::size_t headerBytes = 8 * 1024;
    std::size_t bodyBytes = 1024 * 1024;
    std::chrono::milliseconds headerTime{10000}; // from the connection's accept to its request's header
    std::chrono::milliseconds bodyTime{30000};   // from the header to the end of the body
    std::chrono::milliseconds writeTime{30000};  // to send the answer
    std::chrono::milliseconds lingerTime{2000};  // after the answer, for the client to end the connection
    // Open at once. At the limit a new connection takes the place of the oldest connection of the
    // network thread that took it that has not sent its whole request (else of that thread's
    // oldest answered one that lingers); where that thread has none, it is closed, whatever the
    // other threads hold.
    int connections = 10000;
    int networkThreads = 0;  // take and serve the connections; 0: one a processor
    int handlerThreads = 64; // run the POSTs, which wait on the disk; started as needed
};

// The HTTP/1.1 transport: one request per connection, on network threads of our own, each with
// an epoll loop; Boost.Beast parses the requests. Each network thread's epoll holds its own
// listening socket on the port (where the kernel cannot share the port that way, the one socket
// they all watch, and the kernel wakes one sleeping thread a connection) and the connections it
// accepted that wait for their client, so a silent client costs a socket and no thread. A
// connection stays on the thread that accepted it; that thread reads the request and answers a
// GET or HEAD at once. A POST goes to a POST thread, which answers it itself once its file is
// stored; an answer the client takes slowly goes back to the network thread. After its answer a
// connection reads and drops what the client still sends until the client ends it (or the
// linger time passes), so that unread input never turns the close into a reset that cuts the
// answer short.
//
// GET, POST and HEAD reach the handler. Answered by the transport itself, without a body and
// without reading the rest of the request: 400 to a request without a Host field in HTTP/1.1,
// with more than one or with an invalid one, and to a Transfer-Encoding whose last coding is not
// chunked, that has chunked twice or that comes with a Content-Length; 501 to a Transfer-Encoding
// with another coding before chunked, and to any other method. One empty line before the request
// line is skipped. Any other malformed request is closed without an answer.
class HttpServer
{
public:
    explicit HttpServer(std::shared_ptr<RequestHandler> handler, HttpLimits limits = {});
    // Stops as `stop` does, waiting up to a second.
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on all IPv4 interfaces; port 0 takes a free port. Throws vl::Error when the
    // port cannot be bound.
    void start(int port);
    // Stops listening, closes the open connections and waits up to `wait` for the server's
    // threads. True when every thread ended in time; a thread still busy then (a POST stuck on
    // a slow disk) keeps what it uses and ends on its own.
    bool stop(std::chrono::milliseconds wait);
    bool isActive() const { return static_cast<bool>(m_run); }
    // The port listened on while active.
    int port() const { return m_port; }
    // Connections open now, from their accept to their close.
    int openConnections() const;

    struct Run;

private:
    std::shared_ptr<RequestHandler> m_handler;
    HttpLimits m_limits;
    std::shared_ptr<Run> m_run;
    std::vector<std::thread> m_threads;
    int m_port = 0;
};

// Raises this process's soft limit of open files towards `wanted` (never past the hard limit,
// never lowering it); returns the soft limit in force afterwards.
long raiseOpenFileLimit(long wanted);

} // namespace vx
