#pragma once

#include <cstddef>
#include <cstdint>

namespace card {

// The MP3 that songs of other formats become: what old hardware players play safely. MPEG-1
// Layer III at 44.1 kHz, 16 bits, stereo (or mono, for a mono song), a constant bit rate.
constexpr int mp3SampleRate = 44100;
constexpr std::int64_t mp3BitRate = 192000;
constexpr int samplesPerFrame = 1152;
// A frame at that rate with its padding byte: 144 * 192000 / 44100, rounded up.
constexpr std::uint64_t largestFrameSize = 627;
constexpr std::uint64_t id3v1Size = 128;

// The ID3v2 frame that names the song's source (see sourceIdentity): a TXXX frame's header, its
// encoding, its description and its value.
constexpr const char *identityDescription = "vt-playlist source";
constexpr std::size_t identityTextSize = 40;
constexpr std::uint64_t identityFrameSize = 10 + 1 + 18 + 1 + identityTextSize + 1;

} // namespace card
