#pragma once

extern "C" {
#include <libavformat/avio.h>
}

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace card {

// Where a seek that FFmpeg asks of a reader or writer of the program's own leads, in a file of
// that length standing at `position`; for AVSEEK_SIZE, the length itself; an error for a place
// before the start or beyond `furthest`.
inline std::int64_t seekTarget(std::int64_t offset, int whence, std::int64_t position, std::int64_t length,
                               std::int64_t furthest)
{
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return length;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += position;
        break;
    case SEEK_END:
        offset += length;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return offset < 0 || offset > furthest ? AVERROR(EINVAL) : offset;
}

// Whether the seek asked only for the length.
inline bool asksForLength(int whence)
{
    return (whence & ~AVSEEK_FORCE) == AVSEEK_SIZE;
}

} // namespace card
