/*
 * Pieces run in posting order on one thread; a mutex guards the deque and busy flag, and one
 * condition variable wakes both the worker and clearAndWait.
 */
#include "backgroundqueue.h"

BackgroundQueue::BackgroundQueue() : m_thread([this](const std::stop_token &stop) { run(stop); }) {}

BackgroundQueue::~BackgroundQueue()
{
    // Before the stop: run's wait still returns true after a stop while pieces remain, so they
    // would be done first.
    clear();
    m_thread.request_stop();
    m_thread.join();
}

void BackgroundQueue::post(std::function<void()> piece)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    m_changed.notify_all();
}

void BackgroundQueue::clear()
{
    const std::scoped_lock lock(m_mutex);
    m_pieces.clear();
}

void BackgroundQueue::clearAndWait()
{
    std::unique_lock lock(m_mutex);
    m_pieces.clear();
    // A piece must not call this: it would wait for itself.
    m_changed.wait(lock, [this] { return !m_busy; });
}

void BackgroundQueue::run(const std::stop_token &stop)
{
    std::unique_lock lock(m_mutex);
    while (m_changed.wait(lock, stop, [this] { return !m_pieces.empty(); })) {
        const std::function<void()> piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        // Set under the lock that took the piece, so clearAndWait cannot miss it.
        m_busy = true;
        lock.unlock();
        piece();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}
