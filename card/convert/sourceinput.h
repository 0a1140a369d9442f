#pragma once

#include "card/files/filedescriptor.h"
#include "ffmpegowners.h"

#include <cstdint>
#include <memory>
#include <string>

namespace card {

// A song of another format opened for decoding: the file, read through the program's own reader,
// and FFmpeg's demuxer over it, which has found the song's audio stream.
struct SourceInput
{
    FileDescriptor file;
    std::int64_t length = 0;
    std::int64_t position = 0;
    IoContext io;
    FormatInput format;
    AVStream *audio = nullptr;

    SourceInput() = default;
    SourceInput(const SourceInput &) = delete;
    SourceInput &operator=(const SourceInput &) = delete;
    ~SourceInput();
};

// Opens the song at the path, or nothing when it is no audio that FFmpeg's demuxers know. The
// demuxer reads only this file, through a reader that never waits on a pipe; it may open no other
// file nor address (as a playlist format would), probes within a bound, and takes no more memory
// at once than a song needs, so a crafted file cannot make it read, wait or allocate without end.
std::unique_ptr<SourceInput> openSource(const std::string &path);

// The song's length in seconds as its container gives it, or a negative number where it tells
// none.
double sourceSeconds(const SourceInput &source);
// Whether that length is the container's own word, rather than guessed from its bit rate (ADTS,
// for one, tells no length): a song decoded to far less than its word was cut short.
bool lengthIsExact(const SourceInput &source);
// Whether a file of raw samples (WAV, AIFF) claims more of them than it holds: it was cut short.
bool claimsMoreThanItHolds(const SourceInput &source);

} // namespace card
