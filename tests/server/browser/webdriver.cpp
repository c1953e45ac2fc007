/*
 * Drives chromedriver over its HTTP JSON protocol, so tests can steer a headless Chromium. start
 * launches chromedriver on a free local port, polls its status until ready, then opens a browser
 * session and keeps its id. Every other method sends a single request through command to a path
 * under that id, so start must succeed first. command turns any failure into an empty result, and
 * the destructor closes the session and stops the driver process.
 */
#include "tests/server/browser/webdriver.h"

#include <chrono>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "tests/server/support/httpclient.h"

namespace vxtest {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {
// Key under which a find-element reply carries the element's reference.
const QString kElementKey = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");
// Both programs are expected at these fixed paths; start reports when either is missing or not
// executable.
const QString kChromium = QStringLiteral("/usr/bin/chromium");
const QString kDriver = QStringLiteral("/usr/bin/chromedriver");
} // namespace

// The session is deleted only if one was opened. The driver then gets 5 s to exit after terminate
// before it is killed.
WebDriver::~WebDriver()
{
    if (!m_session.isEmpty())
        command("DELETE", QStringLiteral("/session/") + m_session);
    if (m_driver.state() != QProcess::NotRunning) {
        m_driver.terminate();
        if (!m_driver.waitForFinished(5000)) {
            m_driver.kill();
            m_driver.waitForFinished(5000);
        }
    }
}

std::optional<QString> WebDriver::start()
{
    if (!QFileInfo(kChromium).isExecutable() || !QFileInfo(kDriver).isExecutable())
        return QStringLiteral(
            "Chromium or chromedriver is not installed (/usr/bin/chromium, /usr/bin/chromedriver)");
    // The temporary profile folder becomes Chromium's user data folder, so each run starts with a
    // fresh profile.
    if (!m_profile.isValid())
        return QStringLiteral("no temporary profile folder");
    // m_port is set before any command, since command always connects to it.
    m_port = freePort();
    m_driver.setProgram(kDriver);
    m_driver.setArguments(
        {QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--allowed-ips=127.0.0.1")});
    // Output and errors are merged, so a failed session start can report the driver's own output.
    m_driver.setProcessChannelMode(QProcess::MergedChannels);
    m_driver.start();
    if (!m_driver.waitForStarted(10000))
        return QStringLiteral("chromedriver did not start");
    // Up to 100 tries 100 ms apart, about 10 s in all. Connection failures while the driver is
    // still starting just count as "not ready".
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        const auto status = command("GET", QStringLiteral("/status"));
        ready = status && status->toObject().value(QStringLiteral("ready")).toBool();
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ready)
        return QStringLiteral("chromedriver did not become ready");

    const QJsonArray args{QStringLiteral("--headless"),
                          QStringLiteral("--no-sandbox"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--disable-quic"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + m_profile.path()};
    const QJsonObject options{{QStringLiteral("binary"), kChromium}, {QStringLiteral("args"), args}};
    // The options go under alwaysMatch, so the driver has to honour the binary path and all
    // arguments.
    const QJsonObject always{{QStringLiteral("browserName"), QStringLiteral("chrome")},
                             {QStringLiteral("goog:chromeOptions"), options}};
    const QJsonObject capabilities{{QStringLiteral("alwaysMatch"), always}};
    const auto session =
        command("POST", QStringLiteral("/session"), {{QStringLiteral("capabilities"), capabilities}});
    if (!session)
        return QStringLiteral("Chromium could not start a session: ") +
               QString::fromUtf8(m_driver.readAll()).left(500);
    // A reply without a sessionId yields an empty string, which is reported as a failure below.
    m_session = session->toObject().value(QStringLiteral("sessionId")).toString();
    if (m_session.isEmpty())
        return QStringLiteral("Chromium gave no session id");
    return std::nullopt;
}

// Each call opens a new connection, sends one HTTP/1.1 request with Connection: close, and reads
// one reply.
std::optional<QJsonValue> WebDriver::command(const char* method, const QString& path, const QJsonObject& body)
{
    try {
        net::io_context io;
        tcp::socket socket(io);
        socket.connect(
            tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(m_port)));
        http::request<http::string_body> request(http::string_to_verb(method), path.toStdString(), 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::connection, "close");
        // Only POST requests carry a JSON body; GET and DELETE go without one.
        if (std::string_view(method) == "POST") {
            request.set(http::field::content_type, "application/json; charset=utf-8");
            request.body() = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
        }
        request.prepare_payload();
        http::write(socket, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        // Any status other than 200, including the driver's error replies, is reported as no
        // result.
        if (response.result() != http::status::ok)
            return std::nullopt;
        const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(response.body()));
        // Only the reply's "value" member is returned. A missing member gives an undefined value,
        // which still counts as success.
        return answer.object().value(QStringLiteral("value"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool WebDriver::navigate(const QString& url)
{
    return command("POST", QStringLiteral("/session/%1/url").arg(m_session), {{QStringLiteral("url"), url}})
        .has_value();
}

// Looks up the first element matching a CSS selector; an empty string is returned when there is no
// match or the call fails.
QString WebDriver::find(const QString& css)
{
    const auto found =
        command("POST", QStringLiteral("/session/%1/element").arg(m_session),
                {{QStringLiteral("using"), QStringLiteral("css selector")}, {QStringLiteral("value"), css}});
    return found ? found->toObject().value(kElementKey).toString() : QString();
}

// The text is sent as keystrokes to the element.
bool WebDriver::type(const QString& element, const QString& text)
{
    return command("POST", QStringLiteral("/session/%1/element/%2/value").arg(m_session, element),
                   {{QStringLiteral("text"), text}})
        .has_value();
}

bool WebDriver::click(const QString& element)
{
    // A click sends an empty JSON body.
    return command("POST", QStringLiteral("/session/%1/element/%2/click").arg(m_session, element))
        .has_value();
}

QString WebDriver::title()
{
    // An empty string means the title could not be read.
    const auto value = command("GET", QStringLiteral("/session/%1/title").arg(m_session));
    return value ? value->toString() : QString();
}

QString WebDriver::source()
{
    const auto value = command("GET", QStringLiteral("/session/%1/source").arg(m_session));
    return value ? value->toString() : QString();
}

QString WebDriver::text(const QString& element)
{
    const auto value = command("GET", QStringLiteral("/session/%1/element/%2/text").arg(m_session, element));
    return value ? value->toString() : QString();
}

} // namespace vxtest
