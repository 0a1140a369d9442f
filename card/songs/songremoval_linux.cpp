#include "songremoval.h"

#include "card/fat/cardflush.h"
#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/files/readfailures.h"
#include "card/files/systemerror.h"
#include "core/asciicase.h"
#include "core/failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace card {

namespace {

// Files held open at once while their entries are removed; a FAT32 root folder may list tens of
// thousands, more than a process may hold.
constexpr std::size_t songsAtOnce = 64;

std::string cannotRemove(const std::string &name)
{
    return "Datei " + name + " kann nicht von der Karte gelöscht werden";
}

void checkFolderIsTheCard(const CardRoot &root, std::optional<VolumeId> card)
{
    switch (root.placeFor(card)) {
    case CardPlace::OnTheCard:
        return;
    case CardPlace::CardGone:
        throw core::Failure(
            "Unter " + root.path()
            + " ist die durchsuchte Karte nicht mehr eingehängt: Die Titel können nicht gelöscht werden");
    case CardPlace::ComputersOwnVolume:
        throw core::Failure("Das Laufwerk " + root.path()
                            + " ist keine CF-Card: Die Titel können nicht gelöscht werden");
    }
}

std::uint64_t clustersOf(int folder, const std::string &name)
{
    struct stat status = {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    // The blocks the file holds, whole clusters on FAT: what the card has free once it is gone.
    constexpr std::uint64_t blockSize = 512;
    return static_cast<std::uint64_t>(status.st_blocks) * blockSize;
}

} // namespace

RemovalCheck checkSongsToRemove(const CardRoot &root, CardFolder &folder, std::optional<VolumeId> card,
                                const std::vector<SongToRemove> &songs)
{
    checkFolderIsTheCard(root, card);
    const std::optional<std::vector<FolderEntry>> entries = folder.entries();
    if (!entries)
        throw core::Failure(cardUnreadableText(root.path()));
    // FAT finds a name whatever the case of its letters; a song whose name differs from its row's
    // in case alone was renamed, and is left alone like any other that changed.
    std::unordered_map<std::string, const FolderEntry *> byName;
    for (const FolderEntry &entry : *entries)
        byName.emplace(core::lowerAsciiName(entry.name), &entry);

    RemovalCheck check;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const SongToRemove &song = songs[i];
        const auto found = byName.find(core::lowerAsciiName(song.name));
        if (found == byName.end()) {
            check.gone.push_back(i);
            continue;
        }
        const FolderEntry &entry = *found->second;
        if (entry.name != song.name || entry.shortName != song.shortName || !folder.isPlainFile(entry)) {
            check.changed.push_back(i);
            continue;
        }
        check.present.push_back(i);
        check.bytesFreed += clustersOf(root.get(), song.name);
    }
    return check;
}

RemovalResult removeSongs(const CardRoot &root, CardFolder &folder, std::optional<VolumeId> card,
                          const std::vector<SongToRemove> &songs)
{
    const RemovalCheck check = checkSongsToRemove(root, folder, card, songs);
    RemovalResult result{.removed = check.gone, .changed = check.changed, .failure = {}};
    const int cardFolder = root.get();
    bool anyRemoved = false;
    for (std::size_t start = 0; start < check.present.size() && !result.failure; start += songsAtOnce) {
        // A file that is still open keeps its clusters after its entry is gone; they are given free
        // only once it is closed, after the flush has made the entries' removal safe on the card.
        // A card that stored the freed clusters before the removed entry would otherwise hold an
        // entry whose clusters the next file written is given.
        std::vector<FileDescriptor> held;
        const std::size_t end = std::min(start + songsAtOnce, check.present.size());
        for (std::size_t at = start; at < end; ++at) {
            const std::size_t song = check.present[at];
            const std::string &name = songs[song].name;
            FileDescriptor file = root.openIn(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            struct stat status = {};
            if (!file.isOpen() && errno == ENOENT) {
                result.removed.push_back(song);
                continue;
            }
            if (!file.isOpen() || ::fstat(file.get(), &status) != 0) {
                result.failure = cannotRemove(name);
                break;
            }
            if (!S_ISREG(status.st_mode)) {
                result.changed.push_back(song);
                continue;
            }
            if (root.remove(name)) {
                result.failure = cannotRemove(name);
                break;
            }
            held.push_back(std::move(file));
            result.removed.push_back(song);
            anyRemoved = true;
        }
        if (!held.empty() && ::fsync(cardFolder) != 0)
            result.failure = "Die Karte kann nicht mehr beschrieben werden";
    }
    // The freed clusters, and on FAT32 the count of free clusters kept apart from the FAT.
    if (anyRemoved && !result.failure && flushVolumeThenCardCache(cardFolder))
        result.failure = "Die Karte kann nicht mehr beschrieben werden";
    std::sort(result.removed.begin(), result.removed.end());
    std::sort(result.changed.begin(), result.changed.end());
    return result;
}

} // namespace card
