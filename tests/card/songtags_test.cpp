// Files whose tags make no sense, or that are no MP3 at all: each is read as a song without tags,
// and none of them stops the others from being ordered.

#include "card/order/songsbyalbum.h"
#include "card/tags/songtags.h"

#include "scratchfolder.h"
#include "tagfields.h"
#include "taggedsongs.h"

#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace std::string_literals;

// Lowest byte first, the order in which the APE rows below store their numbers: 2000 is 0x7D0 and
// becomes D0 07 00 00. The braces build the string from four chars, so zero bytes count towards
// its length.
std::string littleEndian(std::uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// An ID3v2.4 header for a tag of the size given, with the flags given.
std::string id3v24(std::uint32_t size, char flags = 0)
{
    // The s suffix keeps the zero byte after the version, where a plain literal would end. The
    // size goes in as given, whatever follows, so a row can claim more than it holds.
    return "ID3\x04\x00"s + flags + syncsafe(size);
}

// An ID3v2.3 text frame whose size field says `claimed`.
std::string frame23(const char *id, std::uint32_t claimed, const std::string &content, char formatFlags = 0)
{
    // The claimed size is not compared with the content, which lets a row lie about it. The zero
    // byte is the first of the frame's two flag bytes; the second is the caller's.
    return id + bigEndian(claimed) + '\0' + formatFlags + content;
}

// Four bytes and 413 zero bytes, 417 in all. It stands behind a tag at the file's start or before
// one at its end. Without the s suffix the fourth byte, itself a zero, would be lost.
const std::string silence = "\xFF\xFB\x90\x00"s + std::string(413, '\0');

struct BadFile
{
    // Shown by SCOPED_TRACE when a check fails, since the file's name does not tell which row it
    // came from.
    const char *what;
    std::string content;
};

// The order of the rows counts: the second test numbers its files by it and expects them back in
// it. In the fourth row the tag says 30 bytes and the frame's header takes 10 of them, so 20 are
// left for a frame that claims 1000. In the sixth the sizes agree, 10 + 6 = 16, and just the
// encoding byte 9 is wrong.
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

void writeFile(const std::filesystem::path &path, const std::string &content)
{
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before a test reads it. Opening it empties an existing file, which lets a loop use one path
    // again and again.
    std::ofstream(path, std::ios::binary) << content;
}

// Compares field by field with EXPECT, so one wrong field does not hide the others and the message
// names the one that differs.
void expectFields(const card::SongTags &tags, const card::SongTags &expected)
{
    EXPECT_EQ(tags.albumArtist, expected.albumArtist);
    EXPECT_EQ(tags.artist, expected.artist);
    EXPECT_EQ(tags.album, expected.album);
    EXPECT_EQ(tags.disc, expected.disc);
    EXPECT_EQ(tags.track, expected.track);
}

// Writes the songs of a table's cases, each case's `song`, into the folder at once.
template<typename Cases>
void writeSongsOf(const std::filesystem::path &folder, const Cases &cases)
{
    std::vector<TaggedSong> songs;
    for (const auto &tagged : cases)
        songs.push_back(tagged.song);
    writeTaggedSongs(folder, songs);
}

} // namespace

// A text other than the empty one would mean that the reader took bytes of a broken tag for a
// field. An exception out of readSongTags fails the test too.
TEST(SongTags, BadFilesReadAsSongsWithoutTags)
{
    const ScratchFolder card;
    for (const BadFile &bad : corpus) {
        SCOPED_TRACE(bad.what);
        const std::filesystem::path path = card.path() / "song.mp3";
        writeFile(path, bad.content);
        const card::SongTags tags = card::readSongTags(path.string());
        EXPECT_EQ(tags.album, "");
        EXPECT_EQ(tags.artist, "");
    }
}

TEST(SongTags, BadFilesOrderedByNameAfterTheTaggedOne)
{
    // The tagged song comes last in the card's order and last by name.
    const ScratchFolder card;
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < std::size(corpus); ++index) {
        // Numbers from 1 and without leading zeros: with 15 rows, "bad 10.mp3" would come before
        // "bad 2.mp3" if names were compared byte by byte. The expected order therefore also asks
        // that numbers in names compare by their value.
        paths.push_back((card.path() / ("bad " + std::to_string(index + 1) + ".mp3")).string());
        writeFile(paths.back(), corpus[index].content);
    }
    paths.push_back((card.path() / "zz.mp3").string());
    // A tag whose sizes agree: 10 bytes of frame header and 6 of content, the encoding byte 0 and
    // "Album", make the 16 the tag states.
    writeFile(paths.back(), "ID3\x03\x00\x00"s + syncsafe(16) + frame23("TALB", 6, "\0Album"s) + silence);

    const auto order = card::orderSongsByAlbum(paths, [](std::size_t) { return true; });
    // ASSERT and not EXPECT, because the order is dereferenced below and an empty optional must
    // not be.
    ASSERT_TRUE(order);
    // The order is a list of indices into `paths`. The tagged song was added after the 15 bad
    // ones, so its index is 15 and the expected list is 15, 0, 1, up to 14.
    std::vector<int> expected = {static_cast<int>(std::size(corpus))};
    for (std::size_t index = 0; index < std::size(corpus); ++index)
        expected.push_back(static_cast<int>(index));
    EXPECT_EQ(*order, expected);
}

TEST(SongTags, ReadAsTheTaggerWroteThem)
{
    // Disc and track are written with their totals, "2/2" and "7/12", and expected as 2 and 7, the
    // number before the slash. The umlauts are stored differently in Latin-1, UTF-8 and UTF-16, so
    // a text read in the wrong encoding does not match.
    const std::map<std::string, std::string> all = {
        {"albumartist", "Verschiedene"}, {"artist", "Ärzte"}, {"album", "Bäume"}, {"disc", "2/2"}, {"track", "7/12"}};
    // Longer than the bytes read at the end, where an APE tag's items then lie.
    std::string longAlbum;
    // Nine pieces of 10 bytes and 31 of 11 make 431 bytes in UTF-8, where the umlaut takes two.
    for (int k = 1; k <= 40; ++k)
        longAlbum += "Bäume " + std::to_string(k) + ", ";
    // Four bytes in UTF-8 and a pair of units in UTF-16. It stands last, so a text cut short, even
    // by one unit, no longer matches.
    longAlbum += "🌳";
    const std::map<std::string, std::string> beyond = {{"artist", "Ärzte 🎸"}, {"album", longAlbum}};
    const struct
    {
        // The fourth value, where a row gives one, is the text encoding: 0 for Latin-1, 1 for
        // UTF-16, 2 for big-endian UTF-16 and 3 for UTF-8, as the rows' names say.
        TaggedSong song;
        // Fields the song was written without are expected empty, or 0 for disc and track. In the
        // last row the ID3v1 tag has another album, "Anderes", which must not win over the ID3v2
        // tag's.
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
        {{"2.4 Latin-1.mp3", "2.4", all, 0}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4 UTF-16.mp3", "2.4", all, 1}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.4 UTF-16 big-endian.mp3", "2.4", all, 2}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"2.3 Latin-1.mp3", "2.3", all, 0}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        // Beyond the 16 bits of one UTF-16 unit, and a text longer than the short frames.
        {{"2.3 UTF-16 beyond 16 bits.mp3", "2.3", beyond, 1}, {"", "Ärzte 🎸", longAlbum, 0, 0}},
        {{"2.4 UTF-16 beyond 16 bits.mp3", "2.4", beyond, 1}, {"", "Ärzte 🎸", longAlbum, 0, 0}},
        {{"2.4 big-endian beyond 16 bits.mp3", "2.4", beyond, 2}, {"", "Ärzte 🎸", longAlbum, 0, 0}},
        {{"2.4 UTF-8 beyond 16 bits.mp3", "2.4", beyond, 3}, {"", "Ärzte 🎸", longAlbum, 0, 0}},
        {{"APE beyond 16 bits.mp3", "ape", beyond}, {"", "Ärzte 🎸", longAlbum, 0, 0}},
        {{"ID3v1 alone.mp3", "1", {{"artist", "Ärzte"}, {"album", "Bäume"}, {"track", "7"}}},
         {"", "Ärzte", "Bäume", 0, 7}},
        {{"APE alone.mp3", "ape", all}, {"Verschiedene", "Ärzte", "Bäume", 2, 7}},
        {{"ID3v2 over ID3v1.mp3", "2.4", {{"artist", "Ärzte"}, {"album", "Bäume"}, {"v1album", "Anderes"}}},
         {"", "Ärzte", "Bäume", 0, 0}},
    };
    const ScratchFolder folder;
    writeSongsOf(folder.path(), cases);
    for (const auto &tagged : cases) {
        SCOPED_TRACE(tagged.song.file);
        expectFields(card::readSongTags((folder.path() / tagged.song.file).string()), tagged.expected);
    }
}

TEST(SongTags, FramesBeyondTheFileStartReadWhereTheyStand)
{
    const std::string album = frame24("TALB", "\x03"s + "Bäume");
    // Latin-1, marked by the encoding byte 0, between two UTF-8 frames: the encoding has to be
    // taken from the frame itself and not carried over from its neighbour.
    const std::string artist = frame24("TPE1", "\x00"s + "\xC4rzte");
    // The album artist as a user's own text: a description, a zero byte, then the value. The s
    // suffix keeps that zero inside the literal.
    const std::string albumArtist = frame24("TXXX", "\x03"s + "albumartist\0Verschiedene"s);
    // The album goes first, so the length of what precedes `fields` decides where its header
    // falls.
    const std::string fields = album + artist + albumArtist;
    // A frame whose content fills `size` bytes, no album field.
    const auto other = [](std::size_t size) { return frame24("PRIV", std::string(size, 'x')); };
    // The tag's header and the other frame's take 20 bytes before its content.
    const std::size_t block = 4096;
    std::string titles;
    for (int k = 0; k < 100; ++k)
        titles += frame24("TIT2", "\x03"s + "Titel");
    // A size of 300 written as a plain number, as iTunes did: read as syncsafe it says 172.
    const std::string itunes = "COMM"s + bigEndian(300) + "\0\0"s + std::string(300, 'x');
    // Traced for the block of 4096 bytes: `other(block - 20 - 4)` ends at 4092, leaving 4 of the
    // album header's 10 bytes in the block. With 12 in place of 4 the header takes 4084 to 4093,
    // and 2 of the text's 7 bytes still fit. With neither, the header starts at 4096 exactly.
    const struct
    {
        const char *what;
        std::string tag;
    } cases[] = {
        {"after a frame of 10,000 bytes", tag24(other(10'000) + fields)},
        {"the album's header across the end of the first block", tag24(other(block - 20 - 4) + fields)},
        {"the album's text across the end of the first block", tag24(other(block - 20 - 12) + fields)},
        {"the album's header just after the first block", tag24(other(block - 20) + fields)},
        {"after a hundred frames", tag24(titles + fields)},
        {"after a frame sized as iTunes sized them", tag24(itunes + fields)},
        {"after a picture of 100 KB, behind an ID3v1 tag", tag24(frame24("APIC", std::string(100'000, 'p')) + fields)},
    };
    const ScratchFolder folder;
    for (const auto &song : cases) {
        SCOPED_TRACE(song.what);
        const std::filesystem::path path = folder.path() / "song.mp3";
        // The ID3v1 tag is 3 + 30 + 7 + 23 + 7 + 58 = 128 bytes, the length that format requires.
        // Its artist and album are different ones, so a reader that gives up on the ID3v2 frames
        // and falls back to this tag is found out.
        writeFile(path,
                  song.tag + silence + "TAG" + std::string(30, 'T') + "Anderer" + std::string(23, '\0') + "Anderes"
                      + std::string(58, '\0'));
        const card::SongTags tags = card::readSongTags(path.string());
        EXPECT_EQ(tags.album, "Bäume");
        EXPECT_EQ(tags.artist, "Ärzte");
        EXPECT_EQ(tags.albumArtist, "Verschiedene");
    }
}

namespace {

// The fields as TagLib reads the song's ID3v2 tag, a second reader beside the tagger that wrote it.
card::SongTags taglibFields(const std::filesystem::path &path)
{
    // The false leaves out the audio properties; just the tags are needed here.
    const TagLib::MPEG::File file(path.c_str(), false);
    card::SongTags fields;
    const TagLib::ID3v2::Tag *tag = const_cast<TagLib::MPEG::File &>(file).ID3v2Tag();
    if (tag == nullptr)
        return fields;
    const TagLib::PropertyMap properties = tag->properties();
    const auto text = [&properties](const char *key) {
        // The key is looked up first because front() needs a list with an entry. The true asks for
        // UTF-8, the encoding of the expected literals; without it the umlauts would come out as
        // Latin-1.
        return properties.contains(key) ? properties[key].front().to8Bit(true) : std::string();
    };
    fields.albumArtist = text("ALBUMARTIST");
    fields.artist = text("ARTIST");
    fields.album = text("ALBUM");
    // atoi stops at the slash, so "7/12" gives 7, and an absent field's empty text gives 0, as the
    // expected fields have it.
    fields.disc = std::atoi(text("DISCNUMBER").c_str());
    fields.track = std::atoi(text("TRACKNUMBER").c_str());
    return fields;
}

} // namespace

TEST(SongTags, FieldsBeforeTheFramesOfABoundReadAsTaggersWroteThem)
{
    // A song as people have them: its fields, then what a tagger puts after them.
    const std::map<std::string, std::string> fields = {{"artist", "Ärzte"}, {"album", "Bäume"}, {"track", "7/12"}};
    // One expectation serves the whole table, since the rows differ in what follows the fields and
    // in how the tag is stored, not in the fields.
    const card::SongTags expected = {"", "Ärzte", "Bäume", 0, 7};
    const struct
    {
        TaggedSong song;
        // TagLib 1.13 takes a footer's bytes from the frames' size, and so loses a short last frame.
        bool taglibReadsIt = true;
    } cases[] = {
        {{"130 private frames.mp3", "2.4", fields, 1, {{"priv", 130}}}},
        {{"130 comments.mp3", "2.3", fields, 1, {{"comm", 130}}}},
        {{"a podcast of 130 chapters.mp3", "2.4", fields, 3, {{"chap", 130}}}},
        {{"70 texts of the user's own.mp3", "2.4", fields, 1, {{"txxx", 70}}}},
        {{"lyrics of 70 KB.mp3", "2.3", fields, 1, {{"lyrics", 70'000}}}},
        {{"a cover of 17 MB.mp3", "2.4", fields, 1, {{"cover", 17'000'000}}}},
        {{"a cover of 17 MB, unsynchronised.mp3", "2.3-unsync", fields, 1, {{"cover", 17'000'000}}}},
        // The album, in Latin-1, comes last and takes six bytes.
        {{"a footer after a short frame.mp3",
          "2.4-footer",
          {{"artist", "Ärzte"}, {"album", "Bäume"}, {"track", "7"}},
          0},
         false},
    };
    const ScratchFolder folder;
    writeSongsOf(folder.path(), cases);
    for (const auto &tagged : cases) {
        SCOPED_TRACE(tagged.song.file);
        const std::filesystem::path path = folder.path() / tagged.song.file;
        expectFields(card::readSongTags(path.string()), expected);
        // Checks the written file as well as the reader: if both comparisons fail, the song was
        // probably not written as the row describes.
        if (tagged.taglibReadsIt)
            expectFields(taglibFields(path), expected);
    }
}

TEST(SongTags, GroupedFramesReadAfterTheirGroup)
{
    // Seven bytes, the encoding byte and six of UTF-8; this is the length that the 2.4 rows give
    // as `syncsafe(7)`.
    const std::string album = "\x03"s + "Bäume";
    const auto compressed = [](const std::string &content) {
        // zlib's upper bound for the compressed length, so the buffer is large enough even for a
        // text this short, which may grow when compressed.
        std::string deflated(compressBound(static_cast<uLong>(content.size())), '\0');
        // Goes in as the room in the buffer and comes back as the bytes used.
        uLongf size = deflated.size();
        compress(reinterpret_cast<Bytef *>(deflated.data()), &size, reinterpret_cast<const Bytef *>(content.data()),
                 static_cast<uLong>(content.size()));
        // Drops the unused end of the buffer, which would otherwise be counted in the frame's
        // size.
        deflated.resize(size);
        return deflated;
    };
    // A frame with the format flags given, the group 0x80 where they say so.
    const auto frame = [](const char *id, unsigned version, char flags, const std::string &content) {
        // The size of the content as stored, with the group byte and the length field that the
        // rows put before the text.
        const auto size = static_cast<std::uint32_t>(content.size());
        // Version 2.3 writes a frame's size as a plain number and 2.4 as syncsafe. Below 128 both
        // give the same bytes.
        return id + (version == 3 ? bigEndian(size) : syncsafe(size)) + '\0' + flags + content;
    };
    const auto tag = [](unsigned version, const std::string &frames) {
        return "ID3"s + char(version) + '\0' + '\0' + syncsafe(static_cast<std::uint32_t>(frames.size())) + frames;
    };
    // Latin-1, as 2.3 has no UTF-8: the encoding byte and five letters, the 6 that the compressed
    // 2.3 row states as its length before compression.
    const std::string latin1Album = "\x00"s + "B\xE4ume";
    // In 2.4 the flags are 0x40 for a group, 0x08 for compression and 0x01 for a length, so 0x49
    // is the three together; the group byte comes before the length. In 2.3 they are 0x80 for
    // compression and 0x20 for a group, together 0xA0, and there the length comes first.
    const struct
    {
        const char *what;
        std::string tag;
    } cases[] = {
        {"2.4, grouped", tag(4, frame("TALB", 4, 0x40, "\x80"s + album))},
        {"2.4, grouped, its length given", tag(4, frame("TALB", 4, 0x41, "\x80"s + syncsafe(7) + album))},
        {"2.4, grouped and compressed", tag(4, frame("TALB", 4, 0x49, "\x80"s + syncsafe(7) + compressed(album)))},
        {"2.3, grouped", tag(3, frame("TALB", 3, 0x20, "\x80"s + latin1Album))},
        {"2.3, compressed and grouped",
         tag(3, frame("TALB", 3, char(0xA0), bigEndian(6) + "\x80"s + compressed(latin1Album)))},
    };
    const ScratchFolder folder;
    for (const auto &song : cases) {
        SCOPED_TRACE(song.what);
        const std::filesystem::path path = folder.path() / "song.mp3";
        writeFile(path, song.tag + silence);
        // A reader that did not step over the group byte would take 0x80 for the text's encoding,
        // or for the start of the length or the compressed data.
        EXPECT_EQ(card::readSongTags(path.string()).album, "Bäume");
    }
}
