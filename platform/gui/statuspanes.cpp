/*
 * Two status-bar panes kept current by their own QTimer children. The clock rebuilds its text on
 * every tick and flips a blink phase each time. The lock-key pane polls the keyboard indicators
 * through lockKeyState and shows a word only while that lock is on. Each constructor runs its
 * update once, so a text shows before the first timer fires.
 */
#include "platform/gui/statuspanes.h"

#include <QGuiApplication>
#include <QTime>
#include <QTimer>

#ifdef VELORA_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace vl {

ClockLabel::ClockLabel(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("clock"));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ClockLabel::tick);
    m_timer->start();
    // In the constructor blinking is still off, so this first tick only flips the phase and shows
    // the plain time.
    tick();
}

QString ClockLabel::clockText(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

void ClockLabel::setBlinking(bool blinking, const QColor& blinkColor)
{
    m_blinking = blinking;
    m_blinkColor = blinkColor;
    // Ticks at once, so the change shows without waiting up to a second; the extra flip of the
    // phase shifts which later ticks are coloured.
    tick();
}

void ClockLabel::tick()
{
    const QString text = clockText(QTime::currentTime());
    // The phase alternates on every tick, so with blinking on one second shows the plain
    // "hh:mm:ss" and the next shows the same digits with both colons wrapped in coloured spans.
    m_blinkPhase = !m_blinkPhase;
    if (!m_blinking || !m_blinkPhase) {
        setText(text.toHtmlEscaped());
        return;
    }
    const QString separator = QStringLiteral("<span style=\"color:%1\">:</span>").arg(m_blinkColor.name());
    setText(text.toHtmlEscaped().replace(QLatin1Char(':'), separator));
}

std::optional<bool> lockKeyState(LockKey key)
{
#ifdef VELORA_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    // Without an application object or its X11 interface there is no display to ask, so the state
    // is unknown rather than off.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // Indicators are found by name: their bit numbers differ between keyboard setups.
    // Atoms live as long as the X server, so each name is asked for once.
    static Atom atoms[2] = {None, None};
    // Slot 0 is for Caps and slot 1 for Num; the static array is shared by every label. Because
    // XInternAtom is called with only-if-exists set to True, a server without that indicator name
    // gives None, and the lookup is tried again on the next call.
    Atom& atom = atoms[key == LockKey::Caps ? 0 : 1];
    if (atom == None)
        atom = XInternAtom(display, key == LockKey::Caps ? "Caps Lock" : "Num Lock", True);
    if (atom == None)
        return std::nullopt;
    Bool on = False;
    // Fails when the server knows no indicator of that name, which is reported as unknown too.
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on == True;
#else
    Q_UNUSED(key);
    return std::nullopt;
#endif
}

LockKeyLabel::LockKeyLabel(LockKey key, QWidget* parent)
    : QLabel(parent), m_key(key), m_timer(new QTimer(this))
{
    setObjectName(key == LockKey::Caps ? QStringLiteral("capsLock") : QStringLiteral("numLock"));
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("CAPS")) + 8);
    // The window system sends no event for a lock change made in another window, so the pane polls.
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &LockKeyLabel::refresh);
    // Polling runs only where the state can be read; elsewhere the pane stays blank with no timer
    // running.
    if (lockKeyState(key).has_value())
        m_timer->start();
    refresh();
}

void LockKeyLabel::refresh()
{
    const std::optional<bool> on = lockKeyState(m_key);
    const QString text = on.value_or(false)
                             ? (m_key == LockKey::Caps ? QStringLiteral("CAPS") : QStringLiteral("NUM"))
                             : QString();
    // Only a real change calls setText, so the 400 ms poll does not relayout or repaint the pane
    // for nothing.
    if (this->text() != text)
        setText(text);
}

} // namespace vl
