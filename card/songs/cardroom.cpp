#include "cardroom.h"

#include "card/fat/cardroot.h"
#include "card/fat/foldernames.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/pathparts.h"
#include "card/files/readfailures.h"
#include "songnames.h"
#include "songplace.h"

#include "core/amounttext.h"
#include "core/failure.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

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

// The entries a name takes in a FAT folder at most: its short name, and its long name, counted
// in bytes, which are never fewer than its characters.
std::uint64_t entriesOfName(const std::string &name)
{
    return entryBytes * (1 + (name.size() + longNameCharactersPerEntry - 1) / longNameCharactersPerEntry);
}

// Whether the copy may write the song: not when the card holds it already, with the same bytes,
// under the name the copy would give it.
bool isWritten(int folder, const SongSource &song)
{
    const FileDescriptor source(::open(song.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.isOpen())
        return true;
    const auto place = placeOnCard(folder, fatSafeName(fileNameOfPath(song.path)), source.get());
    return !place || place->onCard != NameOnCard::SameSong;
}

// The bytes by which a FAT folder must grow to take new entries of that many bytes: none while the
// clusters it has hold them besides the entries of the names in it and of the volume's label.
std::uint64_t folderGrowth(int folder, std::uint64_t newEntries)
{
    struct stat status = {};
    if (::fstat(folder, &status) != 0)
        return newEntries;
    std::uint64_t used = entryBytes;
    for (const std::string &name : folderNames(folder))
        used += entriesOfName(name);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t unused = size > used ? size - used : 0;
    return newEntries > unused ? newEntries - unused : 0;
}

} // namespace

void checkRoomFor(const CardRoot &cardRoot, const std::vector<SongSource> &songs)
{
    for (const SongSource &song : songs) {
        if (song.size > largestFatFile)
            throw core::Failure("Datei " + fileNameOfPath(song.path) + " ist mit "
                                + core::amountText(song.size, core::Rounding::Up)
                                + " zu groß für die Karte: Eine Datei auf der Karte kann höchstens "
                                + core::amountText(largestFatFile, core::Rounding::Down) + " groß sein");
    }
    if (songs.empty())
        return;
    const int folder = cardRoot.get();
    struct statfs volume = {};
    if (!cardRoot.isOpen() || ::fstatfs(folder, &volume) != 0)
        throw core::Failure(cardUnreadableText(cardRoot.path()));

    // A song takes whole clusters. On FAT the folder may have to grow by its name's entries, and by
    // the entry of the temporary file the song is written into first; elsewhere names take no room
    // that the volume counts as free.
    const std::uint64_t cluster = volume.f_frsize > 0 ? static_cast<std::uint64_t>(volume.f_frsize) : 1;
    std::uint64_t needed = 0;
    std::uint64_t entries = entryBytes;
    for (const SongSource &song : songs) {
        if (!isWritten(folder, song))
            continue;
        needed += roundedUp(song.size, cluster);
        entries += entriesOfName(fileNameOfPath(song.path));
    }
    if (volume.f_type == MSDOS_SUPER_MAGIC)
        needed += roundedUp(folderGrowth(folder, entries), cluster);
    const std::uint64_t available = static_cast<std::uint64_t>(volume.f_bavail) * cluster;
    if (needed > available)
        throw core::Failure("Auf der Karte ist nicht genug Platz: Die Lieder brauchen "
                            + core::amountText(needed, core::Rounding::Up) + ", frei sind "
                            + core::amountText(available, core::Rounding::Down));
}

} // namespace card
