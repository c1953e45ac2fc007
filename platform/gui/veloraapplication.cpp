/*
 * Wraps Qt's event dispatch so that an exception thrown inside any handler ends as a message
 * instead of ending the program. The message goes to a handler installed by the program or, when
 * none is installed, to a critical box built from exceptionBoxText. The handler lives in a
 * function-local static, so it exists from its first use and is shared by every caller of
 * showException. The other two functions only build text and touch no state.
 */
#include "platform/gui/veloraapplication.h"

#include <algorithm>
#include <exception>

#include "platform/report/programfonts.h"
#include "platform/system/dialogs.h"
#include "platform/system/errors.h"

namespace vl {

namespace {
std::function<void(const QString&)>& exceptionHandler()
{
    // Empty until setExceptionHandler installs one; an empty std::function makes showException
    // fall back to the error box.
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
        // An exception of unknown type has no message, so the box shows an empty quoted message.
        showException(QString());
    }
    // Reached only after a catch: the event counts as not handled, and the event loop goes on with
    // the next one.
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

QString desktopMissingMessage(const QString& programName, const QString& command,
                              const QProcessEnvironment& environment)
{
    // The platforms that draw on a display; QT_QPA_PLATFORM may list several, each with options
    // after a colon ("wayland;xcb", "vnc:size=1366x768").
    const auto needsDisplay = [](const QString& entry) {
        const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    };
    const QStringList platforms =
        environment.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // When any listed platform draws without a display, no message is needed. Examples:
    // "offscreen;xcb" and "vnc:size=1366x768" give an empty string. An unset or empty variable
    // gives no entries, and the check falls through to the display variables.
    if (!platforms.isEmpty() && !std::all_of(platforms.begin(), platforms.end(), needsDisplay))
        return QString();
    // Either variable counts as a display as long as it is non-empty; its value is not checked.
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return QString();
    return programName +
           QStringLiteral(" needs a desktop session: it shows windows, and no display was found "
                          "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                          "Start it from a terminal of your desktop, or, on a machine without one, "
                          "under a virtual display (Debian package xvfb):\n    xvfb-run -a ") +
           command + QLatin1Char('\n');
}

QString exceptionBoxText(const QString& message)
{
    // The message part holds at most 208 characters; a longer one is cut and marked.
    constexpr int kMessageRoom = 208;
    QString shown = message;
    // Example: a 300-character message keeps its first 205 characters and gets "..." added, 208 in
    // all.
    if (shown.size() > kMessageRoom)
        shown = shown.left(kMessageRoom - 3) + QStringLiteral("...");
    return QStringLiteral("An error occured with the following message:\n\"") + shown + QLatin1Char('"');
}

} // namespace vl
