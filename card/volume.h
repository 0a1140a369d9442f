#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace card {

// A mounted volume, as the system numbers them while they are mounted.
using VolumeId = dev_t;

// The volume that holds the folder now; nothing when the folder cannot be reached.
std::optional<VolumeId> volumeOf(const std::string &folder);

} // namespace card
