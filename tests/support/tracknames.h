#pragma once

#include <string>
#include <utility>
#include <vector>

// Short names of numbered tracks, "TRACK001.MP3" and on: as many as a test needs, each a valid
// 8.3 name up to 999.
inline std::vector<std::string> trackNames(int count, const std::string &prefix = "TRACK")
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        std::string name = prefix;
        name.append(number.size() < 3 ? 3 - number.size() : 0, '0').append(number).append(".MP3");
        names.push_back(std::move(name));
    }
    return names;
}
