#include "droppedfiles.h"

#include "albumcompanions.h"
#include "card/convert/convertiblenames.h"
#include "card/convert/convertiblesong.h"
#include "card/fat/foldernames.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/pathparts.h"
#include "card/order/naturalorder.h"
#include "card/order/songsbyalbum.h"
#include "card/tags/songtags.h"

#include "core/asciicase.h"

#include <QFile>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace card {

namespace {

// Walks the dropped files and folders, each folder's names in natural order as a file manager
// shows them. Links are followed, but every folder and every file is taken once, so that a link
// back up the tree ends the walk there and a song dropped twice is copied once. Asks at every
// entry whether to go on, since a dropped folder may hold a whole library.
class DropWalk
{
public:
    explicit DropWalk(const CollectingProgress &progress) : m_progress(progress) {}

    // A walk down the dropped folders: each is entered once, and a path's length bounds the depth.
    // False once the walk was cancelled. `inFolder` for what a dropped folder holds, rather than
    // what was dropped itself.
    // NOLINTNEXTLINE(misc-no-recursion)
    bool take(const std::string &path, bool inFolder = false)
    {
        if (!m_progress({++m_found, 0}))
            return false;
        struct stat status = {};
        if (::stat(path.c_str(), &status) != 0) {
            m_dropped.others.push_back(fileNameOfPath(path));
            return true;
        }
        if (!m_seen.insert({status.st_dev, status.st_ino}).second)
            return true;
        if (S_ISDIR(status.st_mode))
            return takeFolder(path);
        if (S_ISREG(status.st_mode) && core::endsWithIgnoringCase(path, ".mp3")) {
            if (openForReading(path).isOpen())
                m_dropped.songs.push_back({path, static_cast<std::uint64_t>(status.st_size)});
            else
                m_dropped.unreadable.push_back(path);
        } else if (S_ISREG(status.st_mode) && isConvertibleName(path)) {
            // Only its content tells a song: a file that merely bears such a name cannot be read.
            if (const std::optional<ProbedSong> song = probeSong(path)) {
                m_dropped.songs.push_back(convertibleSong(path, *song));
                m_probedTags.emplace(path, albumTagsOf(song->tags));
            } else {
                m_dropped.unreadable.push_back(path);
            }
        } else if (!inFolder || !isAlbumCompanion(path)) {
            m_dropped.others.push_back(fileNameOfPath(path));
        }
        return true;
    }

    // A dropped playlist: its songs come first, in its order.
    void takePlaylist(const std::string &path, MusicPlaylistFormat format)
    {
        m_dropped.playlists.push_back(takePlaylistSongs(
            path, format,
            [this](const struct stat &song) {
                return m_seen.insert({song.st_dev, song.st_ino}).second;
            },
            m_playlistSongs));
    }

    DroppedFiles &dropped() { return m_dropped; }
    // The album's tags of a dropped song, from its look where a look was taken.
    SongTags tagsOf(const std::string &path) const
    {
        const auto probed = m_probedTags.find(path);
        return probed == m_probedTags.end() ? readSongTags(path) : probed->second;
    }
    std::vector<SongSource> &playlistSongs() { return m_playlistSongs; }
    std::size_t found() const { return m_found; }

private:
    // NOLINTNEXTLINE(misc-no-recursion): see take()
    bool takeFolder(const std::string &path)
    {
        const FileDescriptor folder = openFolder(path);
        if (!folder.isOpen()) {
            m_dropped.unreadable.push_back(path);
            return true;
        }
        const std::vector<std::string> names = folderNames(folder.get());
        QStringList shownNames;
        for (const std::string &name : names)
            shownNames.append(QFile::decodeName(QByteArray::fromStdString(name)));
        const std::string prefix = path.ends_with('/') ? path : path + '/';
        for (const int index : naturalOrder(shownNames)) {
            if (!take(prefix + names[static_cast<std::size_t>(index)], true))
                return false;
        }
        return true;
    }

    const CollectingProgress &m_progress;
    std::size_t m_found = 0;
    DroppedFiles m_dropped;
    std::vector<SongSource> m_playlistSongs;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::map<std::string, SongTags> m_probedTags;
};

} // namespace

std::optional<DroppedFiles> collectDroppedFiles(const std::vector<std::string> &paths,
                                                const CollectingProgress &progress)
{
    DropWalk walk(progress);
    // The playlists first, so that a song that a playlist names stands at its place there, and
    // only those dropped themselves: one inside a dropped folder is passed over.
    for (const std::string &path : paths) {
        if (const std::optional<MusicPlaylistFormat> format = musicPlaylistFormatOf(path))
            walk.takePlaylist(path, *format);
    }
    for (const std::string &path : paths) {
        if (!musicPlaylistFormatOf(path) && !walk.take(path))
            return std::nullopt;
    }
    DroppedFiles &dropped = walk.dropped();

    std::vector<std::string> songPaths;
    for (const SongSource &song : dropped.songs)
        songPaths.push_back(song.path);
    std::optional<std::vector<core::AlbumPlace>> places = readAlbumPlaces(
        songPaths,
        [&](std::size_t read) {
            return progress({walk.found(), read});
        },
        [&walk](const std::string &path) { return walk.tagsOf(path); });
    if (!places)
        return std::nullopt;
    // Songs without an album keep the order they were found in, the order of their paths, where
    // the album order would sort them by file name alone.
    for (core::AlbumPlace &place : *places) {
        if (!place.hasAlbum)
            place.name = 0;
    }
    std::vector<SongSource> ordered = std::move(walk.playlistSongs());
    for (const int index : core::albumOrder(*places))
        ordered.push_back(std::move(dropped.songs[static_cast<std::size_t>(index)]));
    dropped.songs = std::move(ordered);
    return std::move(dropped);
}

} // namespace card
