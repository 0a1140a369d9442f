#include "cardflush.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace card {

int flushBytesAndChain(int file, int through)
{
    if (::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
        != 0)
        return errno;
    return ::fsync(through) == 0 ? 0 : errno;
}

bool flushLast(int fd)
{
    // Asking which file system it is may read the FAT (for its count of free clusters), and fail
    // with the card.
    struct statfs volume = {};
    if (::fstatfs(fd, &volume) != 0)
        return false;
    return (volume.f_type != MSDOS_SUPER_MAGIC || ::syncfs(fd) == 0) && ::fsync(fd) == 0;
}

} // namespace card
