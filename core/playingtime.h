#pragma once

#include <chrono>
#include <string>

namespace core {

// A playing time as the user reads it, rounded to whole seconds: "3:07", "47:13", "1:02:03".
std::string playingTimeText(std::chrono::milliseconds time);

} // namespace core
