#include "songlength.h"

#include "card/files/byteorder.h"
#include "card/tags/songfile.h"
#include "mpegframe.h"

#include "core/failure.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace card {

namespace {

// The bytes at the audio's start that are searched for the first frame and walked for the bit
// rate: a few dozen frames at any bit rate.
constexpr std::size_t audioWindow = std::size_t{64} * 1024;
// Taggers write one ID3v2 tag; some files carry a few, one after another.
constexpr int mostLeadingTags = 4;
constexpr long long id3v2HeaderBytes = 10;
constexpr long long id3v1Bytes = 128;
constexpr long long apeFooterBytes = 32;

std::string readBytes(SongBytes &song, long long offset, std::size_t count)
{
    std::string bytes(count, '\0');
    bytes.resize(song.read(offset, bytes));
    return bytes;
}

// Where the audio starts: after the ID3v2 tags at the file's start, each stepped over by the size
// its header gives, never read.
long long audioStart(SongBytes &song)
{
    long long start = 0;
    for (int tag = 0; tag < mostLeadingTags; ++tag) {
        const std::string header = readBytes(song, start, id3v2HeaderBytes);
        if (header.size() < id3v2HeaderBytes || !header.starts_with("ID3"))
            break;
        long long size = 0;
        for (std::size_t i = 6; i < 10; ++i) {
            const auto byte = static_cast<unsigned char>(header[i]);
            // A size is four bytes of seven bits each.
            if (byte >= 0x80)
                return start;
            size = (size << 7) | byte;
        }
        constexpr unsigned footerFlag = 0x10;
        const bool footer = (static_cast<unsigned char>(header[5]) & footerFlag) != 0;
        start += id3v2HeaderBytes + size + (footer ? id3v2HeaderBytes : 0);
    }
    return start;
}

// Where the audio ends: before the ID3v1 tag in the last 128 bytes and the APE tag whose footer
// stands before it, or at the very end.
long long audioEnd(SongBytes &song, long long start)
{
    long long end = song.length();
    constexpr long long tailBytes = id3v1Bytes + apeFooterBytes;
    const long long tailAt = std::max(start, end - tailBytes);
    const std::string tail = readBytes(song, tailAt, static_cast<std::size_t>(end - tailAt));
    const auto at = [&](long long offset) { return static_cast<std::size_t>(offset - tailAt); };
    if (end - id3v1Bytes >= tailAt && tail.compare(at(end - id3v1Bytes), 3, "TAG") == 0)
        end -= id3v1Bytes;
    if (end - apeFooterBytes >= tailAt && tail.compare(at(end - apeFooterBytes), 8, "APETAGEX") == 0) {
        const std::size_t footer = at(end - apeFooterBytes);
        // The size counts the items and the footer; a header before them has a flag of its own.
        constexpr std::uint32_t hasHeader = 0x80000000U;
        const long long size =
            littleEndian(tail, footer + 12) + ((littleEndian(tail, footer + 20) & hasHeader) != 0 ? apeFooterBytes : 0);
        if (size <= end - start)
            end -= size;
    }
    return end;
}

// The first frame in the window that the next frame follows, or that ends where the audio does:
// a sync pattern alone in other bytes is no frame.
std::optional<std::pair<std::size_t, MpegFrame>> firstFrame(std::string_view window, long long audioBytes)
{
    for (std::size_t at = 0; at + 4 <= window.size(); ++at) {
        const std::optional<MpegFrame> frame = mpegFrameAt(window.substr(at));
        if (!frame)
            continue;
        const std::size_t next = at + static_cast<std::size_t>(frame->bytes);
        if (static_cast<long long>(next) >= audioBytes)
            return std::pair{at, *frame};
        if (next + 4 > window.size())
            continue;
        const std::optional<MpegFrame> following = mpegFrameAt(window.substr(next));
        if (following && following->sameStream(*frame))
            return std::pair{at, *frame};
    }
    return std::nullopt;
}

// The frame count that a Xing, Info or VBRI header in the frame gives; nothing where it has none.
std::optional<std::uint32_t> headerFrameCount(std::string_view frameBytes, const MpegFrame &frame)
{
    const auto xing = static_cast<std::size_t>(frame.xingOffset());
    if (frameBytes.size() >= xing + 12) {
        const std::string_view tag = frameBytes.substr(xing, 4);
        constexpr std::uint32_t hasFrames = 1;
        if ((tag == "Xing" || tag == "Info") && (bigEndian(frameBytes, xing + 4) & hasFrames) != 0)
            return bigEndian(frameBytes, xing + 8);
        if (tag == "Xing" || tag == "Info")
            return std::nullopt;
    }
    // VBRI stands 32 bytes after the header, whatever the channels.
    constexpr std::size_t vbri = 4 + 32;
    if (frameBytes.size() >= vbri + 18 && frameBytes.substr(vbri, 4) == "VBRI")
        return bigEndian(frameBytes, vbri + 14);
    return std::nullopt;
}

bool hasXingOrVbri(std::string_view frameBytes, const MpegFrame &frame)
{
    const auto xing = static_cast<std::size_t>(frame.xingOffset());
    const std::string_view tag = frameBytes.size() >= xing + 4 ? frameBytes.substr(xing, 4) : std::string_view();
    return tag == "Xing" || tag == "Info" || (frameBytes.size() >= 40 && frameBytes.substr(36, 4) == "VBRI");
}

std::chrono::milliseconds playingTime(long double samples, int sampleRate)
{
    return std::chrono::milliseconds(static_cast<long long>(samples * 1000 / sampleRate + 0.5L));
}

// Whether a frame count fits the audio's bytes: its mean bit rate lies within what MPEG audio
// can have, with room for a stream's last frames cut short. A header that claims more frames
// than the bytes can hold (2^32 - 1 of them) or far fewer is not the song's.
bool isPlausible(std::uint32_t frames, long long audioBytes, const MpegFrame &frame)
{
    if (frames == 0)
        return false;
    const long double seconds = static_cast<long double>(frames) * frame.samples / frame.sampleRate;
    const long double bitRate = static_cast<long double>(audioBytes) * 8 / seconds;
    const bool mpeg1 = frame.version == MpegFrame::Version::Mpeg1;
    constexpr long double lowest = 8000;
    const long double highest = mpeg1 ? 448000 : 256000;
    return bitRate >= lowest / 2 && bitRate <= highest * 2;
}

} // namespace

std::optional<std::chrono::milliseconds> songLength(SongBytes &song)
{
    const long long start = audioStart(song);
    if (start >= song.length())
        return std::nullopt;
    const long long end = audioEnd(song, start);
    const std::string window = readBytes(
        song, start, static_cast<std::size_t>(std::min<long long>(end - start, static_cast<long long>(audioWindow))));
    const auto first = firstFrame(window, end - start);
    if (!first)
        return std::nullopt;
    auto [at, frame] = *first;
    const std::string_view frameBytes = std::string_view(window).substr(at, static_cast<std::size_t>(frame.bytes));
    const long long audioBytes = end - start - static_cast<long long>(at);
    if (const std::optional<std::uint32_t> frames = headerFrameCount(frameBytes, frame);
        frames && isPlausible(*frames, audioBytes, frame))
        return playingTime(static_cast<long double>(*frames) * frame.samples, frame.sampleRate);

    // The header's own frame holds no audio; the bit rate is that of the frames after it that
    // follow one another within the window.
    long long walked = 0;
    long long samples = 0;
    std::size_t next = at;
    if (hasXingOrVbri(frameBytes, frame))
        next += static_cast<std::size_t>(frame.bytes);
    const std::size_t audioFrom = next;
    while (next + 4 <= window.size()) {
        const std::optional<MpegFrame> following = mpegFrameAt(std::string_view(window).substr(next));
        if (!following || !following->sameStream(frame)
            || next + static_cast<std::size_t>(following->bytes) > window.size())
            break;
        walked += following->bytes;
        samples += following->samples;
        next += static_cast<std::size_t>(following->bytes);
    }
    if (walked == 0) {
        // A song shorter than two frames: the one frame found.
        walked = frame.bytes;
        samples = frame.samples;
    }
    const long long audio = end - start - static_cast<long long>(audioFrom);
    return playingTime(static_cast<long double>(audio) * samples / walked, frame.sampleRate);
}

std::optional<std::chrono::milliseconds> songLength(const std::string &path)
{
    // A song that cannot be opened or read has no length that could be shown: it counts as not
    // known, and the user asked for nothing that failed.
    try {
        SongFile song(path);
        return songLength(song);
    } catch (const core::Failure &) {
        return std::nullopt;
    }
}

} // namespace card
