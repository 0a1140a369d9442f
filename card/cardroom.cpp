#include "songcopy.h"

#include "songnames.h"

#include "core/failure.h"

#include <sys/statvfs.h>

namespace card {

namespace {

// FAT stores a file's length in 32 bits.
constexpr std::uint64_t largestFatFile = 0xffffffffULL;

// A directory entry of FAT, and the characters of a long name that one entry holds.
constexpr std::uint64_t entryBytes = 32;
constexpr std::uint64_t longNameCharactersPerEntry = 13;

std::uint64_t roundedUp(std::uint64_t bytes, std::uint64_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// An amount as the desktop shows it, in decimal megabytes or gigabytes with one decimal, rounded
// up or down, so that a need is never shown smaller, nor free room larger, than it is.
std::string amountText(std::uint64_t bytes, bool roundUp)
{
    const bool gigabytes = bytes >= 1000'000'000ULL;
    const std::uint64_t tenth = gigabytes ? 100'000'000ULL : 100'000ULL;
    const std::uint64_t tenths = roundUp ? (bytes + tenth - 1) / tenth : bytes / tenth;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + (gigabytes ? " GB" : " MB");
}

} // namespace

void checkRoomFor(const std::string &cardRoot, const std::vector<SongSource> &songs)
{
    for (const SongSource &song : songs) {
        if (song.size > largestFatFile)
            throw core::Failure("Datei " + fileNameOfPath(song.path) + " ist mit " + amountText(song.size, true)
                                + " zu groß für die Karte: Eine Datei auf der Karte kann höchstens 4 GB"
                                  " weniger 1 Byte groß sein");
    }
    if (songs.empty())
        return;
    struct statvfs volume = {};
    if (::statvfs(cardRoot.c_str(), &volume) != 0)
        throw core::Failure("Die Karte " + cardRoot + " kann nicht gelesen werden");

    // A song takes whole clusters; the folder may have to grow by its name's entries, and by the
    // entry of the temporary file the song is written into first.
    const std::uint64_t cluster = volume.f_frsize > 0 ? volume.f_frsize : 1;
    std::uint64_t needed = 0;
    std::uint64_t entries = entryBytes;
    for (const SongSource &song : songs) {
        needed += roundedUp(song.size, cluster);
        const std::uint64_t nameLength = fileNameOfPath(song.path).size();
        entries += entryBytes * (1 + (nameLength + longNameCharactersPerEntry - 1) / longNameCharactersPerEntry);
    }
    needed += roundedUp(entries, cluster);
    const std::uint64_t available = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    if (needed > available)
        throw core::Failure("Auf der Karte ist nicht genug Platz: Die Lieder brauchen " + amountText(needed, true)
                            + ", frei sind " + amountText(available, false));
}

} // namespace card
