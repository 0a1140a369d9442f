// Songs of other formats, made by real encoders, dropped onto a FAT card under the kernel's vfat
// driver: converted on the way, they land in album order under their names with ".mp3", and the
// playlist written of the rows names them by the card's short names. Everything is read from
// outside: the directory's bytes, mtools, fsck.fat, and the songs' layout with mutagen.

#include "command.h"
#include "encodedsongs.h"
#include "fatimage.h"
#include "fsckfindings.h"
#include "guestprograms.h"
#include "hex.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::map<std::string, std::string> albumSong(const char *title, const char *track)
{
    return {{"title", title}, {"artist", "Alpha"}, {"albumartist", "Alpha"}, {"album", "Abend"},
            {"track", track}, {"disc", "1"},       {"date", "2001"},         {"genre", "Jazz"}};
}

} // namespace

class ConversionOnCard : public KernelTest
{
};

// One machine: a FLAC, an Opus, an AAC and a WAV song of one album, dropped as a folder with its
// cover, onto a FAT32 card that holds a song already.
TEST_F(ConversionOnCard, AnAlbumOfFourFormatsLandsConvertedInItsOrder)
{
    FatImage &card = makeCard(32);
    card.addFile("VORHER.MP3", "vorher");
    const fs::path library = scratchFile("library");
    fs::create_directories(library / "Abend");
    writeEncodedSong(library / "Abend/d.flac", {Encoder::Flac, 1, 96000, 2, albumSong("Vier", "4")});
    writeEncodedSong(library / "Abend/c.opus", {Encoder::Opus, 1, 48000, 2, albumSong("Drei", "3")});
    writeEncodedSong(library / "Abend/b.m4a", {Encoder::Aac, 1, 44100, 1, albumSong("Zwei", "2")});
    writeEncodedSong(library / "Abend/a lange Zeit.wav", {Encoder::Wav, 1, 44100, 2, albumSong("Eins", "1")});
    std::ofstream(library / "Abend/folder.jpg") << "Bild";

    const CommandResult machine = run({cardProbe(), "drop", cardRoot().string() + "/", (library / "Abend").string()});
    ASSERT_EQ(machine.status, 0) << machine.output;

    const Names songs = {"a lange Zeit.mp3", "b.mp3", "c.mp3", "d.mp3"};
    const char *titles[] = {"Eins", "Zwei", "Drei", "Vier"};
    const std::vector<RootEntry> directory = readRootDirectory(card.path());
    Names shortNames;
    std::string rows;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        shortNames.push_back(createdEntry(directory, songs[i]).displayedShortName());
        rows += hex(shortNames.back()) + " ticked\n";

        const fs::path copy = scratchFile("aus " + songs[i]);
        std::ofstream(copy, std::ios::binary) << card.read(songs[i]);
        const std::string facts = commandOutput({"/usr/bin/python3", MP3FACTS_SCRIPT, copy.string()});
        for (const std::string &fact :
             {std::string(R"("id3v2": "2.3.0")"), std::string(R"("gap": 0)"), std::string(R"("bitrates": [192])"),
              std::string(R"("rates": [44100])"), std::string(R"("tag": "Info")"), std::string(R"("pictures": 0)"),
              std::string(R"("TALB": "Abend")"), std::string(R"("TPE2": "Alpha")"),
              R"("TIT2": ")" + std::string(titles[i]) + '"', R"("TRCK": ")" + std::to_string(i + 1) + '"',
              std::string(R"("TYER": "2001")"), std::string(R"("album": "Abend")"), std::string(R"("trailing": 0)")})
            EXPECT_NE(facts.find(fact), std::string::npos) << songs[i] << " lacks " << fact << " in " << facts;
    }
    shortNames.push_back("VORHER.MP3");
    rows += hex("VORHER.MP3") + " ticked\n";
    EXPECT_EQ(machine.output, rows);
    EXPECT_EQ(card.read("PLAYLIST.DAT"), playlistBytes(shortNames));
    Names names = card.rootNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"PLAYLIST.DAT", "VORHER.MP3", "a lange Zeit.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    card.clearDirtyBit();
    const CommandResult fsck = card.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

// One machine: a card pulled (swapped for the device mapper's error target) while the second of
// two songs is converted onto it. The first stays whole under its name; the second has none.
TEST_F(ConversionOnCard, ACardPulledDuringAConversionLeavesNoSongUnderItsNameThatIsNotWhole)
{
    // The script's other cards, which get folders without songs.
    makeCard(32);
    FatImage pulled(scratchFile("pulled.img"), 32);
    FatImage detached(scratchFile("detached.img"), 32);
    const fs::path library = scratchFile("library");
    for (const char *folder : {"voll", "pull", "detach"})
        fs::create_directories(library / folder);
    writeEncodedSong(library / "pull/eins.flac", {Encoder::Flac, 1, 44100, 2, albumSong("Eins", "1")});
    writeEncodedSong(library / "pull/zwei.flac", {Encoder::Flac, 60, 44100, 2, albumSong("Zwei", "2")});

    // A count of writes that the copy reaches in the second song.
    const CommandResult machine =
        runOnDisks({pulled.path(), detached.path()},
                   {cardCopyFaults(), cardProbe(), pullCard(), "8", "1000000000", library.string()});
    ASSERT_EQ(machine.status, 0) << machine.output;
    const std::string answer = leftByMachine("pulled.answer");
    ASSERT_NE(leftByMachine("pulled.at"), "not pulled\n");
    EXPECT_NE(answer.find(" eins.mp3\n"), std::string::npos) << answer;
    // Pulled while its bytes go: the song that could not be written is named, or the card that went.
    EXPECT_TRUE(answer.find("Datei zwei.mp3 kann nicht auf die Karte kopiert werden") != std::string::npos
                || answer.find(" wurde während des Kopierens entfernt") != std::string::npos)
        << answer;

    const std::optional<std::string> first = pulled.readIfReadable("eins.mp3");
    ASSERT_TRUE(first);
    const fs::path copy = scratchFile("eins.mp3");
    std::ofstream(copy, std::ios::binary) << *first;
    const std::string facts = commandOutput({"/usr/bin/python3", MP3FACTS_SCRIPT, copy.string()});
    for (const char *fact : {R"("trailing": 0)", R"("tag": "Info")", R"("TIT2": "Eins")", R"("album": "Abend")"})
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << " in " << facts;
    EXPECT_EQ(pulled.readIfReadable("zwei.mp3"), std::nullopt);
    pulled.clearDirtyBit();
    const FsckFindings findings = classifyFsck(pulled.check());
    EXPECT_TRUE(findings.sound()) << findings.faults;
}
