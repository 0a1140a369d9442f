/*
 * Pins the playlist file down byte for byte: a header of 128 bytes, then a record of 16 bytes for
 * each ticked row. The first tests check the header and the single record, the next ones the whole
 * file that core::playlistFile() builds from a list. The last one goes the other way and has
 * core::playlistNames() either return the names or refuse the file.
 */
#include "core/playlistformat.h"
#include "memorytracklist.h"

#include <gtest/gtest.h>

namespace {

// Taking unsigned char lets a case write 0x9A without a narrowing error, and building from a range
// keeps zero bytes.
std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

// Turns the record into a string so that it can be compared and joined. The tests below build
// their files with it, so they rely on NameRecords to prove the record itself.
std::string recordOf(std::string_view name)
{
    const core::PlaylistRecord record = core::playlistRecord(name);
    return std::string(record.begin(), record.end());
}

TEST(PlaylistFormat, HeaderBytes)
{
    const std::string header(core::playlistHeader.begin(), core::playlistHeader.end());
    ASSERT_EQ(header.size(), 128u);
    // The length is given because the text and its three control bytes, 13 + 3, fill the 16 bytes
    // without a closing zero.
    EXPECT_EQ(header.substr(0, 16), std::string("MP3LIST V1.0 \x0d\x0a\x1a", 16));
    EXPECT_EQ(header.substr(16), std::string(112, '\0'));
}

// A short name is filled up with zeros and its case is kept. A name of exactly 16 bytes has no
// zero after it, and a longer one is cut: the 20 bytes of ABCDEFGHIJKLMNOP.MP3 lose their
// extension.
TEST(PlaylistFormat, NameRecords)
{
    const struct
    {
        std::string name;
        std::string record;
    } cases[] = {
        {"A.MP3", bytes({0x41, 0x2E, 0x4D, 0x50, 0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"ABCDEFGH.MP3", std::string("ABCDEFGH.MP3") + std::string(4, '\0')},
        {"abcdefgh.mp3", std::string("abcdefgh.mp3") + std::string(4, '\0')},
        {"ABCDEFGHIJKL.MP3", "ABCDEFGHIJKL.MP3"},
        {"ABCDEFGHIJKLMNOP.MP3", "ABCDEFGHIJKLMNOP"},
        {"", std::string(16, '\0')},
        {bytes({'M', 0x9A, 'L', 'L', 'E', 'R', '~', '1', '.', 'M', 'P', '3'}),
         bytes({'M', 0x9A, 'L', 'L', 'E', 'R', '~', '1', '.', 'M', 'P', '3', 0, 0, 0, 0})},
    };
    for (const auto &[name, record] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(recordOf(name), record);
    }
}

// Three of five rows are ticked, so the file has 128 + 3 * 16 = 176 bytes with records at 128, 144
// and 160, and an unticked row leaves no gap. FIVE.BAT shows that the extension is not looked at.
TEST(PlaylistFormat, FileHoldsTheTickedRowsInOrder)
{
    MemoryTrackList list;
    list.rows = {{"ONE.MP3", true}, {"TWO.MP3", false}, {"THREE.MP3", true}, {"FOUR.MP3", false}, {"FIVE.BAT", true}};

    const std::string file = core::playlistFile(list);

    ASSERT_EQ(file.size(), 128u + 3 * 16);
    EXPECT_EQ(file.substr(0, 128), std::string(core::playlistHeader.begin(), core::playlistHeader.end()));
    EXPECT_EQ(file.substr(128, 16), recordOf("ONE.MP3"));
    EXPECT_EQ(file.substr(144, 16), recordOf("THREE.MP3"));
    EXPECT_EQ(file.substr(160, 16), recordOf("FIVE.BAT"));
}

TEST(PlaylistFormat, NoTickedRowGivesTheHeaderAlone)
{
    MemoryTrackList empty;
    MemoryTrackList unticked;
    unticked.rows = {{"A.MP3", false}, {"B.MP3", false}};

    const std::string header(core::playlistHeader.begin(), core::playlistHeader.end());
    EXPECT_EQ(core::playlistFile(empty), header);
    EXPECT_EQ(core::playlistFile(unticked), header);
}

// The file is taken whole or not at all: one cut record at the end loses the good names before it
// as well.
TEST(PlaylistFormat, ReadingNames)
{
    const std::string header(core::playlistHeader.begin(), core::playlistHeader.end());
    const std::string full = "ABCDEFGHIJKLMNOP";
    const struct
    {
        const char *what;
        std::string file;
        // nullopt means that this is no playlist, an empty vector that it is one without names.
        // The altered headers keep their length of 128 bytes, so they are refused for their
        // content: one differs in the version text, the other in its last byte alone.
        std::optional<std::vector<std::string>> names;
    } cases[] = {
        {"the header alone", header, std::vector<std::string>{}},
        {"names up to their first zero byte",
         header + recordOf("A.MP3") + recordOf("TRACK01.MP3") + std::string("B.MP3\0junk\0\0\0\0\0\0", 16),
         std::vector<std::string>{"A.MP3", "TRACK01.MP3", "B.MP3"}},
        {"a full record is 16 bytes of name", header + full, std::vector<std::string>{full}},
        {"an empty record", header + std::string(16, '\0'), std::vector<std::string>{""}},
        {"names in the card's own bytes", header + bytes({'M', 0x9A, 'L', 'L', 'E', 'R', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         std::vector<std::string>{bytes({'M', 0x9A, 'L', 'L', 'E', 'R'})}},
        {"an empty file", "", std::nullopt},
        {"a truncated header", header.substr(0, 100), std::nullopt},
        {"a truncated record", header + recordOf("A.MP3") + recordOf("B.MP3").substr(0, 9), std::nullopt},
        {"another header", "MP3LIST V2.0 " + header.substr(13) + recordOf("A.MP3"), std::nullopt},
        {"header bytes after the text differ", header.substr(0, 127) + "x" + recordOf("A.MP3"), std::nullopt},
        {"a text file", "A.MP3\nB.MP3\n", std::nullopt},
    };
    for (const auto &read : cases) {
        SCOPED_TRACE(read.what);
        EXPECT_EQ(core::playlistNames(read.file), read.names);
    }
}

} // namespace
