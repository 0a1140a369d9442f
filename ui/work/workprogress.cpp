/*
 * Keeps only the newest step under a mutex, while atomic flags hold back repeated signals.
 */
#include "workprogress.h"

bool WorkProgress::report(Step step)
{
    {
        const std::lock_guard lock(m_latestGuard);
        m_latest = std::move(step);
    }
    if (!m_signalWaiting.exchange(true))
        emit reported();
    return !m_stopAsked;
}

WorkProgress::Step WorkProgress::latest()
{
    // Cleared before the copy, so a report landing just after it signals again.
    m_signalWaiting = false;
    const std::lock_guard lock(m_latestGuard);
    return m_latest;
}

void WorkProgress::askToStop()
{
    if (!m_stopAsked.exchange(true))
        emit stopping();
}
