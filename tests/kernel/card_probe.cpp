// Runs the card scan or the playlist writer on a real card and prints what came of it, for the
// tests and benchmarks that drive the card code under the kernel's own vfat driver.
//
//   card_probe scan ROOT          one line a row: the name's bytes in hex, then "ticked" or "unticked"
//   card_probe rescan ROOT        the scan twice through one opened folder; lines as for scan, an
//                                 empty line between the two scans
//   card_probe order ROOT         the scan, then the order of ROOT's PLAYLIST.DAT taken; lines as for scan
//   card_probe album PATH...      the names of the songs in album order, one a line
//   card_probe write FILE NAME... writes the names, all ticked; prints "written" or the failure text
//   card_probe write FILE -       the same with the names read from standard input, one a line
//   card_probe copy ROOT CANCEL PATH...
//                                 drops the paths onto the card: "other NAME" for each file that is
//                                 not a song, then the room check's failure text, or one line a
//                                 song on the card, "song SHORT-NAME-IN-HEX LONG-NAME", then
//                                 "unreadable PATH" for each song or folder passed over, and last
//                                 "copied", "cancelled" or the failure text. CANCEL is the number
//                                 of bytes after which the copy is cancelled, or "-", or
//                                 "detach:N": after N bytes the card is unmounted lazily, as
//                                 "unmount anyway" does, and the copy goes on; before the last
//                                 line, "read N entries": how many the copy read of the card's
//                                 folder
//   card_probe fit ROOT PATH...   what the room check says of the paths dropped onto the card ("fits"
//                                 or its failure text), then the copy all the same, as when
//                                 another program took the room meanwhile: "copied N" with the
//                                 number of songs copied, and last "copied" or the failure text
//   card_probe swap ROOT COMMAND PATH...
//                                 as the window meets a card put in after the search: notes the
//                                 card at ROOT as a search does, runs COMMAND with the shell (which
//                                 puts another card in), then drops the paths onto the card searched
//                                 and saves ROOT's PLAYLIST.DAT onto the volume the search saw:
//                                 "the card searched" or "another card", the songs copied as for
//                                 copy, then "written" or the save's failure text
//   card_probe drop ROOT PATH...  as the window takes a drop: the scan, the paths dropped onto the card
//                                 and their songs placed at the top, then ROOT's PLAYLIST.DAT written
//                                 of the ticked rows; lines as for scan, or the failure text
//   card_probe remove ROOT NAME SHORT-NAME...
//                                 takes the songs off the card, each given by its name and the short
//                                 name its row shows: "removed NAME" or "changed NAME" for each, then
//                                 "done" or the failure text

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/order/songsbyalbum.h"
#include "card/playerplaylist/cardscan.h"
#include "card/playerplaylist/playlistreader.h"
#include "card/playerplaylist/playlistwriter.h"
#include "card/songs/cardroom.h"
#include "card/songs/droppedfiles.h"
#include "card/songs/songcopy.h"
#include "card/songs/songremoval.h"
#include "core/droppedrows.h"
#include "core/failure.h"
#include "core/playlistformat.h"
#include "core/trackorder.h"
#include "hex.h"
#include "interposedfolder.h"
#include "memorytracklist.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <utility>

namespace {

void print(const MemoryTrackList &rows)
{
    for (const MemoryTrackList::Row &row : rows.rows)
        std::printf("%s %s\n", hex(row.name).c_str(), row.checked ? "ticked" : "unticked");
}

// The scan as the window makes it: the card's root folder opened once, its tracks listed.
MemoryTrackList scanned(const card::CardRoot &root)
{
    MemoryTrackList rows;
    card::listTracks(card::cardTracks(*card::openCardFolder(root)), rows);
    return rows;
}

void scan(const char *root)
{
    print(scanned(card::CardRoot(root)));
}

// An opened folder lists the same entries however often it is asked.
void rescan(const char *root)
{
    const std::unique_ptr<card::CardFolder> folder = card::openCardFolder(card::CardRoot(root));
    MemoryTrackList first;
    card::listTracks(card::cardTracks(*folder), first);
    print(first);
    std::puts("");
    MemoryTrackList second;
    card::listTracks(card::cardTracks(*folder), second);
    print(second);
}

void takeOrder(const std::string &root)
{
    const card::CardRoot cardRoot(root);
    MemoryTrackList rows = scanned(cardRoot);
    core::takePlaylistOrder(rows, card::readPlaylist(cardRoot, "PLAYLIST.DAT").value_or(std::vector<std::string>()));
    print(rows);
}

// The songs are given, not listed here: a card pulled before may list nothing, without an error.
void sortByAlbum(char **songs, int count)
{
    const std::vector<std::string> paths(songs, songs + count);
    const std::optional<std::vector<int>> order = card::orderSongsByAlbum(paths, [](std::size_t) { return true; });
    for (const int song : *order)
        std::puts(std::filesystem::path(paths[static_cast<std::size_t>(song)]).filename().c_str());
}

void write(const char *fileName, char **names, int count)
{
    MemoryTrackList rows;
    // Thousands of names are cheaper through a pipe than as arguments, whose copying a
    // benchmark would otherwise count against the writer.
    if (count == 1 && std::string_view(names[0]) == "-") {
        for (std::string name; std::getline(std::cin, name);)
            rows.rows.push_back({name, true});
    } else {
        for (int i = 0; i < count; ++i)
            rows.rows.push_back({names[i], true});
    }
    card::writePlaylistFile(fileName, core::playlistFile(rows));
    std::puts("written");
}

// The card's folder, counting the entries the code reads of it.
class CountedFolder final : public InterposedFolder
{
public:
    using InterposedFolder::InterposedFolder;

    std::size_t entriesRead = 0;

private:
    void pass(card::FolderEntry &) override { ++entriesRead; }
};

void copy(const char *root, const std::string_view cancelAt, char **paths, int count)
{
    auto dropped = card::collectDroppedFiles(std::vector<std::string>(paths, paths + count),
                                             [](const card::Collecting &) { return true; });
    for (const std::string &other : dropped->others)
        std::printf("other %s\n", other.c_str());
    const card::CardRoot cardRoot(root);
    card::checkRoomFor(cardRoot, dropped->songs);
    const bool detach = cancelAt.starts_with("detach:");
    const std::string_view bytes = detach ? cancelAt.substr(7) : cancelAt;
    const std::uint64_t atBytes = bytes == "-" ? UINT64_MAX : std::stoull(std::string(bytes));
    bool detached = false;
    CountedFolder folder(cardRoot);
    const card::SongCopyResult result =
        card::copySongs(cardRoot, folder, dropped->songs, [&](const card::CopyProgress &progress) {
            if (!detach)
                return progress.bytesCopied < atBytes;
            if (progress.bytesCopied >= atBytes && !detached)
                detached = ::umount2(root, MNT_DETACH) == 0;
            return true;
        });
    for (const card::SongOnCard &song : result.songs)
        std::printf("song %s %s\n", hex(song.shortName).c_str(), song.longName.c_str());
    for (const std::string &name : result.unlisted)
        std::printf("unlisted %s\n", name.c_str());
    for (const std::vector<std::string> *unreadable : {&std::as_const(dropped->unreadable), &result.unreadable}) {
        for (const std::string &path : *unreadable)
            std::printf("unreadable %s\n", path.c_str());
    }
    std::printf("read %zu entries\n", folder.entriesRead);
    std::puts(result.failure ? result.failure->c_str() : result.cancelled ? "cancelled" : "copied");
}

void fit(const char *root, char **paths, int count)
{
    auto dropped = card::collectDroppedFiles(std::vector<std::string>(paths, paths + count),
                                             [](const card::Collecting &) { return true; });
    const card::CardRoot cardRoot(root);
    try {
        card::checkRoomFor(cardRoot, dropped->songs);
        std::puts("fits");
    } catch (const core::Failure &failure) {
        std::puts(failure.what());
    }
    const card::SongCopyResult result = card::copySongs(cardRoot, *card::openCardFolder(cardRoot), dropped->songs,
                                                        [](const card::CopyProgress &) { return true; });
    std::printf("copied %zu\n", result.songs.size());
    std::puts(result.failure ? result.failure->c_str() : "copied");
}

void swapCards(const std::string &root, const char *command, char **paths, int count)
{
    std::optional<card::VolumeId> searched;
    {
        // Closed before the cards are swapped, as the window keeps only the card's identity.
        const card::CardRoot cardRoot(root);
        searched = cardRoot.volume();
    }
    if (std::system(command) != 0)
        throw core::Failure(std::string("the command failed: ") + command);
    const card::CardRoot cardRoot(root);
    const bool sameCard = cardRoot.placeFor(searched) == card::CardPlace::OnTheCard;
    std::puts(sameCard ? "the card searched" : "another card");
    MemoryTrackList rows;
    if (sameCard) {
        const auto dropped = card::collectDroppedFiles(std::vector<std::string>(paths, paths + count),
                                                       [](const card::Collecting &) { return true; });
        const card::SongCopyResult result = card::copySongs(cardRoot, *card::openCardFolder(cardRoot), dropped->songs,
                                                            [](const card::CopyProgress &) { return true; });
        for (const card::SongOnCard &song : result.songs) {
            std::printf("song %s %s\n", hex(song.shortName).c_str(), song.longName.c_str());
            rows.rows.push_back({song.shortName, true});
        }
    }
    try {
        card::writePlaylistFile(root + "PLAYLIST.DAT", core::playlistFile(rows), card::fileSinkFor, searched);
        std::puts("written");
    } catch (const core::Failure &failure) {
        std::puts(failure.what());
    }
}

void drop(const std::string &root, char **paths, int count)
{
    const card::CardRoot cardRoot(root);
    MemoryTrackList rows = scanned(cardRoot);
    auto dropped = card::collectDroppedFiles(std::vector<std::string>(paths, paths + count),
                                             [](const card::Collecting &) { return true; });
    card::checkRoomFor(cardRoot, dropped->songs);
    const card::SongCopyResult result = card::copySongs(cardRoot, *card::openCardFolder(cardRoot), dropped->songs,
                                                        [](const card::CopyProgress &) { return true; });
    std::vector<core::DroppedSong> songs;
    for (const card::SongOnCard &song : result.songs)
        songs.push_back({song.shortName, song.longName});
    core::placeDroppedSongs(rows, 0, songs);
    if (result.failure)
        throw core::Failure(*result.failure);
    card::writePlaylistFile(root + "PLAYLIST.DAT", core::playlistFile(rows));
    print(rows);
}

void remove(const std::string &root, char **names, int count)
{
    std::vector<card::SongToRemove> songs;
    for (int i = 0; i + 1 < count; i += 2)
        songs.push_back({names[i], names[i + 1]});
    const card::CardRoot cardRoot(root);
    const std::unique_ptr<card::CardFolder> folder = card::openCardFolder(cardRoot);
    const card::RemovalResult result = card::removeSongs(cardRoot, *folder, cardRoot.volume(), songs);
    for (const std::size_t song : result.removed)
        std::printf("removed %s\n", songs[song].name.c_str());
    for (const std::size_t song : result.changed)
        std::printf("changed %s\n", songs[song].name.c_str());
    std::puts(result.failure ? result.failure->c_str() : "done");
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        if (command == "scan" && argc == 3)
            scan(argv[2]);
        else if (command == "rescan" && argc == 3)
            rescan(argv[2]);
        else if (command == "order" && argc == 3)
            takeOrder(argv[2]);
        else if (command == "album" && argc >= 3)
            sortByAlbum(argv + 2, argc - 2);
        else if (command == "drop" && argc >= 4)
            drop(argv[2], argv + 3, argc - 3);
        else if (command == "swap" && argc >= 4)
            swapCards(argv[2], argv[3], argv + 4, argc - 4);
        else if (command == "copy" && argc >= 4)
            copy(argv[2], argv[3], argv + 4, argc - 4);
        else if (command == "fit" && argc >= 4)
            fit(argv[2], argv + 3, argc - 3);
        else if (command == "write" && argc >= 3)
            write(argv[2], argv + 3, argc - 3);
        else if (command == "remove" && argc >= 3 && argc % 2 == 1)
            remove(argv[2], argv + 3, argc - 3);
        else {
            std::fputs(
                "usage: card_probe scan ROOT | card_probe rescan ROOT | card_probe order ROOT | card_probe album "
                "PATH... "
                "| "
                "card_probe write FILE NAME... | card_probe write FILE - | card_probe copy ROOT CANCEL PATH... | "
                "card_probe fit ROOT PATH... | card_probe swap ROOT COMMAND PATH... | card_probe drop ROOT PATH... | "
                "card_probe remove ROOT NAME SHORT-NAME...\n",
                stderr);
            return 2;
        }
    } catch (const core::Failure &failure) {
        std::puts(failure.what());
    }
    return 0;
}
