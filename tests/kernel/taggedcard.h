#pragma once

#include "fatimage.h"
#include "taggedsongs.h"

#include <vector>

// Three albums whose songs are named "01 …", "02 …", so that the order of their names interleaves
// the albums, in ID3v1, ID3v2.2 to 2.4 and APE tags, and a song without tags; in the order of
// their names.
std::vector<TaggedSong> threeInterleavedAlbums();

// Tags the songs with the other tool, then copies them onto the card in the order given.
void addTaggedSongs(FatImage &image, const std::vector<TaggedSong> &songs);
