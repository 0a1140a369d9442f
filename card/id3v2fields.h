#pragma once

#include "songbytes.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/tpropertymap.h>

namespace card {

// The album fields (ALBUMARTIST, ARTIST, ALBUM, DISCNUMBER, TRACKNUMBER) of the song's ID3v2 tag,
// each from the first frame that gives it, as TagLib's own properties of the whole tag would give
// them. The tag is looked for at the file's start, or within its first 64 KiB where a writer left
// bytes before it; it is read as its header tells, never searched for further. Only the frames of
// these fields are parsed, by the factory. A tag that breaks one of the bounds that keep a hostile
// file as cheap as an ordinary one counts as no tag.
TagLib::PropertyMap id3v2Fields(SongBytes &song, const TagLib::ID3v2::FrameFactory &frames);

} // namespace card
