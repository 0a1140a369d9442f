#pragma once

#include <cstdint>
#include <string>

// The sizes of tags written byte by byte, for the files that no tagger would write.

// Seven bits a byte, as ID3v2 stores the size of its tag and, from version 2.4, of its frames.
inline std::string syncsafe(std::uint32_t size)
{
    return {char((size >> 21) & 0x7F), char((size >> 14) & 0x7F), char((size >> 7) & 0x7F), char(size & 0x7F)};
}

// Most significant byte first, as ID3v2.3 stores the size of its frames.
inline std::string bigEndian(std::uint32_t size)
{
    return {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
}

// An ID3v2.4 frame, its size syncsafe and no flags set.
inline std::string frame24(const char *id, const std::string &content)
{
    return id + syncsafe(static_cast<std::uint32_t>(content.size())) + std::string(2, '\0') + content;
}

// An ID3v2.4 tag of the frames, without padding.
inline std::string tag24(const std::string &frames)
{
    return std::string("ID3\x04\x00\x00", 6) + syncsafe(static_cast<std::uint32_t>(frames.size())) + frames;
}
