#include "tagwindow.h"

#include <algorithm>

namespace card {

namespace {

// A block of a card's file system: reading fewer bytes costs the card no less.
constexpr std::size_t blockSize = 4096;

} // namespace

TagWindow::TagWindow(SongBytes &song, long long tagAt, std::size_t size, std::string_view known, long long knownAt)
    : m_song(song)
    , m_tagAt(tagAt)
    , m_size(size)
{
    hold(known.data(), known.size(), knownAt - tagAt);
}

void TagWindow::hold(const char *bytes, std::size_t size, long long from)
{
    m_bytes = bytes;
    m_from = from;
    m_end = std::min(from + static_cast<long long>(size), static_cast<long long>(m_size));
}

std::string_view TagWindow::read(std::size_t position, std::size_t count)
{
    if (position >= m_size)
        return {};
    count = std::min(count, m_size - position);
    const auto from = static_cast<long long>(position);
    if (from >= m_from && from + static_cast<long long>(count) <= m_end)
        return {m_bytes + (from - m_from), count};
    // What follows is read with it: the next frame's header most often stands there.
    const std::size_t size = std::min(std::max(count, blockSize), m_size - position);
    if (m_blockSize < size) {
        m_block = std::make_unique_for_overwrite<char[]>(size);
        m_blockSize = size;
    }
    const std::size_t got = m_song.read(m_tagAt + from, std::span(m_block.get(), size));
    hold(m_block.get(), got, from);
    return {m_block.get(), std::min(count, got)};
}

} // namespace card
