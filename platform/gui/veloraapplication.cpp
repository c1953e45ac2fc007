#include "platform/gui/veloraapplication.h"

#include <exception>

#include "platform/report/programfonts.h"
#include "platform/system/dialogs.h"
#include "platform/system/errors.h"

namespace vl {

namespace {
std::function<void(const QString&)>& exceptionHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
} // namespace

VeloraApplication::VeloraApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before any window or report asks for its fonts by name.
    addProgramFonts();
}

bool VeloraApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Abort&) {
        // A step already showed its own message.
    } catch (const Error& error) {
        showException(error.message());
    } catch (const std::exception& error) {
        showException(QString::fromUtf8(error.what()));
    } catch (...) {
        showException(QString());
    }
    return false;
}

void VeloraApplication::setExceptionHandler(std::function<void(const QString&)> handler)
{
    exceptionHandler() = std::move(handler);
}

void VeloraApplication::showException(const QString& message)
{
    if (exceptionHandler()) {
        exceptionHandler()(message);
        return;
    }
    MessageRequest request;
    request.caption = QStringLiteral("Velora Error");
    request.text = exceptionBoxText(message);
    request.icon = MessageIcon::Critical;
    request.beep = true;
    dialogs().message(request);
}

QString exceptionBoxText(const QString& message)
{
    // The message part holds at most 208 characters; a longer one is cut and marked.
    constexpr int kMessageRoom = 208;
    QString shown = message;
    if (shown.size() > kMessageRoom)
        shown = shown.left(kMessageRoom - 3) + QStringLiteral("...");
    return QStringLiteral("An error occured with the following message:\n\"") + shown + QLatin1Char('"');
}

} // namespace vl
