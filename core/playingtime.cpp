/*
 * Formats a duration as text, leaving out the hours while they are zero.
 */
#include "playingtime.h"

#include <cstdio>

namespace core {

std::string playingTimeText(std::chrono::milliseconds time)
{
    constexpr long long halfASecond = 500;
    // Rounded before the split, so that a carry reaches the minutes: 59,500 ms become 60 seconds,
    // "1:00".
    const long long seconds = (time.count() + halfASecond) / 1000;
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 % 60;
    char text[32];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds % 60);
    return text;
}

} // namespace core
