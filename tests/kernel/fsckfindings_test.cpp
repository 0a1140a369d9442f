// The harness's reading of fsck.fat's report, on volumes broken byte by byte the way a power cut
// can break them: two files of four clusters each, made by mtools, then one field changed.

#include "fatimage.h"
#include "fsckfindings.h"
#include "littleendian.h"
#include "scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Where a FAT16 volume keeps its first FAT, its second, and its root folder.
struct Fat16Layout
{
    // All three are byte offsets from the start of the image.
    std::uint64_t firstFat;
    std::uint64_t secondFat;
    std::uint64_t rootFolder;
};

Fat16Layout layoutOf(const std::filesystem::path &image)
{
    std::ifstream in(image, std::ios::binary);
    std::string boot(512, '\0');
    in.read(boot.data(), static_cast<std::streamsize>(boot.size()));
    // The boot sector gives the bytes per sector at 11, the reserved sectors at 14, the number of
    // FATs at 16 and the sectors per FAT at 22. With 512, 4, 2 and 32 the offsets come to 2048,
    // 18432 and 34816.
    const std::uint64_t sectorSize = littleEndian(boot, 11, 2);
    const std::uint64_t reserved = littleEndian(boot, 14, 2);
    const std::uint64_t fatSectors = littleEndian(boot, 22, 2);
    const std::uint64_t fats = littleEndian(boot, 16, 1);
    return {reserved * sectorSize, (reserved + fatSectors) * sectorSize, (reserved + fats * fatSectors) * sectorSize};
}

void put(const std::filesystem::path &image, std::uint64_t offset, std::uint32_t value, int size)
{
    // Opening for both reading and writing keeps the rest of the image, where writing alone would
    // empty it.
    std::fstream volume(image, std::ios::binary | std::ios::in | std::ios::out);
    volume.seekp(static_cast<std::streamoff>(offset));
    // The lowest byte goes first, as FAT stores its numbers: 3000 (0x0bb8) in two bytes is b8 0b.
    for (int i = 0; i < size; ++i)
        volume.put(static_cast<char>(value >> (8 * i)));
}

// A directory entry takes 32 bytes, so this is where the entry of B.BIN starts.
constexpr std::uint64_t secondEntry = 32;
constexpr std::uint64_t firstClusterField = 26;
constexpr std::uint64_t lengthField = 28;
// Far past the eight clusters that the two files use, yet within the volume's roughly 16000, so it
// is free.
constexpr std::uint32_t farCluster = 3000;
constexpr std::uint64_t fat16EntrySize = 2;

struct Breakage
{
    const char *name;
    void (*apply)(const std::filesystem::path &, const Fat16Layout &);
    bool sound;
    int lostClusters;
    bool sharedClusters;
};

const Breakage breakages[] = {
    {"Nothing", [](const std::filesystem::path &, const Fat16Layout &) {}, true, 0, false},
    {"LostCluster",
     [](const std::filesystem::path &image, const Fat16Layout &at) {
         // 0xffff ends a chain, so the cluster is in use without any file leading to it. Both FATs
         // get the same value so that they still agree.
         put(image, at.firstFat + fat16EntrySize * farCluster, 0xffff, 2);
         put(image, at.secondFat + fat16EntrySize * farCluster, 0xffff, 2);
     },
     true, 1, false},
    {"FatsDiffer",
     [](const std::filesystem::path &image, const Fat16Layout &at) {
         // With the second FAT left alone the copies differ, and the cluster marked in the first
         // is also lost, hence the count of 1.
         put(image, at.firstFat + fat16EntrySize * farCluster, 0xffff, 2);
     },
     true, 1, false},
    {"ChainLongerThanFile",
     [](const std::filesystem::path &image, const Fat16Layout &at) {
         // 500 bytes need one cluster, but the chain still has four.
         put(image, at.rootFolder + secondEntry + lengthField, 500, 4);
     },
     true, 0, false},
    {"SharedClusters",
     [](const std::filesystem::path &image, const Fat16Layout &at) {
         // Cluster 2 is the first of the data area, where A.BIN starts. The four clusters that
         // B.BIN had are then held by no entry and count as lost.
         put(image, at.rootFolder + secondEntry + firstClusterField, 2, 2);
     },
     false, 4, true},
    {"EntryOnAFreeCluster",
     [](const std::filesystem::path &image, const Fat16Layout &at) {
         // The entry now leads to a cluster that the FAT calls free, and again the four old ones
         // are lost.
         put(image, at.rootFolder + secondEntry + firstClusterField, farCluster, 2);
     },
     false, 4, false},
    {"ChainShorterThanFile",
     [](const std::filesystem::path &image, const Fat16Layout &at) {
         // 9000 bytes need 18 clusters of 512, and the chain has four.
         put(image, at.rootFolder + secondEntry + lengthField, 9000, 4);
     },
     false, 0, false},
};

class FsckReport : public ::testing::TestWithParam<Breakage>
{
};

TEST_P(FsckReport, SortsWhatItFinds)
{
    const Breakage &breakage = GetParam();
    const ScratchFolder scratch;
    FatImage card(scratch.path() / "card.img", 16);
    // 2000 bytes fill four clusters of 512 bytes, the last one in part; the expected counts of
    // lost clusters rest on this.
    card.addFile("A.BIN", std::string(2000, 'a'));
    card.addFile("B.BIN", std::string(2000, 'b'));
    breakage.apply(card.path(), layoutOf(card.path()));

    const CommandResult fsck = card.check();
    const FsckFindings findings = classifyFsck(fsck);
    EXPECT_EQ(findings.sound(), breakage.sound) << fsck.output;
    EXPECT_EQ(findings.lostClusters, breakage.lostClusters) << fsck.output;
    EXPECT_EQ(findings.sharedClusters, breakage.sharedClusters) << fsck.output;
}

INSTANTIATE_TEST_SUITE_P(Volumes, FsckReport, ::testing::ValuesIn(breakages),
                         [](const ::testing::TestParamInfo<Breakage> &info) { return std::string(info.param.name); });

} // namespace
