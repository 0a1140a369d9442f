#pragma once

#include <QObject>
#include <QTimer>

// Counts the ticks of a timer of the window's thread, which fire only while that thread's event
// loop runs: work that holds the thread shows as no ticks at all.
class EventLoopTicks
{
public:
    EventLoopTicks()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++m_ticks; });
        m_timer.start(10);
    }

    int count() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};
