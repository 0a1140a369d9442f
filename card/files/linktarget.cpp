#include "linktarget.h"

#include "pathparts.h"

#include <sys/stat.h>
#include <unistd.h>

namespace card {

std::string followLinks(std::string fileName)
{
    // As many links as the system itself follows before it gives up on a loop.
    for (int links = 0; links < 40; ++links) {
        struct stat status = {};
        if (::lstat(fileName.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(fileName.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            break;
        target.resize(static_cast<std::size_t>(length));
        if (!target.starts_with('/'))
            target.insert(0, splitPath(fileName).folder);
        fileName = std::move(target);
    }
    return fileName;
}

} // namespace card
