#include "songprobe.h"

#include "card/fat/largestfile.h"

#include "mp3format.h"
#include "sourceinput.h"

#include <cmath>

namespace card {

namespace {

// Hours of audio from a file that holds next to nothing, ten hours of silence say, would take
// every core for minutes and fill the card with what plays as nothing. The codecs in use keep
// far more a second, even for speech (Opus at its least, 6 kbit/s, keeps 750 bytes).
constexpr double longestSparseSeconds = 3600;
constexpr double fewestBytesPerSecond = 300;

bool isSparse(double seconds, std::int64_t length)
{
    return seconds > longestSparseSeconds && static_cast<double>(length) < seconds * fewestBytesPerSecond;
}

std::uint64_t id3v2Size(const SourceTags &tags)
{
    // A tag's header, and each frame's header, its encoding byte and its text, at most twice as
    // long in UTF-16, with its byte order mark.
    constexpr std::uint64_t tagHeader = 10;
    constexpr std::uint64_t perFrame = 10 + 1 + 2 + 2;
    std::uint64_t size = tagHeader + identityFrameSize;
    for (const std::string *text : {&tags.title, &tags.artist, &tags.albumArtist, &tags.album, &tags.disc, &tags.track,
                                    &tags.year, &tags.genre}) {
        if (!text->empty())
            size += perFrame + 2 * text->size();
    }
    return size;
}

} // namespace

std::uint64_t convertedSize(double seconds, const SourceTags &tags)
{
    // The frames' count, with the encoder's delay and padding, rounded up; each frame of 1152
    // samples at the bit rate.
    const double frames = std::ceil(seconds * mp3SampleRate / samplesPerFrame) + 2;
    const auto audio =
        static_cast<std::uint64_t>(std::ceil(frames * samplesPerFrame * mp3BitRate / 8.0 / mp3SampleRate));
    return id3v2Size(tags) + largestFrameSize + audio + id3v1Size;
}

std::optional<ProbedSong> probeSong(const std::string &path)
{
    const std::unique_ptr<SourceInput> source = openSource(path);
    if (!source)
        return std::nullopt;
    ProbedSong song{readSourceTags(*source->format, *source->audio), sourceSeconds(*source)};
    if (!(song.seconds >= 0) || claimsMoreThanItHolds(*source) || isSparse(song.seconds, source->length)
        || convertedSize(song.seconds, song.tags) > largestFatFile)
        return std::nullopt;
    return song;
}

} // namespace card
