/*
 * Turns a list of song paths into an album order. One pass reads tags and file names into parallel
 * lists, a second swaps each text for its rank among all songs, and the core ordering then works
 * on numbers alone. Index k means the same song in every list.
 */
#include "albumsort.h"

#include "naturalorder.h"
#include "songtags.h"

#include "core/asciicase.h"

#include <QFile>
#include <QStringList>

namespace card {

std::optional<std::vector<core::AlbumPlace>> albumPlaces(const std::vector<std::string> &paths,
                                                         const ReadingProgress &progress)
{
    QStringList artists;
    QStringList albums;
    QStringList names;
    std::vector<core::AlbumPlace> places(paths.size());
    for (std::size_t song = 0; song < paths.size(); ++song) {
        // A batch file is no song: whatever its bytes may look like, it follows the songs, by name.
        const SongTags tags = core::endsWithIgnoringCase(paths[song], ".bat") ? SongTags() : readSongTags(paths[song]);
        // Appended even when empty, as for a batch file, so that the lists stay aligned with the
        // paths.
        artists.append(QString::fromStdString(tags.albumArtist.empty() ? tags.artist : tags.albumArtist));
        albums.append(QString::fromStdString(tags.album));
        // The name the system shows, from the system's own encoding of file names.
        const std::size_t slash = paths[song].rfind('/');
        // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
        names.append(QFile::decodeName(QByteArray::fromStdString(paths[song].substr(slash + 1))));
        places[song].hasAlbum = !tags.album.empty();
        places[song].disc = tags.disc;
        places[song].track = tags.track;
        // Asked after each file, the last included; a no discards everything read.
        if (!progress(song + 1))
            return std::nullopt;
    }

    // A rank depends on all the texts, so ranking has to wait until the reading loop is through.
    const std::vector<int> artistRanks = naturalRanks(artists);
    const std::vector<int> albumRanks = naturalRanks(albums);
    const std::vector<int> nameRanks = naturalRanks(names);
    for (std::size_t song = 0; song < places.size(); ++song) {
        places[song].artist = artistRanks[song];
        places[song].album = albumRanks[song];
        places[song].name = nameRanks[song];
    }
    return places;
}

std::optional<std::vector<int>> albumOrder(const std::vector<std::string> &paths, const ReadingProgress &progress)
{
    const std::optional<std::vector<core::AlbumPlace>> places = albumPlaces(paths, progress);
    if (!places)
        return std::nullopt;
    return core::albumOrder(*places);
}

} // namespace card
