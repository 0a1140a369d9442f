/*
 * Passes chunks between two threads under one mutex, with one condition variable that wakes either
 * side. The state leaves Converting once, by finish or fail, while abandon overrides every state
 * and is final. Whatever changes the state or the queue must therefore notify, or the other side
 * sleeps on.
 */
#include "convertedsong.h"

namespace card {

bool ConvertedSong::put(std::span<const std::uint8_t> bytes)
{
    std::unique_lock lock(m_guard);
    // A chunk larger than the bound still goes in alone, so that nothing waits for ever.
    m_changed.wait(lock, [&] {
        // With a bound of 100 and 60 bytes waiting, 40 more go in at once, but 41 wait until take
        // or abandon makes room.
        return m_state == State::Abandoned || m_waiting == 0 || m_waiting + bytes.size() <= m_mostWaiting;
    });
    if (m_state == State::Abandoned)
        return false;
    m_chunks.emplace_back(bytes.begin(), bytes.end());
    m_waiting += bytes.size();
    m_changed.notify_all();
    return true;
}

void ConvertedSong::finish(std::vector<std::uint8_t> head)
{
    const std::lock_guard lock(m_guard);
    if (m_state != State::Converting)
        return;
    m_head = std::move(head);
    m_state = State::Finished;
    m_changed.notify_all();
}

void ConvertedSong::fail()
{
    const std::lock_guard lock(m_guard);
    if (m_state == State::Converting)
        m_state = State::Failed;
    m_changed.notify_all();
}

void ConvertedSong::abandon()
{
    const std::lock_guard lock(m_guard);
    m_state = State::Abandoned;
    m_chunks.clear();
    m_waiting = 0;
    m_changed.notify_all();
}

ConvertedSong::Taken ConvertedSong::take(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_guard);
    m_changed.wait_for(lock, wait, [&] { return !m_chunks.empty() || m_state != State::Converting; });
    Taken taken;
    // Checked before the queue, so chunks still waiting when the conversion fails are not handed
    // out.
    if (m_state == State::Failed || m_state == State::Abandoned) {
        taken.kind = Taken::Failed;
    } else if (!m_chunks.empty()) {
        taken.kind = Taken::Bytes;
        taken.bytes = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_waiting -= taken.bytes.size();
        m_changed.notify_all();
    } else if (m_state == State::Finished) {
        // Reached only with the queue empty, so the head comes after the last chunk; it is moved
        // out and thus handed over once.
        taken.kind = Taken::Finished;
        taken.bytes = std::move(m_head);
    }
    return taken;
}

} // namespace card
