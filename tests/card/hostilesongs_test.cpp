// Songs made to crash, hang or exhaust a reader of tags: each is read as a song without tags (or
// with the one field it honestly holds), at a cost counted in the bytes read and the reads.

#include "card/tags/songfile.h"
#include "card/tags/songtags.h"

#include "scratchfolder.h"
#include "tagfields.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace std::string_literals;

std::string frame23(const char *id, const std::string &content, char formatFlags = 0)
{
    return id + bigEndian(static_cast<std::uint32_t>(content.size())) + '\0' + formatFlags + content;
}

const std::string album = frame24("TALB", "\x03"s + "Album");

// Chapters each holding the next, `depth` deep, in one pass: every level's size is known from the
// depth left below it.
std::string nestedFrames(int depth, const char *id, const std::string &levelContent)
{
    const std::string innermost = frame24("TIT2", "\x03"s + "Kapitel");
    const auto level = static_cast<std::uint32_t>(10 + levelContent.size());
    const auto innermostSize = static_cast<std::uint32_t>(innermost.size());
    std::string frames;
    frames.reserve(std::size_t{level} * static_cast<std::size_t>(depth) + innermostSize);
    for (int left = depth; left > 0; --left) {
        const std::uint32_t size = level * static_cast<std::uint32_t>(left) + innermostSize - 10;
        frames += id + syncsafe(size) + "\0\0"s + levelContent;
    }
    return frames + innermost;
}

// A zlib stream of `mebibytes` MiB of zeros, about a thousandth of that long: one block of a
// mebibyte, flushed so that it stands alone, repeated.
std::string zlibBomb(int mebibytes)
{
    std::string zeros(1 << 20, '\0');
    std::string block(1 << 12, '\0');
    z_stream stream = {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    stream.next_in = reinterpret_cast<Bytef *>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(block.size() - stream.avail_out);
    deflateEnd(&stream);
    // The first block carries the stream's header of two bytes; the others repeat what follows it.
    std::string bomb = block;
    for (int more = 1; more < mebibytes; ++more)
        bomb.append(block, 2);
    return bomb;
}

// An ID3v2.3 tag whose album frame is compressed, and claims to inflate to six bytes.
std::string bombTag(int mebibytes)
{
    const std::string frames = frame23("TALB", bigEndian(6) + zlibBomb(mebibytes), char(0x80));
    return "ID3\x03\x00\x00"s + syncsafe(static_cast<std::uint32_t>(frames.size())) + frames;
}

std::string repeated(const std::string &pattern, std::size_t size)
{
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
        bytes += pattern;
    return bytes;
}

// The reads of the file, and the bytes they took, counted.
class CountedSong final : public card::SongBytes
{
public:
    explicit CountedSong(const std::string &path) : m_file(path) {}
    long long length() const override { return m_file.length(); }
    std::size_t read(long long offset, std::span<char> into) override
    {
        const std::size_t got = m_file.read(offset, into);
        bytesRead += static_cast<long long>(got);
        ++reads;
        return got;
    }
    long long bytesRead = 0;
    int reads = 0;

private:
    card::SongFile m_file;
};

constexpr long long ends = 64 * 1024 + 160;

struct HostileSong
{
    const char *what;
    std::function<void(const std::filesystem::path &)> write;
    std::string album;
    long long mostBytesRead;
};

void writeBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::function<void(const std::filesystem::path &)> bytes(const std::function<std::string()> &make)
{
    return [make](const std::filesystem::path &path) { writeBytes(path, make()); };
}

} // namespace

TEST(HostileSongs, ReadAsSongsWithoutTagsAtTheCostOfTheirEnds)
{
    constexpr std::size_t large = 50'000'000;
    const HostileSong songs[] = {
        {"chapters nested 20,000 deep, the album after them",
         bytes([] { return tag24(nestedFrames(20000, "CHAP", "c\0"s + std::string(16, '\x01')) + album); }), "Album",
         560'000 + 4096LL},
        {"a table of contents that lists itself, 20,000 deep",
         bytes([] { return tag24(nestedFrames(20000, "CTOC", "toc\0\x03\x01toc\0"s)); }), "", 400'000 + 4096LL},
        {"20,000 frames of text, then 20,000 in an encoding no version knows", bytes([] {
             return tag24(repeated(frame24("TIT2", "\x03"s + "Titel"), std::size_t{320'000})
                          + repeated(frame24("TALB", "\x09"s + "Album"), std::size_t{320'000}));
         }),
         "", 640'000 + 4096LL},
        {"a compressed frame of 1 MB that inflates to 1 GiB", bytes([] { return bombTag(1024); }), "", 1'100'000},
        {"a compressed frame of 32 KB that inflates to 32 MiB", bytes([] { return bombTag(32); }), "", ends},
        {"50 MB of zeros",
         [](const std::filesystem::path &path) {
             writeBytes(path, "");
             std::filesystem::resize_file(path, large);
         },
         "", ends},
        {"50 MB of text", bytes([] { return repeated("Keine MP3-Datei, nur Text.\n", large); }), "", ends},
        {"50 MB of the frame sync pattern", bytes([] { return repeated("\xFF\xFB\x90\x00"s, large); }), "", ends},
        {"an ID3 header of 256 MB in a file of a few bytes, the frames in it read",
         bytes([] { return "ID3\x04\x00\x00"s + syncsafe(0x0FFFFFFF) + album; }), "Album", ends},
        {"an ID3 header of 1 MB in a file of a few bytes, the frames in it read",
         bytes([] { return "ID3\x04\x00\x00"s + syncsafe(1 << 20) + album; }), "Album", ends},
        {"0 bytes", bytes([] { return std::string(); }), "", 0},
    };
    const ScratchFolder folder;
    for (const HostileSong &song : songs) {
        SCOPED_TRACE(song.what);
        const std::filesystem::path path = folder.path() / "song.mp3";
        song.write(path);
        CountedSong file(path.string());
        const card::SongTags tags = card::readSongTags(file);
        EXPECT_EQ(tags.album, song.album);
        EXPECT_EQ(tags.artist, "");
        EXPECT_LE(file.bytesRead, song.mostBytesRead);
        // No more reads than an ordinary song with an APE tag takes: its start, its end, and the
        // tag before the end; a chapter stepped over costs one more, at the frame after it.
        EXPECT_LE(file.reads, 3);
        // And the same through the path, as the album order reads a card.
        EXPECT_EQ(card::readSongTags(path.string()).album, song.album);
        std::filesystem::remove(path);
    }
}
