// A card pulled while its songs are sorted by album: the sort must end in the failure, never in an
// order made of songs taken for untagged.

#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "taggedcard.h"

#include <gtest/gtest.h>

namespace {

using KernelAlbumSort = KernelTest;

TEST_F(KernelAlbumSort, ACardPulledDuringTheSortEndsItInTheFailure)
{
    addTaggedSongs(makeCard(32), threeInterleavedAlbums());

    // The first three songs are read before the pull; the fourth is the first that the sort meets
    // on the pulled card.
    const CommandResult machine = runOnDisks({}, {pulledAlbumSort(), cardMountOptions, "3", cardProbe()});

    ASSERT_EQ(machine.status, 0) << machine.output;
    EXPECT_EQ(leftByMachine("probe.answer"),
              "Datei " + cardRoot().string() + "/02 Ende.mp3 kann nicht gelesen werden\n");
}

} // namespace
