#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QDateTime>
#include <QString>

#include "server/core/httpserver.h"
#include "server/core/responsefile.h"

namespace vx {

// What the request handler reads of the window: published by the window thread as one
// immutable value, read once per request, so a request sees every value whole.
struct ServerSnapshot
{
    QString outputFolder;
    bool reply = false;
    std::shared_ptr<const std::string> interfacePage = std::make_shared<const std::string>();
    std::shared_ptr<const std::string> replyPage = std::make_shared<const std::string>();
};

// Holds the current snapshot; publishing swaps it whole.
class SnapshotBox
{
public:
    std::shared_ptr<const ServerSnapshot> current() const;
    void publish(ServerSnapshot snapshot);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const ServerSnapshot> m_current = std::make_shared<const ServerSnapshot>();
};

// Serves the interface page on GET and turns a POST into a response file answered by the reply
// page (or the interface page again when the reply is off); HEAD gets headers only. A POST is
// answered once its file and the file's name are on the disk; one that could not be stored is
// answered with status 500 and the error page.
class ResponseHandler : public RequestHandler
{
public:
    // Tells the moment a POST is handled; without one, the local clock.
    using ClockFunction = std::function<QDateTime()>;
    // Without a writer, the one the process shares.
    explicit ResponseHandler(std::shared_ptr<SnapshotBox> box, ClockFunction clock = {},
                             std::shared_ptr<ResponseFileWriter> writer = {});
    HttpResponse handle(const HttpRequest& request) override;

private:
    std::shared_ptr<SnapshotBox> m_box;
    ClockFunction m_clock;
    std::shared_ptr<ResponseFileWriter> m_writer;
    // Owned here rather than a static, so that a thread still answering after Stop's wait finds it.
    std::shared_ptr<const std::string> m_failed;
};

// The response server the window drives: the HTTP transport with the handler, and the settings
// the handler reads. Every call is made on the window thread.
class ResponseServer
{
public:
    explicit ResponseServer(ResponseHandler::ClockFunction clock = {}, HttpLimits limits = {},
                            std::shared_ptr<ResponseFileWriter> writer = {});

    // Listens on the port (1 to 65535; any other fails like a failed binding: vl::Error), after
    // removing from the output folder the temporary files of servers that were killed.
    void start(int port);
    // Stops listening, closes open connections, waits up to `wait`; true when all ended.
    bool stop(std::chrono::milliseconds wait);
    bool isActive() const { return m_http.isActive(); }
    int port() const { return m_http.port(); }
    int openConnections() const { return m_http.openConnections(); }

    void setOutputFolder(const QString& folder);
    void setReply(bool reply);
    void setPages(std::string interfacePage, std::string replyPage);
    void setInterfacePage(std::string page);
    void setReplyPage(std::string page);
    std::shared_ptr<const ServerSnapshot> snapshot() const { return m_box->current(); }

private:
    void update(const std::function<void(ServerSnapshot&)>& change);

    std::shared_ptr<SnapshotBox> m_box;
    HttpServer m_http;
};

} // namespace vx
