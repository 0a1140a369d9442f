#pragma once

#include "ffmpegowners.h"

#include <cstdint>
#include <vector>

namespace card {

class ConvertedSong;

// Where the MP3 muxer writes a song: its bytes go to the song's writer as they come, but its
// head (the ID3v2 tag and the first frame, which the muxer rewrites at the end with the song's
// length) is kept too, and rewritten here, so that the whole song is never held in memory.
class Mp3Output
{
public:
    explicit Mp3Output(ConvertedSong &song);

    // The context to hand the muxer; null when it could not be made.
    AVIOContext *io() const { return m_io.get(); }
    // Once the muxer has written its header: what it wrote so far is the head.
    bool headWritten();
    // Once the muxer has written its trailer: hands the head, as it stands now, to the writer.
    bool finish();
    // Bytes in all: the song's size so far.
    std::int64_t size() const { return m_end; }

private:
    static int write(void *opaque, std::uint8_t *bytes, int size);
    static std::int64_t seek(void *opaque, std::int64_t offset, int whence);

    ConvertedSong &m_song;
    IoContext m_io;
    std::vector<std::uint8_t> m_head;
    bool m_headDone = false;
    std::int64_t m_position = 0;
    std::int64_t m_end = 0;
};

} // namespace card
