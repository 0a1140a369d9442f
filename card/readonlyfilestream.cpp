#include "readonlyfilestream.h"

#include "core/failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace card {

ReadOnlyFileStream::ReadOnlyFileStream(const std::string &path)
    : m_path(path)
    // Without blocking: a pipe that has the name of a song must not hold the window up.
    , m_file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
{
    struct stat status = {};
    if (!m_file.isOpen() || ::fstat(m_file.get(), &status) != 0)
        throw core::Failure("Datei " + path + " kann nicht gelesen werden");
    if (S_ISREG(status.st_mode))
        m_length = static_cast<long>(status.st_size);
}

TagLib::ByteVector ReadOnlyFileStream::readBlock(unsigned long length)
{
    const unsigned long left = m_position < m_length ? static_cast<unsigned long>(m_length - m_position) : 0;
    TagLib::ByteVector block(static_cast<unsigned int>(std::min(length, left)), '\0');
    unsigned int filled = 0;
    while (filled < block.size()) {
        const ssize_t got = ::pread(m_file.get(), block.data() + filled, block.size() - filled, m_position + filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && m_readError == 0)
            m_readError = errno;
        if (got <= 0)
            break;
        filled += static_cast<unsigned int>(got);
    }
    block.resize(filled);
    m_position += filled;
    return block;
}

void ReadOnlyFileStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
    // As with a file: a place before the start is refused, one past the end reads nothing.
    if (base + offset >= 0)
        m_position = base + offset;
}

} // namespace card
