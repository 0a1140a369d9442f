// Songs dropped onto cards whose root folders run out of entries, under the kernel's vfat driver:
// the room check must say beforehand how many of them fit, and the copy, run all the same, is the
// measure of what the driver really takes.

#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// What card_probe's "fit" answered: the room check's text, and how many songs the copy took.
struct FitAnswer
{
    std::string check;
    std::size_t copied = 0;
    std::string outcome;
};

FitAnswer parsed(const std::string &answer)
{
    FitAnswer parsed;
    std::istringstream lines(answer);
    std::getline(lines, parsed.check);
    std::string line;
    std::getline(lines, line);
    if (line.starts_with("copied "))
        parsed.copied = std::stoul(line.substr(7));
    std::getline(lines, parsed.outcome);
    return parsed;
}

// How many songs the room check says fit, of those it was given.
std::size_t fittingBy(const std::string &check, std::size_t songs)
{
    if (check == "fits")
        return songs;
    std::smatch match;
    if (std::regex_search(check, match, std::regex("nur die ersten ([0-9]+) der")))
        return std::stoul(match[1]);
    if (check.find("nur das erste der") != std::string::npos)
        return 1;
    return 0;
}

std::vector<std::string> numbered(const std::string &pattern, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        char name[128];
        std::snprintf(name, sizeof name, pattern.c_str(), i);
        names.emplace_back(name);
    }
    return names;
}

struct RoomCase
{
    const char *name;
    int fatBits;
    std::optional<int> rootEntries;
    const char *options;
    std::vector<std::string> songs;
    // What the card holds before the drop.
    std::function<void(FatImage &)> prepare;
    // What the driver was measured to take, where the case has a figure of its own.
    std::optional<std::size_t> measured;
};

class RootEntriesOnCard : public KernelTest
{
};

TEST_F(RootEntriesOnCard, TheRoomCheckSaysHowManySongsTheRootFolderTakes)
{
    const auto nothing = [](FatImage &) {};
    // Root folders of 64 entries keep the copies short; the driver's 512 of a FAT16 card once, for
    // the figure measured on it.
    const std::vector<RoomCase> cases = {
        // A name the short name says whole takes one entry, a long name one more per 13
        // characters; each song's temporary file one more while it is written.
        {"capitals", 16, 64, "shortname=mixed", numbered("S%04d.MP3", 70), nothing, 63},
        {"small", 16, 64, "shortname=mixed", numbered("s%04d.mp3", 40), nothing, 31},
        {"small-winnt", 16, 64, "shortname=winnt", numbered("s%04d.mp3", 70), nothing, 63},
        {"twentythree", 16, 64, "codepage=850,utf8", numbered("Lied Nummer %04d xy.mp3", 30), nothing, 21},
        {"fifty", 16, 512, "codepage=850,utf8", numbered("Ein Lied mit Namen aus fünfzig Zeichen Nr %04d.mp3", 110),
         nothing, 102},
        // Files deleted from between others leave gaps of one entry: room for a temporary file,
        // not for a long name.
        {"gaps", 16, 64, "codepage=850,utf8", numbered("Lied %04d.mp3", 30),
         [](FatImage &card) {
             const std::vector<std::string> files = card.addEmptyFiles(30);
             for (std::size_t i = 0; i < files.size(); i += 2)
                 card.remove(files[i]);
         },
         std::nullopt},
        // FAT32's root folder grows a cluster at a time, out of the room the songs need too.
        {"growing", 32, std::nullopt, "codepage=850,utf8",
         numbered("Ein Lied mit Namen aus fünfzig Zeichen Nr %04d.mp3", 100),
         [](FatImage &card) {
             constexpr std::size_t cluster = 512;
             card.addFile("FUELLE.BIN", std::string(card.freeBytes() - (100 + 15) * cluster, 'f'));
         },
         std::nullopt},
    };

    // The machine's own disk, which stays unmounted: the cards are mounted from their files.
    makeCard(16);
    const fs::path folder = scratchFile("cards");
    fs::create_directories(folder);
    std::vector<FatImage> cards;
    for (const RoomCase &room : cases) {
        const fs::path songs = folder / (std::string(room.name) + ".songs");
        fs::create_directories(songs);
        for (const std::string &song : room.songs)
            std::ofstream(songs / song, std::ios::binary) << song;
        std::ofstream(folder / (std::string(room.name) + ".options")) << room.options;
        cards.emplace_back(folder / (std::string(room.name) + ".img"), room.fatBits, room.rootEntries);
        room.prepare(cards.back());
    }

    const CommandResult machine = runOnImageFiles({cardRoom(), folder.string(), cardProbe()});
    ASSERT_EQ(machine.status, 0) << machine.output;

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RoomCase &room = cases[i];
        SCOPED_TRACE(room.name);
        std::ifstream answerFile(folder / (std::string(room.name) + ".answer"));
        const FitAnswer answer = parsed(std::string(std::istreambuf_iterator<char>(answerFile), {}));
        if (room.measured) {
            EXPECT_EQ(answer.copied, *room.measured);
        }
        EXPECT_LT(answer.copied, room.songs.size()) << "the case must run out of room";
        EXPECT_EQ(fittingBy(answer.check, room.songs.size()), answer.copied) << answer.check;
        EXPECT_TRUE(answer.check.starts_with("Auf der Karte ist nicht genug Platz: Die Lieder brauchen "))
            << answer.check;
        // The copy that meets a full folder anyway ends as it always has.
        EXPECT_NE(answer.outcome, "copied");
        cards[i].clearDirtyBit();
        const CommandResult fsck = cards[i].check();
        EXPECT_EQ(fsck.status, 0) << fsck.output;
    }
}

} // namespace
