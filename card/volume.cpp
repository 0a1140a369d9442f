#include "volume.h"

#include <sys/stat.h>

namespace card {

std::optional<VolumeId> volumeOf(const std::string &folder)
{
    struct stat status = {};
    if (::stat(folder.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

} // namespace card
