#pragma once

#include <taglib/tbytevector.h>

namespace card {

// A song's file as the tag reader sees it: its length and the bytes at a place. The reader asks
// only for the few places where tags stand, so what it costs can be counted here.
class SongBytes
{
public:
    virtual ~SongBytes() = default;

    // The file's length in bytes; 0 for what is not a regular file.
    virtual long long length() const = 0;

    // The bytes from the offset on, no more than `size` and no more than the file holds. Raises a
    // Failure when the file cannot be read.
    virtual TagLib::ByteVector read(long long offset, unsigned int size) = 0;
};

} // namespace card
