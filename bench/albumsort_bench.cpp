// Puts the MP3 files of a folder in album order, as "Nach Album sortieren" does with a card's rows,
// and prints how long that took, in milliseconds, and the most memory the process held, in KiB.
// With --ends it reads each file's first 4 KiB and last 128 bytes instead, the least that a reader
// of the tags at a file's start and end must read, without a process started for each read.

#include "card/order/songsbyalbum.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Reads the file's first 4 KiB and its last 128 bytes.
void readEnds(const std::string &path)
{
    char block[4096];
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (file < 0 || ::fstat(file, &status) != 0 || ::pread(file, block, sizeof block, 0) < 0
        || ::pread(file, block, 128, std::max<off_t>(status.st_size - 128, 0)) < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(file);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool ends = argc == 3 && std::string(argv[1]) == "--ends";
    if (argc != 2 && !ends) {
        std::fprintf(stderr, "usage: albumsort_bench [--ends] FOLDER\n");
        return 2;
    }
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(argv[argc - 1])) {
        if (entry.path().extension() == ".mp3")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());

    const auto start = std::chrono::steady_clock::now();
    if (ends) {
        for (const std::string &path : paths)
            readEnds(path);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%zu songs, %.1f ms\n", paths.size(), took.count());
        return 0;
    }
    const auto order = card::orderSongsByAlbum(paths, [](std::size_t) { return true; });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const std::string first = order->empty() ? "none" : paths[static_cast<std::size_t>(order->front())];
    std::printf("%zu songs, %.1f ms, %ld KiB, first %s\n", order->size(), took.count(), usage.ru_maxrss, first.c_str());
    return 0;
}
