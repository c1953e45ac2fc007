#include "platform/gui/entermoveson.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vl {

namespace {

class EnterMovesOn : public QObject
{
public:
    explicit EnterMovesOn(QWidget* control) : QObject(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        QPointer<QWidget> control = static_cast<QWidget*>(watched);
        // Posted, so that the control finishes its own handling of the key first.
        QMetaObject::invokeMethod(
            control.data(),
            [control] {
                if (!control)
                    return;
                // The next control that Tab would reach in the same window.
                for (QWidget* next = control->nextInFocusChain(); next != nullptr && next != control;
                     next = next->nextInFocusChain()) {
                    if (next->window() == control->window() && next->isVisibleTo(control->window()) &&
                        next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) != 0) {
                        next->setFocus(Qt::TabFocusReason);
                        return;
                    }
                }
            },
            Qt::QueuedConnection);
        return true;
    }
};

} // namespace

void enterMovesOn(QWidget* control)
{
    control->installEventFilter(new EnterMovesOn(control));
}

} // namespace vl
