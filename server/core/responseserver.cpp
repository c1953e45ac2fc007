#include "server/core/responseserver.h"

#include <QFileInfo>

#include "platform/system/errors.h"
#include "server/core/formdecoder.h"
#include "server/core/pages.h"
#include "server/core/responsefile.h"

namespace vx {

std::shared_ptr<const ServerSnapshot> SnapshotBox::current() const
{
    std::lock_guard lock(m_mutex);
    return m_current;
}

void SnapshotBox::publish(ServerSnapshot snapshot)
{
    auto next = std::make_shared<const ServerSnapshot>(std::move(snapshot));
    std::lock_guard lock(m_mutex);
    m_current.swap(next);
}

ResponseHandler::ResponseHandler(std::shared_ptr<SnapshotBox> box, ClockFunction clock,
                                 std::shared_ptr<ResponseFileWriter> writer)
    : m_box(std::move(box)), m_clock(std::move(clock)),
      m_writer(writer ? std::move(writer) : sharedResponseFileWriter()),
      m_failed(std::make_shared<const std::string>(postFailedPage()))
{
}

HttpResponse ResponseHandler::handle(const HttpRequest& request)
{
    const std::shared_ptr<const ServerSnapshot> settings = m_box->current();
    if (request.method == "GET")
        return {200, settings->interfacePage};
    if (request.method != "POST")
        return {200, nullptr};

    // A POST that is not stored says so in its status too, so that a browser, a proxy or a
    // script sees the failure and not only a respondent who reads the page.
    const std::shared_ptr<const std::string>& failed = m_failed;
    try {
        const LocalTime now = m_clock ? localTimeOf(m_clock()) : localTimeNow();
        const std::string_view target = request.target;
        const std::size_t mark = target.find('?');
        const std::string_view query =
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
        const std::vector<std::string> fields = decodeFormFields(request.body, query);
        // A POST without fields is answered as usual but leaves no file; the folder must still
        // be there, as for every POST.
        if (fields.empty()) {
            if (settings->outputFolder.isEmpty() || !QFileInfo(settings->outputFolder).isDir())
                return {500, failed};
        } else if (!m_writer->write(settings->outputFolder, now, fields)) {
            return {500, failed};
        }
    } catch (...) {
        return {500, failed};
    }
    return {200, settings->reply ? settings->replyPage : settings->interfacePage};
}

ResponseServer::ResponseServer(ResponseHandler::ClockFunction clock, HttpLimits limits,
                               std::shared_ptr<ResponseFileWriter> writer)
    : m_box(std::make_shared<SnapshotBox>()),
      m_http(std::make_shared<ResponseHandler>(m_box, std::move(clock), std::move(writer)), limits)
{
}

void ResponseServer::start(int port)
{
    if (port < 1 || port > 65535)
        throw vl::Error(
            QStringLiteral("Could not bind socket: the port %1 is outside 1 to 65535.").arg(port));
    // What a server killed while writing left in the folder goes as the next one starts.
    removeStaleTemporaryFiles(m_box->current()->outputFolder);
    m_http.start(port);
}

bool ResponseServer::stop(std::chrono::milliseconds wait)
{
    return m_http.stop(wait);
}

void ResponseServer::update(const std::function<void(ServerSnapshot&)>& change)
{
    // Only the window thread publishes, so reading, changing and publishing cannot interleave.
    ServerSnapshot next = *m_box->current();
    change(next);
    m_box->publish(std::move(next));
}

void ResponseServer::setOutputFolder(const QString& folder)
{
    update([&](ServerSnapshot& s) { s.outputFolder = folder; });
}

void ResponseServer::setReply(bool reply)
{
    update([&](ServerSnapshot& s) { s.reply = reply; });
}

void ResponseServer::setPages(std::string interfacePage, std::string replyPage)
{
    update([&](ServerSnapshot& s) {
        s.interfacePage = std::make_shared<const std::string>(std::move(interfacePage));
        s.replyPage = std::make_shared<const std::string>(std::move(replyPage));
    });
}

void ResponseServer::setInterfacePage(std::string page)
{
    update(
        [&](ServerSnapshot& s) { s.interfacePage = std::make_shared<const std::string>(std::move(page)); });
}

void ResponseServer::setReplyPage(std::string page)
{
    update([&](ServerSnapshot& s) { s.replyPage = std::make_shared<const std::string>(std::move(page)); });
}

} // namespace vx
