#include "foldernames.h"

#include "card/files/filereading.h"

#include <dirent.h>

namespace card {

std::vector<std::string> folderNames(int folder)
{
    std::vector<std::string> names;
    // A descriptor of its own, with a position of its own, which closedir() closes.
    FileDescriptor listing = reopenFolder(folder);
    DIR *directory = listing.isOpen() ? ::fdopendir(listing.get()) : nullptr;
    if (!directory)
        return names;
    listing.release();
    while (const dirent *entry = ::readdir(directory)) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(directory);
    return names;
}

} // namespace card
