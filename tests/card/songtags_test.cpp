// Files whose tags make no sense, or that are no MP3 at all: each is read as a song without tags,
// and none of them stops the others from being ordered.

#include "card/albumsort.h"
#include "card/songtags.h"

#include "scratchfolder.h"
#include "tagfields.h"
#include "taggedsongs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::string_literals;

// Puts the low byte first, the order of the numbers in an APE tag: 2000 is 0x07D0 and becomes D0
// 07 00 00. Each cast to char keeps the low eight bits of the shifted value.
std::string littleEndian(std::uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// An ID3v2.4 header for a tag of the size given, with the flags given.
std::string id3v24(std::uint32_t size, char flags = 0)
{
    // The `s` suffix keeps the zero byte after the version, where a plain literal would end.
    // `flags` is a char and so adds exactly one byte, zero included.
    return "ID3\x04\x00"s + flags + syncsafe(size);
}

// An ID3v2.3 text frame whose size field says `claimed`.
std::string frame23(const char *id, std::uint32_t claimed, const std::string &content, char formatFlags = 0)
{
    // Adds up to a header of ten bytes (id, four of size, two of flags) before the content.
    // `claimed` is never held against content.size(), so a case can lie about the length. The
    // chain has to start with a string: a char added to a bare pointer would move the pointer
    // instead.
    return id + bigEndian(claimed) + '\0' + formatFlags + content;
}

// Four header bytes and 413 zeros, 417 bytes in all, stand for the audio after a tag. It has to be
// defined above `corpus`, which copies it while the globals of this file are initialised from top
// to bottom.
const std::string silence = "\xFF\xFB\x90\x00"s + std::string(413, '\0');

// One case: the text that a failing check shows, and the complete bytes of the file.
struct BadFile
{
    const char *what;
    std::string content;
};

// The position of an entry counts: the ordering test builds the file's name and its expected place
// from it. Literals with zero bytes need the `s` suffix, or they end at the first zero. "\x09"s
// stands apart from "Album" because a hex escape takes in every hex digit that follows, and the A
// would become part of the number.
const BadFile corpus[] = {
    {"empty", ""},
    {"text, no MP3", std::string(3000, 'x') + "\nTAG"},
    {"absurd ID3v2 size, garbage after it", id3v24(0x0FFFFFFF) + std::string(200, '\xFF')},
    {"a frame longer than its tag", "ID3\x03\x00\x00"s + syncsafe(30) + frame23("TALB", 1000, "\0Album"s) + silence},
    {"a frame longer than the file", "ID3\x03\x00\x00"s + syncsafe(0x100000) + frame23("TALB", 0x7FFFFFFF, "\0Al"s)},
    {"a text frame in an encoding no version knows",
     "ID3\x03\x00\x00"s + syncsafe(16) + frame23("TALB", 6, "\x09"s + "Album") + silence},
    {"a frame of size 0 among frames",
     "ID3\x03\x00\x00"s + syncsafe(30) + frame23("TPE1", 0, "") + frame23("TALB", 0, "") + std::string(10, '\0')},
    {"an extended header of absurd size",
     id3v24(40, 0x40) + syncsafe(0x0FFFFFF0) + "\x01\x00"s + std::string(34, '\x7F') + silence},
    {"an unknown ID3v2 version", "ID3\xFF\x00\x00"s + syncsafe(20) + frame23("TALB", 6, "\0Album"s) + silence},
    {"a compressed frame of garbage",
     "ID3\x03\x00\x00"s + syncsafe(30) + frame23("TALB", 20, bigEndian(1000000) + std::string(16, '\xAB'), char(0x80))},
    {"an unsynchronised tag ending in 0xFF", id3v24(12, char(0x80)) + std::string(12, '\xFF')},
    {"a short file that begins with TAG", "TAG\x00\x01\x02"s},
    {"an ID3v1 tag cut short", silence + "TAGAlbum"},
    {"an APE footer of absurd size and count",
     silence + "APETAGEX" + littleEndian(2000) + littleEndian(0xFFFFFFF0) + littleEndian(0xFFFFFFFF) + littleEndian(0)
         + std::string(8, '\0')},
    {"an APE tag whose item runs past its end",
     silence + "APETAGEX" + littleEndian(2000) + littleEndian(32 + 20) + littleEndian(1) + littleEndian(0xA0000000)
         + std::string(8, '\0') + littleEndian(0x7FFFFFFF) + littleEndian(0) + "Album\0Bo"s + "APETAGEX"
         + littleEndian(2000) + littleEndian(32 + 20) + littleEndian(1) + littleEndian(0x80000000)
         + std::string(8, '\0')},
};

// Binary mode keeps the bytes as they are, and opening cuts off whatever the file held before. The
// stream is a temporary, so the file is flushed and closed when the statement ends and can be read
// at once.
void writeFile(const std::filesystem::path &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

// An exception from the reader fails the test too, since nothing here catches it: a bad file has
// to give empty fields, not an error.
TEST(SongTags, BadFilesReadAsSongsWithoutTags)
{
    const ScratchFolder card;
    for (const BadFile &bad : corpus) {
        SCOPED_TRACE(bad.what);
        // The same path serves each case in turn, so writeFile() must replace the old content and
        // not add to it.
        const std::filesystem::path path = card.path() / "song.mp3";
        writeFile(path, bad.content);
        const card::SongTags tags = card::readSongTags(path.string());
        EXPECT_EQ(tags.album, "");
        EXPECT_EQ(tags.artist, "");
    }
}

// The order is a list of indices into `paths`. With 15 bad files the tagged song has index 15, and
// the expected order is 15, 0, 1, up to 14.
TEST(SongTags, BadFilesOrderedByNameAfterTheTaggedOne)
{
    // The tagged song comes last in the card's order and last by name.
    const ScratchFolder card;
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < std::size(corpus); ++index) {
        // The numbers start at 1 and have no leading zeros, so the expected order also asks that
        // digits in names are compared by value: "bad 10.mp3" belongs after "bad 9.mp3", where
        // plain byte order would put it before "bad 2.mp3".
        paths.push_back((card.path() / ("bad " + std::to_string(index + 1) + ".mp3")).string());
        writeFile(paths.back(), corpus[index].content);
    }
    paths.push_back((card.path() / "zz.mp3").string());
    // The sizes agree here, unlike in the corpus: ten bytes of frame header and six of content
    // make the 16 that the tag states.
    writeFile(paths.back(), "ID3\x03\x00\x00"s + syncsafe(16) + frame23("TALB", 6, "\0Album"s) + silence);

    const auto order = card::albumOrder(paths, [](std::size_t) { return true; });
    // The result is optional, so it has to be checked before it is dereferenced below.
    ASSERT_TRUE(order);
    std::vector<int> expected = {static_cast<int>(std::size(corpus))};
    for (std::size_t index = 0; index < std::size(corpus); ++index)
        expected.push_back(static_cast<int>(index));
    EXPECT_EQ(*order, expected);
}

// One set of fields is written in many tag formats and must read back the same from each, umlauts
// included.
TEST(SongTags, ReadAsTheTaggerWroteThem)
{
    // Disc and track carry a total after the slash. The reader has to give the number before it:
    // "2/2" is 2 and "7/12" is 7.
    const std::map<std::string, std::string> all = {
        {"albumartist", "Verschiedene"}, {"artist", "Ärzte"}, {"album", "Bäume"}, {"disc", "2/2"}, {"track", "7/12"}};
    // A field that the tag lacks is expected as an empty string or 0, as the album artist and disc
    // of the ID3v1 case show. In the last case both tags name an album, and "Bäume" from ID3v2
    // must win over "Anderes".
    const struct
    {
        TaggedSong song;
        card::SongTags expected;
    } cases[] = {
        {{"2.3.mp3", "2.3", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4.mp3", "2.4", all, 3}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.3 unsynchronised.mp3", "2.3-unsync", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4 unsynchronised.mp3", "2.4-unsync", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4 extended header.mp3", "2.4-extended", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4 footer.mp3", "2.4-footer", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4 after other bytes.mp3", "2.4-garbage", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.2.mp3", "2.2", all, 0}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"ID3v1 alone.mp3", "1", {{"artist", "Ärzte"}, {"album", "Bäume"}, {"track", "7"}}},
         {"", "Ärzte", "Bäume", 0, 7}},
        {{"APE alone.mp3", "ape", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"ID3v2 over ID3v1.mp3", "2.4", {{"artist", "Ärzte"}, {"album", "Bäume"}, {"v1album", "Anderes"}}},
         {"", "Ärzte", "Bäume", 0, 0}},
    };
    const ScratchFolder folder;
    std::vector<TaggedSong> songs;
    for (const auto &tagged : cases)
        songs.push_back(tagged.song);
    // The files are written in one go into one folder before the first is read, so each case needs
    // a file name of its own.
    writeTaggedSongs(folder.path(), songs);
    for (const auto &tagged : cases) {
        SCOPED_TRACE(tagged.song.file);
        const card::SongTags tags = card::readSongTags((folder.path() / tagged.song.file).string());
        EXPECT_EQ(tags.albumArtist, tagged.expected.albumArtist);
        EXPECT_EQ(tags.artist, tagged.expected.artist);
        EXPECT_EQ(tags.album, tagged.expected.album);
        EXPECT_EQ(tags.disc, tagged.expected.disc);
        EXPECT_EQ(tags.track, tagged.expected.track);
    }
}
