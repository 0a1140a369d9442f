#include "droppedplaylist.h"

#include "card/convert/convertiblenames.h"
#include "card/convert/convertiblesong.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/pathparts.h"
#include "card/files/smallfile.h"
#include "card/songs/songsource.h"

#include "core/asciicase.h"

namespace card {

DroppedPlaylist takePlaylistSongs(const std::string &path, MusicPlaylistFormat format, const FirstSight &firstSight,
                                  std::vector<SongSource> &songs)
{
    DroppedPlaylist playlist;
    playlist.name = fileNameOfPath(path);
    playlist.format = format;
    const SmallFile file = readSmallFile(path, largestMusicPlaylist);
    if (file.reading != FileReading::Read) {
        playlist.reading =
            file.reading == FileReading::TooLarge ? PlaylistReading::NotAPlaylist : PlaylistReading::Unreadable;
        return playlist;
    }
    const auto passOver = [&playlist](const std::string &name) {
        if (++playlist.unusableCount <= unusableNamedAtMost)
            playlist.unusable.push_back(name);
    };
    const auto take = [&](const PlaylistEntry &entry) {
        if (!entry.path) {
            passOver(entry.written);
            return;
        }
        // Opened, without waiting on a pipe, to know it can be read when it is copied.
        const bool converted = isConvertibleName(*entry.path);
        const FileDescriptor song = core::endsWithIgnoringCase(*entry.path, ".mp3") || converted
            ? openForReading(*entry.path)
            : FileDescriptor();
        struct stat status = {};
        if (!song.isOpen() || ::fstat(song.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            passOver(*entry.path);
            return;
        }
        std::optional<SongSource> source = converted
            ? convertibleSong(*entry.path)
            : std::optional<SongSource>({*entry.path, static_cast<std::uint64_t>(status.st_size)});
        if (!source) {
            passOver(*entry.path);
            return;
        }
        playlist.namesSongs = true;
        if (firstSight(status))
            songs.push_back(std::move(*source));
    };
    if (!readMusicPlaylist(file.bytes, format, path.substr(0, path.rfind('/') + 1), take))
        playlist.reading = PlaylistReading::NotAPlaylist;
    return playlist;
}

} // namespace card
