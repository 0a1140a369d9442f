// Songs taken off FAT cards under the kernel's vfat driver: what the card holds afterwards, read
// from outside with mtools and fsck.fat, and what a power cut or a pulled card during the removal
// leaves.

#include "crashreplay.h"
#include "fatimage.h"
#include "fsckfindings.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "tracknames.h"
#include "writelog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

using Names = std::vector<std::string>;

// The 8.3 name as the card stores it, the bytes a row shows: base, dot, extension.
std::string storedShortName(const RootEntry &entry)
{
    std::string base = entry.shortName.substr(0, 8);
    std::string extension = entry.shortName.substr(8, 3);
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    return extension.empty() ? base : base + "." + extension;
}

// A song of several clusters, its bytes its own.
std::string songBytes(const std::string &name)
{
    std::string bytes;
    while (bytes.size() < 1800)
        bytes += name + " ";
    return bytes;
}

// A card with songs under long and under short names, a playlist, a folder holding a song, and
// a hidden song; the names and bytes of everything on it.
struct SongCard
{
    std::map<std::string, std::string> files; // name, bytes

    explicit SongCard(FatImage &image)
    {
        for (int i = 1; i <= 6; ++i)
            add(image, "Kleines Lied Nummer " + std::to_string(i) + ".mp3", songBytes(std::to_string(i)));
        add(image, "SHORT.MP3", songBytes("short"));
        add(image, "PLAYLIST.DAT", playlistBytes(trackNames(20, "OLD")));
        image.addFolder("ALBUM");
        add(image, "ALBUM/INSIDE.MP3", songBytes("inside"));
        add(image, "HIDDEN.MP3", songBytes("hidden"));
        image.setAttributes("HIDDEN.MP3", "+h");
    }

    void add(FatImage &image, const std::string &name, const std::string &bytes)
    {
        image.addFile(name, bytes);
        files[name] = bytes;
    }

    // The arguments of card_probe's "remove" for the names, each with its short name on the card.
    static Names removing(const std::filesystem::path &image, const Names &names)
    {
        const std::vector<RootEntry> directory = readRootDirectory(image);
        Names arguments;
        for (const std::string &name : names)
            arguments.insert(arguments.end(), {name, storedShortName(createdEntry(directory, name))});
        return arguments;
    }
};

struct RemovalCase
{
    const char *id;
    int fatBits;
    const char *mountOptions;
};

void PrintTo(const RemovalCase &c, std::ostream *out)
{
    *out << c.id;
}

class SongRemoval : public KernelTest, public ::testing::WithParamInterface<RemovalCase>
{
};

// Exactly the songs asked for go, and of those only the ones whose names still stand for the
// entries their rows showed; everything else keeps its bytes, and the card is sound.
TEST_P(SongRemoval, TakesOffExactlyTheSongsAskedForAndNothingElse)
{
    const RemovalCase &card = GetParam();
    FatImage &image = makeCard(card.fatBits);
    const SongCard songs(image);
    const Names gone = {"Kleines Lied Nummer 2.mp3", "Kleines Lied Nummer 4.mp3", "SHORT.MP3"};
    Names command{cardProbe(), "remove", cardRoot().string() + "/"};
    for (const std::string &argument : SongCard::removing(image.path(), gone))
        command.push_back(argument);
    // A row whose short name is another's now, a hidden file, one already gone: none is touched.
    command.insert(
        command.end(),
        {"Kleines Lied Nummer 5.mp3", "KLEINE~9.MP3", "HIDDEN.MP3", "HIDDEN.MP3", "MISSING.MP3", "MISSING.MP3"});

    const CommandResult machine = run(command, card.mountOptions);
    ASSERT_EQ(machine.status, 0) << machine.output;
    EXPECT_EQ(machine.output,
              "removed Kleines Lied Nummer 2.mp3\nremoved Kleines Lied Nummer 4.mp3\n"
              "removed SHORT.MP3\nremoved MISSING.MP3\n"
              "changed Kleines Lied Nummer 5.mp3\nchanged HIDDEN.MP3\ndone\n");

    const Names names = image.rootNames();
    for (const auto &[name, bytes] : songs.files) {
        const bool removed = std::find(gone.begin(), gone.end(), name) != gone.end();
        if (removed)
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        else
            EXPECT_EQ(image.readIfReadable(name), bytes) << name;
    }
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

INSTANTIATE_TEST_SUITE_P(Cards, SongRemoval,
                         ::testing::Values(RemovalCase{"Fat16", 16, cardMountOptions},
                                           RemovalCase{"Fat32Desktop", 32,
                                                       "uid=0,gid=0,shortname=mixed,utf8=1,showexec,flush"}),
                         [](const ::testing::TestParamInfo<RemovalCase> &info) { return info.param.id; });

// What a state keeps of the rule: each song asked for whole or gone, everything else whole, and
// nothing fsck.fat finds that costs more than space; once the removal has returned, the songs
// are gone and the card is clean.
class RemovalRule
{
public:
    RemovalRule(const SongCard &songs, Names gone, std::filesystem::path readInto)
        : m_songs(songs)
        , m_gone(std::move(gone))
        , m_readInto(std::move(readInto))
    {
    }

    void check(FatImage &card, const std::string &where, bool returned)
    {
        ++states;
        card.clearDirtyBit();
        // A removal writes no file's bytes: two states that agree on the boot sector, the FATs and
        // the root folder hold the same, and are read once.
        if (!m_seen.insert(std::hash<std::string>{}(volumeMetadata(card.path()) + (returned ? "r" : ""))).second)
            return;
        ++distinct;
        const std::vector<RootEntry> directory = readRootDirectory(card.path());
        std::vector<std::string> listed;
        for (const auto &file : m_songs.files) {
            const std::string &name = file.first;
            const bool inRoot = name.find('/') == std::string::npos;
            if (!inRoot || std::any_of(directory.begin(), directory.end(), [&name](const RootEntry &entry) {
                    return entry.createdName() == name;
                }))
                listed.push_back(name);
            else if (std::find(m_gone.begin(), m_gone.end(), name) == m_gone.end())
                faults << where << " lost " << name << "\n";
        }
        const std::vector<std::optional<std::string>> read = card.readEachIfReadable(listed, m_readInto);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const bool asked = std::find(m_gone.begin(), m_gone.end(), listed[i]) != m_gone.end();
            if (asked && returned)
                faults << where << " (after the removal returned) still lists " << listed[i] << "\n";
            else if (read[i] != m_songs.files.at(listed[i]))
                faults << where << " leaves " << listed[i] << " not whole\n";
        }
        const FsckFindings fsck = classifyFsck(card.check());
        lostClusters += fsck.lostClusters > 0;
        if (!fsck.sound() || (returned && fsck.anything()))
            faults << where << ", fsck.fat finds:\n" << card.check().output;
    }

    int states = 0;
    int distinct = 0;
    int lostClusters = 0;
    std::ostringstream faults;

private:
    const SongCard &m_songs;
    Names m_gone;
    std::filesystem::path m_readInto; // where the files are read to
    std::set<std::size_t> m_seen;
};

// A power cut at every point of a removal, in log order and on a card that reorders the writes
// between two flushes, and the card pulled after each number of writes the removal reaches.
TEST_P(SongRemoval, EveryCrashStateLeavesEachSongWholeOrGone)
{
    const RemovalCase &card = GetParam();
    FatImage &image = makeCard(card.fatBits);
    const SongCard songs(image);
    const Names gone = {"Kleines Lied Nummer 1.mp3", "Kleines Lied Nummer 3.mp3", "Kleines Lied Nummer 6.mp3",
                        "SHORT.MP3"};
    const std::filesystem::path before = scratchFile("before.img");
    const std::filesystem::path log = scratchFile("log.img");
    std::filesystem::copy_file(image.path(), before);
    std::ofstream(log).close();
    std::filesystem::resize_file(log, 64 << 20);

    Names command{cardSave(), pullCard(),  card.mountOptions, before.string(),
                  "pull",     cardProbe(), "remove",          cardRoot().string() + "/"};
    for (const std::string &argument : SongCard::removing(image.path(), gone))
        command.push_back(argument);
    const CommandResult machine = runOnDisks({log}, command);
    ASSERT_EQ(machine.status, 0) << "card-save failed inside the machine";
    std::string removed;
    for (const std::string &name : gone)
        removed += "removed " + name + "\n";
    EXPECT_EQ(leftByMachine("saved.answer"), removed + "done\n");

    const std::vector<LoggedWrite> writes = readWriteLog(log);
    const std::size_t start = markIndex(writes, "save");
    const std::size_t end = markIndex(writes, "saved");
    RemovalRule inOrder(songs, gone, scratchFile("read"));
    replayInLogOrder(
        writes, start, end, before, scratchFile(""),
        [&](FatImage &state, const CutPoint &cut) { inOrder.check(state, cut.where, cut.returned); },
        [](FatImage &) {});
    RemovalRule reordered(songs, gone, scratchFile("read"));
    replayReordered(
        writes, start, end, before, scratchFile(""),
        [&](FatImage &state, const CutPoint &cut) { reordered.check(state, cut.where, cut.returned); },
        [](FatImage &, int) {});
    for (const auto &[model, rule] : {std::pair{"in log order", &inOrder}, std::pair{"reordered", &reordered}})
        std::cout << "[ figures  ] " << card.id << ", " << model << ": " << rule->states << " states, "
                  << rule->distinct << " distinct, " << rule->lostClusters << " with lost clusters\n";
    EXPECT_GT(inOrder.states, 0);
    std::string faults = inOrder.faults.str() + reordered.faults.str();

    // Pulled: whatever the remover answered, each song is whole or gone; "done" only when all of
    // them are gone from a sound card.
    std::istringstream counts(leftByMachine("counts"));
    Names reached;
    for (std::string count; std::getline(counts, count);)
        reached.push_back(count);
    reached.pop_back();
    RemovalRule pulled(songs, gone, scratchFile("read"));
    for (const std::string &count : reached) {
        FatImage state = FatImage::existing(machineFile("pull-" + count + ".img"));
        const std::string answer = leftByMachine("pull-" + count + ".answer");
        const std::string outcome = answer.substr(answer.rfind('\n', answer.size() - 2) + 1);
        std::cout << "[ figures  ] " << card.id << ": pulled after " << count << " writes, the remover answered \""
                  << outcome.substr(0, outcome.size() - 1) << "\"\n";
        pulled.check(state, "pulled after " + count + " writes", outcome == "done\n");
    }
    faults += pulled.faults.str();
    EXPECT_EQ(faults, "");
}

} // namespace
