#pragma once

#include "core/albumorder.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace card {

// Told how many files have been read so far; answers whether to go on.
using ReadingProgress = std::function<bool(std::size_t filesRead)>;

struct SongTags;

// Reads the tags of the song at the path.
using TagReading = std::function<SongTags(const std::string &path)>;

// The album order of the songs at the paths, read from their tags: the places of readAlbumPlaces
// put in the order of core::albumOrder, which is by album artist (the artist where the album
// names none), album, disc and track number, then the file's name compared as in natural order; songs without an album,
// and batch files (".bat"), whose tags are never read, follow, by name. Songs that sort alike keep their order.
// order[k] is the index of the path that comes k-th. Returns nothing when `progress` answers no.
// Raises a Failure when a file cannot be read.
std::optional<std::vector<int>> orderSongsByAlbum(const std::vector<std::string> &paths,
                                                  const ReadingProgress &progress);

// The places of the songs at the paths in that order, from their tags and file names, for an order
// that ranks some of them its own way. A name is ranked only among the songs whose other places
// are all equal to its song's, the only ones it decides between; elsewhere it is 0. Returns
// nothing when `progress` answers no. Raises a Failure when a file cannot be read. The tags are
// read through `readTags`, which may know some already.
std::optional<std::vector<core::AlbumPlace>>
readAlbumPlaces(const std::vector<std::string> &paths, const ReadingProgress &progress, const TagReading &readTags);

} // namespace card
