/*
 * Opens a file, checks its kind and size on the open descriptor, then gathers its bytes block by
 * block, turning a failure on the way into a FileReading value.
 */
#include "smallfile.h"

#include "filedescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

SmallFile readSmallFile(const std::string &path, std::size_t largest)
{
    // Without waiting: a pipe under the file's name would wait for a program to write to it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return {errno == ENOENT ? FileReading::Missing : FileReading::Unreadable, {}};
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {FileReading::Unreadable, {}};
    if (static_cast<std::size_t>(status.st_size) > largest)
        return {FileReading::TooLarge, {}};

    SmallFile read;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {FileReading::Unreadable, {}};
        // End of file is the one successful way out; an empty file gets here on the first read and
        // gives Read with no bytes.
        if (got == 0)
            return read;
        read.bytes.append(buffer, static_cast<std::size_t>(got));
        // Catches growth after the size check: with a bound of 20000 and full reads, a file now
        // 25000 long passes at 16384 and is refused at 25000.
        if (read.bytes.size() > largest)
            return {FileReading::TooLarge, {}};
    }
}

} // namespace card
