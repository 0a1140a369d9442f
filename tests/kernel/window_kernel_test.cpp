// The whole program on a card under the kernel's vfat driver: the real window, offscreen, scans
// the card, a row is unticked and another moved up, and the playlist is written through the save
// dialog. The card is then read from outside.

#include "fatimage.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "umlrun.h"

#include <gtest/gtest.h>

namespace {

TEST(KernelWindow, ScanUntickMoveAndWriteThroughTheWindow)
{
    const ScratchFolder scratch;
    FatImage image(scratch.path() / "card.img", 16);
    for (const char *name : {"My favourite song.mp3", "B.MP3", "Müller Lied.mp3", "PLAY.BAT", "notes.txt"})
        image.addFile(name);
    const std::vector<RootEntry> directory = readRootDirectory(image.path());
    const auto shortName = [&directory](const char *created) { return createdEntry(directory, created).displayedShortName(); };

    const std::filesystem::path work = scratch.path() / "machine";
    const CommandResult window = runInUml(image.path(), "codepage=850,utf8", work,
                                          {"env", "QT_QPA_PLATFORM=offscreen",
                                           WINDOW_DRIVER, cardRoot(work).string()});

    // The driver unticks the second row and moves the third one up; the rows show the card's
    // names decoded from its code page.
    EXPECT_EQ(window.status, 0);
    EXPECT_EQ(window.output, "[x] MYFAVO~1.MP3\n[x] MÜLLER~1.MP3\n[ ] B.MP3\n[x] PLAY.BAT\n");
    EXPECT_EQ(image.read("PLAYLIST.DAT"),
              playlistBytes({shortName("My favourite song.mp3"), shortName("Müller Lied.mp3"), shortName("PLAY.BAT")}));
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

} // namespace
