// A music player's playlist dropped onto a FAT card under the kernel's vfat driver: its songs, with
// long names, land at the top in its order, and the playlist written of the rows names them by the
// short names the card's directory holds, read from outside.

#include "fatimage.h"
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

class PlaylistDropOnCard : public KernelTest
{
};

TEST_F(PlaylistDropOnCard, TheSongsComeInThePlaylistsOrderUnderTheCardsShortNames)
{
    FatImage &card = makeCard(32);
    card.addFile("VORHER.MP3", "vorher");
    const fs::path library = scratchFile("library");
    // Long names alike in their first letters: the card tells them apart as ~1 and ~2 only.
    const Names songs = {"Alte Viertel Teil 2.mp3", "Müller Straße.mp3", "Alte Viertel Teil 1.mp3", "kurz.mp3"};
    fs::create_directories(library / "Musik");
    for (const std::string &song : songs)
        std::ofstream(library / "Musik" / song, std::ios::binary) << "Bytes von " << song;
    std::ofstream(library / "Fahrt.m3u8", std::ios::binary)
        << "#EXTM3U\n#EXTINF:1,Teil 2\nMusik/Alte Viertel Teil 2.mp3\nMusik\\Müller Straße.mp3\nfile://"
        << (library / "Musik").string() << "/Alte%20Viertel%20Teil%201.mp3\nMusik/kurz.mp3\nMusik/fehlt.mp3\n";

    const CommandResult machine =
        run({cardProbe(), "drop", cardRoot().string() + "/", (library / "Fahrt.m3u8").string()});
    ASSERT_EQ(machine.status, 0) << machine.output;

    const std::vector<RootEntry> directory = readRootDirectory(card.path());
    Names shortNames;
    std::string rows;
    for (const std::string &song : songs) {
        EXPECT_EQ(card.read(song), "Bytes von " + song);
        shortNames.push_back(createdEntry(directory, song).displayedShortName());
        rows += hex(shortNames.back()) + " ticked\n";
    }
    EXPECT_EQ(shortNames[0], "ALTEVI~1.MP3");
    EXPECT_EQ(shortNames[2], "ALTEVI~2.MP3");
    shortNames.push_back("VORHER.MP3");
    rows += hex("VORHER.MP3") + " ticked\n";
    EXPECT_EQ(machine.output, rows);
    EXPECT_EQ(card.read("PLAYLIST.DAT"), playlistBytes(shortNames));
    card.clearDirtyBit();
    const CommandResult fsck = card.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

} // namespace
