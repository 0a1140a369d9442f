/*
 * Holds chosen file system requests back until the test lets them through. The mount passes
 * requests to enter, which draws a ticket when a hold matches and sleeps until the count let
 * through exceeds that ticket. Test calls and requests share the holds and counters under one
 * mutex, and changes that can end a wait are announced on m_changed.
 */
#include "gatedfolder.h"

#include <algorithm>

GatedFolder::GatedFolder(const std::filesystem::path &backingFolder, const std::filesystem::path &parentFolder)
    : m_mountPoint(parentFolder)
    , m_mount(std::make_unique<PassThroughMount>(
          backingFolder, m_mountPoint.path(), "gatedfolder",
          [this](Operation operation, std::string_view path) { enter(operation, path); }))
{
}

GatedFolder::~GatedFolder()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    // Comes after the wake-up, since a request asleep in enter stays unanswered.
    m_mount.reset();
}

void GatedFolder::hold(Operation operation, const std::string &fileName)
{
    const std::lock_guard lock(m_mutex);
    m_holds.emplace_back(operation, fileName);
}

bool GatedFolder::waitUntilHeld(std::chrono::milliseconds timeout, std::size_t callers)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return waitingNow() >= callers; });
}

void GatedFolder::releaseOne()
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_letThrough;
    }
    m_changed.notify_all();
}

void GatedFolder::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_holds.clear();
        // With 3 arrived and 1 let through this gives 3, freeing both waiters; max keeps a pass
        // that releaseOne granted ahead.
        m_letThrough = std::max(m_letThrough, m_arrived);
    }
    m_changed.notify_all();
}

std::size_t GatedFolder::seen(Operation operation) const
{
    const std::lock_guard lock(m_mutex);
    return m_seen[static_cast<std::size_t>(operation)];
}

std::size_t GatedFolder::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return waitingNow();
}

std::size_t GatedFolder::waitingNow() const
{
    // releaseOne may run ahead of the arrivals, where the unsigned difference would wrap round.
    return m_arrived > m_letThrough ? m_arrived - m_letThrough : 0;
}

bool GatedFolder::isHeld(Operation operation, std::string_view path) const
{
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    return std::any_of(m_holds.begin(), m_holds.end(), [&](const auto &hold) {
        return hold.first == operation && (hold.second.empty() || hold.second == name);
    });
}

void GatedFolder::enter(Operation operation, std::string_view path)
{
    std::unique_lock lock(m_mutex);
    ++m_seen[static_cast<std::size_t>(operation)];
    if (m_closing || !isHeld(operation, path))
        return;
    // The first ticket is 0, which passes once m_letThrough is 1.
    const std::size_t ticket = m_arrived++;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_closing || ticket < m_letThrough; });
}
