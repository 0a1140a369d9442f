#include "songfile.h"

#include "core/failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace card {

namespace {

core::Failure unreadable(const std::string &path)
{
    return core::Failure("Datei " + path + " kann nicht gelesen werden");
}

} // namespace

SongFile::SongFile(const std::string &path)
    : m_path(path)
    // Without blocking: a pipe that has the name of a song must not hold the window up.
    , m_file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
{
    struct stat status = {};
    if (!m_file.isOpen() || ::fstat(m_file.get(), &status) != 0)
        throw unreadable(path);
    if (S_ISREG(status.st_mode))
        m_length = status.st_size;
}

std::size_t SongFile::read(long long offset, std::span<char> into)
{
    const auto left = static_cast<std::size_t>(std::max(m_length - offset, 0LL));
    const std::size_t size = std::min(into.size(), left);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got =
            ::pread(m_file.get(), into.data() + filled, size - filled, offset + static_cast<long long>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        // A card pulled while it is read, told from a file whose tags make no sense.
        if (got < 0)
            throw unreadable(m_path);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

} // namespace card
