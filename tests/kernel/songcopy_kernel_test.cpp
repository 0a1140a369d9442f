// Songs dropped onto FAT cards mounted by the kernel's vfat driver: what lands on the card is read
// back from outside, with mtools and with a reader of the directory's own bytes.

#include "fatimage.h"
#include "filecontent.h"
#include "fsckfindings.h"
#include "guestprograms.h"
#include "hex.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"
#include "taggedsongs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// What card_probe's "copy" answered.
struct CopyAnswer
{
    Names others;
    Names longNames;
    Names shortNamesInHex;
    Names unlisted;
    Names unreadable;
    std::size_t entriesRead = 0; // of the card's folder
    std::string outcome;         // "copied", "cancelled" or the failure text
};

CopyAnswer parsed(const std::string &answer)
{
    CopyAnswer parsed;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("other ")) {
            parsed.others.push_back(line.substr(6));
        } else if (line.starts_with("unlisted ")) {
            parsed.unlisted.push_back(line.substr(9));
        } else if (line.starts_with("unreadable ")) {
            parsed.unreadable.push_back(line.substr(11));
        } else if (line.starts_with("read ")) {
            parsed.entriesRead = std::stoul(line.substr(5));
        } else if (line.starts_with("song ")) {
            const std::size_t space = line.find(' ', 5);
            parsed.shortNamesInHex.push_back(line.substr(5, space - 5));
            parsed.longNames.push_back(line.substr(space + 1));
        } else {
            parsed.outcome = line;
        }
    }
    return parsed;
}

void writeBytes(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

TaggedSong tagged(const char *file, const char *artist, const char *album, const char *track)
{
    return {file, "2.4", {{"artist", artist}, {"album", album}, {"track", track}}, 1};
}

TaggedSong untagged(const char *file)
{
    return {file, "none", {}, 1};
}

} // namespace

class SongCopyOnCard : public KernelTest
{
};

// One machine for the drops onto one FAT32 card, one after the other.
TEST_F(SongCopyOnCard, AlbumsAndLooseSongsThenThePlaylistThenTooLargeThenCancel)
{
    FatImage &card = makeCard(32);
    const fs::path library = scratchFile("library");
    for (const char *folder : {"Album A", "Album B/CD 2", "lose"})
        fs::create_directories(library / folder);
    writeTaggedSongs(library,
                     {tagged("Album A/Zwei.MP3", "Alpha", "Abend", "2"),
                      tagged("Album A/Lied: Eins?.mp3", "Alpha", "Abend", "1"),
                      tagged("Album B/CD 2/02 Ende.mp3", "Zeta", "Berg", "2"),
                      tagged("Album B/01 Anfang.mp3", "Zeta", "Berg", "1"),
                      {"Album A/cover.jpg", "text", {}, 1},
                      untagged("lose/Zimmer.mp3"),
                      untagged("lose/aaa.mp3"),
                      untagged("gross.mp3")});
    // Names the card holds already: one with other bytes, one with the same.
    card.addFile("ZWEI.MP3", "andere Bytes");
    card.addFile("aaa.mp3", fileContent(library / "lose/aaa.mp3"));
    // A song's temporary file that a cut copy left, hidden as the copy makes it, which the next
    // copy removes; and files that prove nothing, which stay: one not hidden, one of another name.
    card.addFile("VTSG0042.TMP", "halbes Lied");
    card.setAttributes("VTSG0042.TMP", "+h");
    card.addFile("VTSG0043.TMP", "fremd");
    card.addFile("GEHEIM.TMP", "fremd");
    card.setAttributes("GEHEIM.TMP", "+h");
    writeBytes(library / "klein/a.mp3", std::string(1000000, 'a'));
    writeBytes(library / "klein/b.mp3", std::string(3 << 20, 'b'));
    // A song of silence made larger than the card's free space; the file stays sparse.
    fs::resize_file(library / "gross.mp3", 45'000'000);

    const CommandResult machine = run({cardCopy(), cardProbe(), library.string()});
    ASSERT_EQ(machine.status, 0) << machine.output;

    const CopyAnswer albums = parsed(leftByMachine("albums.answer"));
    EXPECT_EQ(albums.outcome, "copied");
    EXPECT_EQ(albums.others, Names{"cover.jpg"});
    // Album order, then the loose songs in the order dropped; the card's own "aaa.mp3" is listed,
    // not copied again.
    const Names onCard = {"Lied_ Eins_.mp3", "Zwei (2).MP3", "01 Anfang.mp3", "02 Ende.mp3", "Zimmer.mp3", "aaa.mp3"};
    const Names sources = {"Album A/Lied: Eins?.mp3",  "Album A/Zwei.MP3", "Album B/01 Anfang.mp3",
                           "Album B/CD 2/02 Ende.mp3", "lose/Zimmer.mp3",  "lose/aaa.mp3"};
    ASSERT_EQ(albums.longNames, onCard);
    const std::vector<RootEntry> directory = readRootDirectory(card.path());
    Names shortNames;
    for (std::size_t i = 0; i < onCard.size(); ++i) {
        EXPECT_EQ(card.read(onCard[i]), fileContent(library / sources[i])) << onCard[i];
        const std::string shortName = createdEntry(directory, onCard[i]).displayedShortName();
        EXPECT_EQ(albums.shortNamesInHex[i], hex(shortName)) << onCard[i];
        shortNames.push_back(shortName);
    }
    EXPECT_EQ(card.read("ZWEI.MP3"), "andere Bytes");

    EXPECT_EQ(leftByMachine("playlist.answer"), "written\n");
    EXPECT_EQ(card.read("PLAYLIST.DAT"), playlistBytes(shortNames));

    const CopyAnswer tooLarge = parsed(leftByMachine("toolarge.answer"));
    EXPECT_TRUE(tooLarge.outcome.starts_with("Auf der Karte ist nicht genug Platz: Die Lieder brauchen 45,1 MB, frei "
                                             "sind "))
        << tooLarge.outcome;
    EXPECT_TRUE(tooLarge.longNames.empty());

    const CopyAnswer cancelled = parsed(leftByMachine("cancel.answer"));
    EXPECT_EQ(cancelled.outcome, "cancelled");
    EXPECT_EQ(cancelled.longNames, Names{"a.mp3"});
    EXPECT_EQ(card.read("a.mp3"), fileContent(library / "klein/a.mp3"));

    Names names = card.rootNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (Names{"01 Anfang.mp3", "02 Ende.mp3", "GEHEIM.TMP", "Lied_ Eins_.mp3", "PLAYLIST.DAT", "VTSG0043.TMP",
                     "ZWEI.MP3", "Zimmer.mp3", "Zwei (2).MP3", "a.mp3", "aaa.mp3"}));
    card.clearDirtyBit();
    const CommandResult fsck = card.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

// One machine for the cards that cannot take a whole drop: a FAT16 root folder with four entries
// left, a card pulled during the copy, with the device mapper's error target, and a card unmounted
// lazily during the copy ("unmount anyway"), which the copy could still write to.
TEST_F(SongCopyOnCard, AFullRootFolderAndAPulledCardEndTheCopyAndKeepTheSongsCompleted)
{
    FatImage &fullRoot = makeCard(16);
    fullRoot.addEmptyFiles(508);
    FatImage pulled(scratchFile("pulled.img"), 32);
    FatImage detached(scratchFile("detached.img"), 32);
    const fs::path library = scratchFile("library");
    // Each name takes three entries: two of its long name and its short one; the copy's temporary
    // file one.
    // Songs of silence, which a tag reader takes at a glance, padded to their sizes.
    for (const char *folder : {"voll", "pull", "detach"})
        fs::create_directories(library / folder);
    const std::pair<const char *, std::uintmax_t> songs[] = {
        {"voll/Erstes Lied.mp3", 5000}, {"voll/Zweites Lied.mp3", 5000}, {"pull/eins.mp3", 100000},
        {"pull/zwei.mp3", 2 << 20},     {"detach/a.mp3", 100000},        {"detach/b.mp3", 2 << 20},
        {"detach/c.mp3", 100000}};
    for (const auto &[name, size] : songs) {
        writeTaggedSongs(library, {untagged(name)});
        fs::resize_file(library / name, size);
    }

    // A count of writes that the copy reaches in the second song.
    const std::string pullAt = "30";
    // A count of bytes that the copy reaches in the second song.
    const std::string detachAt = std::to_string(100000 + 1);
    const CommandResult machine =
        runOnDisks({pulled.path(), detached.path()},
                   {cardCopyFaults(), cardProbe(), pullCard(), pullAt, detachAt, library.string()});
    ASSERT_EQ(machine.status, 0) << machine.output;

    // The room check counts the entries before anything is copied: 1 + 3 + 3 are needed, and
    // the second song no longer finds its three after the first.
    const CopyAnswer full = parsed(leftByMachine("fullroot.answer"));
    EXPECT_TRUE(full.longNames.empty());
    EXPECT_EQ(full.outcome,
              "Auf der Karte ist nicht genug Platz: Die Lieder brauchen 7 Einträge im Hauptordner, frei sind 4; nur "
              "das erste der 2 Lieder passt darauf");
    EXPECT_EQ(fullRoot.rootNames().size(), 508u);
    fullRoot.clearDirtyBit();
    const CommandResult fullFsck = fullRoot.check();
    EXPECT_EQ(fullFsck.status, 0) << fullFsck.output;

    const std::string pulledAt = leftByMachine("pulled.at");
    ASSERT_NE(pulledAt, "not pulled\n");
    const CopyAnswer cut = parsed(leftByMachine("pulled.answer"));
    std::cout << "[ figures  ] pulled after " << pulledAt.substr(0, pulledAt.find('\n')) << " writes, with "
              << cut.longNames.size() << " songs copied: " << cut.outcome << "\n";
    // The pull lands in the second song, the same in every run: the first is listed and whole, the
    // second has no name on the card.
    EXPECT_EQ(cut.outcome, "Datei zwei.mp3 kann nicht auf die Karte kopiert werden");
    EXPECT_EQ(cut.longNames, Names{"eins.mp3"});
    EXPECT_EQ(pulled.readIfReadable("eins.mp3"), fileContent(library / "pull/eins.mp3"));
    EXPECT_EQ(pulled.readIfReadable("zwei.mp3"), std::nullopt);
    pulled.clearDirtyBit();
    const FsckFindings findings = classifyFsck(pulled.check());
    EXPECT_TRUE(findings.sound()) << findings.faults;

    // The copy ends with the song it cannot read back, and lists no song without a name; nothing
    // lands in the mount folder left behind, on the machine's own disk.
    const CopyAnswer lazily = parsed(leftByMachine("detached.answer"));
    // The song the card was taken away in went on onto it, whole: it is named as on the card, and
    // the copy ends there.
    EXPECT_EQ(lazily.outcome, "Die Karte " + cardRoot().string() + "/ wurde während des Kopierens entfernt");
    EXPECT_EQ(lazily.longNames, Names{"a.mp3"});
    EXPECT_EQ(lazily.unlisted, Names{"b.mp3"});
    for (const std::string &shortName : lazily.shortNamesInHex)
        EXPECT_FALSE(shortName.empty());
    EXPECT_EQ(leftByMachine("detached.left"), "");
    EXPECT_EQ(detached.readIfReadable("a.mp3"), fileContent(library / "detach/a.mp3"));
    EXPECT_EQ(detached.readIfReadable("b.mp3"), fileContent(library / "detach/b.mp3"));
    EXPECT_FALSE(detached.readIfReadable("c.mp3").has_value()) << "a song copied after the failure";
    detached.clearDirtyBit();
    const FsckFindings detachedFindings = classifyFsck(detached.check());
    EXPECT_TRUE(detachedFindings.sound()) << detachedFindings.faults;
}

// A song whose name is Latin-1, as older libraries hold them, dropped in a folder onto a card mounted
// utf8, which refuses that name, and onto one mounted iocharset=iso8859-1, which stores it as it
// is meant; the song after it is copied either way. One machine for each card.
TEST_F(SongCopyOnCard, ANameThatIsNotUtf8BecomesWhatTheCardCanStore)
{
    const struct
    {
        const char *options;
        Names onCard; // as mtools lists them, in UTF-8
    } cases[] = {
        {"codepage=850,utf8", {"F_r Elise.mp3", "z.mp3"}},
        {"codepage=850,iocharset=iso8859-1", {"Für Elise.mp3", "z.mp3"}},
    };
    for (const auto &c : cases) {
        const fs::path library = scratchFile(std::string("library-") + c.options);
        writeBytes(library / "Alt" / "F\xfcr Elise.mp3", "Elise");
        writeBytes(library / "Alt" / "z.mp3", "z");
        fs::remove(imagePath());
        FatImage &card = makeCard(32);
        const CommandResult machine =
            run({cardProbe(), "copy", cardRoot().string() + "/", "-", (library / "Alt").string()}, c.options);
        ASSERT_EQ(machine.status, 0) << machine.output;
        const CopyAnswer answer = parsed(machine.output);
        EXPECT_EQ(answer.outcome, "copied") << c.options;
        EXPECT_TRUE(answer.unreadable.empty()) << c.options;
        Names names = card.rootNames();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.onCard) << c.options;
        EXPECT_EQ(card.read(c.onCard[0]), "Elise") << c.options;
        EXPECT_EQ(card.read("z.mp3"), "z") << c.options;
    }
}

// Drops onto cards that hold many files: each song is read back from the card's folder as soon as
// it is in place, without the whole folder read again for each. One machine for each card.
TEST_F(SongCopyOnCard, EachSongIsReadBackWithoutTheWholeFolderReadAgain)
{
    const int filesOnCard = 300;
    const struct
    {
        const char *what;
        int removed; // of the first files, which leave a gap where the songs land
    } cases[] = {{"the songs at the folder's end", 0}, {"the songs in a gap at its start", 60}};
    const fs::path library = scratchFile("library");
    Names songs;
    for (int i = 1; i <= 8; ++i) {
        songs.push_back("Ein langer Name " + std::to_string(i) + ".mp3");
        writeBytes(library / "neu" / songs.back(), std::string(5000, static_cast<char>('0' + i)));
    }
    for (const auto &c : cases) {
        fs::remove(imagePath());
        FatImage &card = makeCard(32);
        const std::vector<std::string> files = card.addEmptyFiles(filesOnCard);
        for (int i = 0; i < c.removed; ++i)
            card.remove(files[static_cast<std::size_t>(i)]);
        const CommandResult machine =
            run({cardProbe(), "copy", cardRoot().string() + "/", "-", (library / "neu").string()});
        ASSERT_EQ(machine.status, 0) << machine.output;

        const CopyAnswer answer = parsed(machine.output);
        EXPECT_EQ(answer.outcome, "copied") << c.what;
        ASSERT_EQ(answer.longNames, songs) << c.what;
        const std::vector<RootEntry> directory = readRootDirectory(card.path());
        for (std::size_t i = 0; i < songs.size(); ++i)
            EXPECT_EQ(answer.shortNamesInHex[i], hex(createdEntry(directory, songs[i]).displayedShortName()))
                << c.what << ": " << songs[i];
        // The folder once, up to the first song, and for each later song the song before it and
        // itself.
        std::cout << "[ figures  ] " << c.what << ": " << answer.entriesRead << " entries read for " << songs.size()
                  << " songs onto a card of " << filesOnCard - c.removed << " files\n";
        EXPECT_LE(answer.entriesRead, static_cast<std::size_t>(filesOnCard) + 2 * songs.size()) << c.what;
    }
}
