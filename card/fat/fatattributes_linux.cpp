/*
 * Reads and writes FAT attribute bits through the driver's ioctls on open descriptors. The set
 * call replaces all the bits at once, so both changing functions read the current ones first and
 * alter just those they mean to.
 */
#include "fatattributes.h"

#include "card/files/systemerror.h"

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>

namespace card {

void keepFatAttributes(int oldFile, int replacement)
{
    constexpr __u32 kept = ATTR_HIDDEN | ATTR_ARCH;
    __u32 old = 0;
    __u32 created = 0;
    if (::ioctl(oldFile, FAT_IOCTL_GET_ATTRIBUTES, &old) != 0
        || ::ioctl(replacement, FAT_IOCTL_GET_ATTRIBUTES, &created) != 0)
        return;
    // Both kept bits come from the old file, also when they are clear there: old 0x02 (hidden) and
    // created 0x20 (archive) give 0x02.
    __u32 wanted = (created & ~kept) | (old & kept);
    if (wanted != created)
        ::ioctl(replacement, FAT_IOCTL_SET_ATTRIBUTES, &wanted);
}

std::error_code setFatHidden(int file, bool hidden)
{
    __u32 attributes = 0;
    if (const std::error_code error = checked(::ioctl(file, FAT_IOCTL_GET_ATTRIBUTES, &attributes)))
        return error;
    attributes = hidden ? attributes | ATTR_HIDDEN : attributes & ~ATTR_HIDDEN;
    return checked(::ioctl(file, FAT_IOCTL_SET_ATTRIBUTES, &attributes));
}

bool isFatHidden(int file)
{
    __u32 attributes = 0;
    return ::ioctl(file, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0 && (attributes & ATTR_HIDDEN) != 0;
}

} // namespace card
