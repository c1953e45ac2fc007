#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>
#include <QStringList>

#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"

namespace vltest {

// The scripted seam, also keeping the text each input prompt was given to start with, and
// running a hook before each message box is answered so a test can change the world in between.
class RecordingDialogs : public vl::ScriptedDialogs
{
public:
    QStringList inputDefaults;
    std::function<void(const vl::MessageRequest&)> beforeMessage;

    vl::MessageButton message(const vl::MessageRequest& request) override
    {
        if (beforeMessage)
            beforeMessage(request);
        return vl::ScriptedDialogs::message(request);
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& text) override
    {
        inputDefaults << text;
        return vl::ScriptedDialogs::inputText(caption, prompt, text);
    }
};

// What a window needs so that the window system shows its whole title: the title in the desktop's
// usual font made bold, and about 120 pixels for the bar's icon and its three buttons; a window
// never needs more than its screen gives.
inline int widthTitleNeeds(const QWidget& window)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + 120;
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? std::min(needed, screen->availableGeometry().width() - 16) : needed;
}

// Runs the modal dialogs of a test: each is shown and worked by the next scripted step, in the
// order the dialogs open, and its object name is recorded. Each dialog must be as wide as its title
// needs, so every form test checks the widths of the dialogs it opens. A dialog the step left open
// is hidden (its result stays as the step set it) or rejected, as the test chose.
class ModalScript
{
public:
    enum class LeftOpen
    {
        Hide,
        Reject
    };
    explicit ModalScript(LeftOpen leftOpen = LeftOpen::Hide)
        : m_runner([this, leftOpen](QDialog& dialog) {
              names << dialog.objectName();
              dialog.show();
              EXPECT_GE(dialog.width(), widthTitleNeeds(dialog))
                  << dialog.objectName().toStdString() << " cuts its title \""
                  << dialog.windowTitle().toStdString() << '"';
              if (!steps.empty()) {
                  const std::function<void(QDialog&)> step = steps.front();
                  steps.pop_front();
                  step(dialog);
              }
              if (dialog.isVisible()) {
                  if (leftOpen == LeftOpen::Reject)
                      dialog.reject();
                  else
                      dialog.hide();
              }
              return dialog.result();
          })
    {
    }

    std::deque<std::function<void(QDialog&)>> steps;
    QStringList names;

private:
    vl::ScopedModalRunner m_runner;
};

} // namespace vltest
