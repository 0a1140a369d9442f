#pragma once

namespace card {

// How many cores the program may run on: those of the machine, or fewer where the system was
// told to keep it to some (taskset, a container's share); at least one.
unsigned coresGiven();

} // namespace card
