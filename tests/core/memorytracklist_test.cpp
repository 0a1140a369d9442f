// The list in memory that the rules' tests run on behaves as the window's list does: the same
// table runs on both (the window's in tests/ui/checklistrows_test.cpp).

#include "memorytracklist.h"
#include "tracklistcases.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryTrackList, BehavesAsEveryTrackList)
{
    for (const TrackListCase &listCase : trackListCases()) {
        SCOPED_TRACE(listCase.what);
        MemoryTrackList list;
        listCase.act(list);
        EXPECT_EQ(trackListState(list), listCase.expected);
    }
}

} // namespace
