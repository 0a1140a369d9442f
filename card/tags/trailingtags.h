#pragma once

#include "albumfields.h"
#include "songbytes.h"

#include <string_view>

namespace card {

// The tags at a song's end: an ID3v1 tag in its last 128 bytes, and an APE tag whose footer
// stands before that (or at the very end). Read from where they stand, never searched for.
struct TrailingTags
{
    AlbumFields ape;
    AlbumFields id3v1;
};

// Reads them, as TagLib reads them. `tail` holds the file's last bytes, from `tailAt` on to its
// end: its last 160 (an ID3v1 tag and an APE footer), or the whole file where it is shorter. An APE tag
// larger than any tagger writes for a song counts as none.
TrailingTags readTrailingTags(SongBytes &song, std::string_view tail, long long tailAt);

} // namespace card
