// Copies songs into a card's root folder as a drop onto the list does, and prints how long that
// took, in milliseconds, and the most memory the process held, in KiB.

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/files/openfilelimit.h"
#include "card/songs/songcopy.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: songcopy_bench CARD_ROOT SONG...\n");
        return 2;
    }
    std::vector<card::SongSource> songs;
    for (int i = 2; i < argc; ++i)
        songs.push_back({argv[i], std::filesystem::file_size(argv[i])});

    // As the program does at its start.
    card::raiseOpenFileLimit();
    const auto start = std::chrono::steady_clock::now();
    const card::CardRoot root(argv[1]);
    const card::SongCopyResult result =
        card::copySongs(root, *card::openCardFolder(root), songs, [](const card::CopyProgress &) { return true; });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (result.failure) {
        std::fprintf(stderr, "%s\n", result.failure->c_str());
        return 1;
    }

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu songs, %.1f ms, %ld KiB\n", result.songs.size(), took.count(), usage.ru_maxrss);
    return 0;
}
