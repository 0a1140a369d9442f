/*
 * Turns inotify events on one folder into lists of the names that have left it. The constructor
 * sets up the event queue and an eventfd; waitForRemovals() sleeps on both, and wake() ends the
 * sleep by writing to the eventfd. A closed m_changes marks a watch that failed to start or has
 * ended, and every later wait then returns nothing at once.
 */
#include "folderwatch.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace card {

namespace {

constexpr std::uint32_t removals = IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

FolderWatch::FolderWatch(int folder)
    : m_folder(folder)
    , m_changes(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_wakeUp(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // The folder the descriptor stands for, not whatever its path names now.
    const std::string opened = "/proc/self/fd/" + std::to_string(folder);
    if (!m_wakeUp.isOpen() || !m_changes.isOpen() || ::inotify_add_watch(m_changes.get(), opened.c_str(), removals) < 0)
        m_changes = FileDescriptor();
}

std::optional<std::vector<std::string>> FolderWatch::waitForRemovals()
{
    if (!m_changes.isOpen())
        return std::nullopt;
    std::array<pollfd, 2> waits = {pollfd{m_changes.get(), POLLIN, 0}, pollfd{m_wakeUp.get(), POLLIN, 0}};
    while (::poll(waits.data(), waits.size(), -1) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // Reading sets the eventfd's counter back to zero, so several wakes before this point end one
    // wait, not several. EAGAIN means that there was no wake and the folder's events ended the
    // poll.
    std::uint64_t wakes = 0;
    if (::read(m_wakeUp.get(), &wakes, sizeof wakes) < 0 && errno != EAGAIN)
        return std::nullopt;

    std::vector<std::string> names;
    alignas(inotify_event) std::array<char, 4096> events{};
    ssize_t got = 0;
    // The descriptor does not block, so the loop empties the queue and normally leaves with
    // EAGAIN. The queue is read after a wake too, so names already waiting there are still given.
    while ((got = ::read(m_changes.get(), events.data(), events.size())) > 0) {
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            // The kernel sends IN_IGNORED unasked when it drops the watch.
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                m_changes = FileDescriptor();
                return std::nullopt;
            }
            if (event.len > 0)
                names.emplace_back(events.data() + at + sizeof event);
            // The name's field is padded with null bytes and len counts them: a header of 16 bytes
            // with len 16 moves on by 32.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (got < 0 && errno != EAGAIN)
        return std::nullopt;
    return names;
}

void FolderWatch::wake()
{
    const std::uint64_t once = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeUp.get(), &once, sizeof once);
}

bool FolderWatch::isGone(const std::string &name) const
{
    struct stat status = {};
    // Any failure other than ENOENT leaves the answer open and counts as not gone; a symbolic link
    // counts as an entry even if its target is missing.
    return ::fstatat(m_folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

} // namespace card
