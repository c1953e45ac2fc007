#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

// Turns a request into a response; runs on the connection's own thread, several at once.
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
    std::chrono::milliseconds readTime{30000};  // to read a whole request
    std::chrono::milliseconds writeTime{30000}; // to send the answer
    int connections = 256;                      // open at once
};

// The HTTP transport (Boost.Beast, synchronous): one listener thread and one thread per
// connection, one request per connection. GET, POST and HEAD reach the handler; any other method
// and any malformed request is closed without an answer.
class HttpServer
{
public:
    explicit HttpServer(std::shared_ptr<RequestHandler> handler, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on all IPv4 interfaces; port 0 takes a free port. Throws vl::Error when the
    // port cannot be bound.
    void start(int port);
    // Stops listening, closes the open connections and waits up to `wait` for their threads.
    // True when every connection thread ended in time; the rest end on their own later.
    bool stop(std::chrono::milliseconds wait);
    bool isActive() const { return static_cast<bool>(m_run); }
    // The port listened on while active.
    int port() const { return m_port; }
    // Connections being served now.
    int openConnections() const;

    struct Run;

private:
    std::shared_ptr<RequestHandler> m_handler;
    HttpLimits m_limits;
    std::shared_ptr<Run> m_run;
    std::thread m_listener;
    int m_port = 0;
};

} // namespace vx
