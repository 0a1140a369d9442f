#pragma once

#include <cstddef>
#include <string>

namespace card {

enum class FileReading {
    Read,
    Missing,
    Unreadable, // not a regular file, or a read failed
    TooLarge,
};

// A file read whole, or why it was not.
struct SmallFile
{
    FileReading reading = FileReading::Read;
    std::string bytes;
};

// Reads the file at the path whole, when it holds at most `largest` bytes. A file from elsewhere
// may be of any size, or grow while it is read: a larger one is refused at once, before its bytes
// are read, and a read never goes further than the bound.
SmallFile readSmallFile(const std::string &path, std::size_t largest);

// The same for a name in the open folder, never followed as a symbolic link.
SmallFile readSmallFileIn(int folder, const std::string &name, std::size_t largest);

} // namespace card
