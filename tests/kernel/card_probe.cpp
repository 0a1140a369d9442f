// Runs the card scan or the playlist writer on a real card and prints what came of it, for the
// tests and benchmarks that drive the card code under the kernel's own vfat driver.
//
//   card_probe scan ROOT          one line a row: the name's bytes in hex, then "ticked" or "unticked"
//   card_probe rescan ROOT        the scan twice through one opened folder; lines as for scan, an
//                                 empty line between the two scans
//   card_probe order ROOT         the scan, then the order of ROOT's PLAYLIST.DAT taken; lines as for scan
//   card_probe album ROOT         the names of ROOT's MP3 files in album order, one a line
//   card_probe write FILE NAME... writes the names, all ticked; prints "written" or the failure text
//   card_probe write FILE -       the same with the names read from standard input, one a line
//   card_probe copy ROOT CANCEL PATH...
//                                 drops the paths onto the card: "other NAME" for each file that is
//                                 not a song, then the room check's failure text, or one line a
//                                 song on the card, "song SHORT-NAME-IN-HEX LONG-NAME", then
//                                 "unreadable PATH" for each song or folder passed over, and last
//                                 "copied", "cancelled" or the failure text. CANCEL is the number
//                                 of bytes after which the copy is cancelled, or "-"

#include "card/albumsort.h"
#include "card/cardfolder.h"
#include "card/cardscan.h"
#include "card/playlistreader.h"
#include "card/playlistwriter.h"
#include "card/songcopy.h"
#include "core/failure.h"
#include "core/trackorder.h"
#include "hex.h"
#include "memorytracklist.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

void print(const MemoryTrackList &rows)
{
    for (const MemoryTrackList::Row &row : rows.rows)
        std::printf("%s %s\n", hex(row.name).c_str(), row.checked ? "ticked" : "unticked");
}

void scan(const char *root)
{
    MemoryTrackList rows;
    card::scanCard(*card::openCardFolder(root), rows);
    print(rows);
}

// An opened folder lists the same entries however often it is asked.
void rescan(const char *root)
{
    const std::unique_ptr<card::CardFolder> folder = card::openCardFolder(root);
    MemoryTrackList first;
    card::scanCard(*folder, first);
    print(first);
    std::puts("");
    MemoryTrackList second;
    card::scanCard(*folder, second);
    print(second);
}

void takeOrder(const std::string &root)
{
    MemoryTrackList rows;
    card::scanCard(*card::openCardFolder(root), rows);
    core::takePlaylistOrder(rows, card::readPlaylist(root + "PLAYLIST.DAT"));
    print(rows);
}

void sortByAlbum(const std::string &root)
{
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(root)) {
        if (entry.path().extension() == ".mp3")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    const std::optional<std::vector<int>> order = card::albumOrder(paths, [](std::size_t) { return true; });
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
    card::writePlaylist(fileName, rows);
    std::puts("written");
}

void copy(const char *root, const std::string_view cancelAt, char **paths, int count)
{
    const auto dropped = card::collectDroppedFiles(std::vector<std::string>(paths, paths + count),
                                                   [](const card::Collecting &) { return true; });
    for (const std::string &other : dropped->others)
        std::printf("other %s\n", other.c_str());
    card::checkRoomFor(root, dropped->songs);
    const std::uint64_t cancelAtBytes = cancelAt == "-" ? UINT64_MAX : std::stoull(std::string(cancelAt));
    const card::SongCopyResult result =
        card::copySongs(root, dropped->songs, [cancelAtBytes](const card::CopyProgress &progress) {
            return progress.bytesCopied < cancelAtBytes;
        });
    for (const card::SongOnCard &song : result.songs)
        std::printf("song %s %s\n", hex(song.shortName).c_str(), song.longName.c_str());
    for (const std::vector<std::string> *unreadable : {&dropped->unreadable, &result.unreadable}) {
        for (const std::string &path : *unreadable)
            std::printf("unreadable %s\n", path.c_str());
    }
    std::puts(result.failure ? result.failure->c_str() : result.cancelled ? "cancelled" : "copied");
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
        else if (command == "album" && argc == 3)
            sortByAlbum(argv[2]);
        else if (command == "copy" && argc >= 4)
            copy(argv[2], argv[3], argv + 4, argc - 4);
        else if (command == "write" && argc >= 3)
            write(argv[2], argv + 3, argc - 3);
        else {
            std::fputs(
                "usage: card_probe scan ROOT | card_probe rescan ROOT | card_probe order ROOT | card_probe album ROOT "
                "| "
                "card_probe write FILE NAME... | card_probe write FILE - | card_probe copy ROOT CANCEL PATH...\n",
                stderr);
            return 2;
        }
    } catch (const core::Failure &failure) {
        std::puts(failure.what());
    }
    return 0;
}
