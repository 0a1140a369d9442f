#include "folderslots.h"

#include "card/files/filereading.h"
#include "mountcodepage.h"
#include "mountline.h"

#include <fstream>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace card {

namespace {

constexpr std::uint64_t entryBytes = 32;
// The driver refuses to let a folder grow beyond 65536 entries.
constexpr std::uint64_t largestGrowingFolder = 65536;
// The FAT type is the count of its clusters: FAT32 from 65525 on, as the format defines it and
// players and Windows decide it. Only FAT32 keeps its root folder in clusters that can grow.
constexpr std::uint64_t fewestFat32Clusters = 65525;

struct Mount
{
    CodePage codePage;
    ShortNameRule rule = ShortNameRule::CapitalsOnly;
};

Mount mountOf(const struct stat &folder)
{
    std::ifstream mountInfo("/proc/self/mountinfo");
    const std::optional<MountLine> mount = deviceMount(mountInfo, major(folder.st_dev), minor(folder.st_dev));
    if (!mount)
        return {};
    return {fatCodePage(mount->fileSystem, mount->superOptions), shortNameRule(mount->superOptions)};
}

bool isDotEntry(const struct __fat_dirent &shortName)
{
    const std::string_view name(shortName.d_name, shortName.d_reclen);
    return name == "." || name == "..";
}

bool sameEntry(const struct __fat_dirent (&a)[2], const struct __fat_dirent (&b)[2])
{
    return std::string_view(a[0].d_name, a[0].d_reclen) == std::string_view(b[0].d_name, b[0].d_reclen)
        && std::string_view(a[1].d_name, a[1].d_reclen) == std::string_view(b[1].d_name, b[1].d_reclen);
}

// The entry at which the root folder's first entry starts, at most `latest`. A listing from an
// entry before it passes over the free entries and finds it whole; one from inside its long name
// finds its short name alone, and one from after it the next entry. The listing's place is left
// where it was.
std::uint64_t firstEntryStart(int listing, const struct __fat_dirent (&first)[2], std::uint64_t latest)
{
    const FileDescriptor probe = reopenFolder(listing);
    const auto findsWholeFrom = [&](std::uint64_t entry) {
        struct __fat_dirent names[2];
        return probe.isOpen() && ::lseek(probe.get(), static_cast<off_t>(entry * entryBytes), SEEK_SET) >= 0
            && ::ioctl(probe.get(), VFAT_IOCTL_READDIR_BOTH, names) > 0 && sameEntry(names, first);
    };
    // Entry 0 stands for the made-up "." of the root folder; the first entry can always start there.
    std::uint64_t earliest = 0;
    while (earliest < latest) {
        const std::uint64_t middle = (earliest + latest + 1) / 2;
        if (findsWholeFrom(middle))
            earliest = middle;
        else
            latest = middle - 1;
    }
    return earliest;
}

} // namespace

std::uint64_t FolderSlots::freeCount() const
{
    std::uint64_t count = 0;
    for (const FreeEntries &run : free)
        count += run.count;
    return count;
}

std::optional<FolderSlots> readFolderSlots(int folder)
{
    struct statfs volume = {};
    struct stat status = {};
    if (::fstatfs(folder, &volume) != 0 || volume.f_type != MSDOS_SUPER_MAGIC || ::fstat(folder, &status) != 0)
        return std::nullopt;
    const Mount mount = mountOf(status);
    FolderSlots slots;
    slots.rule = mount.rule;
    slots.codePage = mount.codePage;
    slots.entries = static_cast<std::uint64_t>(status.st_size) / entryBytes;
    const auto cluster = static_cast<std::uint64_t>(volume.f_bsize);
    slots.entriesPerCluster = std::max<std::uint64_t>(cluster / entryBytes, 1);
    const bool isRoot = status.st_ino == MSDOS_ROOT_INO;
    slots.grows = !isRoot || static_cast<std::uint64_t>(volume.f_blocks) >= fewestFat32Clusters;
    slots.largestFolder = slots.grows ? largestGrowingFolder : slots.entries;

    // The listing gives every entry in the folder's order, and after each the place where the
    // next one starts: the free entries after an entry (deleted files, long names left over) are
    // passed over with it. So an entry starts where the one before it left the listing, and the
    // entries between its end and its place are free; the last one's place is the folder's end.
    // Where the root folder's first entry starts is told apart from the free entries before it
    // by where the listing still finds it whole.
    const FileDescriptor listing = reopenFolder(folder);
    if (!listing.isOpen())
        return std::nullopt;
    std::uint64_t start = 0;
    struct __fat_dirent names[2];
    int result = 0;
    while ((result = ::ioctl(listing.get(), VFAT_IOCTL_READDIR_BOTH, names)) > 0) {
        const off_t place = ::lseek(listing.get(), 0, SEEK_CUR);
        if (place < 0)
            return std::nullopt;
        // The root folder's "." and ".." are made up, at places 1 and 2, before its first entry.
        if (isDotEntry(names[0]) && isRoot)
            continue;
        std::uint64_t taken = 1;
        if (names[1].d_reclen > 0)
            taken += static_cast<std::uint64_t>(
                longNameEntries(mount.codePage.systemToUtf8(std::string_view(names[1].d_name, names[1].d_reclen))));
        const std::uint64_t next = static_cast<std::uint64_t>(place) / entryBytes;
        if (isRoot && start == 0 && next > taken)
            start = firstEntryStart(listing.get(), names, next - taken);
        if (next > start + taken)
            slots.free.push_back({start + taken, next - start - taken});
        start = next;
    }
    if (result < 0)
        return std::nullopt;
    if (slots.entries > start)
        slots.free.push_back({start, slots.entries - start});
    return slots;
}

} // namespace card
