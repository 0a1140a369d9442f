/*
 * Sorts indices, not the songs themselves, by comparing a tuple key built for each song.
 */
#include "albumorder.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace core {

namespace {

auto sortKey(const AlbumPlace &song)
{
    // True sorts after false, so these songs come last; the zeros tie, which leaves the name to
    // decide.
    if (!song.hasAlbum)
        return std::make_tuple(true, 0, 0, 0, 0, song.name);
    return std::make_tuple(false, song.artist, song.album, song.disc, song.track, song.name);
}

} // namespace

std::vector<int> albumOrder(const std::vector<AlbumPlace> &songs)
{
    std::vector<int> order(songs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&songs](int a, int b) {
        return sortKey(songs[static_cast<std::size_t>(a)]) < sortKey(songs[static_cast<std::size_t>(b)]);
    });
    return order;
}

} // namespace core
