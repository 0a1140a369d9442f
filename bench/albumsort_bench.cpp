// Puts the MP3 files of a folder in album order, as "Nach Album sortieren" does with a card's rows,
// and prints how long that took, in milliseconds, and the most memory the process held, in KiB.

#include "card/albumsort.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: albumsort_bench FOLDER\n");
        return 2;
    }
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() == ".mp3")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());

    const auto start = std::chrono::steady_clock::now();
    const auto order = card::albumOrder(paths, [](std::size_t) { return true; });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu songs, %.1f ms, %ld KiB, first %s\n", order->size(), took.count(), usage.ru_maxrss,
                paths[static_cast<std::size_t>(order->front())].c_str());
    return 0;
}
