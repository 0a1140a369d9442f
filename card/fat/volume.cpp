#include "volume.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

namespace {

// The user's home folder as the desktop's programs find it: $HOME, else the user's entry.
std::string homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    const passwd *user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

bool isComputersOwn(VolumeId volume)
{
    return volume == volumeOf("/") || volume == volumeOf(homeFolder());
}

} // namespace

std::optional<VolumeId> volumeOf(const std::string &folder)
{
    struct stat status = {};
    if (::stat(folder.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

CardPlace placeOf(const std::string &folder, VolumeId card)
{
    if (isComputersOwn(card))
        return CardPlace::ComputersOwnVolume;
    return volumeOf(folder) == card ? CardPlace::OnTheCard : CardPlace::CardGone;
}

CardPlace placeOfOpenFolder(int folder, VolumeId card)
{
    if (isComputersOwn(card))
        return CardPlace::ComputersOwnVolume;
    struct stat status = {};
    return ::fstat(folder, &status) == 0 && status.st_dev == card ? CardPlace::OnTheCard : CardPlace::CardGone;
}

} // namespace card
