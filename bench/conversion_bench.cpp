// Converts songs of other formats as a drop onto the list does, and prints how long that took, in
// milliseconds, and the most memory the process held, in KiB.
//
//   conversion_bench drop CARD_ROOT SONG...   the songs converted onto the card, on every core
//                                             given, one writer putting them there in order
//   conversion_bench memory SONG...           the same conversions, their bytes taken in order and
//                                             dropped: the conversions' part of a drop alone

#include "card/convert/conversionpool.h"
#include "card/convert/convertiblesong.h"
#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/files/openfilelimit.h"
#include "card/songs/songcopy.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

long peakKib()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int intoMemory(const std::vector<card::SongSource> &songs)
{
    std::vector<card::ConversionJob> jobs;
    jobs.reserve(songs.size());
    for (const card::SongSource &song : songs)
        jobs.push_back({song.path, std::string(40, '0')});
    card::ConversionPool pool(std::move(jobs));
    std::size_t converted = 0;
    for (std::size_t job = 0; job < songs.size(); ++job) {
        for (;;) {
            const card::ConvertedSong::Taken taken = pool.song(job).take(std::chrono::milliseconds(40));
            if (taken.kind == card::ConvertedSong::Taken::Finished)
                ++converted;
            if (taken.kind == card::ConvertedSong::Taken::Finished || taken.kind == card::ConvertedSong::Taken::Failed)
                break;
        }
        pool.release(job);
    }
    return converted == songs.size() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    const int first = mode == "drop" ? 3 : 2;
    if ((mode != "drop" && mode != "memory") || argc <= first) {
        std::fprintf(stderr, "usage: conversion_bench drop CARD_ROOT SONG... | memory SONG...\n");
        return 2;
    }
    // As the program does at its start.
    card::raiseOpenFileLimit();
    const auto start = std::chrono::steady_clock::now();
    std::vector<card::SongSource> songs;
    for (int i = first; i < argc; ++i) {
        const std::optional<card::SongSource> song = card::convertibleSong(argv[i]);
        if (!song) {
            std::fprintf(stderr, "%s is no song to convert\n", argv[i]);
            return 1;
        }
        songs.push_back(*song);
    }
    if (mode == "memory") {
        const int status = intoMemory(songs);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%zu songs, %.1f ms, %ld KiB\n", songs.size(), took.count(), peakKib());
        return status;
    }
    const card::CardRoot root(argv[2]);
    const card::SongCopyResult result =
        card::copySongs(root, *card::openCardFolder(root), songs, [](const card::CopyProgress &) { return true; });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (result.failure || !result.unreadable.empty()) {
        std::fprintf(stderr, "%s\n", result.failure.value_or("a song could not be converted").c_str());
        return 1;
    }
    std::printf("%zu songs, %.1f ms, %ld KiB\n", result.songs.size(), took.count(), peakKib());
    return 0;
}
