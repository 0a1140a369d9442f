// A power cut or a pulled card at any moment of a save, under the kernel's vfat driver. Every
// block write that reaches the card during one save is logged by the device mapper (see
// card-save), and the card is rebuilt here as a power cut leaves it, in two models: after each
// write in the order the log holds them, and as a card that may reorder the writes sent between
// two cache flushes leaves it (see crashstates.h). Each state is read from outside with mtools, as
// a player reads it, and checked with fsck.fat. From every state that a flush made durable, and
// from every state fsck.fat has something to say about, the card is saved onto once more. The
// same save is also run with the card pulled after several numbers of writes.
//
// The rule: every state holds a whole playlist, the old one or the new one (for a first playlist:
// none yet, or the new one), and no two entries share a cluster nor does a file reach past its
// chain; clusters that no file holds are allowed. Once the save has returned, the new one is there.
// The save after a cut writes its playlist and reports it written, and leaves a card on which
// fsck.fat finds nothing but lost clusters. A pulled card makes the writer report a failure,
// unless what it had written was all on the card. Where the card has no room for a second copy
// the playlist is rewritten in its own place, and a stretch where it is part old and part new
// cannot be avoided; there, the states that are not whole are counted.

#include "crashreplay.h"
#include "fatimage.h"
#include "filecontent.h"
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
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

namespace {

using Names = std::vector<std::string>;

// How desktops (udisks) mount a card.
constexpr const char *desktopOptions = "uid=0,gid=0,shortname=mixed,utf8=1,showexec,flush";
constexpr const char *kernelDefaults = "";
constexpr int rootFolderEntries = 512; // a FAT16 root folder made by mkfs.fat

struct PowerCutCase
{
    std::string id;
    int fatBits = 16;
    const char *mountOptions = desktopOptions;
    int oldRecords = 0; // of the playlist on the card before; 0: the card has none yet
    int newRecords = 40;
    int songsBefore = 3;    // songs of one root folder entry each, created before the playlist
    bool holeFirst = false; // a song deleted before all of them leaves the folder's first entry free
    int longNamedSongs = 0; // four root folder entries each, created before the playlist
    int filesAfter = 0;     // empty files of one root folder entry each, created after it
    bool fullCard = false;  // no cluster left free
    bool pulls = false;     // also pull the card after each number of writes the save reaches

    bool rootFolderFull() const
    {
        return fatBits == 16
            && 4 * longNamedSongs + songsBefore + holeFirst + (oldRecords > 0) + filesAfter >= rootFolderEntries;
    }
    bool inPlace() const { return oldRecords > 0 && (fullCard || rootFolderFull()); }
};

// Where the playlist's entry and the temporary file's lie in the root folder, whose sectors hold
// sixteen entries each. The writer creates the temporary file in the first free entry, and a
// renamed file's new entry takes the first free one after that.
struct Layout
{
    const char *name;
    int songsBefore;
    bool holeFirst;
};

constexpr Layout layouts[] = {
    // Both in the first sector.
    {"OneSector", 3, false},
    // Fifteen songs fill the first sector up to one entry: the playlist's (or, for a first
    // playlist, the temporary file's) is its last, the other one's in the second sector.
    {"TwoSectors", 15, false},
    // The temporary file takes the hole at the start, the playlist's entry is in the second sector.
    {"HoleBefore", 17, true},
};

// Every layout on each file system, with each option set, for a first playlist and a
// replacement. Those of every test run: the two layouts in which the entries lie in different
// sectors (where a card that reorders its writes could once leave two entries on one cluster) on
// every file system and option set, and the hole on FAT16 with the desktop's options. The rest
// are the benchmark's (bench/powercut.sh): each of them boots and replays as long as these do.
std::vector<PowerCutCase> layoutCases(bool everyRun)
{
    std::vector<PowerCutCase> cases;
    for (const Layout &layout : layouts)
        for (const int fatBits : {16, 32})
            for (const bool desktop : {true, false})
                for (const int oldRecords : {0, 40}) {
                    const bool twoSectors = &layout == &layouts[1];
                    const bool holeOnADesktopCard = &layout == &layouts[2] && fatBits == 16 && desktop;
                    if ((twoSectors || holeOnADesktopCard) != everyRun)
                        continue;
                    PowerCutCase save{.id = std::string("Fat") + std::to_string(fatBits)
                                          + (desktop ? "Desktop" : "KernelDefaults")
                                          + (oldRecords ? "Replacement" : "FirstPlaylist") + layout.name,
                                      .fatBits = fatBits,
                                      .mountOptions = desktop ? desktopOptions : kernelDefaults,
                                      .oldRecords = oldRecords,
                                      .songsBefore = layout.songsBefore,
                                      .holeFirst = layout.holeFirst};
                    // Pulls on the two sectors' layout, on each file system and option set.
                    save.pulls = twoSectors && (oldRecords > 0 || (fatBits == 16 && desktop));
                    cases.push_back(save);
                }
    return cases;
}

std::vector<PowerCutCase> powerCutCases()
{
    std::vector<PowerCutCase> cases = layoutCases(true);
    cases.push_back({.id = "LongNamedSongs", .fatBits = 32, .oldRecords = 40, .longNamedSongs = 30});
    cases.push_back(
        {.id = "InPlaceShorterOnAFullCard", .oldRecords = 120, .newRecords = 3, .fullCard = true, .pulls = true});
    cases.push_back({.id = "InPlaceLongerOnAFullCard",
                     .mountOptions = kernelDefaults,
                     .oldRecords = 1,
                     .newRecords = 20,
                     .fullCard = true});
    cases.push_back({.id = "InPlaceFullRootFolder",
                     .oldRecords = 1,
                     .newRecords = 100,
                     .songsBefore = 0,
                     .filesAfter = 511,
                     .pulls = true});
    // A root folder nearly full of long-named songs, with one entry left for the playlist.
    cases.push_back(
        {.id = "FirstPlaylistInTheLastRootEntry", .songsBefore = 0, .longNamedSongs = 100, .filesAfter = 111});
    return cases;
}

// Names a failing case by its id rather than its fields.
void PrintTo(const PowerCutCase &c, std::ostream *out)
{
    *out << c.id;
}

enum class Found { NoPlaylist, Old, New, PartOldPartNew, Broken };

const char *describe(Found found)
{
    switch (found) {
    case Found::NoPlaylist:
        return "no playlist";
    case Found::Old:
        return "the old playlist";
    case Found::New:
        return "the new playlist";
    case Found::PartOldPartNew:
        return "a playlist part old, part new";
    case Found::Broken:
        return "no whole playlist";
    }
    return "";
}

// The header and whole records, each one the old or the new playlist's record at its place, or
// an empty record (16 zero bytes): cutting a file on FAT zeroes the rest of the block it ends in,
// and writes that before the shorter length.
bool wholeRecords(const std::string &bytes, const std::string &old, const std::string &fresh)
{
    static const std::string emptyRecord(16, '\0');
    constexpr std::size_t header = 128;
    constexpr std::size_t record = 16;
    if (bytes.size() < header || (bytes.size() - header) % record != 0
        || bytes.compare(0, header, fresh, 0, header) != 0)
        return false;
    for (std::size_t at = header; at < bytes.size(); at += record) {
        const std::string_view piece = std::string_view(bytes).substr(at, record);
        if (piece != std::string_view(old).substr(std::min(at, old.size()), record)
            && piece != std::string_view(fresh).substr(std::min(at, fresh.size()), record) && piece != emptyRecord)
            return false;
    }
    return true;
}

// What a player finds on the card. The volume's mark of a mounted volume is cleared first; it is
// always set on a card pulled while mounted.
Found playlistOn(FatImage &card, const std::optional<std::string> &old, const std::string &fresh)
{
    card.clearDirtyBit();
    const std::optional<std::string> bytes = card.readIfReadable("PLAYLIST.DAT");
    if (!bytes) {
        const std::vector<RootEntry> directory = readRootDirectory(card.path());
        const bool listed = std::any_of(directory.begin(), directory.end(),
                                        [](const RootEntry &entry) { return entry.createdName() == "PLAYLIST.DAT"; });
        return listed ? Found::Broken : Found::NoPlaylist;
    }
    if (*bytes == fresh)
        return Found::New;
    if (old && *bytes == *old)
        return Found::Old;
    return wholeRecords(*bytes, old.value_or(std::string()), fresh) ? Found::PartOldPartNew : Found::Broken;
}

// Whether what was found keeps the rule while the save runs.
bool keepsTheRule(Found found, const PowerCutCase &save)
{
    switch (found) {
    case Found::New:
        return true;
    case Found::Old:
        return save.oldRecords > 0;
    case Found::NoPlaylist:
        return save.oldRecords == 0;
    case Found::PartOldPartNew:
        return save.inPlace();
    case Found::Broken:
        return false;
    }
    return false;
}

enum class Model { Prefix, Reorder };

// What a power cut at one point leaves: the playlist a player finds and what fsck.fat finds.
struct CrashState
{
    Found found;
    FsckFindings fsck;
};

CrashState examine(FatImage &card, const std::optional<std::string> &old, const std::string &fresh)
{
    const Found found = playlistOn(card, old, fresh);
    return {found, classifyFsck(card.check())};
}

// One model's figures for one save, and what broke the rule.
struct Tally
{
    int states = 0;
    int whole = 0;
    int partOldPartNew = 0;
    int notWhole = 0;
    int lostClusters = 0;
    int fsckFaults = 0;
    int sharedClusters = 0;
    std::ostringstream faults;

    // Counts the state and notes where it breaks the rule. In place, the stretch part old and part
    // new cannot be avoided; a card that reorders writes may then also show the new length before
    // the new bytes, or a shorter chain before the shorter length. Those are counted, not faults.
    void add(const CrashState &state, const PowerCutCase &save, Model model, bool returned, const std::string &where)
    {
        ++states;
        const Found found = state.found;
        whole += found == Found::New || found == Found::Old || (found == Found::NoPlaylist && save.oldRecords == 0);
        partOldPartNew += found == Found::PartOldPartNew;
        notWhole += found == Found::Broken;
        lostClusters += state.fsck.lostClusters > 0;
        fsckFaults += !state.fsck.sound();
        sharedClusters += state.fsck.sharedClusters;
        const bool inPlaceStretch = save.inPlace() && !returned;
        const bool playlistKept = returned
            ? found == Found::New
            : keepsTheRule(found, save) || (inPlaceStretch && model == Model::Reorder && found == Found::Broken);
        if (!playlistKept)
            faults << where << " leaves " << describe(found) << "\n";
        if (state.fsck.sharedClusters || (!state.fsck.sound() && !inPlaceStretch))
            faults << where << ", fsck.fat finds:\n" << state.fsck.faults;
    }

    std::string figures(const PowerCutCase &save) const
    {
        std::ostringstream out;
        out << states << " states, " << whole << " whole";
        if (save.inPlace())
            out << ", " << partOldPartNew << " part old, part new";
        out << ", " << notWhole << " not whole, " << sharedClusters << " with a shared cluster, " << fsckFaults
            << " with other faults, " << lostClusters << " with lost clusters";
        return out.str();
    }
};

// The cards the next save starts from, each once: two states that agree on the boot sector, the
// FATs and the root folder differ only in what their files hold, which a save does not read.
class NextSaveStarts
{
public:
    explicit NextSaveStarts(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::create_directory(m_folder);
    }

    void add(const std::filesystem::path &card, const std::string &where)
    {
        if (!m_seen.insert(std::hash<std::string>{}(volumeMetadata(card))).second)
            return;
        const std::filesystem::path copy = m_folder / (std::to_string(m_where.size()) + ".img");
        std::filesystem::copy_file(card, copy);
        m_where.push_back(where);
    }

    const std::filesystem::path &folder() const { return m_folder; }
    std::size_t size() const { return m_where.size(); }
    std::filesystem::path card(std::size_t i) const { return m_folder / (std::to_string(i) + ".img"); }
    std::filesystem::path answer(std::size_t i) const { return m_folder / (std::to_string(i) + ".answer"); }
    const std::string &where(std::size_t i) const { return m_where[i]; }

private:
    std::filesystem::path m_folder;
    std::set<std::size_t> m_seen;
    std::vector<std::string> m_where;
};

class PowerCut : public KernelTest, public ::testing::WithParamInterface<PowerCutCase>
{
};

TEST_P(PowerCut, EveryCrashStateAndTheNextSave)
{
    const PowerCutCase &save = GetParam();
    FatImage &image = makeCard(save.fatBits);
    if (save.holeFirst)
        image.addFile("GONE.MP3");
    for (int i = 1; i <= save.songsBefore; ++i)
        image.addFile("SONG" + std::to_string(10 + i) + ".MP3");
    if (save.holeFirst)
        image.remove("GONE.MP3");
    for (int i = 1; i <= save.longNamedSongs; ++i)
        image.addFile("Song number " + std::to_string(100 + i) + " with a long name.mp3");
    std::optional<std::string> old;
    if (save.oldRecords > 0) {
        old = playlistBytes(trackNames(save.oldRecords, "OLD"));
        image.addFile("PLAYLIST.DAT", *old);
    }
    if (save.filesAfter > 0)
        image.addEmptyFiles(save.filesAfter);
    if (save.fullCard)
        image.fill("FILLER.BIN");
    const Names names = trackNames(save.newRecords, "NEW");
    const std::string fresh = playlistBytes(names);

    const std::filesystem::path before = scratchFile("before.img");
    const std::filesystem::path log = scratchFile("log.img");
    std::filesystem::copy_file(image.path(), before);
    std::ofstream(log).close();
    std::filesystem::resize_file(log, 64 << 20);

    const std::string fileName = (cardRoot() / "PLAYLIST.DAT").string();
    Names command{cardSave(),  pullCard(), save.mountOptions, before.string(), save.pulls ? "pull" : "nopull",
                  cardProbe(), "write",    fileName};
    command.insert(command.end(), names.begin(), names.end());
    const CommandResult machine = runOnDisks({log}, command);
    ASSERT_EQ(machine.status, 0) << "card-save failed inside the machine";
    EXPECT_EQ(leftByMachine("saved.answer"), "written\n");

    const std::vector<LoggedWrite> writes = readWriteLog(log);
    const std::size_t saveStart = markIndex(writes, "save");
    const std::size_t saveEnd = markIndex(writes, "saved");
    std::ostringstream faults;

    // In log order: the card rebuilt one write at a time, from the card as it was before.
    Tally inOrder;
    {
        const std::filesystem::path rebuilt = scratchFile("rebuilt.img");
        std::filesystem::copy_file(before, rebuilt);
        FatImage card = FatImage::existing(rebuilt);
        std::fstream bytes(rebuilt, std::ios::binary | std::ios::in | std::ios::out);
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const LoggedWrite &write = writes[i];
            if (i == saveEnd) {
                if (const Found found = playlistOn(card, old, fresh); found != Found::New)
                    faults << "when the save had returned, the card held " << describe(found) << "\n";
                if (const CommandResult fsck = card.check(); fsck.status != 0)
                    faults << "when the save had returned, fsck.fat found:\n" << fsck.output;
            }
            if (write.kind != LoggedWrite::Kind::Write)
                continue;
            bytes.seekp(static_cast<std::streamoff>(write.offset));
            bytes.write(write.data.data(), static_cast<std::streamsize>(write.data.size()));
            bytes.flush();
            if (i < saveStart)
                continue;
            const bool returned = i > saveEnd;
            inOrder.add(examine(card, old, fresh), save, Model::Prefix, returned,
                        "a power cut after write " + std::to_string(inOrder.states + 1)
                            + (returned ? " (after the save returned)" : ""));
        }
        if (const CommandResult fsck = card.check(); fsck.status != 0)
            faults << "after the card was unmounted, fsck.fat found:\n" << fsck.output;
    }

    // Reordered within each epoch: every epoch's writes applied in full to reach the next durable
    // state, and the states a power cut inside it may leave built on it and taken back again.
    Tally reordered;
    NextSaveStarts nextSaveStarts(scratchFile("next"));
    replayReordered(
        before, writes, saveStart, saveEnd,
        [&](FatImage &card, const std::string &cut, bool returned) {
            const std::string where = cut + (returned ? " (after the save returned)" : "");
            const CrashState state = examine(card, old, fresh);
            reordered.add(state, save, Model::Reorder, returned, where);
            if (state.fsck.anything() && !returned)
                nextSaveStarts.add(card.path(), where);
        },
        [&](FatImage &card, int epoch, bool returned) {
            if (!returned)
                nextSaveStarts.add(card.path(), "the card as flush " + std::to_string(epoch) + " of the save left it");
        });

    std::cout << "[ figures  ] " << save.id << ", in log order: " << inOrder.figures(save) << "\n";
    std::cout << "[ figures  ] " << save.id << ", reordered: " << reordered.figures(save) << "\n";
    faults << inOrder.faults.str() << reordered.faults.str();

    // The save after the cut, on each card a cut can leave: a playlist as long as the new one,
    // which a full card has room for in the old one's place. What the cut left and the save does
    // not touch may remain, as long as it costs only space: lost clusters, FAT copies that differ,
    // a chain that runs on past its file (the driver claims clusters beyond those a cut playlist
    // already holds past its length).
    const Names second = trackNames(save.newRecords, "TWO");
    const std::string secondBytes = playlistBytes(second);
    Names resave{cardResave(), save.mountOptions, nextSaveStarts.folder().string(), cardProbe(), "write", fileName};
    resave.insert(resave.end(), second.begin(), second.end());
    ASSERT_EQ(runOnImageFiles(resave).status, 0) << "card-resave failed inside the machine";
    int nextSavesWhole = 0;
    for (std::size_t i = 0; i < nextSaveStarts.size(); ++i) {
        FatImage card = FatImage::existing(nextSaveStarts.card(i));
        card.clearDirtyBit();
        const std::string answer = fileContent(nextSaveStarts.answer(i));
        const std::optional<std::string> playlist = card.readIfReadable("PLAYLIST.DAT");
        const FsckFindings fsck = classifyFsck(card.check());
        const bool whole = answer == "written\n" && playlist == secondBytes && fsck.sound();
        nextSavesWhole += whole;
        if (!whole)
            faults << "the save after " << nextSaveStarts.where(i) << " answered " << answer << "  and left "
                   << (playlist == secondBytes ? "the second playlist" : "no second playlist")
                   << (fsck.sound() ? "" : ", and fsck.fat finds:\n" + card.check().output) << "\n";
    }
    std::cout << "[ figures  ] " << save.id << ", the next save: " << nextSavesWhole << " of " << nextSaveStarts.size()
              << " cards end with the second playlist\n";

    // The same save with the card pulled after each number of writes it reaches between two of
    // its calls, but the last.
    if (save.pulls) {
        std::istringstream counts(leftByMachine("counts"));
        Names reached;
        for (std::string count; std::getline(counts, count);)
            reached.push_back(count);
        reached.pop_back();
        for (const std::string &count : reached) {
            const std::string answer = leftByMachine("pull-" + count + ".answer");
            FatImage pulled = FatImage::existing(machineFile("pull-" + count + ".img"));
            const Found found = playlistOn(pulled, old, fresh);
            std::cout << "[ figures  ] " << save.id << ": pulled after " << count << " writes, the writer answered \""
                      << answer.substr(0, answer.find('\n')) << "\", the card holds " << describe(found) << "\n";
            if (answer == "written\n") {
                // A success is true only when everything it wrote was on the card.
                const CommandResult fsck = pulled.check();
                if (found != Found::New || fsck.status != 0)
                    faults << "pulled after " << count << " writes, the writer reported success, but the card holds "
                           << describe(found) << (fsck.status != 0 ? " and fsck.fat finds faults" : "") << "\n";
            } else if (answer != "Stream-Write-Fehler\n"
                       && answer != "Datei " + fileName + " kann nicht erstellt werden\n") {
                faults << "pulled after " << count << " writes, the writer answered " << answer;
            }
            if (!keepsTheRule(found, save))
                faults << "pulled after " << count << " writes, the card holds " << describe(found) << "\n";
        }
    }
    EXPECT_EQ(faults.str(), "");
}

std::string caseName(const ::testing::TestParamInfo<PowerCutCase> &info)
{
    return info.param.id;
}

INSTANTIATE_TEST_SUITE_P(Saves, PowerCut, ::testing::ValuesIn(powerCutCases()), caseName);
INSTANTIATE_TEST_SUITE_P(MoreLayouts, PowerCut, ::testing::ValuesIn(layoutCases(false)), caseName);

} // namespace
