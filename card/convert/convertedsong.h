#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

namespace card {

// The bytes of one song's MP3 on their way from its conversion to the card: the conversion puts
// them in as it makes them, the card's writer takes them out in the same order. At most a bound
// of them wait at once; the conversion waits once they are that many. Once converted, the song's
// first bytes come once more, as the conversion's end made them: the first frame tells the
// song's length, known only then, and the writer puts them in the place of the first.
class ConvertedSong
{
public:
    explicit ConvertedSong(std::size_t mostWaiting) : m_mostWaiting(mostWaiting) {}

    // From the conversion. False once the song is no longer wanted.
    bool put(std::span<const std::uint8_t> bytes);
    void finish(std::vector<std::uint8_t> head);
    void fail();
    // From either side: the song is no longer wanted; a conversion that waits goes on at once.
    void abandon();

    // From the writer: what it takes next, waiting for it at most that long.
    struct Taken
    {
        enum Kind {
            // Bytes to append to the song.
            Bytes,
            // Nothing yet: the conversion is still at work.
            Waiting,
            // The song is whole; `bytes` are its first ones, as they stand in the end.
            Finished,
            // The song cannot be converted; its bytes so far are worthless.
            Failed,
        } kind = Waiting;
        std::vector<std::uint8_t> bytes;
    };
    Taken take(std::chrono::milliseconds wait);

private:
    const std::size_t m_mostWaiting;
    std::mutex m_guard;
    std::condition_variable m_changed;
    std::deque<std::vector<std::uint8_t>> m_chunks;
    std::size_t m_waiting = 0;
    enum class State { Converting, Finished, Failed, Abandoned } m_state = State::Converting;
    std::vector<std::uint8_t> m_head;
};

} // namespace card
