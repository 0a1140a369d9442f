#pragma once

#include "convertedsong.h"
#include "coresgiven.h"
#include "songconversion.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace card {

// Converts songs side by side, one per core, in the order given, while one writer takes them one
// after another in that order. A conversion runs ahead of the writer by at most as many songs as
// there are conversions at once, and each song's bytes wait for the writer within a bound, so
// memory stays within a bound however many songs there are and however long they are.
class ConversionPool
{
public:
    explicit ConversionPool(std::vector<ConversionJob> jobs, unsigned conversionsAtOnce = coresGiven());
    // Stops every conversion between two packets and waits for them.
    ~ConversionPool();
    ConversionPool(const ConversionPool &) = delete;
    ConversionPool &operator=(const ConversionPool &) = delete;

    // The job-th song, for the writer; once it is done with it, `release` it, so that a later song
    // may start.
    ConvertedSong &song(std::size_t job);
    void release(std::size_t job);
    const ConversionJob &job(std::size_t job) const { return m_jobs[job]; }

private:
    void convertSongs();

    const std::vector<ConversionJob> m_jobs;
    const std::size_t m_ahead;
    std::vector<std::unique_ptr<ConvertedSong>> m_songs;
    std::atomic_bool m_stop = false;
    std::mutex m_guard;
    std::condition_variable m_released;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    std::vector<std::thread> m_threads;
};

} // namespace card
