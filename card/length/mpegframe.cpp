/*
 * Decodes the four-byte header of an MPEG audio frame into its format, length and sample count.
 * Bit fields are split out and reserved values refused first, because the rest indexes tables and
 * divides by what it finds there. The length in bytes lets a caller step from one frame to the
 * next, and sameStream() tells whether the frame met there belongs with the first.
 */
#include "mpegframe.h"

#include <array>

namespace card {

namespace {

// Kilobits a second by bit-rate index 1 to 14; 0 is free format, 15 reserved.
using BitRates = std::array<int, 15>;
constexpr BitRates mpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr BitRates mpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitRates mpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitRates mpeg2Layer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr BitRates mpeg2Layers23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

constexpr std::array<int, 3> mpeg1SampleRates = {44100, 48000, 32000};

const BitRates &bitRates(MpegFrame::Version version, int layer)
{
    if (version == MpegFrame::Version::Mpeg1)
        return layer == 1 ? mpeg1Layer1 : layer == 2 ? mpeg1Layer2 : mpeg1Layer3;
    return layer == 1 ? mpeg2Layer1 : mpeg2Layers23;
}

} // namespace

int MpegFrame::xingOffset() const
{
    // A stereo MPEG-1 frame gives 4 + 32 = 36, a mono MPEG-2 one 4 + 9 = 13.
    constexpr int header = 4;
    if (version == Version::Mpeg1)
        return header + (mono ? 17 : 32);
    return header + (mono ? 9 : 17);
}

bool MpegFrame::sameStream(const MpegFrame &other) const
{
    // Bit rate and channel mode are left out, so frames of a variable bit rate still match.
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
}

std::optional<MpegFrame> mpegFrameAt(std::string_view bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    // Through unsigned char, since a plain char may be signed and 0xff would then widen to a value
    // that fails the sync test.
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    // Eleven bits of sync.
    if (byte(0) != 0xffU || (byte(1) & 0xe0U) != 0xe0U)
        return std::nullopt;
    const unsigned versionBits = (byte(1) >> 3U) & 3U;
    const unsigned layerBits = (byte(1) >> 1U) & 3U;
    const unsigned bitRateIndex = byte(2) >> 4U;
    const unsigned sampleRateIndex = (byte(2) >> 2U) & 3U;
    // Must precede the lookups: bit-rate index 15 and sample-rate index 3 lie past the ends of
    // their tables.
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;

    MpegFrame frame;
    frame.version = versionBits == 3 ? MpegFrame::Version::Mpeg1
        : versionBits == 2           ? MpegFrame::Version::Mpeg2
                                     : MpegFrame::Version::Mpeg25;
    // The bits count downwards: 3 is layer I, 1 is layer III.
    frame.layer = 4 - static_cast<int>(layerBits);
    constexpr int kilo = 1000;
    frame.bitRate = bitRates(frame.version, frame.layer)[bitRateIndex] * kilo;
    const int divisor = frame.version == MpegFrame::Version::Mpeg1 ? 1
        : frame.version == MpegFrame::Version::Mpeg2               ? 2
                                                                   : 4;
    frame.sampleRate = mpeg1SampleRates[sampleRateIndex] / divisor;
    frame.mono = (byte(3) >> 6U) == 3U;
    const int padding = static_cast<int>((byte(2) >> 1U) & 1U);
    const bool mpeg1 = frame.version == MpegFrame::Version::Mpeg1;
    if (frame.layer == 1) {
        frame.samples = 384;
        frame.bytes = (12 * frame.bitRate / frame.sampleRate + padding) * 4;
    } else {
        // Layer III of MPEG-2 and 2.5 has half as many samples in a frame.
        frame.samples = frame.layer == 3 && !mpeg1 ? 576 : 1152;
        // Multiplied before dividing to lose no precision: 144 * 128000 / 44100 gives 417 bytes,
        // 418 with padding.
        frame.bytes = frame.samples / 8 * frame.bitRate / frame.sampleRate + padding;
    }
    return frame;
}

} // namespace card
