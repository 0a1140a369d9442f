// Album order from tags that another tool wrote onto real MP3 files; the expected orders are
// worked out by hand from those tags.

#include "card/order/songsbyalbum.h"
#include "core/failure.h"

#include "scratchfolder.h"
#include "taggedsongs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Names = std::vector<std::string>;

// Keeps the order of the songs, so a position in the returned paths is the same position in the
// case's list. sortedNames relies on this when it turns the resulting indexes back into names.
std::vector<std::string> pathsOf(const std::filesystem::path &folder, const std::vector<TaggedSong> &songs)
{
    std::vector<std::string> paths;
    paths.reserve(songs.size());
    for (const TaggedSong &song : songs)
        paths.push_back((folder / song.file).string());
    return paths;
}

// Looks up each index of the order in the list that pathsOf was given, so a failed comparison
// prints file names instead of bare numbers.
Names sortedNames(const std::vector<TaggedSong> &songs, const std::vector<int> &order)
{
    Names names;
    for (const int index : order)
        names.push_back(songs[static_cast<std::size_t>(index)].file);
    return names;
}

// The callback's return value decides whether reading goes on; always true lets a test run through
// to a complete order or to an exception.
const card::ReadingProgress readAll = [](std::size_t) { return true; };

TaggedSong song(const char *file, std::map<std::string, std::string> tags, const char *format = "2.4", int encoding = 1)
{
    return {file, format, std::move(tags), encoding};
}

// File names must differ within one case: its songs are written into one folder, and the result is
// compared by name alone.
struct AlbumCase
{
    const char *what;
    std::vector<TaggedSong> songs; // in the card's order
    // Has to name each song of the case exactly once, because the whole list is compared, length
    // included.
    Names sorted;
};

} // namespace

TEST(SongsByAlbum, OrdersByArtistAlbumDiscTrackThenName)
{
    // Each case lists its songs out of the expected order, so handing back the card's order fails.
    // Track 10 must follow track 2, which comparing the digits as text would reverse, and "abend"
    // counts as the album "Abend". By artist alone, Anka's e.mp3 would land between ABBA and
    // Queen; the album artist "Various" puts it last, behind d.mp3. Discs "1/2", "1" and "01" are
    // equal, as are tracks "03" and "3/12", so the name puts 2.mp3 before 5.mp3. Ä sorts as A:
    // "Ärger" comes after "Apfel", and "Ärzte" before "Beatles".
    const AlbumCase cases[] = {
        {"three albums, each song named by its number",
         {song("01 Intro.mp3", {{"artist", "Beta"}, {"album", "Zug"}, {"track", "1"}}),
          song("01 Morgen.mp3", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "1"}}),
          song("01 Nacht.mp3", {{"artist", "Alpha"}, {"album", "Berg"}, {"track", "1"}}),
          song("02 Ende.mp3", {{"artist", "Beta"}, {"album", "Zug"}, {"track", "2"}}),
          song("02 Mittag.mp3", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "2"}}),
          song("02 Tag.mp3", {{"artist", "Alpha"}, {"album", "Berg"}, {"track", "2"}}),
          song("10 Schluss.mp3", {{"artist", "Alpha"}, {"album", "abend"}, {"track", "10"}})},
         {"01 Morgen.mp3", "02 Mittag.mp3", "10 Schluss.mp3", "01 Nacht.mp3", "02 Tag.mp3", "01 Intro.mp3",
          "02 Ende.mp3"}},
        {"one album name, two artists; an album artist keeps a sampler together",
         {song("a.mp3", {{"artist", "Queen"}, {"album", "Greatest Hits"}, {"track", "1"}}),
          song("b.mp3", {{"artist", "ABBA"}, {"album", "Greatest Hits"}, {"track", "2"}}),
          song("c.mp3", {{"artist", "ABBA"}, {"album", "Greatest Hits"}, {"track", "1"}}),
          song("d.mp3", {{"albumartist", "Various"}, {"artist", "Zappa"}, {"album", "Bravo"}, {"track", "1"}}),
          song("e.mp3", {{"albumartist", "Various"}, {"artist", "Anka"}, {"album", "Bravo"}, {"track", "2"}})},
         {"c.mp3", "b.mp3", "a.mp3", "d.mp3", "e.mp3"}},
        {"discs, and numbers with their count",
         {song("1.mp3", {{"artist", "X"}, {"album", "Oper"}, {"disc", "2/2"}, {"track", "1/12"}}),
          song("2.mp3", {{"artist", "X"}, {"album", "Oper"}, {"disc", "1/2"}, {"track", "03"}}),
          song("3.mp3", {{"artist", "X"}, {"album", "Oper"}, {"disc", "1/2"}, {"track", "12/12"}}),
          song("4.mp3", {{"artist", "X"}, {"album", "Oper"}, {"disc", "1"}, {"track", "2"}}),
          song("5.mp3", {{"artist", "X"}, {"album", "Oper"}, {"disc", "01"}, {"track", "3/12"}})},
         {"4.mp3", "2.mp3", "5.mp3", "3.mp3", "1.mp3"}},
        {"songs without an album, and batch files, follow by name",
         {song("Track 10.mp3", {}, "none"), song("START.BAT", {}, "text"),
          song("Track 2.mp3", {{"artist", "Only an artist"}, {"track", "1"}}), song("autoexec.bat", {}, "text"),
          song("zz.mp3", {{"album", "A"}, {"track", "1"}}),
          // A batch file's tags are never read, whatever it holds.
          song("TAGS.BAT", {{"album", "A"}, {"track", "1"}})},
         {"zz.mp3", "autoexec.bat", "START.BAT", "TAGS.BAT", "Track 2.mp3", "Track 10.mp3"}},
        {"every kind of tag",
         {song("a.mp3", {{"artist", "Y"}, {"album", "Mix"}, {"track", "5"}}, "ape"),
          song("b.mp3", {{"artist", "Y"}, {"album", "Mix"}, {"track", "4"}}, "1"),
          song("c.mp3", {{"artist", "Y"}, {"album", "Mix"}, {"track", "3"}}, "2.4", 3),
          song("d.mp3", {{"artist", "Y"}, {"album", "Mix"}, {"track", "2"}}, "2.3"),
          song("e.mp3", {{"artist", "Y"}, {"album", "Mix"}, {"track", "1"}}, "2.2")},
         {"e.mp3", "d.mp3", "c.mp3", "b.mp3", "a.mp3"}},
        {"umlauts in ID3v1, Latin-1 and UTF-16 sort as the letters they are",
         {song("1.mp3", {{"artist", "Zappa"}, {"album", "A"}}, "2.4", 0),
          song("2.mp3", {{"artist", "Über"}, {"album", "A"}}, "2.3", 0),
          song("3.mp3", {{"artist", "Pur"}, {"album", "A"}}, "2.2", 0),
          song("4.mp3", {{"artist", "Ötzi"}, {"album", "A"}}, "2.4", 1),
          song("5.mp3", {{"artist", "Oasis"}, {"album", "A"}}, "1"),
          song("6.mp3", {{"artist", "Beatles"}, {"album", "A"}}, "2.2", 1),
          song("7.mp3", {{"artist", "Ärzte"}, {"album", "A"}}, "1"),
          song("8.mp3", {{"artist", "Abba"}, {"album", "Ärger"}}, "2.3", 1),
          song("9.mp3", {{"artist", "Abba"}, {"album", "Apfel"}}, "1")},
         {"9.mp3", "8.mp3", "7.mp3", "6.mp3", "5.mp3", "4.mp3", "3.mp3", "2.mp3", "1.mp3"}},
    };
    for (const AlbumCase &albums : cases) {
        SCOPED_TRACE(albums.what);
        // A folder for each case, since names such as a.mp3 and 1.mp3 come up in more than one of
        // them.
        const ScratchFolder card;
        writeTaggedSongs(card.path(), albums.songs);
        const auto order = card::orderSongsByAlbum(pathsOf(card.path(), albums.songs), readAll);
        // An empty result must end the test here, because the next line dereferences it.
        ASSERT_TRUE(order);
        EXPECT_EQ(sortedNames(albums.songs, *order), albums.sorted);
    }
}

TEST(SongsByAlbum, StopsReadingWhenToldAndGivesNoOrder)
{
    const ScratchFolder card;
    const std::vector<TaggedSong> songs = {song("a.mp3", {{"album", "B"}}), song("b.mp3", {{"album", "A"}}),
                                           song("c.mp3", {{"album", "C"}})};
    writeTaggedSongs(card.path(), songs);

    std::vector<std::size_t> told;
    // The callback hears how many songs have been read so far, counting from 1. It agrees after
    // the first and refuses after the second, so c.mp3 is never reported.
    const auto order = card::orderSongsByAlbum(pathsOf(card.path(), songs), [&told](std::size_t read) {
        told.push_back(read);
        return read < 2;
    });
    // Stopping early yields no order at all, not a partial one of the two songs already read.
    EXPECT_FALSE(order);
    EXPECT_EQ(told, (std::vector<std::size_t>{1, 2}));
}

TEST(SongsByAlbum, AFileThatCannotBeReadIsAFailure)
{
    // As when the card is pulled: the file that was listed is gone.
    const ScratchFolder card;
    // Only a.mp3 is written. The second path handed over below names a file that was never
    // created, so the failure comes after a readable song.
    writeTaggedSongs(card.path(), {song("a.mp3", {{"album", "A"}})});
    const std::string gone = (card.path() / "gone.mp3").string();
    try {
        card::orderSongsByAlbum({(card.path() / "a.mp3").string(), gone}, readAll);
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "a missing file was read";
    } catch (const core::Failure &failure) {
        // The message must carry the full path of the unreadable file, not that of a.mp3.
        // EXPECT_STREQ compares the text, where EXPECT_EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ(failure.what(), ("Datei " + gone + " kann nicht gelesen werden").c_str());
    }
}
