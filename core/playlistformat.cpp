#include "playlistformat.h"

#include "tracklist.h"

#include <algorithm>

namespace core {

namespace {

constexpr PlaylistHeader makeHeader()
{
    PlaylistHeader header{};
    constexpr std::string_view text = "MP3LIST V1.0 \r\n\x1a";
    std::copy(text.begin(), text.end(), header.begin());
    return header;
}

} // namespace

const PlaylistHeader playlistHeader = makeHeader();

PlaylistRecord playlistRecord(std::string_view name)
{
    PlaylistRecord record{};
    const std::size_t length = std::min(name.size(), record.size());
    std::copy_n(name.begin(), length, record.begin());
    return record;
}

std::string playlistFile(const TrackList &rows)
{
    std::string file(playlistHeader.begin(), playlistHeader.end());
    const int count = rows.count();
    for (int row = 0; row < count; ++row) {
        if (!rows.isChecked(row))
            continue;
        const PlaylistRecord record = playlistRecord(rows.name(row));
        file.append(record.begin(), record.end());
    }
    return file;
}

} // namespace core
