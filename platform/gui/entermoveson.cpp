#include "platform/gui/entermoveson.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vl {

namespace {

// The widget that takes the focus when the given one is handed it.
QWidget* focusTarget(QWidget* widget)
{
    while (widget->focusProxy() != nullptr)
        widget = widget->focusProxy();
    return widget;
}

// The control that Tab would reach from `control`: the next one of the focus chain in the same
// window that can take the focus, passing over the control's own parts (the line edit of a spin
// box or an editable combo box hands the focus straight back to its box). Null when there is none.
QWidget* nextInTabOrder(QWidget* control)
{
    QWidget* window = control->window();
    QWidget* owner = focusTarget(control);
    for (QWidget* next = control->nextInFocusChain(); next != nullptr && next != control;
         next = next->nextInFocusChain()) {
        QWidget* target = focusTarget(next);
        if (control->isAncestorOf(next) || target == owner || control->isAncestorOf(target))
            continue;
        if (next->window() == window && next->isVisibleTo(window) && next->isEnabled() &&
            target->isEnabled() && (target->focusPolicy() & Qt::TabFocus) != 0)
            return target;
    }
    return nullptr;
}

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
                if (QWidget* next = nextInTabOrder(control))
                    next->setFocus(Qt::TabFocusReason);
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
