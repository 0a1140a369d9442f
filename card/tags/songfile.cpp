#include "songfile.h"

#include "card/files/filereading.h"
#include "card/files/readfailures.h"

#include "core/failure.h"

#include <sys/stat.h>

#include <algorithm>

namespace card {

namespace {

core::Failure unreadable(const std::string &path)
{
    return core::Failure(fileUnreadableText(path));
}

} // namespace

SongFile::SongFile(const std::string &path)
    : m_path(path)
    // Without blocking: a pipe that has the name of a song must not hold the window up.
    , m_file(openForReading(path))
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
    const std::optional<std::size_t> filled =
        readAt(m_file.get(), into.first(std::min(into.size(), left)), static_cast<off_t>(offset));
    // A card pulled while it is read, told from a file whose tags make no sense.
    if (!filled)
        throw unreadable(m_path);
    return *filled;
}

} // namespace card
