#include "core/albumorder.h"

#include <gtest/gtest.h>

using core::AlbumPlace;

TEST(AlbumOrder, UntaggedSongsFollowByNameAndEqualPlacesKeepTheirOrder)
{
    // An untagged song's other fields are left over from whatever the reader saw; only its name counts.
    const std::vector<AlbumPlace> songs = {
        {false, 0, 0, 0, 0, 1}, // 0: untagged, named second
        {true, 1, 0, 1, 2, 5},  // 1
        {true, 1, 0, 1, 2, 5},  // 2: the same place as 1
        {false, 9, 9, 9, 9, 0}, // 3: untagged, named first
        {true, 0, 3, 2, 1, 9},  // 4: the first artist
        {true, 1, 0, 1, 1, 7},  // 5
        {true, 1, 0, 0, 9, 8},  // 6: no disc number comes before disc 1
    };
    EXPECT_EQ(core::albumOrder(songs), (std::vector<int>{4, 6, 5, 1, 2, 3, 0}));
}
