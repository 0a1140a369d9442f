// The whole program on a card under the kernel's vfat driver: the real window, offscreen, scans
// the card, the rows are put in order, and the playlist is written through the save dialog. The
// card is then read from outside.

#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "taggedcard.h"

#include <gtest/gtest.h>

namespace {

class KernelWindow : public KernelTest
{
protected:
    // Runs the window driver with the arguments given after the card's root, offscreen, on the
    // card mounted as a desktop with an 850 card would.
    CommandResult runWindow(const std::vector<std::string> &arguments = {},
                            const std::string &mountOptions = cardMountOptions)
    {
        std::vector<std::string> command{"env", "QT_QPA_PLATFORM=offscreen", windowDriver(), cardRoot().string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command, mountOptions);
    }
};

TEST_F(KernelWindow, ScanUntickMoveAndWriteThroughTheWindow)
{
    FatImage &image = makeCard(16);
    for (const char *name : {"My favourite song.mp3", "B.MP3", "Müller Lied.mp3", "PLAY.BAT", "notes.txt"})
        image.addFile(name);
    const std::vector<RootEntry> directory = readRootDirectory(image.path());
    const auto shortName = [&directory](const char *created) {
        return createdEntry(directory, created).displayedShortName();
    };

    const CommandResult window = runWindow();

    // The driver unticks the second row and moves the third one up; the rows show the card's
    // names decoded from its code page.
    EXPECT_EQ(window.status, 0);
    EXPECT_EQ(window.output, "[x] MYFAVO~1.MP3\n[x] MÜLLER~1.MP3\n[ ] B.MP3\n[x] PLAY.BAT\n");
    EXPECT_EQ(image.read("PLAYLIST.DAT"),
              playlistBytes({shortName("My favourite song.mp3"), shortName("Müller Lied.mp3"), shortName("PLAY.BAT")}));
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(KernelWindow, SortByNameThenWriteOnACardCopiedOutOfOrder)
{
    FatImage &image = makeCard(16);
    // As a file manager might copy an album; "B.MP3" has no long name.
    for (const char *name : {"Track 10.mp3", "apfel.mp3", "Zebra Tanz.mp3", "track 2.mp3", "Ärger.mp3", "B.MP3"})
        image.addFile(name);
    const std::vector<RootEntry> directory = readRootDirectory(image.path());
    const auto shortName = [&directory](const char *created) {
        return createdEntry(directory, created).displayedShortName();
    };

    const CommandResult window = runWindow({"sort"});

    // By the names the system shows, numbers by their value, letters regardless of case, the
    // umlaut beside its letter; every row stays ticked.
    EXPECT_EQ(window.status, 0) << window.output;
    EXPECT_EQ(image.read("PLAYLIST.DAT"),
              playlistBytes({shortName("apfel.mp3"), shortName("Ärger.mp3"), shortName("B.MP3"),
                             shortName("track 2.mp3"), shortName("Track 10.mp3"), shortName("Zebra Tanz.mp3")}));
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(KernelWindow, SortByAlbumThenWriteOnACardOfThreeAlbums)
{
    FatImage &image = makeCard(32);
    addTaggedSongs(image, threeInterleavedAlbums());
    const std::vector<RootEntry> directory = readRootDirectory(image.path());
    const auto shortName = [&directory](const char *created) {
        return createdEntry(directory, created).displayedShortName();
    };

    const CommandResult window = runWindow({"album"});

    EXPECT_EQ(window.status, 0) << window.output;
    EXPECT_EQ(image.read("PLAYLIST.DAT"),
              playlistBytes({shortName("01 Morgen.mp3"), shortName("02 Mittag.mp3"), shortName("03 Abend.mp3"),
                             shortName("01 Nacht.mp3"), shortName("02 Tag.mp3"), shortName("01 Intro.mp3"),
                             shortName("02 Ende.mp3"), shortName("Notiz.mp3")}));
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(KernelWindow, SortByAlbumOnACardThatHandsItsNamesOverInLatin1)
{
    // Mounted iocharset=iso8859-1, the system lists "Für Elise.mp3" in Latin-1, which is no UTF-8:
    // the sort opens the file by those bytes.
    FatImage &image = makeCard(32);
    std::vector<TaggedSong> songs = threeInterleavedAlbums();
    songs.push_back({"Für Elise.mp3", "2.4", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "4"}}});
    addTaggedSongs(image, songs);
    const std::vector<RootEntry> directory = readRootDirectory(image.path());
    const auto shortName = [&directory](const char *created) {
        return createdEntry(directory, created).displayedShortName();
    };

    const CommandResult window = runWindow({"album"}, "codepage=850,iocharset=iso8859-1");

    EXPECT_EQ(window.status, 0) << window.output;
    EXPECT_EQ(image.read("PLAYLIST.DAT"),
              playlistBytes({shortName("01 Morgen.mp3"), shortName("02 Mittag.mp3"), shortName("03 Abend.mp3"),
                             shortName("Für Elise.mp3"), shortName("01 Nacht.mp3"), shortName("02 Tag.mp3"),
                             shortName("01 Intro.mp3"), shortName("02 Ende.mp3"), shortName("Notiz.mp3")}));
}

} // namespace
