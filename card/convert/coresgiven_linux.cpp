/*
 * Counts the cores in the calling thread's affinity mask, else takes the standard library's count.
 */
#include "coresgiven.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace card {

unsigned coresGiven()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    // hardware_concurrency() may return 0.
    return std::max(std::thread::hardware_concurrency(), 1U);
}

} // namespace card
