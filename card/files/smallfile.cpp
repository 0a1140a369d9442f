/*
 * Reads a whole regular file into memory up to a size limit; both entry points differ only in how
 * they open the name, and share one reading loop.
 */
#include "smallfile.h"

#include "filedescriptor.h"
#include "filereading.h"

#include <cerrno>
#include <sys/stat.h>

namespace card {

namespace {

// The file opened without waiting: a pipe under the file's name would wait for a program to
// write to it.
SmallFile readOpened(const FileDescriptor &file, std::size_t largest)
{
    // errno still comes from the caller's open, so no other system call may come before this test.
    if (!file.isOpen())
        return {errno == ENOENT ? FileReading::Missing : FileReading::Unreadable, {}};
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {FileReading::Unreadable, {}};
    if (static_cast<std::size_t>(status.st_size) > largest)
        return {FileReading::TooLarge, {}};

    SmallFile read;
    char buffer[16384];
    for (off_t at = 0;;) {
        const std::optional<std::size_t> got = readAt(file.get(), buffer, at);
        if (!got)
            return {FileReading::Unreadable, {}};
        read.bytes.append(buffer, *got);
        // The file may have grown since fstat(), so the bytes really read are counted too.
        if (read.bytes.size() > largest)
            return {FileReading::TooLarge, {}};
        // readAt() gives a short block only at the file's end; a file of exactly 16384 bytes takes
        // a second, empty read.
        if (*got < sizeof buffer)
            return read;
        at += static_cast<off_t>(*got);
    }
}

} // namespace

SmallFile readSmallFile(const std::string &path, std::size_t largest)
{
    return readOpened(openForReading(path), largest);
}

SmallFile readSmallFileIn(int folder, const std::string &name, std::size_t largest)
{
    return readOpened(openForReadingIn(folder, name), largest);
}

} // namespace card
