#pragma once

#include <optional>
#include <QColor>
#include <QLabel>

class QTimer;

namespace vl {

// A status-bar clock showing the time as "hh:mm:ss", updated each second; when blinking, the
// separators take the blink colour every other second.
class ClockLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClockLabel(QWidget* parent = nullptr);

    void setBlinking(bool blinking, const QColor& blinkColor = QColor(Qt::yellow));
    bool isBlinking() const { return m_blinking; }

    // The text for a time, without blinking: "hh:mm:ss".
    static QString clockText(const QTime& time);

private:
    void tick();

    QTimer* m_timer;
    bool m_blinking = false;
    bool m_blinkPhase = false;
    QColor m_blinkColor;
};

enum class LockKey
{
    Caps,
    Num
};

// The state of a lock key where the window system tells it (X11); nullopt elsewhere.
std::optional<bool> lockKeyState(LockKey key);

// A status-bar pane showing "CAPS" or "NUM" while that lock is on; blank when it is off or the
// window system does not tell.
class LockKeyLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LockKeyLabel(LockKey key, QWidget* parent = nullptr);
    LockKey key() const { return m_key; }
    void refresh();

private:
    LockKey m_key;
    QTimer* m_timer;
};

} // namespace vl
