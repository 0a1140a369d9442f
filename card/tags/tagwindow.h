#pragma once

#include "songbytes.h"

#include <memory>
#include <string_view>

namespace card {

// The bytes of a tag that stands in a song's file, read a block at a time where a reader of the tag
// asks for them, so that the frames it steps over by their sizes are never read at all.
class TagWindow
{
public:
    // The tag of `size` bytes at the offset of the file; `known` holds the file's bytes from
    // `knownAt` on, already read, and must outlive the window.
    TagWindow(SongBytes &song, long long tagAt, std::size_t size, std::string_view known, long long knownAt);

    std::size_t size() const { return m_size; }

    // The tag's bytes from the position on, `count` of them or as many as the tag and the file
    // hold. Valid until the next call.
    std::string_view at(std::size_t position, std::size_t count)
    {
        const auto from = static_cast<long long>(position);
        if (from >= m_from && from + static_cast<long long>(count) <= m_end)
            return {m_bytes + (from - m_from), count};
        return read(position, count);
    }

private:
    std::string_view read(std::size_t position, std::size_t count);
    void hold(const char *bytes, std::size_t size, long long from);

    SongBytes &m_song;
    long long m_tagAt;
    std::size_t m_size;
    // The bytes in hand, and the tag's positions of their first and (within the tag) their end.
    const char *m_bytes = nullptr;
    long long m_from = 0;
    long long m_end = 0;
    std::unique_ptr<char[]> m_block;
    std::size_t m_blockSize = 0;
};

} // namespace card
