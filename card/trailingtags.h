#pragma once

#include "songbytes.h"

#include <taglib/tpropertymap.h>

namespace card {

// The tags at a song's end: an ID3v1 tag in its last 128 bytes, and an APE tag whose footer
// stands before that (or at the very end). Read from where they stand, never searched for.
struct TrailingTags
{
    TagLib::PropertyMap ape;
    TagLib::PropertyMap id3v1;
};

// Reads them; an APE tag larger than any tagger writes for a song counts as none.
TrailingTags readTrailingTags(SongBytes &song);

} // namespace card
