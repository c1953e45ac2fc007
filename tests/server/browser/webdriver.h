#pragma once

#include <optional>
#include <string>

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vxtest {

// A small W3C WebDriver client for Debian's chromedriver driving headless Chromium.
class WebDriver
{
public:
    WebDriver() = default;
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    // Starts chromedriver and a headless Chromium session; on failure returns why.
    std::optional<QString> start();

    bool navigate(const QString& url);
    // The element id of the first match of a CSS selector; empty when none.
    QString find(const QString& css);
    bool type(const QString& element, const QString& text);
    bool click(const QString& element);
    QString title();
    QString source();
    // The text an element shows, as a user sees it rendered.
    QString text(const QString& element);

private:
    // Sends one command; the "value" member of the answer, or nullopt on any failure.
    std::optional<QJsonValue> command(const char* method, const QString& path, const QJsonObject& body = {});

    QProcess m_driver;
    QTemporaryDir m_profile;
    int m_port = 0;
    QString m_session;
};

} // namespace vxtest
