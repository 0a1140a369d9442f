/*
 * Finds the name under which a song can stand in a folder, by trying its own name and then the
 * numbered ones in turn. Each candidate is opened and, if it is a regular file, compared byte for
 * byte with the open song. The search ends at the first name that is free or already holds the
 * same bytes; nothing is created or reserved here.
 */
#include "songplace.h"

#include "filedescriptor.h"
#include "songnames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace card {

namespace {

// How many numbered names a song tries before the copy gives up on it.
constexpr int mostNumberedNames = 1000;

// Reads up to `size` bytes at the offset; fewer only at the file's end. -1 on failure.
ssize_t readAt(int fd, char *buffer, std::size_t size, off_t offset)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t step = ::pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return -1;
        if (step == 0)
            break;
        got += static_cast<std::size_t>(step);
    }
    return static_cast<ssize_t>(got);
}

bool holdSameBytes(int a, int b)
{
    struct stat statusA = {};
    struct stat statusB = {};
    // Differing lengths settle it without reading; two empty files count as the same.
    if (::fstat(a, &statusA) != 0 || ::fstat(b, &statusB) != 0 || statusA.st_size != statusB.st_size)
        return false;
    constexpr std::size_t step = std::size_t{64} * 1024;
    std::vector<char> bytesA(step);
    std::vector<char> bytesB(step);
    for (off_t offset = 0; offset < statusA.st_size; offset += static_cast<off_t>(step)) {
        const ssize_t gotA = readAt(a, bytesA.data(), step, offset);
        const ssize_t gotB = readAt(b, bytesB.data(), step, offset);
        // Zero bytes before the expected end means a file shrank meanwhile, so it counts as
        // different.
        if (gotA <= 0 || gotA != gotB || !std::equal(bytesA.begin(), bytesA.begin() + gotA, bytesB.begin()))
            return false;
    }
    return true;
}

NameOnCard nameOnCard(int folder, const std::string &name, int song)
{
    const FileDescriptor onCard(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // Only a missing entry is free; any other failure, such as a symbolic link refused by
    // O_NOFOLLOW, keeps the name from being used.
    if (!onCard.isOpen())
        return errno == ENOENT ? NameOnCard::Free : NameOnCard::Taken;
    struct stat status = {};
    if (::fstat(onCard.get(), &status) == 0 && S_ISREG(status.st_mode) && holdSameBytes(song, onCard.get()))
        return NameOnCard::SameSong;
    return NameOnCard::Taken;
}

} // namespace

std::optional<SongPlace> placeOnCard(int folder, const std::string &ownName, int song, int firstNumber)
{
    for (int n = firstNumber; n <= mostNumberedNames; ++n) {
        // With other bytes under "A.mp3" and no "A (2).mp3", the result is "A (2).mp3", Free,
        // number 2.
        std::string name = n == 1 ? ownName : numberedName(ownName, n);
        const NameOnCard onCard = nameOnCard(folder, name, song);
        if (onCard != NameOnCard::Taken)
            return SongPlace{std::move(name), onCard, n};
    }
    return std::nullopt;
}

} // namespace card
