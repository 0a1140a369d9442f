#include "conversionpool.h"

#include <algorithm>

namespace card {

namespace {

// The bytes of one song that may wait for the writer: a song of several minutes whole, so that a
// song's conversion rarely waits while the writer is at the songs before it.
constexpr std::size_t mostWaitingPerSong = std::size_t{8} << 20;

} // namespace

ConversionPool::ConversionPool(std::vector<ConversionJob> jobs, unsigned conversionsAtOnce)
    : m_jobs(std::move(jobs))
    , m_ahead(std::max(conversionsAtOnce, 1U) + 1)
{
    for (std::size_t job = 0; job < m_jobs.size(); ++job)
        m_songs.push_back(std::make_unique<ConvertedSong>(mostWaitingPerSong));
    const std::size_t threads = std::min<std::size_t>(std::max(conversionsAtOnce, 1U), m_jobs.size());
    for (std::size_t thread = 0; thread < threads; ++thread)
        m_threads.emplace_back([this] { convertSongs(); });
}

ConversionPool::~ConversionPool()
{
    {
        const std::lock_guard lock(m_guard);
        m_stop = true;
    }
    m_released.notify_all();
    for (const std::unique_ptr<ConvertedSong> &song : m_songs)
        song->abandon();
    for (std::thread &thread : m_threads)
        thread.join();
}

ConvertedSong &ConversionPool::song(std::size_t job)
{
    return *m_songs[job];
}

void ConversionPool::release(std::size_t job)
{
    m_songs[job]->abandon();
    {
        const std::lock_guard lock(m_guard);
        m_done = std::max(m_done, job + 1);
    }
    m_released.notify_all();
}

void ConversionPool::convertSongs()
{
    for (;;) {
        std::size_t job = 0;
        {
            std::unique_lock lock(m_guard);
            m_released.wait(lock, [this] { return m_stop || m_next >= m_jobs.size() || m_next < m_done + m_ahead; });
            if (m_stop || m_next >= m_jobs.size())
                return;
            job = m_next++;
        }
        convertSong(m_jobs[job], *m_songs[job], m_stop);
    }
}

} // namespace card
