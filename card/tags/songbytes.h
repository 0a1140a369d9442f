#pragma once

#include <cstddef>
#include <span>

namespace card {

// A song's file as the tag reader sees it: its length and the bytes at a place. The reader asks
// only for the few places where tags stand, so what it costs can be counted here.
class SongBytes
{
public:
    virtual ~SongBytes() = default;

    // The file's length in bytes; 0 for what is not a regular file.
    virtual long long length() const = 0;

    // Reads the bytes from the offset on into `into`, as many as fit and the file holds; returns
    // how many. Raises a Failure when the file cannot be read.
    virtual std::size_t read(long long offset, std::span<char> into) = 0;
};

} // namespace card
