#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace card {

// The playlists of music players that a drop takes.
enum class MusicPlaylistFormat { M3u, M3u8, Pls, Xspf };

// The format of a playlist by its file's extension, in any case; nothing for any other file.
std::optional<MusicPlaylistFormat> musicPlaylistFormatOf(std::string_view path);

// The format as its users name it, "M3U".
std::string_view formatName(MusicPlaylistFormat format);

// Far more than a playlist of thousands of songs takes; a larger file is refused unread.
inline constexpr std::size_t largestMusicPlaylist = std::size_t{8} << 20;

// One entry of a playlist.
struct PlaylistEntry
{
    // As the playlist writes it, in UTF-8.
    std::string written;
    // The path of the local file it names, in the system's bytes; nothing for a stream or a file
    // on another computer.
    std::optional<std::string> path;
    // Where it names the file relative to the playlist's folder: that part of `path`.
    std::optional<std::string> relativePath = std::nullopt;
};

using PlaylistEntryReport = std::function<void(const PlaylistEntry &)>;

// Reports the entries of a playlist's bytes in its order, one at a time, so that a hostile
// playlist of millions of short lines never stands in memory as millions of entries: the lines of
// an M3U that are no comment, the FileN= entries of a PLS in the order of N, the first <location>
// of each track of an XSPF, passing over an entry that is empty. A path names a file relative to
// `folder` (the playlist's own, with its trailing "/") unless it is absolute, with "/" or "\" between its parts; a
// file:// URL names a file by its percent-encoded path. An M3U8 is UTF-8; an M3U or a PLS is UTF-8 where it decodes as
// UTF-8, else Windows-1252, which Windows players write. Answers false, and reports nothing, when
// the bytes are not a playlist of the format: binary bytes, a PLS without its [playlist] head, an
// XSPF that is no well-formed XSPF document.
bool readMusicPlaylist(std::string_view bytes, MusicPlaylistFormat format, const std::string &folder,
                       const PlaylistEntryReport &report);

} // namespace card
