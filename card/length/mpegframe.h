#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace card {

// The header of one MPEG audio frame (MPEG-1, MPEG-2 and MPEG-2.5, layers I to III), as the four
// bytes at a frame's start give it.
struct MpegFrame
{
    enum class Version { Mpeg1, Mpeg2, Mpeg25 };

    Version version = Version::Mpeg1;
    int layer = 3;
    int bitRate = 0; // bits a second
    int sampleRate = 0;
    bool mono = false;
    // The frame's length in bytes, its header included.
    int bytes = 0;
    int samples = 0;

    // Where a Xing or Info header stands in the frame: after the header and the side information.
    int xingOffset() const;

    // Whether another frame is of the same stream: the same version, layer and sample rate.
    bool sameStream(const MpegFrame &other) const;
};

// The frame whose header starts the bytes; nothing where they are no frame header, or one that
// gives no length: a reserved version, layer, bit rate or sample rate, or a bit rate of 0.
std::optional<MpegFrame> mpegFrameAt(std::string_view bytes);

} // namespace card
