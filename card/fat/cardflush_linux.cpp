#include "cardflush.h"

#include "card/files/systemerror.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace card {

std::error_code flushBytesAndChain(int file, int through)
{
    if (const std::error_code error = checked(::sync_file_range(
            file, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)))
        return error;
    return checked(::fsync(through));
}

std::error_code flushVolumeThenCardCache(int fd)
{
    // Asking which file system it is may read the FAT (for its count of free clusters), and fail
    // with the card.
    struct statfs volume = {};
    if (const std::error_code error = checked(::fstatfs(fd, &volume)))
        return error;
    if (volume.f_type == MSDOS_SUPER_MAGIC) {
        if (const std::error_code error = checked(::syncfs(fd)))
            return error;
    }
    return checked(::fsync(fd));
}

} // namespace card
