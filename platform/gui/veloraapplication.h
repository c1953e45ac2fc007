#pragma once

#include <functional>
#include <QApplication>
#include <QProcessEnvironment>

namespace vl {

// The application object: no exception crosses the event loop. An exception thrown by a
// handler is shown as the program-wide exception box and the program goes on. It makes the
// program's own fonts known (addProgramFonts) as it starts.
class VeloraApplication : public QApplication
{
    Q_OBJECT

public:
    VeloraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a caught exception's message; the default shows the exception box text through
    // the dialog seam's error box. The main window may install its own.
    static void setExceptionHandler(std::function<void(const QString& message)> handler);
    static void showException(const QString& message);
};

// Why a program cannot show its windows in this environment, for its start before the application
// object is made (Qt would abort there): empty when there is a display (X11 or Wayland) or
// QT_QPA_PLATFORM names only platforms that need none (offscreen, minimal, vnc...); otherwise a
// plain message for the terminal that says the program needs a desktop session and how to run it
// under a virtual display, with the command that started it.
QString
desktopMissingMessage(const QString& programName, const QString& command,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// "An error occured with the following message:", a line feed and the message in double
// quotes, with the message held to 208 characters so the whole text stays within 255.
QString exceptionBoxText(const QString& message);

} // namespace vl
