#include "volume.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// By the device alone: the system's disk may be mounted more than once, at the root and bound
// into other places.
bool isComputersOwn(VolumeId volume)
{
    for (const std::string &folder : {std::string("/"), homeFolder()}) {
        if (const std::optional<VolumeId> own = volumeOf(folder); own && own->device == volume.device)
            return true;
    }
    return false;
}

} // namespace

std::optional<VolumeId> volumeOf(const std::string &folder)
{
    struct statx status = {};
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &status) != 0)
        return std::nullopt;
    // A kernel older than 5.8 tells no mount; the device alone is then what can be told.
    const std::uint64_t mount = (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0;
    return VolumeId{makedev(status.stx_dev_major, status.stx_dev_minor), mount};
}

CardPlace placeOf(const std::string &folder, VolumeId card)
{
    if (isComputersOwn(card))
        return CardPlace::ComputersOwnVolume;
    return volumeOf(folder) == card ? CardPlace::OnTheCard : CardPlace::CardGone;
}

} // namespace card
