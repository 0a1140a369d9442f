/*
 * Looks up a playlist's short names among those in the card's root folder, and answers only where
 * the playlist lies in that folder itself.
 */
#include "missingtracks.h"

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "core/asciicase.h"

#include <sys/stat.h>
#include <unordered_set>

namespace card {

namespace {

// Compares device and inode, so two spellings of one folder match; a path that stat fails on
// matches nothing.
bool isSameFolder(const std::string &a, const std::string &b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace

std::vector<std::size_t> tracksMissingFrom(const std::string &playlistFolder, const std::string &cardRoot,
                                           const std::vector<std::string> &shortNames)
{
    if (cardRoot.empty() || !isSameFolder(playlistFolder, cardRoot))
        return {};
    // A folder that cannot be listed yields an empty answer, not every track as missing.
    const std::optional<std::vector<FolderEntry>> entries = openCardFolder(CardRoot(cardRoot))->entries();
    if (!entries)
        return {};
    // The player finds a record's name whatever the case of its letters A to Z, as FAT does.
    std::unordered_set<std::string> onCard;
    for (const FolderEntry &entry : *entries)
        onCard.insert(core::lowerAsciiName(entry.shortName));
    std::vector<std::size_t> missing;
    // Indexes come out ascending, repeated names each time: with A.MP3 on the card, {"a.mp3",
    // "B.MP3", "B.MP3"} gives {1, 2}.
    for (std::size_t track = 0; track < shortNames.size(); ++track) {
        if (!onCard.contains(core::lowerAsciiName(shortNames[track])))
            missing.push_back(track);
    }
    return missing;
}

} // namespace card
