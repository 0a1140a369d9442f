#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// The one channel between slow card work on a thread of its own and the window: the work says how
// far it has come and asks whether to go on; the window shows the latest state and asks the work to
// stop. Either side may call at any time.
class WorkProgress : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        QString text; // what is being done, for the user
        std::uint64_t done = 0;
        std::uint64_t total = 0; // 0 while how far it is cannot be told
    };

    // From the working thread: the state now. Answers whether to go on.
    bool report(Step step);
    // Whether the user asked the work to stop.
    bool stopAsked() const { return m_stopAsked; }

    // From the window's thread.
    void askToStop();
    // The latest state reported, which makes the next report signal again.
    Step latest();

signals:
    // A new state was reported. However often the work reports, one signal at a time waits to be
    // taken, so the window is never flooded.
    void reported();
    // The user asked the work to stop: work that waits on the window's thread, which asks no
    // question in between, is told so.
    void stopping();

private:
    std::atomic_bool m_stopAsked = false;
    std::atomic_bool m_signalWaiting = false;
    std::mutex m_latestGuard;
    Step m_latest;
};
