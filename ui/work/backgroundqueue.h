#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Work that the window does not wait for, done one piece after another on a thread of its own:
// reading the songs' lengths, the card's free room. A piece hands its result to the window's
// thread itself, queued to an object there; the owner declares the queue after that object, so
// that the thread has ended before the object goes.
class BackgroundQueue
{
public:
    BackgroundQueue();
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue &) = delete;
    BackgroundQueue &operator=(const BackgroundQueue &) = delete;

    void post(std::function<void()> piece);
    // Drops the pieces not begun yet.
    void clear();
    // Drops the pieces not begun yet, and waits for the one being done: afterwards nothing of
    // the queue holds a file open.
    void clearAndWait();

private:
    void run(const std::stop_token &stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<std::function<void()>> m_pieces;
    bool m_busy = false;
    std::jthread m_thread;
};
