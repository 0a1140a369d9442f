#include "linktarget.h"

#include "pathparts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

std::string followLinksIn(int folder, std::string name)
{
    // As many links as the system itself follows before it gives up on a loop.
    for (int links = 0; links < 40; ++links) {
        struct stat status = {};
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            break;
        target.resize(static_cast<std::size_t>(length));
        // A relative target is read from the link's own folder.
        if (!target.starts_with('/') && name.find('/') != std::string::npos)
            target.insert(0, splitPath(name).folder);
        name = std::move(target);
    }
    return name;
}

} // namespace card
