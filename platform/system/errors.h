#pragma once

#include <exception>
#include <QByteArray>
#include <QString>

namespace vl {

// An error with a user-facing message; the base of the platform's own exceptions.
class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure of the table engine (file, key violation, state); its message is the engine's own text.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// Ends a handler silently after a step has already shown its own message.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace vl
