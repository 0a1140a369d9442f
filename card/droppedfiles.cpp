#include "songcopy.h"

#include "droppedplaylist.h"
#include "filedescriptor.h"
#include "foldernames.h"
#include "naturalorder.h"
#include "songnames.h"

#include "core/asciicase.h"

#include <QFile>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace card {

namespace {

// Walks the dropped files and folders, each folder's names in natural order as a file manager
// shows them. Links are followed, but every folder and every file is taken once, so that a link
// back up the tree ends the walk there and a song dropped twice is copied once.
class DropWalk
{
public:
    // A walk down the dropped folders: each is entered once, and a path's length bounds the depth.
    // NOLINTNEXTLINE(misc-no-recursion)
    void take(const std::string &path)
    {
        struct stat status = {};
        if (::stat(path.c_str(), &status) != 0) {
            m_dropped.others.push_back(fileNameOfPath(path));
            return;
        }
        if (!m_seen.insert({status.st_dev, status.st_ino}).second)
            return;
        if (S_ISDIR(status.st_mode))
            takeFolder(path);
        else if (S_ISREG(status.st_mode) && core::endsWithIgnoringCase(path, ".mp3"))
            m_dropped.songs.push_back({path, static_cast<std::uint64_t>(status.st_size)});
        else
            m_dropped.others.push_back(fileNameOfPath(path));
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
    std::vector<SongSource> &playlistSongs() { return m_playlistSongs; }

private:
    // NOLINTNEXTLINE(misc-no-recursion): see take()
    void takeFolder(const std::string &path)
    {
        const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::vector<std::string> names = folder.isOpen() ? folderNames(folder.get()) : std::vector<std::string>();
        QStringList shownNames;
        for (const std::string &name : names)
            shownNames.append(QFile::decodeName(QByteArray::fromStdString(name)));
        const std::string prefix = path.ends_with('/') ? path : path + '/';
        for (const int index : naturalOrder(shownNames))
            take(prefix + names[static_cast<std::size_t>(index)]);
    }

    DroppedFiles m_dropped;
    std::vector<SongSource> m_playlistSongs;
    std::set<std::pair<dev_t, ino_t>> m_seen;
};

} // namespace

std::optional<DroppedFiles> collectDroppedFiles(const std::vector<std::string> &paths, const ReadingProgress &progress)
{
    DropWalk walk;
    // The playlists first, so that a song that a playlist names stands at its place there, and
    // only those dropped themselves: one inside a dropped folder is passed over.
    for (const std::string &path : paths) {
        if (const std::optional<MusicPlaylistFormat> format = musicPlaylistFormatOf(path))
            walk.takePlaylist(path, *format);
    }
    for (const std::string &path : paths) {
        if (!musicPlaylistFormatOf(path))
            walk.take(path);
    }
    DroppedFiles &dropped = walk.dropped();

    std::vector<std::string> songPaths;
    for (const SongSource &song : dropped.songs)
        songPaths.push_back(song.path);
    std::optional<std::vector<core::AlbumPlace>> places = albumPlaces(songPaths, progress);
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
