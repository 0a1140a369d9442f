#include "volume.h"

#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "mountline.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/msdos_fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace card {

namespace {

// The mount's number that is never given again while the system runs (STATX_MNT_ID_UNIQUE, from
// Linux 6.8 on, which the C library's headers do not name yet). An older kernel answers the number
// that the mount table shows, which the next mount may be given.
constexpr unsigned statxUniqueMountId = 0x4000U;

// The user's home folder as the desktop's programs find it: $HOME, else the user's entry.
std::string homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    const passwd *user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::optional<dev_t> deviceOf(const std::string &path)
{
    struct stat status = {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

bool isComputersOwnDevice(dev_t device)
{
    return device == deviceOf("/") || device == deviceOf(homeFolder());
}

// Many file systems give the device's number as their id (FAT, exFAT, XFS), encoded as the kernel
// encodes a device number for user space: no mark of the volume itself.
bool isDevicesNumber(const fsid_t &id, dev_t device)
{
    const auto encoded =
        static_cast<std::uint64_t>((minor(device) & 0xffU) | (major(device) << 8U) | ((minor(device) & ~0xffU) << 12U));
    const auto low = static_cast<std::uint32_t>(id.__val[0]);
    const auto high = static_cast<std::uint32_t>(id.__val[1]);
    return low == static_cast<std::uint32_t>(encoded) && high == static_cast<std::uint32_t>(encoded >> 32U);
}

std::optional<std::uint64_t> ownId(int folder, dev_t device)
{
    struct statfs volume = {};
    if (::fstatfs(folder, &volume) != 0)
        return std::nullopt;
    const auto low = static_cast<std::uint32_t>(volume.f_fsid.__val[0]);
    const auto high = static_cast<std::uint32_t>(volume.f_fsid.__val[1]);
    if ((low == 0 && high == 0) || isDevicesNumber(volume.f_fsid, device))
        return std::nullopt;
    return (std::uint64_t{high} << 32U) | low;
}

// The mount's number that is never given again, where the kernel has one; else the table's.
std::optional<std::uint64_t> uniqueMountNumberOf(int fd)
{
    struct statx unique = {};
    if (::statx(fd, "", AT_EMPTY_PATH, statxUniqueMountId, &unique) == 0 && (unique.stx_mask & statxUniqueMountId) != 0)
        return unique.stx_mnt_id;
    return mountTableNumberOf(fd);
}

} // namespace

std::optional<unsigned> mountTableNumberOf(int fd)
{
    struct statx status = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &status) != 0 || (status.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return static_cast<unsigned>(status.stx_mnt_id);
}

std::optional<VolumeId> volumeOfFolder(int folder)
{
    struct stat status = {};
    if (::fstat(folder, &status) != 0)
        return std::nullopt;
    // Only the FAT driver answers this; the serial is the card's own, whatever reader it is in.
    __u32 serial = 0;
    if (::ioctl(folder, FAT_IOCTL_GET_VOLUME_ID, &serial) == 0)
        return VolumeId{status.st_dev, serial};
    if (const std::optional<std::uint64_t> id = ownId(folder, status.st_dev))
        return VolumeId{status.st_dev, *id};
    if (const std::optional<std::uint64_t> mount = uniqueMountNumberOf(folder))
        return VolumeId{status.st_dev, *mount};
    return VolumeId{status.st_dev, 0};
}

std::optional<VolumeId> volumeOf(const std::string &folder)
{
    const FileDescriptor opened = openFolder(folder);
    if (!opened.isOpen())
        return std::nullopt;
    return volumeOfFolder(opened.get());
}

bool keepsFilesOnComputersOwnVolume(dev_t device, std::optional<unsigned> mountNumber)
{
    if (isComputersOwnDevice(device))
        return true;
    if (!mountNumber)
        return false;
    std::ifstream mountInfo("/proc/self/mountinfo");
    const std::optional<MountLine> mount = mountNumbered(mountInfo, *mountNumber);
    if (!mount || mount->fileSystem != "overlay")
        return false;
    const std::optional<dev_t> upper = deviceOf(superOption(mount->superOptions, "upperdir"));
    return upper && isComputersOwnDevice(*upper);
}

} // namespace card
