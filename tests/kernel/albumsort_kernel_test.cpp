// A card pulled while its songs are sorted by album: the sort must end in the failure, never in an
// order made of songs taken for untagged, by the card code and through the window.

#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "rootdirectory.h"
#include "taggedcard.h"

#include <gtest/gtest.h>

namespace {

using KernelAlbumSort = KernelTest;

TEST_F(KernelAlbumSort, ACardPulledDuringTheSortEndsItInTheFailureAndLeavesTheRows)
{
    const std::vector<TaggedSong> songs = threeInterleavedAlbums();
    FatImage &image = makeCard(32);
    addTaggedSongs(image, songs);
    const std::vector<RootEntry> directory = readRootDirectory(image.path());

    // The first three songs are read before the pull; the fourth is the first that the sort meets
    // on the pulled card, in the order of the names and of the scan's rows alike.
    const CommandResult machine =
        runOnDisks({}, {pulledAlbumSort(), cardMountOptions, "3", cardProbe(), windowDriver()});

    ASSERT_EQ(machine.status, 0) << machine.output;
    const std::string failure = "Datei " + cardRoot().string() + "/02 Ende.mp3 kann nicht gelesen werden";
    EXPECT_EQ(leftByMachine("probe.answer"), failure + "\n");
    // The box, then the rows in the scan's order, all still ticked.
    std::string rows;
    for (const TaggedSong &song : songs)
        rows += "[x] " + createdEntry(directory, song.file.c_str()).displayedShortName() + "\n";
    EXPECT_EQ(leftByMachine("window.answer"), "error: " + failure + ".\n" + rows);
    EXPECT_EQ(leftByMachine("window.status"), "1\n");
}

} // namespace
