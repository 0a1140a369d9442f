// Copying dropped songs onto a volume of its own: a tmpfs, which runs full like a card. What FAT
// itself does with the names and entries is the kernel tests' part.

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/fat/temporaryfile.h"
#include "card/files/pathparts.h"
#include "card/songs/cardroom.h"
#include "card/songs/droppedfiles.h"
#include "card/songs/songcopy.h"
#include "card/songs/songnames.h"
#include "core/failure.h"

#include "failuretext.h"
#include "filecontent.h"
#include "interposedfolder.h"
#include "scratchfolder.h"
#include "taggedsongs.h"
#include "tmpfsvolume.h"
#include "withoutreadoverride.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

const card::CollectingProgress readAll = [](const card::Collecting &) { return true; };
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

// The card's real folder as the copy reads it; the short names of the entries in
// `withoutShortName` are taken away, as a code page without their letters does, and with `fails`
// every reading fails, as on a card that fails.
class DamagedFolder final : public InterposedFolder
{
public:
    using InterposedFolder::InterposedFolder;

    std::set<std::string> withoutShortName;
    bool fails = false;

private:
    void pass(card::FolderEntry &entry) override
    {
        if (withoutShortName.contains(entry.name))
            entry.shortName.clear();
    }
    bool reads() const override { return !fails; }
};

// A card of its own and a folder of songs to drop onto it.
class SongCopy : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_card.isMounted()) << m_card.error(); }

    std::string cardRoot() const { return m_card.path().string(); }

    // The songs dropped onto the card, as the window copies them: through the card's root folder,
    // opened once.
    card::SongCopyResult copyOntoCard(const std::vector<card::SongSource> &songs,
                                      const card::CopyProgressReport &progress) const
    {
        const card::CardRoot root(cardRoot());
        return card::copySongs(root, *card::openCardFolder(root), songs, progress);
    }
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
        // FAT would take the extension for the name, and give it no ".MP3" in its short name.
        {".mp3", "_.mp3"},
        {". .Mp3", "_. .Mp3"},
        {"a.mp3", "a.mp3"},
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

    // Names of the longest length: the part before the extension makes room, at a whole character.
    const std::string ascii = std::string(251, 'a') + ".mp3";
    EXPECT_EQ(card::numberedName(ascii, 2), std::string(247, 'a') + " (2).mp3");
    EXPECT_EQ(card::numberedName(ascii, 1000), std::string(244, 'a') + " (1000).mp3");
    std::string umlauts;
    for (int i = 0; i < 125; ++i)
        umlauts += "ä";
    EXPECT_EQ(card::numberedName(umlauts + "a.mp3", 2), umlauts.substr(0, 246) + " (2).mp3");
    EXPECT_EQ(card::numberedName(std::string(240, 'b') + ".mp3", 2), std::string(240, 'b') + " (2).mp3");
}

TEST(SongNames, NamesACardRefusesGiveWayToNamesItStores)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(card::storableNames("Lied.mp3"), Names{"Lied.mp3"});
    // UTF-8 that a card mounted with another character set may refuse.
    EXPECT_EQ(card::storableNames("Grüße.mp3"), (Names{"Grüße.mp3", "Gr____e.mp3"}));
    // Latin-1, which a card mounted utf8 refuses.
    EXPECT_EQ(card::storableNames("F\xfcr Elise.mp3"), (Names{"F\xfcr Elise.mp3", "F_r Elise.mp3"}));
    EXPECT_EQ(card::storableNames("\xc3\xbc\xfc\xe2\x82.mp3"),
              (Names{"\xc3\xbc\xfc\xe2\x82.mp3", "\xc3\xbc___.mp3", "_____.mp3"}));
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

    const auto cancelled =
        card::collectDroppedFiles({drop.path().string()}, [](const card::Collecting &now) { return now.read < 2; });
    EXPECT_FALSE(cancelled);
}

TEST(DroppedFiles, ACancelDuringTheWalkEndsItAtOnce)
{
    const ScratchFolder drop;
    for (int folder = 0; folder < 20; ++folder) {
        for (int song = 0; song < 50; ++song)
            writeFile(drop.path() / std::to_string(folder) / (std::to_string(song) + ".mp3"), "");
    }
    std::size_t asked = 0;
    const auto cancelled = card::collectDroppedFiles({drop.path().string()}, [&](const card::Collecting &now) {
        ++asked;
        EXPECT_EQ(now.read, 0u);
        return now.found < 100;
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(asked, 100u);
}

TEST(DroppedFiles, SongsAndFoldersThatCannotBeReadAreNamedAndTheRestTaken)
{
    const ScratchFolder drop;
    writeTaggedSongs(drop.path(), {file("a.mp3", "none"), file("gesperrt.mp3", "none"), file("z.mp3", "none")});
    writeFile(drop.path() / "Gesperrt/innen.mp3", "");
    fs::permissions(drop.path() / "gesperrt.mp3", fs::perms::none);
    fs::permissions(drop.path() / "Gesperrt", fs::perms::none);
    const WithoutReadOverride asAUser;

    const auto dropped = card::collectDroppedFiles({drop.path().string()}, readAll);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(fileNames(dropped->songs), (std::vector<std::string>{"a.mp3", "z.mp3"}));
    EXPECT_EQ(dropped->unreadable,
              (std::vector<std::string>{(drop.path() / "Gesperrt").string(), (drop.path() / "gesperrt.mp3").string()}));
    EXPECT_TRUE(dropped->others.empty());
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
    const card::SongCopyResult result = copyOntoCard(songs, [&](const card::CopyProgress &progress) {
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
    const card::SongCopyResult result = copyOntoCard(songs, goOn);

    EXPECT_FALSE(result.failure) << *result.failure;
    EXPECT_EQ(longNames(result),
              (std::vector<std::string>{"Lied.mp3", "Lied (3).mp3", "Lied (2).mp3", "Lied (4).mp3"}));
    EXPECT_EQ(namesIn(card()), (std::vector<std::string>{"Lied (2).mp3", "Lied (3).mp3", "Lied (4).mp3", "Lied.mp3"}));
    EXPECT_EQ(fileContent(card() / "Lied.mp3"), "alt");
    EXPECT_EQ(fileContent(card() / "Lied (2).mp3"), "zwei");
    EXPECT_EQ(fileContent(card() / "Lied (3).mp3"), "neu");
    EXPECT_EQ(fileContent(card() / "Lied (4).mp3"), "alt!");
}

TEST_F(SongCopy, ANameTakenMeanwhileByTheSameSongIsThatSong)
{
    // Another copy of the program, dropping the same album, names its copy of the song while this
    // one writes it: this copy finds the name taken when it renames its own.
    const struct
    {
        const char *what;
        std::string other;
        std::vector<std::string> expectedNames;
        std::vector<std::string> expectedCard;
    } cases[] = {
        {"the same bytes", "Lied", {"Lied.mp3"}, {"Lied.mp3"}},
        {"other bytes", "Anderes", {"Lied (2).mp3"}, {"Lied (2).mp3", "Lied.mp3"}},
    };
    for (const auto &c : cases) {
        fs::remove_all(card() / "Lied.mp3");
        fs::remove_all(card() / "Lied (2).mp3");
        const std::vector<card::SongSource> songs = {librarySong("Lied.mp3", "Lied")};
        const card::SongCopyResult result = copyOntoCard(songs, [&](const card::CopyProgress &now) {
            if (now.bytesCopied == now.bytesTotal)
                writeFile(card() / "Lied.mp3", c.other);
            return true;
        });
        EXPECT_FALSE(result.failure) << c.what;
        EXPECT_EQ(longNames(result), c.expectedNames) << c.what;
        EXPECT_EQ(namesIn(card()), c.expectedCard) << c.what;
        EXPECT_EQ(fileContent(card() / c.expectedNames.front()), "Lied") << c.what;
    }
}

TEST_F(SongCopy, ASongThatCannotBeReadWholeIsPassedOverAndTheRestCopied)
{
    // A song that another program shortens or lengthens while it is copied, and one that cannot be
    // opened at all; the song after each is copied.
    const struct
    {
        const char *what;
        std::function<void(const fs::path &)> change;
    } cases[] = {
        {"shrinks", [](const fs::path &song) { fs::resize_file(song, 1000); }},
        {"grows", [](const fs::path &song) { std::ofstream(song, std::ios::app) << std::string(5000, 'g'); }},
        {"cannot be opened", [](const fs::path &song) { fs::permissions(song, fs::perms::none); }},
    };
    for (const auto &c : cases) {
        for (const std::string &name : namesIn(card()))
            fs::remove(card() / name);
        const std::vector<card::SongSource> songs = {librarySong("wechselt.mp3", std::string(3 << 20, 'w')),
                                                     librarySong("danach.mp3", "danach")};
        const bool beforeTheCopy = std::string_view(c.what) == "cannot be opened";
        if (beforeTheCopy)
            c.change(songs[0].path);
        const WithoutReadOverride asAUser;
        bool changed = beforeTheCopy;
        std::uint64_t lastReported = 0;
        const card::SongCopyResult result = copyOntoCard(songs, [&](const card::CopyProgress &now) {
            if (now.song == 1 && now.bytesCopied >= (1 << 20) && !changed) {
                c.change(songs[0].path);
                changed = true;
            }
            lastReported = now.bytesCopied;
            return true;
        });
        EXPECT_FALSE(result.failure) << c.what;
        EXPECT_EQ(longNames(result), std::vector<std::string>{"danach.mp3"}) << c.what;
        EXPECT_EQ(result.unreadable, std::vector<std::string>{songs[0].path}) << c.what;
        EXPECT_EQ(namesIn(card()), std::vector<std::string>{"danach.mp3"}) << c.what;
        EXPECT_EQ(lastReported, songs[0].size + songs[1].size) << c.what;
        fs::permissions(songs[0].path, fs::perms::owner_all);
    }
}

TEST_F(SongCopy, ASecondSongOfTheLongestNameIsNumberedInAShorterName)
{
    const std::string name = std::string(251, 'a') + ".mp3";
    writeFile(card() / name, "erstes");
    const card::SongCopyResult result = copyOntoCard({librarySong(name, "zweites")}, goOn);

    EXPECT_FALSE(result.failure) << *result.failure;
    const std::string numbered = std::string(247, 'a') + " (2).mp3";
    EXPECT_EQ(longNames(result), std::vector<std::string>{numbered});
    EXPECT_EQ(fileContent(card() / numbered), "zweites");
    EXPECT_EQ(fileContent(card() / name), "erstes");
}

TEST_F(SongCopy, CancelRemovesTheSongUnderWayAndKeepsThoseCompleted)
{
    // The second song takes several steps of the copy, so the cancel comes in its middle.
    const std::vector<card::SongSource> songs = {librarySong("fertig.mp3", "fertig"),
                                                 librarySong("halb.mp3", std::string(3 << 20, 'h')),
                                                 librarySong("nie.mp3", "nie")};
    const card::SongCopyResult result = copyOntoCard(songs, [](const card::CopyProgress &progress) {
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
    const card::SongCopyResult result = copyOntoCard(songs, goOn);

    ASSERT_TRUE(result.failure);
    EXPECT_EQ(*result.failure, "Auf der Karte ist nicht genug Platz für Datei c.mp3");
    EXPECT_EQ(longNames(result), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(namesIn(card()), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

TEST_F(SongCopy, ASongThatBecameAPipeHoldsUpNeitherTheRoomCheckNorTheCopy)
{
    // Collected as a song, then a pipe in its place, with no program at its other end.
    const std::vector<card::SongSource> songs = {librarySong("Rohr.mp3", "Lied"), librarySong("danach.mp3", "danach")};
    fs::remove(songs[0].path);
    ASSERT_EQ(::mkfifo(songs[0].path.c_str(), 0644), 0);
    EXPECT_EQ(failureOf([&] { card::checkRoomFor(card::CardRoot(cardRoot()), songs); }), "");
    const card::SongCopyResult result = copyOntoCard(songs, goOn);
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(result.unreadable, std::vector<std::string>{songs[0].path});
    EXPECT_EQ(namesIn(card()), std::vector<std::string>{"danach.mp3"});
}

TEST_F(SongCopy, RoomIsCheckedBeforeTheCopyWithWhatIsNeededAndWhatIsFree)
{
    // The card: 4 MiB in clusters of 4 KiB, that is 4,19 MB, with nothing on it yet.
    const auto check = [this](std::uint64_t size) {
        return failureOf([&] { card::checkRoomFor(card::CardRoot(cardRoot()), {{"/musik/Riesig.mp3", size}}); });
    };
    EXPECT_EQ(check(4000000), "");
    EXPECT_EQ(check(5000000), "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 5,1 MB, frei sind 4,1 MB");
    // What FAT cannot hold is said as such, before the room.
    EXPECT_EQ(check(0x100000000ULL),
              "Datei Riesig.mp3 ist mit 4,3 GB zu groß für die Karte: Eine Datei auf der "
              "Karte kann höchstens 4,2 GB groß sein");
    EXPECT_EQ(check(0xffffffffULL),
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 4,3 GB, frei sind 4,1 MB");
    // Each song takes whole clusters: a thousand bytes take 4 KiB, and 1024 of them fill the card.
    std::vector<card::SongSource> small(1030, {"/musik/klein.mp3", 1000});
    EXPECT_EQ(failureOf([&] { card::checkRoomFor(card::CardRoot(cardRoot()), small); }),
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 4,3 MB, frei sind 4,1 MB; nur die ersten 1024 "
              "der 1030 Lieder passen darauf");
    // A song of exactly the free space fits, as it does for cp.
    struct statvfs volume = {};
    ASSERT_EQ(::statvfs(cardRoot().c_str(), &volume), 0);
    EXPECT_EQ(check(volume.f_bavail * volume.f_frsize), "");
    EXPECT_EQ(check(volume.f_bavail * volume.f_frsize + 1),
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 4,2 MB, frei sind 4,1 MB");
}

TEST_F(SongCopy, RoomIsCheckedForTheSongsTheCardDoesNotHoldAlready)
{
    // Three songs fill the card to three quarters; dropped again, from the card itself or from
    // copies in the library, nothing is written.
    std::vector<card::SongSource> fromCard;
    std::vector<card::SongSource> fromLibrary;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
        const std::string content(1000000, *name);
        writeFile(card() / name, content);
        fromCard.push_back(songAt(card() / name));
        fromLibrary.push_back(librarySong(name, content));
    }
    EXPECT_EQ(failureOf([&] { card::checkRoomFor(card::CardRoot(cardRoot()), fromCard); }), "");
    EXPECT_EQ(failureOf([&] { card::checkRoomFor(card::CardRoot(cardRoot()), fromLibrary); }), "");
    // With other bytes they would be written as "a (2).mp3" and so on.
    std::vector<card::SongSource> others = {librarySong("n/a.mp3", std::string(1000000, 'x')),
                                            librarySong("n/b.mp3", std::string(1000000, 'y'))};
    EXPECT_EQ(failureOf([&] { card::checkRoomFor(card::CardRoot(cardRoot()), others); }),
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 2,1 MB, frei sind 1,1 MB; nur das erste der 2 "
              "Lieder passt darauf");
}

// The song is whole on the card, under its name: the text says so, and never that it could not be
// copied.
TEST_F(SongCopy, ASongThatCannotBeReadBackEndsTheCopyAndIsNamedAsOnTheCardThoughNotListed)
{
    const std::string cannotBeRead = " ist auf der Karte, steht aber nicht in der Liste: Die Karte " + cardRoot()
        + " kann nicht mehr gelesen werden";
    const struct
    {
        const char *what;
        std::set<std::string> withoutShortName;
        bool fails;
        std::vector<std::string> expectedNames;
        std::vector<std::string> expectedUnlisted;
        std::string expectedFailure;
        std::vector<std::string> expectedCard;
    } cases[] = {
        {"without a short name",
         {"b.mp3"},
         false,
         {"a.mp3"},
         {"b.mp3"},
         "Datei b.mp3" + cannotBeRead,
         {"a.mp3", "b.mp3"}},
        {"the folder cannot be read", {}, true, {}, {"a.mp3"}, "Datei a.mp3" + cannotBeRead, {"a.mp3"}},
    };
    for (const auto &c : cases) {
        for (const std::string &name : namesIn(card()))
            fs::remove(card() / name);
        const std::vector<card::SongSource> songs = {librarySong("a.mp3", "a"), librarySong("b.mp3", "b"),
                                                     librarySong("c.mp3", "c")};
        const card::CardRoot root(cardRoot());
        DamagedFolder folder(root);
        folder.withoutShortName = c.withoutShortName;
        folder.fails = c.fails;
        const card::SongCopyResult result = card::copySongs(root, folder, songs, goOn);
        EXPECT_EQ(longNames(result), c.expectedNames) << c.what;
        EXPECT_EQ(result.unlisted, c.expectedUnlisted) << c.what;
        EXPECT_EQ(result.failure.value_or(""), c.expectedFailure) << c.what;
        EXPECT_FALSE(result.cardTakenAway) << c.what;
        EXPECT_EQ(namesIn(card()), c.expectedCard) << c.what;
    }
}
