#include "foldernames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace card {

std::vector<std::string> folderNames(int folder)
{
    std::vector<std::string> names;
    // A descriptor of its own, with a position of its own, which closedir() closes.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *directory = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!directory) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(directory)) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(directory);
    return names;
}

} // namespace card
