#include "cardroom.h"

#include "card/convert/convertiblesong.h"
#include "card/fat/cardroot.h"
#include "card/fat/folderslots.h"
#include "card/fat/largestfile.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/pathparts.h"
#include "card/files/readfailures.h"
#include "entryroom.h"
#include "songnames.h"
#include "songplace.h"

#include "core/amounttext.h"
#include "core/failure.h"

#include <sys/statfs.h>

namespace card {

namespace {

std::uint64_t roundedUp(std::uint64_t bytes, std::uint64_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The name the copy will give the song on the card; nothing when the card holds it already,
// with the same bytes, under that name, and the copy writes nothing: the song then notes that
// name, for the copy.
std::optional<std::string> nameToWrite(int folder, SongSource &song)
{
    const std::string ownName = fatSafeName(nameOnCardOf(song));
    const FileDescriptor source = openForReading(song.path);
    if (!source.isOpen())
        return ownName;
    const auto place = placeOnCard(folder, ownName, sameSongAs(song, source.get()));
    if (!place)
        return ownName;
    if (place->onCard == NameOnCard::SameSong) {
        song.heldAs = place->name;
        return std::nullopt;
    }
    return place->name;
}

// "; nur die ersten 102 der 150 Lieder passen darauf": how many of the songs, taken in the order
// the copy writes them, the card takes before the first that does not fit.
std::string songsThatFitText(std::size_t fitting, std::size_t songs)
{
    if (songs < 2)
        return {};
    const std::string of = " der " + std::to_string(songs) + " Lieder";
    if (fitting == 0)
        return "; keines" + of + " passt darauf";
    if (fitting == 1)
        return "; nur das erste" + of + " passt darauf";
    return "; nur die ersten " + std::to_string(fitting) + of + " passen darauf";
}

} // namespace

void checkRoomFor(const CardRoot &cardRoot, std::vector<SongSource> &songs)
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

    // A song takes whole clusters, and on FAT entries of the root folder, for its temporary file
    // and its name; a root folder that grows takes clusters for them too. Elsewhere names take no
    // room that the volume counts as free.
    const std::uint64_t cluster = volume.f_frsize > 0 ? static_cast<std::uint64_t>(volume.f_frsize) : 1;
    const std::uint64_t available = static_cast<std::uint64_t>(volume.f_bavail) * cluster;
    const std::optional<FolderSlots> slots = readFolderSlots(folder);
    std::optional<EntryRoom> entryRoom;
    if (slots)
        entryRoom.emplace(*slots);
    std::uint64_t needed = 0;
    std::uint64_t entriesNeeded = 1;
    std::size_t toWrite = 0;
    std::size_t fitting = 0;
    enum class Short { Nothing, Bytes, Entries } firstShort = Short::Nothing;
    for (SongSource &song : songs) {
        song.heldAs.clear();
        const std::optional<std::string> name = nameToWrite(folder, song);
        if (!name)
            continue;
        ++toWrite;
        std::uint64_t folderGrowth = 0;
        if (slots) {
            const int nameEntries = entriesOfNewName(slots->codePage.systemToUtf8(*name), slots->rule);
            entriesNeeded += static_cast<std::uint64_t>(nameEntries);
            const std::optional<std::uint64_t> grown = entryRoom->addSong(nameEntries);
            if (!grown && firstShort == Short::Nothing)
                firstShort = Short::Entries;
            folderGrowth = grown.value_or(0);
        }
        needed += roundedUp(song.size, cluster) + folderGrowth * cluster;
        if (firstShort == Short::Nothing && needed > available)
            firstShort = Short::Bytes;
        if (firstShort == Short::Nothing)
            ++fitting;
    }
    if (firstShort == Short::Entries)
        throw core::Failure("Auf der Karte ist nicht genug Platz: Die Lieder brauchen " + std::to_string(entriesNeeded)
                            + " Einträge im Hauptordner, frei sind " + std::to_string(slots->freeCount())
                            + songsThatFitText(fitting, toWrite));
    if (needed > available)
        throw core::Failure("Auf der Karte ist nicht genug Platz: Die Lieder brauchen "
                            + core::amountText(needed, core::Rounding::Up) + ", frei sind "
                            + core::amountText(available, core::Rounding::Down) + songsThatFitText(fitting, toWrite));
}

} // namespace card
