/*
 * Builds the SongSource of a song to convert from a probe of its content, with the size
 * convertedSize() works out from length and tags, since the MP3 does not exist yet.
 */
#include "convertiblesong.h"

#include "card/files/pathparts.h"
#include "convertiblenames.h"

namespace card {

std::optional<SongSource> convertibleSong(const std::string &path)
{
    const std::optional<ProbedSong> song = probeSong(path);
    if (!song)
        return std::nullopt;
    return convertibleSong(path, *song);
}

SongSource convertibleSong(const std::string &path, const ProbedSong &song)
{
    return SongSource{path, convertedSize(song.seconds, song.tags), true};
}

std::string nameOnCardOf(const SongSource &song)
{
    const std::string name = fileNameOfPath(song.path);
    return song.converted ? convertedName(name) : name;
}

} // namespace card
