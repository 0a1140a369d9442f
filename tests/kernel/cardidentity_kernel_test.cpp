// Two FAT cards of different serial numbers, formatted alike and labelled alike, put in turn into
// one reader, whose device keeps its number, and mounted at the same folder under the kernel's
// vfat driver: the second card is not the card searched, and takes neither songs nor a playlist;
// the first card, put in again, is.

#include "command.h"
#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "playlistbytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

class CardIdentityOnCard : public KernelTest
{
};

// The serial as mtools writes it into the boot sector, and a label the same on both cards.
void setSerial(const fs::path &image, const std::string &serial)
{
    commandOutput({"mlabel", "-i", image.string(), "-N", serial, "::KARTE"});
}

TEST_F(CardIdentityOnCard, AnotherCardInTheSameReaderAtTheSameFolderIsNotTheCardSearched)
{
    FatImage &searched = makeCard(32);
    setSerial(imagePath(), "1234abcd");
    FatImage other(scratchFile("other.img"), 32);
    setSerial(scratchFile("other.img"), "5678ef01");
    const fs::path library = scratchFile("library");
    fs::create_directories(library);
    std::ofstream(library / "Lied.mp3", std::ios::binary) << "ein Lied";

    const CommandResult machine =
        runOnDisks({scratchFile("other.img")}, {cardSwap(), cardProbe(), (library / "Lied.mp3").string()});
    ASSERT_EQ(machine.status, 0) << machine.output;

    EXPECT_EQ(leftByMachine("other.answer"),
              "another card\nDatei " + cardRoot().string() + "/PLAYLIST.DAT kann nicht erstellt werden\n");
    EXPECT_EQ(other.rootNames(), Names{});

    const std::string same = leftByMachine("same.answer");
    EXPECT_TRUE(same.starts_with("the card searched\nsong ")) << same;
    EXPECT_TRUE(same.ends_with(" Lied.mp3\nwritten\n")) << same;
    EXPECT_EQ(searched.read("Lied.mp3"), "ein Lied");
    EXPECT_EQ(searched.read("PLAYLIST.DAT"), playlistBytes({"LIED.MP3"}));
    for (FatImage *card : {&searched, &other}) {
        card->clearDirtyBit();
        const CommandResult fsck = card->check();
        EXPECT_EQ(fsck.status, 0) << fsck.output;
    }
}

} // namespace
