// A power cut or a pulled card at any moment of a save, under the kernel's vfat driver. Every
// block write that reaches the card during one save is logged by the device mapper (see
// card-save); the card is rebuilt here as it stands after each of them, which is what a power cut
// at that moment leaves, and read from outside with mtools, as a player reads it. The same save is
// then run again with the card pulled after several numbers of writes.
//
// The rule: after every write the card holds a whole playlist, the old one or the new one (for a
// first playlist: none yet, or the new one). Once the save has returned, the new one is there and
// fsck.fat finds nothing wrong. A pulled card makes the writer report a failure, unless what it
// had written was all on the card. Where the card has no room for a second copy the playlist is
// rewritten in its own place, and a stretch where it is part old and part new cannot be avoided;
// there, every point must still hold the header and whole records, and the stretch is counted.

#include "fatimage.h"
#include "guestprograms.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "writelog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

using Names = std::vector<std::string>;

// How desktops (udisks) mount a card.
constexpr const char *desktopOptions = "uid=0,gid=0,shortname=mixed,utf8=1,showexec,flush";
constexpr const char *kernelDefaults = "";
constexpr int rootFolderEntries = 512; // a FAT16 root folder made by mkfs.fat

struct PowerCutCase
{
    const char *id;
    int fatBits = 16;
    const char *mountOptions = desktopOptions;
    int oldRecords = 0; // of the playlist on the card before; 0: the card has none yet
    int newRecords = 40;
    int longNamedSongs = 0; // four root folder entries each, created before the playlist
    int filesAfter = 0;     // empty files of one root folder entry each, created after it
    bool fullCard = false;  // no cluster left free
    bool pulls = false;     // also pull the card after each number of writes the save reaches

    bool rootFolderFull() const
    {
        return fatBits == 16 && 4 * longNamedSongs + (oldRecords > 0) + filesAfter >= rootFolderEntries;
    }
    bool inPlace() const { return oldRecords > 0 && (fullCard || rootFolderFull()); }
};

const PowerCutCase powerCutCases[] = {
    {.id = "Fat16DesktopFirstPlaylist", .pulls = true},
    {.id = "Fat16DesktopReplacement", .oldRecords = 40, .pulls = true},
    {.id = "Fat16KernelDefaultsFirstPlaylist", .mountOptions = kernelDefaults},
    {.id = "Fat16KernelDefaultsReplacement", .mountOptions = kernelDefaults, .oldRecords = 40, .pulls = true},
    {.id = "Fat32DesktopFirstPlaylist", .fatBits = 32},
    {.id = "Fat32DesktopReplacement", .fatBits = 32, .oldRecords = 40, .pulls = true},
    {.id = "Fat32KernelDefaultsFirstPlaylist", .fatBits = 32, .mountOptions = kernelDefaults, .pulls = true},
    {.id = "Fat32KernelDefaultsReplacement", .fatBits = 32, .mountOptions = kernelDefaults, .oldRecords = 40},
    // Sixteen entries fill a directory sector: the playlist's entry is in the first, the
    // temporary file's in the second.
    {.id = "TemporaryEntryInAnotherDirectorySector", .oldRecords = 40, .filesAfter = 20},
    {.id = "LongNamedSongs", .fatBits = 32, .oldRecords = 40, .longNamedSongs = 30},
    {.id = "InPlaceShorterOnAFullCard", .oldRecords = 120, .newRecords = 3, .fullCard = true, .pulls = true},
    {.id = "InPlaceLongerOnAFullCard",
     .mountOptions = kernelDefaults,
     .oldRecords = 1,
     .newRecords = 20,
     .fullCard = true},
    {.id = "InPlaceFullRootFolder", .oldRecords = 1, .newRecords = 100, .filesAfter = 511, .pulls = true},
    // A root folder nearly full of long-named songs, with one entry left for the playlist.
    {.id = "FirstPlaylistInTheLastRootEntry", .longNamedSongs = 100, .filesAfter = 111},
};

// Names a failing case by its id rather than its fields.
void PrintTo(const PowerCutCase &c, std::ostream *out)
{
    *out << c.id;
}

Names records(const char *prefix, int count)
{
    Names names;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        names.push_back(prefix + std::string(3 - number.size(), '0') + number + ".MP3");
    }
    return names;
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

class PowerCut : public KernelTest, public ::testing::WithParamInterface<PowerCutCase>
{
};

TEST_P(PowerCut, EveryWriteLeavesAWholePlaylist)
{
    const PowerCutCase &save = GetParam();
    FatImage &image = makeCard(save.fatBits);
    for (int i = 1; i <= save.longNamedSongs; ++i)
        image.addFile("Song number " + std::to_string(100 + i) + " with a long name.mp3");
    std::optional<std::string> old;
    if (save.oldRecords > 0) {
        old = playlistBytes(records("OLD", save.oldRecords));
        image.addFile("PLAYLIST.DAT", *old);
    }
    if (save.filesAfter > 0)
        image.addEmptyFiles(save.filesAfter);
    if (save.fullCard)
        image.fill("FILLER.BIN");
    const Names names = records("NEW", save.newRecords);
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

    // The card rebuilt from the log, one write at a time, from the card as it was before.
    const std::vector<LoggedWrite> writes = readWriteLog(log);
    const std::size_t saveStart = markIndex(writes, "save");
    const std::size_t saveEnd = markIndex(writes, "saved");
    const std::filesystem::path rebuilt = scratchFile("rebuilt.img");
    std::filesystem::copy_file(before, rebuilt);
    FatImage card = FatImage::existing(rebuilt);
    int points = 0;
    int whole = 0;
    int partOldPartNew = 0;
    std::ostringstream faults;
    {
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
            ++points;
            const Found found = playlistOn(card, old, fresh);
            const bool returned = i > saveEnd;
            whole += found == Found::New || found == Found::Old || (found == Found::NoPlaylist && save.oldRecords == 0);
            partOldPartNew += found == Found::PartOldPartNew;
            if (returned ? found != Found::New : !keepsTheRule(found, save))
                faults << "a power cut after write " << points << (returned ? " (after the save returned)" : "")
                       << " leaves " << describe(found) << "\n";
        }
    }
    if (const CommandResult fsck = card.check(); fsck.status != 0)
        faults << "after the card was unmounted, fsck.fat found:\n" << fsck.output;

    std::cout << "[ figures  ] " << save.id << ": " << points << " power-cut points, " << whole
              << " keep a whole playlist";
    if (save.inPlace())
        std::cout << ", " << partOldPartNew << " in the part-old, part-new window";
    std::cout << "\n";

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

INSTANTIATE_TEST_SUITE_P(Saves, PowerCut, ::testing::ValuesIn(powerCutCases),
                         [](const ::testing::TestParamInfo<PowerCutCase> &info) { return std::string(info.param.id); });

} // namespace
