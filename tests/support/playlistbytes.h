#pragma once

#include <string>
#include <vector>

// The player's file, built here from its layout rather than by the code under test: a 128-byte
// header, then 16 bytes a name, cut to 16 or filled up with zero bytes.
inline std::string playlistBytes(const std::vector<std::string> &names)
{
    std::string file = std::string("MP3LIST V1.0 \r\n\x1a") + std::string(112, '\0');
    for (const std::string &name : names)
        file += (name + std::string(16, '\0')).substr(0, 16);
    return file;
}
