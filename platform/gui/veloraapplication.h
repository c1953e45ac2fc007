#pragma once

#include <functional>
#include <QApplication>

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

// "An error occured with the following message:", a line feed and the message in double
// quotes, with the message held to 208 characters so the whole text stays within 255.
QString exceptionBoxText(const QString& message);

} // namespace vl
