#pragma once

#include "albumfields.h"
#include "songbytes.h"

#include <string_view>

namespace card {

// The album fields of the song's ID3v2 tag, each from the first frame that gives it, as TagLib's
// own properties of the whole tag would give them. `start` holds the file's first bytes, already
// read. The tag is looked for at the file's start, or within its first 64 KiB where a writer left
// bytes before it; it is read as its header tells, never searched for further. Of its frames only
// the headers are read, which the walk steps over by their sizes, and the bodies of the frames of
// these fields. Where a frame breaks one of the bounds that keep a hostile file as cheap as an
// ordinary one, the walk ends there, and the fields of the frames before it stand.
AlbumFields id3v2Fields(SongBytes &song, std::string_view start);

} // namespace card
