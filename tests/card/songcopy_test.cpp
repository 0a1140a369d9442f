// Copying dropped songs onto a volume of its own: a tmpfs, which runs full like a card. What FAT
// itself does with the names and entries is the kernel tests' part.

#include "card/songcopy.h"
#include "card/songnames.h"
#include "card/temporaryfile.h"
#include "core/failure.h"

#include "failuretext.h"
#include "filecontent.h"
#include "scratchfolder.h"
#include "taggedsongs.h"
#include "tmpfsvolume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

const card::ReadingProgress readAll = [](std::size_t) { return true; };
const card::CopyProgressReport goOn = [](const card::CopyProgress &) { return true; };

std::vector<std::string> fileNames(const std::vector<card::SongSource> &songs)
{
    std::vector<std::string> names;
    names.reserve(songs.size());
    for (const card::SongSource &song : songs)
        names.push_back(card::fileNameOfPath(song.path));
    return names;
}

std::vector<std::string> longNames(const card::SongCopyResult &result)
{
    std::vector<std::string> names;
    for (const card::SongOnCard &song : result.songs)
        names.push_back(song.longName);
    return names;
}

std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file without tags: a song of silence ("none"), or a line of text ("text").
TaggedSong file(const char *name, const char *format)
{
    return {name, format, {}, 1};
}

card::SongSource songAt(const fs::path &path)
{
    return {path.string(), fs::file_size(path)};
}

// A card of its own and a folder of songs to drop onto it.
class SongCopy : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_card.isMounted()) << m_card.error(); }

    std::string cardRoot() const { return m_card.path().string(); }
    const fs::path &card() const { return m_card.path(); }
    const fs::path &library() const { return m_library.path(); }

    // A song in the library holding the content.
    card::SongSource librarySong(const std::string &name, const std::string &content)
    {
        writeFile(library() / name, content);
        return songAt(library() / name);
    }

private:
    TmpfsVolume m_card{fs::temp_directory_path(), "4m"};
    ScratchFolder m_library;
};

} // namespace

TEST(SongNames, RefusedCharactersAndTrailingDotsAndSpacesBecomeUnderscores)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Lied.mp3", "Lied.mp3"},
        {"AC/DC", "AC/DC"}, // a path's part never holds a slash
        {R"(a\b:c*d?e"f<g>h|i.mp3)", "a_b_c_d_e_f_g_h_i.mp3"},
        {"Tab\there\x01\x1f\x7f.mp3", "Tab_here___.mp3"},
        {"Ende. .", "Ende___"},
        {"Grüße – Straße.mp3", "Grüße – Straße.mp3"},
        {" führend.mp3", " führend.mp3"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(card::fatSafeName(name), safe) << name;
}

TEST(SongNames, NumberedNamesGoBeforeTheExtension)
{
    EXPECT_EQ(card::numberedName("Name.mp3", 2), "Name (2).mp3");
    EXPECT_EQ(card::numberedName("a.b.MP3", 13), "a.b (13).MP3");
    EXPECT_EQ(card::numberedName("ohne", 3), "ohne (3)");
    EXPECT_EQ(card::fileNameOfPath("/musik/Album/"), "Album");
}

TEST(DroppedFiles, SongsAtAnyDepthByExtensionOthersByName)
{
    const ScratchFolder drop;
    fs::create_directories(drop.path() / "Album/CD 2");
    fs::create_directories(drop.path() / "Album/CD 10");
    writeTaggedSongs(drop.path(),
                     {file("Album/CD 2/a.MP3", "none"), file("Album/CD 10/b.mp3", "none"),
                      file("Album/cover.jpg", "text"), file("Album/Mp3", "text"), file("lose.Mp3", "none"),
                      file("liesmich.txt", "text")});
    // A link back up the tree, which a walk that followed it without end would never leave.
    fs::create_directory_symlink(drop.path() / "Album", drop.path() / "Album" / "zurück");
    fs::create_directory_symlink(drop.path() / "Album", drop.path() / "auch Album");

    const auto dropped = card::collectDroppedFiles(
        {(drop.path() / "Album").string(), (drop.path() / "lose.Mp3").string(), (drop.path() / "liesmich.txt").string(),
         (drop.path() / "auch Album").string(), (drop.path() / "fehlt.mp3").string()},
        readAll);
    ASSERT_TRUE(dropped);
    // Without tags, in the order of their paths: folders in natural order, "CD 2" before "CD 10".
    EXPECT_EQ(fileNames(dropped->songs), (std::vector<std::string>{"a.MP3", "b.mp3", "lose.Mp3"}));
    std::vector<std::string> others = dropped->others;
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"Mp3", "cover.jpg", "fehlt.mp3", "liesmich.txt"}));
    EXPECT_EQ(dropped->songs[0].size, fs::file_size(drop.path() / "Album/CD 10/b.mp3"));
}

TEST(DroppedFiles, AlbumsInAlbumOrderThenSongsWithoutTagsInTheOrderOfTheirPaths)
{
    const ScratchFolder drop;
    fs::create_directories(drop.path() / "1 Zuerst");
    fs::create_directories(drop.path() / "2 Album");
    writeTaggedSongs(drop.path(),
                     {file("1 Zuerst/zz.mp3", "none"),
                      {"2 Album/Zwei.mp3", "2.4", {{"artist", "Alpha"}, {"album", "Berg"}, {"track", "2"}}},
                      {"2 Album/Eins.mp3", "2.3", {{"artist", "Alpha"}, {"album", "Berg"}, {"track", "1"}}},
                      {"2 Album/Abend.mp3", "2.4", {{"albumartist", "Alpha"}, {"album", "Abend"}, {"track", "9"}}},
                      file("aa.mp3", "none")});
    const auto dropped = card::collectDroppedFiles(
        {(drop.path() / "1 Zuerst").string(), (drop.path() / "2 Album").string(), (drop.path() / "aa.mp3").string()},
        readAll);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(fileNames(dropped->songs),
              (std::vector<std::string>{"Abend.mp3", "Eins.mp3", "Zwei.mp3", "zz.mp3", "aa.mp3"}));

    const auto cancelled = card::collectDroppedFiles({drop.path().string()}, [](std::size_t read) { return read < 2; });
    EXPECT_FALSE(cancelled);
}

TEST_F(SongCopy, CopiesEachSongUnderItsOwnNameInTheOrderGiven)
{
    // A file of another program under a name like the copy's own temporary files: elsewhere than
    // on FAT nothing proves it a leftover, so it stays.
    writeFile(card() / "VTSG0001.TMP", "fremd");
    const std::vector<card::SongSource> songs = {librarySong("Zweites.mp3", "zwei"),
                                                 librarySong(R"(Wer? "Ich" <3.mp3)", std::string(1500000, 'x')),
                                                 librarySong("Erstes.mp3", "eins")};
    std::vector<card::CopyProgress> reports;
    const card::SongCopyResult result = card::copySongs(cardRoot(), songs, [&](const card::CopyProgress &progress) {
        reports.push_back(progress);
        return true;
    });

    EXPECT_FALSE(result.failure) << *result.failure;
    EXPECT_FALSE(result.cancelled);
    const std::vector<std::string> onCard = {"Zweites.mp3", "Wer_ _Ich_ _3.mp3", "Erstes.mp3"};
    EXPECT_EQ(longNames(result), onCard);
    // On a volume without short names, a name is its own.
    EXPECT_EQ(result.songs[1].shortName, onCard[1]);
    EXPECT_EQ(namesIn(card()),
              (std::vector<std::string>{"Erstes.mp3", "VTSG0001.TMP", "Wer_ _Ich_ _3.mp3", "Zweites.mp3"}));
    for (std::size_t i = 0; i < songs.size(); ++i)
        EXPECT_EQ(fileContent(card() / onCard[i]), fileContent(songs[i].path)) << onCard[i];
    EXPECT_EQ(fileContent(card() / "VTSG0001.TMP"), "fremd");

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().song, 1u);
    EXPECT_EQ(reports.front().bytesCopied, 0u);
    EXPECT_EQ(reports.back().song, 3u);
    EXPECT_EQ(reports.back().songs, 3u);
    EXPECT_EQ(reports.back().name, "Erstes.mp3");
    EXPECT_EQ(reports.back().bytesCopied, reports.back().bytesTotal);
    EXPECT_EQ(reports.back().bytesTotal, 1500008u);
}

TEST_F(SongCopy, ANameTheCardHoldsIsKeptForTheSameBytesAndNumberedForOthers)
{
    writeFile(card() / "Lied.mp3", "alt");
    writeFile(card() / "Lied (2).mp3", "zwei");
    const std::vector<card::SongSource> songs = {
        librarySong("a/Lied.mp3", "alt"),  // the card's own, not copied again
        librarySong("b/Lied.mp3", "neu"),  // "Lied (2).mp3" holds other bytes too
        librarySong("c/Lied.mp3", "zwei"), // the same as "Lied (2).mp3"
        librarySong("d/Lied.mp3", "alt!"), // same size, other bytes
    };
    const card::SongCopyResult result = card::copySongs(cardRoot(), songs, goOn);

    EXPECT_FALSE(result.failure) << *result.failure;
    EXPECT_EQ(longNames(result),
              (std::vector<std::string>{"Lied.mp3", "Lied (3).mp3", "Lied (2).mp3", "Lied (4).mp3"}));
    EXPECT_EQ(namesIn(card()), (std::vector<std::string>{"Lied (2).mp3", "Lied (3).mp3", "Lied (4).mp3", "Lied.mp3"}));
    EXPECT_EQ(fileContent(card() / "Lied.mp3"), "alt");
    EXPECT_EQ(fileContent(card() / "Lied (2).mp3"), "zwei");
    EXPECT_EQ(fileContent(card() / "Lied (3).mp3"), "neu");
    EXPECT_EQ(fileContent(card() / "Lied (4).mp3"), "alt!");
}

TEST_F(SongCopy, CancelRemovesTheSongUnderWayAndKeepsThoseCompleted)
{
    // The second song takes several steps of the copy, so the cancel comes in its middle.
    const std::vector<card::SongSource> songs = {librarySong("fertig.mp3", "fertig"),
                                                 librarySong("halb.mp3", std::string(3 << 20, 'h')),
                                                 librarySong("nie.mp3", "nie")};
    const card::SongCopyResult result = card::copySongs(cardRoot(), songs, [](const card::CopyProgress &progress) {
        return progress.song < 2 || progress.bytesCopied < (1 << 20);
    });

    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(longNames(result), std::vector<std::string>{"fertig.mp3"});
    EXPECT_EQ(namesIn(card()), std::vector<std::string>{"fertig.mp3"});
}

TEST_F(SongCopy, ACardThatRunsFullEndsTheCopyAndKeepsTheSongsCompleted)
{
    const std::vector<card::SongSource> songs = {librarySong("a.mp3", std::string(1500000, 'a')),
                                                 librarySong("b.mp3", std::string(1500000, 'b')),
                                                 librarySong("c.mp3", std::string(1500000, 'c'))};
    const card::SongCopyResult result = card::copySongs(cardRoot(), songs, goOn);

    ASSERT_TRUE(result.failure);
    EXPECT_EQ(*result.failure, "Auf der Karte ist nicht genug Platz für Datei c.mp3");
    EXPECT_EQ(longNames(result), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(namesIn(card()), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

TEST_F(SongCopy, RoomIsCheckedBeforeTheCopyWithWhatIsNeededAndWhatIsFree)
{
    // The card: 4 MiB in clusters of 4 KiB, that is 4,19 MB, with nothing on it yet.
    const auto check = [this](std::uint64_t size) {
        return failureOf([&] { card::checkRoomFor(cardRoot(), {{"/musik/Riesig.mp3", size}}); });
    };
    EXPECT_EQ(check(4000000), "");
    EXPECT_EQ(check(5000000), "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 5,1 MB, frei sind 4,1 MB");
    // What FAT cannot hold is said as such, before the room.
    EXPECT_EQ(check(0x100000000ULL),
              "Datei Riesig.mp3 ist mit 4,3 GB zu groß für die Karte: Eine Datei auf der "
              "Karte kann höchstens 4 GB weniger 1 Byte groß sein");
    EXPECT_EQ(check(0xffffffffULL),
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 4,3 GB, frei sind 4,1 MB");
    // Each song takes whole clusters: a thousand bytes take 4 KiB.
    std::vector<card::SongSource> small(1020, {"/musik/klein.mp3", 1000});
    EXPECT_EQ(failureOf([&] { card::checkRoomFor(cardRoot(), small); }),
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 4,3 MB, frei sind 4,1 MB");
}
