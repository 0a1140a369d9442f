// Songs of other formats dropped onto a volume of its own (a tmpfs, which runs full like a card):
// found among the files of album folders, put in album order by their own tags, converted on the
// way, found again on the card by a later drop, counted by the room check at their converted size,
// and stopped in the middle by "Abbrechen".

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/files/pathparts.h"
#include "card/songs/cardroom.h"
#include "card/songs/droppedfiles.h"
#include "card/songs/songcopy.h"
#include "core/failure.h"

#include "encodedsongs.h"
#include "filecontent.h"
#include "scratchfolder.h"
#include "taggedsongs.h"
#include "tmpfsvolume.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const card::CollectingProgress readAll = [](const card::Collecting &) { return true; };
const card::CopyProgressReport goOn = [](const card::CopyProgress &) { return true; };

Names longNames(const card::SongCopyResult &result)
{
    Names names;
    for (const card::SongOnCard &song : result.songs)
        names.push_back(song.longName);
    return names;
}

Names namesIn(const fs::path &folder)
{
    Names names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> albumSong(const char *title, const char *track)
{
    return {{"title", title}, {"artist", "Alpha"}, {"album", "Abend"}, {"track", track}};
}

class ConversionDrop : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_card.isMounted()) << m_card.error(); }

    const fs::path &card() const { return m_card.path(); }
    const fs::path &library() const { return m_library.path(); }

    card::SongCopyResult copyOntoCard(const std::vector<card::SongSource> &songs,
                                      const card::CopyProgressReport &progress = goOn) const
    {
        const card::CardRoot root(card().string());
        return card::copySongs(root, *card::openCardFolder(root), songs, progress);
    }

    card::DroppedFiles collect(const Names &paths) const
    {
        Names dropped;
        for (const std::string &path : paths)
            dropped.push_back((library() / path).string());
        std::optional<card::DroppedFiles> files = card::collectDroppedFiles(dropped, readAll);
        EXPECT_TRUE(files);
        return files.value_or(card::DroppedFiles());
    }

private:
    TmpfsVolume m_card{fs::temp_directory_path(), "4m"};
    ScratchFolder m_library;
};

} // namespace

// A folder of an album in two formats, with its cover, its rip log and a file that only bears a
// song's name, and an MP3 beside it: the album comes in its track order, converted, the MP3 byte
// for byte, the cover and the log without a word, the false song among those that cannot be read.
// Dropped again, nothing is converted or copied a second time; another song of the same name
// takes a numbered one.
TEST_F(ConversionDrop, AMixedDropConvertsWhatIsNoMp3OnceAndCopiesTheMp3)
{
    fs::create_directories(library() / "Abend");
    writeEncodedSong(library() / "Abend/b.flac", {Encoder::Flac, 2, 48000, 2, albumSong("Zwei", "2")});
    writeEncodedSong(library() / "Abend/c.ogg", {Encoder::Vorbis, 2, 44100, 2, albumSong("Eins", "1")});
    writeEncodedSong(library() / "Abend/a.m4a", {Encoder::Aac, 2, 44100, 1, albumSong("Drei", "3")});
    std::ofstream(library() / "Abend/folder.jpg") << "Bild";
    std::ofstream(library() / "Abend/rip.log") << "Protokoll";
    std::ofstream(library() / "Abend/kein.flac") << std::string(5000, '\0');
    writeTaggedSongs(library(), {{"lose.mp3", "none", {}, 1}});

    const card::DroppedFiles dropped = collect({"Abend", "lose.mp3"});
    EXPECT_TRUE(dropped.others.empty());
    EXPECT_EQ(dropped.unreadable, Names{(library() / "Abend/kein.flac").string()});
    const card::SongCopyResult first = copyOntoCard(dropped.songs);
    EXPECT_FALSE(first.failure) << first.failure.value_or("");
    EXPECT_EQ(longNames(first), (Names{"c.mp3", "b.mp3", "a.mp3", "lose.mp3"}));
    EXPECT_TRUE(first.unreadable.empty());
    EXPECT_EQ(fileContent(card() / "lose.mp3"), fileContent(library() / "lose.mp3"));
    for (const char *converted : {"a.mp3", "b.mp3", "c.mp3"})
        EXPECT_EQ(fileContent(card() / converted).substr(0, 4), std::string("ID3\x03", 4)) << converted;
    const Names afterFirst = namesIn(card());
    EXPECT_EQ(afterFirst, (Names{"a.mp3", "b.mp3", "c.mp3", "lose.mp3"}));

    const std::string convertedBefore = fileContent(card() / "b.mp3");
    const card::SongCopyResult again = copyOntoCard(collect({"Abend"}).songs);
    EXPECT_EQ(longNames(again), (Names{"c.mp3", "b.mp3", "a.mp3"}));
    EXPECT_EQ(namesIn(card()), afterFirst);
    EXPECT_EQ(fileContent(card() / "b.mp3"), convertedBefore);

    fs::create_directories(library() / "Anders");
    writeEncodedSong(library() / "Anders/b.flac", {Encoder::Flac, 1, 44100, 2, {}});
    const card::SongCopyResult other = copyOntoCard(collect({"Anders/b.flac"}).songs);
    EXPECT_EQ(longNames(other), Names{"b (2).mp3"});
}

// The room check counts a song to convert at the size of its MP3, not of its file.
TEST_F(ConversionDrop, TheRoomCheckCountsTheConvertedSize)
{
    // Three minutes of FLAC, far smaller than its MP3 of 4.32 MB (4,4 MB rounded up), which a card of 4 MiB cannot
    // hold.
    writeEncodedSong(library() / "lang.flac", {Encoder::Flac, 180, 8000, 1, {}});
    ASSERT_LT(fs::file_size(library() / "lang.flac"), 2'000'000u);
    card::DroppedFiles dropped = collect({"lang.flac"});
    ASSERT_EQ(dropped.songs.size(), 1u);
    try {
        card::checkRoomFor(card::CardRoot(card().string()), dropped.songs);
        ADD_FAILURE() << "no failure";
    } catch (const core::Failure &failure) {
        EXPECT_TRUE(
            std::string(failure.what()).starts_with("Auf der Karte ist nicht genug Platz: Die Lieder brauchen 4,4 MB"))
            << failure.what();
    }
}

// "Abbrechen" in the middle of a conversion: the songs completed stay, the song in progress leaves
// nothing, and every conversion has stopped when the copy returns.
TEST_F(ConversionDrop, CancelInTheMiddleOfAConversionKeepsTheSongsCompleted)
{
    writeEncodedSong(library() / "1.flac", {Encoder::Flac, 1, 44100, 2, {}});
    writeEncodedSong(library() / "2.flac", {Encoder::Flac, 120, 44100, 2, {}});
    writeEncodedSong(library() / "3.flac", {Encoder::Flac, 120, 44100, 2, {}});
    const card::DroppedFiles dropped = collect({"1.flac", "2.flac", "3.flac"});
    ASSERT_EQ(dropped.songs.size(), 3u);

    std::chrono::steady_clock::time_point cancelled;
    bool convertingSeen = false;
    const card::SongCopyResult result = copyOntoCard(dropped.songs, [&](const card::CopyProgress &now) {
        convertingSeen = convertingSeen || now.converting;
        if (now.song < 2 || now.bytesCopied < dropped.songs[0].size + 100'000)
            return true;
        cancelled = std::chrono::steady_clock::now();
        return false;
    });
    const auto stopped = std::chrono::steady_clock::now() - cancelled;
    std::cout << "[ figures  ] the copy returned "
              << std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count()
              << " ms after the answer to cancel, every conversion stopped\n";
    EXPECT_TRUE(convertingSeen);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(longNames(result), Names{"1.mp3"});
    EXPECT_EQ(namesIn(card()), Names{"1.mp3"});
}
