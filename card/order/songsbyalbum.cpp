#include "songsbyalbum.h"

#include "card/files/pathparts.h"
#include "card/tags/songtags.h"
#include "naturalorder.h"

#include "core/asciicase.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace card {

namespace {

// The texts of one field, each kept once however many songs share it: a card holds many songs of
// one album or artist, and comparing a text in the language's order costs more than reading tags.
class DistinctTexts
{
public:
    // The index of the text among the distinct ones.
    int add(std::string &&text)
    {
        const auto [place, added] = m_indexes.try_emplace(std::move(text), static_cast<int>(m_texts.size()));
        if (added)
            m_texts.append(QString::fromStdString(place->first));
        return place->second;
    }

    // Each distinct text's place in the natural order.
    std::vector<int> ranks() const { return naturalRanks(m_texts); }

private:
    std::unordered_map<std::string, int> m_indexes;
    QStringList m_texts;
};

// The songs that share all places but their names with another song: only there the names decide.
std::vector<std::size_t> songsTiedButForName(const std::vector<core::AlbumPlace> &places)
{
    const auto rest = [&places](std::size_t song) {
        const core::AlbumPlace &place = places[song];
        return place.hasAlbum ? std::make_tuple(true, place.artist, place.album, place.disc, place.track)
                              : std::make_tuple(false, 0, 0, 0, 0);
    };
    std::vector<std::size_t> songs(places.size());
    std::iota(songs.begin(), songs.end(), 0);
    std::sort(songs.begin(), songs.end(), [&rest](std::size_t a, std::size_t b) { return rest(a) < rest(b); });
    std::vector<std::size_t> tied;
    for (std::size_t k = 0; k < songs.size(); ++k) {
        if ((k > 0 && rest(songs[k - 1]) == rest(songs[k]))
            || (k + 1 < songs.size() && rest(songs[k + 1]) == rest(songs[k])))
            tied.push_back(songs[k]);
    }
    return tied;
}

} // namespace

std::optional<std::vector<core::AlbumPlace>>
readAlbumPlaces(const std::vector<std::string> &paths, const ReadingProgress &progress, const TagReading &readTags)
{
    DistinctTexts artists;
    DistinctTexts albums;
    std::vector<core::AlbumPlace> places(paths.size());
    for (std::size_t song = 0; song < paths.size(); ++song) {
        // A batch file is no song: whatever its bytes may look like, it follows the songs, by name.
        SongTags tags = core::endsWithIgnoringCase(paths[song], ".bat") ? SongTags() : readTags(paths[song]);
        places[song].artist = artists.add(std::move(tags.albumArtist.empty() ? tags.artist : tags.albumArtist));
        places[song].hasAlbum = !tags.album.empty();
        places[song].album = albums.add(std::move(tags.album));
        places[song].disc = tags.disc;
        places[song].track = tags.track;
        if (!progress(song + 1))
            return std::nullopt;
    }

    const std::vector<int> artistRanks = artists.ranks();
    const std::vector<int> albumRanks = albums.ranks();
    for (core::AlbumPlace &place : places) {
        place.artist = artistRanks[static_cast<std::size_t>(place.artist)];
        place.album = albumRanks[static_cast<std::size_t>(place.album)];
    }
    const std::vector<std::size_t> tied = songsTiedButForName(places);
    QStringList names;
    names.reserve(static_cast<qsizetype>(tied.size()));
    for (const std::size_t song : tied) {
        // The name the system shows, from the system's own encoding of file names.
        names.append(QFile::decodeName(QByteArray::fromStdString(fileNameOfPath(paths[song]))));
    }
    const std::vector<int> nameRanks = naturalRanks(names);
    for (std::size_t k = 0; k < tied.size(); ++k)
        places[tied[k]].name = nameRanks[k];
    return places;
}

std::optional<std::vector<int>> orderSongsByAlbum(const std::vector<std::string> &paths,
                                                  const ReadingProgress &progress)
{
    const std::optional<std::vector<core::AlbumPlace>> places =
        readAlbumPlaces(paths, progress, [](const std::string &path) { return readSongTags(path); });
    if (!places)
        return std::nullopt;
    return core::albumOrder(*places);
}

} // namespace card
