// A power cut or a pulled card at any moment of a song copy, under the kernel's vfat driver: the
// copy's block writes are logged as a save's are (see card-save and powercut_kernel_test.cpp), and
// the card is rebuilt as a power cut leaves it, in log order and reordered within each epoch. Each
// state is read from outside with mtools and checked with fsck.fat; from every state a flush of the
// copy left, and from every state fsck.fat has something to say about, the same songs are dropped
// once more and the playlist written, as the window does.
//
// The rule: in every state each song is on the card whole under its name, or its name is not
// there; no two entries share a cluster nor does a file reach past its chain (clusters that no
// file holds, and hidden temporary files that the next copy removes, are allowed). Once the copy
// has returned, every song is there. The next copy and save leave every song whole under its
// name once, the playlist of the card's rows, no temporary file, and nothing fsck.fat finds but
// lost clusters.

#include "crashreplay.h"
#include "fatimage.h"
#include "filecontent.h"
#include "fsckfindings.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "nextsavestarts.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "writelog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

constexpr const char *desktopOptions = "uid=0,gid=0,shortname=mixed,utf8=1,showexec,flush";

struct CopyCutCase
{
    std::string id;
    int fatBits = 32;
    const char *mountOptions = "";
    // Files of one root folder entry each on the card before; with 13, the group's temporary files
    // take the first sector's last entries and the songs' names land in the second.
    int filesBefore = 3;
};

void PrintTo(const CopyCutCase &c, std::ostream *out)
{
    *out << c.id;
}

// The songs dropped, one group of the copy: names of several entries each, and lengths of several
// clusters (the card's are 512 bytes) and of less than one.
const std::pair<const char *, std::size_t> droppedSongs[] = {
    {"Erstes Lied.mp3", 3000}, {"Zweites Lied.mp3", 1200}, {"dritt.mp3", 300}};

bool isSongTemporaryName(const std::string &name)
{
    return name.size() == 12 && name.starts_with("VTSG") && name.ends_with(".TMP");
}

std::string unhex(const std::string &digits)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// One model's figures for one copy, and what broke the rule.
struct CopyTally
{
    int states = 0;
    int whole = 0;
    int withLeftovers = 0;
    int sharedClusters = 0;
    int fsckFaults = 0;
    std::ostringstream faults;

    // Whether fsck.fat found something: such a state is one more for the next copy to start from.
    bool add(FatImage &card, const std::vector<std::pair<std::string, std::string>> &songs, const CutPoint &cut)
    {
        ++states;
        card.clearDirtyBit();
        const std::vector<RootEntry> directory = readRootDirectory(card.path());
        bool allWhole = true;
        for (const auto &song : songs) {
            const std::string &name = song.first;
            const bool named = std::any_of(directory.begin(), directory.end(),
                                           [&](const RootEntry &entry) { return entry.createdName() == name; });
            if (!named) {
                if (cut.returned) {
                    allWhole = false;
                    faults << cut.where << ": " << name << " is missing\n";
                }
                continue;
            }
            if (card.readIfReadable(name) != song.second) {
                allWhole = false;
                faults << cut.where << ": " << name << " stands on a part of the song\n";
            }
        }
        whole += allWhole;
        withLeftovers += std::any_of(directory.begin(), directory.end(),
                                     [](const RootEntry &entry) { return isSongTemporaryName(entry.createdName()); });
        const FsckFindings fsck = classifyFsck(card.check());
        sharedClusters += fsck.sharedClusters;
        fsckFaults += !fsck.sound();
        if (!fsck.sound())
            faults << cut.where << ", fsck.fat finds:\n" << fsck.faults;
        return fsck.anything();
    }

    std::string figures() const
    {
        return std::to_string(states) + " states, " + std::to_string(whole) + " whole, "
            + std::to_string(sharedClusters) + " with a shared cluster, " + std::to_string(fsckFaults)
            + " with other faults, " + std::to_string(withLeftovers) + " with a temporary file left";
    }
};

class SongCopyPowerCut : public KernelTest, public ::testing::WithParamInterface<CopyCutCase>
{
};

TEST_P(SongCopyPowerCut, EveryCrashStateAndTheNextCopyAndSave)
{
    const CopyCutCase &copy = GetParam();
    FatImage &image = makeCard(copy.fatBits);
    for (int i = 1; i <= copy.filesBefore; ++i)
        image.addFile("SONG" + std::to_string(10 + i) + ".MP3", std::string(700, static_cast<char>('a' + i)));
    const fs::path library = scratchFile("library");
    fs::create_directories(library);
    std::vector<std::pair<std::string, std::string>> songs;
    Names paths;
    for (const auto &[name, size] : droppedSongs) {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 7 + size) % 251);
        std::ofstream(library / name, std::ios::binary) << content;
        songs.emplace_back(name, content);
        paths.push_back((library / name).string());
    }

    const fs::path before = scratchFile("before.img");
    const fs::path log = scratchFile("log.img");
    fs::copy_file(image.path(), before);
    std::ofstream(log).close();
    fs::resize_file(log, 64 << 20);
    Names command{cardSave(),
                  pullCard(),
                  copy.mountOptions,
                  before.string(),
                  "nopull",
                  cardProbe(),
                  "copy",
                  cardRoot().string() + "/",
                  "-"};
    command.insert(command.end(), paths.begin(), paths.end());
    const CommandResult machine = runOnDisks({log}, command);
    ASSERT_EQ(machine.status, 0) << "card-save failed inside the machine";
    const std::string answer = leftByMachine("saved.answer");
    ASSERT_TRUE(answer.ends_with("copied\n")) << answer;

    const std::vector<LoggedWrite> writes = readWriteLog(log);
    const std::size_t start = markIndex(writes, "save");
    const std::size_t end = markIndex(writes, "saved");
    const auto flushes = std::count_if(writes.begin() + static_cast<std::ptrdiff_t>(start),
                                       writes.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](const LoggedWrite &write) { return write.kind == LoggedWrite::Kind::Flush; });

    CopyTally inOrder;
    std::ostringstream faults;
    replayInLogOrder(
        writes, start, end, before, scratchFile(""),
        [&](FatImage &card, const CutPoint &cut) { inOrder.add(card, songs, cut); },
        [&](FatImage &card) {
            for (const auto &[name, content] : songs) {
                if (card.readIfReadable(name) != content)
                    faults << "when the copy had returned, " << name << " was not whole on the card\n";
            }
        });
    CopyTally reordered;
    NextSaveStarts nextStarts(scratchFile("next"));
    replayReordered(
        writes, start, end, before, scratchFile(""),
        [&](FatImage &card, const CutPoint &cut) {
            if (reordered.add(card, songs, cut) && !cut.returned)
                nextStarts.add(card.path(), cut.where);
        },
        [&](FatImage &card, int epoch) {
            nextStarts.add(card.path(), "the card as flush " + std::to_string(epoch) + " of the copy left it");
        });
    std::cout << "[ figures  ] " << copy.id << ": " << songs.size() << " songs in " << flushes
              << " flushes of the card's cache\n";
    std::cout << "[ figures  ] " << copy.id << ", in log order: " << inOrder.figures() << "\n";
    std::cout << "[ figures  ] " << copy.id << ", reordered: " << reordered.figures() << "\n";
    faults << inOrder.faults.str() << reordered.faults.str();

    // The next drop of the same songs, and the playlist of the card's rows, on each card a cut left.
    Names again{cardResave(), copy.mountOptions,        nextStarts.folder().string(), cardProbe(),
                "drop",       cardRoot().string() + "/"};
    again.insert(again.end(), paths.begin(), paths.end());
    ASSERT_EQ(runOnImageFiles(again).status, 0) << "card-resave failed inside the machine";
    int nextWhole = 0;
    for (std::size_t i = 0; i < nextStarts.size(); ++i) {
        FatImage card = FatImage::existing(nextStarts.card(i));
        card.clearDirtyBit();
        std::istringstream rows(fileContent(nextStarts.answer(i)));
        Names listed;
        for (std::string row; std::getline(rows, row);)
            listed.push_back(row.ends_with(" ticked") ? unhex(row.substr(0, row.find(' '))) : row);
        std::ostringstream found;
        for (const auto &[name, content] : songs) {
            if (card.readIfReadable(name) != content)
                found << name << " is not whole; ";
        }
        const Names names = card.rootNames();
        if (std::any_of(names.begin(), names.end(), isSongTemporaryName))
            found << "a temporary file is left; ";
        if (names.size() != static_cast<std::size_t>(copy.filesBefore) + songs.size() + 1)
            found << names.size() << " files; ";
        if (card.readIfReadable("PLAYLIST.DAT") != playlistBytes(listed))
            found << "the playlist is not that of the rows; ";
        const FsckFindings fsck = classifyFsck(card.check());
        if (!fsck.sound())
            found << "fsck.fat finds:\n" << fsck.faults;
        nextWhole += found.str().empty();
        if (!found.str().empty())
            faults << "the copy and save after " << nextStarts.where(i) << ": " << found.str() << "\n";
    }
    std::cout << "[ figures  ] " << copy.id << ", the next copy and save: " << nextWhole << " of " << nextStarts.size()
              << " cards end whole\n";
    EXPECT_EQ(faults.str(), "");
}

std::string caseName(const ::testing::TestParamInfo<CopyCutCase> &info)
{
    return info.param.id;
}

INSTANTIATE_TEST_SUITE_P(Copies, SongCopyPowerCut,
                         ::testing::Values(CopyCutCase{"Fat32KernelDefaults"},
                                           CopyCutCase{"Fat16DesktopTwoSectors", 16, desktopOptions, 13}),
                         caseName);

} // namespace
