#include "songoncard.h"

#include "card/fat/cardfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace card {

namespace {

bool isSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::vector<std::optional<SongOnCard>> readSongsOnCard(CardFolder &cardFolder, int folder,
                                                       const std::vector<std::string> &names)
{
    std::vector<std::optional<SongOnCard>> songs(names.size());
    std::unordered_multimap<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < names.size(); ++i)
        wanted.emplace(names[i], i);
    std::vector<std::optional<FolderEntry>> entries(names.size());
    std::size_t missing = names.size();
    const auto take = [&](std::size_t song, const FolderEntry &entry) {
        missing -= !entries[song].has_value();
        entries[song] = entry;
    };
    const bool read = missing == 0 || cardFolder.readAround([&](const FolderEntry &entry) {
        const auto [first, last] = wanted.equal_range(entry.name);
        for (auto named = first; named != last; ++named)
            take(named->second, entry);
        return missing > 0;
    });
    if (!read)
        return songs;
    if (missing > 0) {
        const std::optional<std::vector<FolderEntry>> listed = cardFolder.entries();
        if (!listed)
            return songs;
        for (std::size_t song = 0; song < names.size(); ++song) {
            struct stat named = {};
            if (entries[song] || ::fstatat(folder, names[song].c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            for (const FolderEntry &entry : *listed) {
                struct stat status = {};
                if (::fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                    && isSameFile(status, named))
                    take(song, entry);
            }
        }
    }
    for (std::size_t song = 0; song < names.size(); ++song) {
        if (entries[song] && !entries[song]->shortName.empty())
            songs[song] = SongOnCard{entries[song]->shortName, entries[song]->name};
    }
    return songs;
}

} // namespace card
