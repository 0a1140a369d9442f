#pragma once

#include "songbytes.h"

#include <string>

namespace card {

// What a song's tags say about its place in an album. Texts are UTF-8, empty where no tag gives
// them; numbers are 0 where none is given.
struct SongTags
{
    std::string albumArtist;
    std::string artist;
    std::string album;
    int disc = 0;
    int track = 0;
};

// Reads the tags of the MP3 file at the path: ID3v2 (2.2, 2.3, 2.4), APE and ID3v1, each field
// from the first of them that has it. Only the tags are read, from where they stand at the file's
// two ends, never the audio. Tags that make no sense count as no tags; a tag that breaks one of
// the bounds that keep any file as cheap to read as an ordinary song gives the fields that stand
// before the place where it breaks it. Raises a Failure when the file cannot be read.
// A song of another format (FLAC, Ogg, MP4, ...) gives the tags of its own kind instead.
SongTags readSongTags(const std::string &path);

// The same from the song's bytes.
SongTags readSongTags(SongBytes &song);

struct SourceTags;

// What the tags of a song of another format, as its probe read them, say about its album.
SongTags albumTagsOf(const SourceTags &tags);

} // namespace card
