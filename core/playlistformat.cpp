/*
 * Converts between names and the bytes of a playlist file. Writing collects the ticked rows'
 * names, fits each into a fixed-size record and appends the records to the header; reading checks
 * header and length before it walks the records. A name longer than a record comes back cut.
 */
#include "playlistformat.h"

#include "tracklist.h"

#include <algorithm>

namespace core {

namespace {

constexpr PlaylistHeader makeHeader()
{
    // Zeroed first, because the text fills only 16 of the 128 bytes.
    PlaylistHeader header{};
    constexpr std::string_view text = "MP3LIST V1.0 \r\n\x1a";
    std::copy(text.begin(), text.end(), header.begin());
    return header;
}

} // namespace

const PlaylistHeader playlistHeader = makeHeader();

PlaylistRecord playlistRecord(std::string_view name)
{
    // The zero bytes set here end a shorter name; one of 16 bytes or more leaves no terminator.
    PlaylistRecord record{};
    const std::size_t length = std::min(name.size(), record.size());
    std::copy_n(name.begin(), length, record.begin());
    return record;
}

std::string playlistFile(const TrackList &rows)
{
    std::vector<std::string> names;
    const int count = rows.count();
    for (int row = 0; row < count; ++row) {
        if (rows.isChecked(row))
            names.push_back(rows.name(row));
    }
    return playlistFile(names);
}

std::string playlistFile(const std::vector<std::string> &names)
{
    std::string file(playlistHeader.begin(), playlistHeader.end());
    for (const std::string &name : names) {
        const PlaylistRecord record = playlistRecord(name);
        file.append(record.begin(), record.end());
    }
    return file;
}

std::string recordName(const PlaylistRecord &record)
{
    return std::string(record.begin(), std::find(record.begin(), record.end(), '\0'));
}

std::optional<std::vector<std::string>> playlistNames(std::string_view file)
{
    const std::string_view header(playlistHeader.data(), playlistHeader.size());
    // The header test comes first, so the subtraction cannot wrap. A bare header passes and yields
    // an empty list; 150 bytes leave 22, no multiple of 16, and are refused.
    if (!file.starts_with(header) || (file.size() - header.size()) % playlistRecordSize != 0)
        return std::nullopt;

    std::vector<std::string> names;
    for (std::size_t offset = header.size(); offset < file.size(); offset += playlistRecordSize) {
        PlaylistRecord record;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), record.size(), record.begin());
        names.push_back(recordName(record));
    }
    return names;
}

} // namespace core
