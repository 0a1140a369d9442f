/*
 * Reads and raises the process's soft limit of open files; a refused raise goes unreported, so
 * openFileLimit() asks the system afresh.
 */
#include "openfilelimit.h"

#include <sys/resource.h>

#include <limits>

namespace card {

void raiseOpenFileLimit()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    // Where it cannot be raised, the copy takes smaller groups.
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::size_t openFileLimit()
{
    rlimit limit = {};
    // 0 stands for a limit that could not be read, not for none.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::size_t>::max()
                                           : static_cast<std::size_t>(limit.rlim_cur);
}

} // namespace card
