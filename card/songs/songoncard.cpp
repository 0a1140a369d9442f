/*
 * Looks a song up in the card's folder in two passes: first by its exact name, stopping at the
 * match, then by device and inode over the whole listing. The second pass joins the system's view
 * of the name with the card reader's entries.
 */
#include "songoncard.h"

#include "card/fat/cardfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace card {

namespace {

bool isSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::optional<SongOnCard> readSongOnCard(CardFolder &cardFolder, int folder, const std::string &name)
{
    const auto found = [](const FolderEntry &entry) -> std::optional<SongOnCard> {
        if (entry.shortName.empty())
            return std::nullopt;
        return SongOnCard{entry.shortName, entry.name};
    };
    std::optional<FolderEntry> underName;
    const bool read = cardFolder.readAround([&](const FolderEntry &entry) {
        if (entry.name != name)
            return true;
        underName = entry;
        return false;
    });
    if (!read)
        return std::nullopt;
    if (underName)
        return found(*underName);
    struct stat named = {};
    // A link is compared as itself, not as the file it leads to. Where this fails, no entry below
    // can match.
    const bool exists = ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    const std::optional<std::vector<FolderEntry>> entries = cardFolder.entries();
    if (!entries)
        return std::nullopt;
    for (const FolderEntry &entry : *entries) {
        struct stat status = {};
        // Testing `exists` first also spares a system call for each entry.
        if (exists && ::fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && isSameFile(status, named))
            return found(entry);
    }
    return std::nullopt;
}

} // namespace card
