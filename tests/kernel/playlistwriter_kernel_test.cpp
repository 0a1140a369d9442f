// The playlist writer on FAT volumes mounted by the kernel's vfat driver: what lands on the card
// is read back from outside with mtools, and the volume must stay sound.

#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "tracknames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Names = std::vector<std::string>;

enum class Outcome { Written, StreamWriteError, CannotCreate };

struct WriteCase
{
    const char *id;
    const char *mountOptions = cardMountOptions;
    std::optional<std::string> old = {}; // the playlist on the card before, if any
    const char *oldAttributes = "";
    // Without room for a second copy (no cluster free, or no root folder entry: 511 other files
    // fill a FAT16 root folder) the new playlist is written over the old one, in its clusters and
    // any the card can add; otherwise it is a new file, and the old one stays whole until the new
    // one is complete.
    bool fullCard = false;
    int otherFiles = 0;
    Names names;
    Outcome outcome;
};

const WriteCase writeCases[] = {
    {.id = "NewPlaylistOnAnEmptyCard",
     .names = {"A.MP3", "M\x9aLLER~1.MP3", "lower.mp3", "SIXTEEN_BYTES.MP", "TWENTY_BYTES_LONG.MP3"},
     .outcome = Outcome::Written},
    {.id = "ReplacesALongerPlaylist",
     .old = playlistBytes(trackNames(300)),
     .names = trackNames(2),
     .outcome = Outcome::Written},
    {.id = "FullCardNewNeedsMoreClustersThanTheOld",
     .old = playlistBytes(trackNames(1)),
     .fullCard = true,
     .names = trackNames(100),
     .outcome = Outcome::StreamWriteError},
    {.id = "FullCardNewFitsTheOldClusters",
     .old = playlistBytes(trackNames(120)),
     .fullCard = true,
     .names = trackNames(3),
     .outcome = Outcome::Written},
    {.id = "FullCardNewGrowsWithinTheOldLastCluster",
     .old = playlistBytes(trackNames(1)),
     .fullCard = true,
     .names = trackNames(20),
     .outcome = Outcome::Written},
    {.id = "FullCardWithoutAPlaylist", .fullCard = true, .names = trackNames(1), .outcome = Outcome::StreamWriteError},
    {.id = "FullRootFolderNewFitsTheOldClusters",
     .old = playlistBytes(trackNames(1)),
     .otherFiles = 511,
     .names = trackNames(20),
     .outcome = Outcome::Written},
    {.id = "FullRootFolderNewOutgrowsTheOldClusters",
     .old = playlistBytes(trackNames(1)),
     .otherFiles = 511,
     .names = trackNames(100),
     .outcome = Outcome::Written},
    // The temporary file needs one root folder entry, as the playlist does.
    {.id = "FirstPlaylistInTheLastRootFolderEntry",
     .otherFiles = 511,
     .names = trackNames(3),
     .outcome = Outcome::Written},
    {.id = "ReplacementStaysHidden",
     .old = playlistBytes(trackNames(1)),
     .oldAttributes = "+h",
     .names = trackNames(3),
     .outcome = Outcome::Written},
    {.id = "ReplacementKeepsAClearedArchiveBit",
     .old = playlistBytes(trackNames(1)),
     .oldAttributes = "-a",
     .names = trackNames(3),
     .outcome = Outcome::Written},
    {.id = "ReadOnlyMount",
     .mountOptions = "codepage=850,utf8,ro",
     .old = playlistBytes(trackNames(1)),
     .names = trackNames(3),
     .outcome = Outcome::CannotCreate},
    {.id = "ReadOnlyPlaylist",
     .old = playlistBytes(trackNames(1)),
     .oldAttributes = "+r",
     .names = trackNames(3),
     .outcome = Outcome::CannotCreate},
};

// Names a failing case by its id rather than its bytes.
void PrintTo(const WriteCase &c, std::ostream *out)
{
    *out << c.id;
}

class KernelWrite : public KernelTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(KernelWrite, LeavesTheRightPlaylistAndASoundCard)
{
    const WriteCase &write = GetParam();
    FatImage &image = makeCard(16);
    Names onCard;
    if (write.old) {
        image.addFile("PLAYLIST.DAT", *write.old);
        if (*write.oldAttributes)
            image.setAttributes("PLAYLIST.DAT", write.oldAttributes);
        onCard.push_back("PLAYLIST.DAT");
    }
    if (write.otherFiles > 0) {
        const Names others = image.addEmptyFiles(write.otherFiles);
        onCard.insert(onCard.end(), others.begin(), others.end());
    }
    if (write.fullCard) {
        image.fill("FILLER.BIN");
        onCard.push_back("FILLER.BIN");
    }

    const auto playlistEntry = [&image] { return createdEntry(readRootDirectory(image.path()), "PLAYLIST.DAT"); };
    const auto firstCluster = [&playlistEntry] { return playlistEntry().firstCluster; };
    const std::uint32_t oldCluster = write.old ? firstCluster() : 0;
    constexpr std::uint8_t hiddenAndArchive = 0x02 | 0x20;
    const std::uint8_t oldAttributes = write.old ? playlistEntry().attributes & hiddenAndArchive : 0;

    const std::string fileName = (cardRoot() / "PLAYLIST.DAT").string();
    Names command{cardProbe(), "write", fileName};
    command.insert(command.end(), write.names.begin(), write.names.end());
    const CommandResult probe = run(command, write.mountOptions);

    EXPECT_EQ(probe.status, 0);
    switch (write.outcome) {
    case Outcome::Written:
        EXPECT_EQ(probe.output, "written\n");
        EXPECT_EQ(image.read("PLAYLIST.DAT"), playlistBytes(write.names));
        if (write.old) {
            const bool inPlace = write.fullCard || write.otherFiles > 0;
            EXPECT_EQ(firstCluster() == oldCluster, inPlace)
                << (inPlace ? "the playlist was not written into its own clusters"
                            : "the playlist was overwritten in place");
            EXPECT_EQ(playlistEntry().attributes & hiddenAndArchive, oldAttributes) << "hidden and archive not kept";
        } else {
            onCard.push_back("PLAYLIST.DAT");
        }
        break;
    case Outcome::StreamWriteError:
        EXPECT_EQ(probe.output, "Stream-Write-Fehler\n");
        break;
    case Outcome::CannotCreate:
        EXPECT_EQ(probe.output, "Datei " + fileName + " kann nicht erstellt werden\n");
        break;
    }
    if (write.outcome != Outcome::Written && write.old) {
        EXPECT_EQ(image.read("PLAYLIST.DAT"), *write.old) << "the old playlist was changed";
    }

    // Nothing else on the card, hidden files included: no temporary file is left behind.
    Names names = image.rootNames();
    std::sort(names.begin(), names.end());
    std::sort(onCard.begin(), onCard.end());
    EXPECT_EQ(names, onCard);
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

INSTANTIATE_TEST_SUITE_P(Cards, KernelWrite, ::testing::ValuesIn(writeCases),
                         [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.id); });

} // namespace
