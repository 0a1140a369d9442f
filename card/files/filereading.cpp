/*
 * Opens files and folders as owned descriptors that a started program does not inherit, and reads
 * by offset, so that no read here moves a descriptor's own place.
 */
#include "filereading.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace card {

namespace {

constexpr int readingFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

// A failed open gives a descriptor that is not open and leaves the reason in errno.
FileDescriptor openForReading(const std::string &path)
{
    return FileDescriptor(::open(path.c_str(), readingFlags));
}

FileDescriptor openForReadingIn(int folder, const std::string &name)
{
    return FileDescriptor(::openat(folder, name.c_str(), readingFlags | O_NOFOLLOW));
}

FileDescriptor openFolder(const std::string &path)
{
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor reopenFolder(int folder)
{
    // Opening "." makes a new open file description; a dup() would share the listing's place.
    return FileDescriptor(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::optional<std::size_t> readAt(int fd, std::span<char> into, off_t offset)
{
    std::size_t filled = 0;
    // pread() may give less than was asked before the end, so only 0 ends the loop early.
    while (filled < into.size()) {
        const ssize_t got =
            ::pread(fd, into.data() + filled, into.size() - filled, offset + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

} // namespace card
