#pragma once

// Counts the turns of the event loop from its making on: a timer of no interval runs once a turn,
// so a long action that never lets the loop run leaves the count where it was.

#include <QTimer>

namespace vltest {

class EventLoopTurns
{
public:
    EventLoopTurns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++m_count; });
        m_timer.start();
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

} // namespace vltest
