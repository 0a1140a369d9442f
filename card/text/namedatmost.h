#pragma once

#include <cstddef>

namespace card {

// How many names a message names; the rest it counts. A list of names that may be long (the
// entries of a playlist of millions) keeps no more of them than this.
inline constexpr std::size_t namedAtMost = 10;

} // namespace card
