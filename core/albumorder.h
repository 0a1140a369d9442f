#pragma once

#include <vector>

namespace core {

// Where a song stands when songs are put in album order. The texts are given by their places in
// the order names sort in (equal places for texts that sort alike), so that the rule needs no
// language of its own; a number is 0 where the song's tags give none.
struct AlbumPlace
{
    bool hasAlbum = false;
    int artist = 0; // the album artist, or the song's artist where the album names none
    int album = 0;
    int disc = 0;
    int track = 0;
    int name = 0; // the file's name
};

// The order of albums: by artist, album, disc, track number and then the file's name; the songs
// without an album follow, by name. Songs whose places are equal keep their order. order[k] is the
// index of the song that comes k-th.
std::vector<int> albumOrder(const std::vector<AlbumPlace> &songs);

} // namespace core
