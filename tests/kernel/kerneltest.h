#pragma once

#include "command.h"
#include "fatimage.h"
#include "scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How most cases mount the card: in the player's code page, with names shown in UTF-8.
inline constexpr const char *cardMountOptions = "codepage=850,utf8";

// One kernel test: a scratch folder that holds the card's image, the test's other files and the
// machine's work folder, and the run of user-mode Linux on them (see uml-run). All of it is
// removed when the test ends.
class KernelTest : public ::testing::Test
{
protected:
    // A fresh FAT volume at imagePath(), for a test to fill (see FatImage).
    FatImage &makeCard(int fatBits);
    // Where the card's image is; a test may put a volume of its own making there.
    std::filesystem::path imagePath() const { return scratchFile("card.img"); }
    // A file of the test's own, for example a copy of the card.
    std::filesystem::path scratchFile(const std::string &name) const { return m_scratch.path() / name; }
    // The card's root as the command inside the machine sees it.
    std::filesystem::path cardRoot() const { return machineFile("card"); }
    // A file in the machine's work folder, where the command inside leaves what it makes.
    std::filesystem::path machineFile(const std::string &name) const { return work() / name; }
    // What the machine left in its work folder under the name; raises when it left nothing.
    std::string leftByMachine(const std::string &name) const;

    // Boots user-mode Linux, mounts the image with the vfat driver and the options given at
    // cardRoot(), runs the command there and returns what it printed and its exit status.
    // Raises with uml-run's reason when the machine could not run it: no boot, no mount.
    CommandResult run(const std::vector<std::string> &command, const std::string &mountOptions = cardMountOptions);
    // The same with further disks attached (as /dev/ubdb and on, if any) and the device mapper
    // loaded, and nothing mounted: the command puts the card together itself (see card-save).
    CommandResult runOnDisks(const std::vector<std::filesystem::path> &disks, const std::vector<std::string> &command);
    // The same with the loop driver loaded and nothing mounted: the command mounts cards from image
    // files of the host itself (see card-resave).
    CommandResult runOnImageFiles(const std::vector<std::string> &command);

private:
    std::filesystem::path work() const { return scratchFile("machine"); }
    CommandResult runUml(std::vector<std::string> arguments, const std::vector<std::string> &command);

    ScratchFolder m_scratch;
    std::optional<FatImage> m_card;
};
