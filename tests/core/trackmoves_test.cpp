/*
 * Moves the selected row of a list in memory up or down and checks both the rows and the selection
 * afterwards. A table covers single moves, with the ends of the list and a missing selection among
 * them. Further tests repeat a move on one list, where each press starts from what the last one
 * left, and call core::swapRows() directly.
 */
#include "core/trackmoves.h"
#include "memorytracklist.h"

#include <gtest/gtest.h>

namespace {

using Row = MemoryTrackList::Row;

// The rows come by value, so a case keeps its own copy while the list is changed.
MemoryTrackList listOf(std::vector<Row> rows, int selected)
{
    MemoryTrackList list;
    list.rows = std::move(rows);
    list.selected = selected;
    return list;
}

// A selection of -1 means that no row is selected.
struct MoveCase
{
    const char *what;
    std::vector<Row> rows;
    int selected;
    // A pointer to the function under test, so one loop can run both directions.
    void (*move)(core::TrackList &);
    std::vector<Row> expectedRows;
    int expectedSelected;
};

// A move swaps the row with its neighbour and the selection goes along: C at 2 moved up gives A,
// C, B with 1 selected. Without a neighbour on that side, or without a selection, nothing changes.
TEST(TrackMoves, MoveRules)
{
    // Only B is unticked, so a tick that stayed at its position instead of moving with the row
    // would show.
    const Row a{"A.MP3", true}, b{"B.MP3", false}, c{"C.MP3", true};
    const MoveCase cases[] = {
        {"up in an empty list", {}, -1, core::moveSelectedUp, {}, -1},
        {"down in an empty list", {}, -1, core::moveSelectedDown, {}, -1},
        {"up with the only row selected", {a}, 0, core::moveSelectedUp, {a}, 0},
        {"down with the only row selected", {a}, 0, core::moveSelectedDown, {a}, 0},
        {"up without a selection", {a, b, c}, -1, core::moveSelectedUp, {a, b, c}, -1},
        {"down without a selection", {a, b, c}, -1, core::moveSelectedDown, {a, b, c}, -1},
        {"up at the top", {a, b, c}, 0, core::moveSelectedUp, {a, b, c}, 0},
        {"down at the bottom", {a, b, c}, 2, core::moveSelectedDown, {a, b, c}, 2},
        {"up from the bottom", {a, b, c}, 2, core::moveSelectedUp, {a, c, b}, 1},
        {"down from the top", {a, b, c}, 0, core::moveSelectedDown, {b, a, c}, 1},
        {"an unticked row keeps its mark going up", {a, b, c}, 1, core::moveSelectedUp, {b, a, c}, 0},
        {"an unticked row keeps its mark going down", {a, b, c}, 1, core::moveSelectedDown, {a, c, b}, 2},
    };
    for (const MoveCase &move : cases) {
        SCOPED_TRACE(move.what);
        MemoryTrackList list = listOf(move.rows, move.selected);
        move.move(list);
        EXPECT_EQ(list.rows, move.expectedRows);
        EXPECT_EQ(list.selected, move.expectedSelected);
    }
}

// C goes from 2 to 1 to 0. The third press finds it at the top and must change nothing, not wrap
// it round to the end.
TEST(TrackMoves, RepeatedPressesWalkTheRowToTheEnd)
{
    MemoryTrackList list = listOf({{"A", true}, {"B", true}, {"C", false}}, 2);

    core::moveSelectedUp(list);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(list.selected, 1);

    core::moveSelectedUp(list);
    EXPECT_EQ(list.rows, (std::vector<Row>{{"C", false}, {"A", true}, {"B", true}}));
    EXPECT_EQ(list.selected, 0);

    core::moveSelectedUp(list);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(list.selected, 0);
}

// The selection is at 2 and the swap concerns 0 and 1, so it must not move.
TEST(TrackMoves, SwapLeavesAnUninvolvedSelectionAlone)
{
    MemoryTrackList list = listOf({{"A", true}, {"B", false}, {"C", true}}, 2);
    core::swapRows(list, 0, 1);
    EXPECT_EQ(list.rows, (std::vector<Row>{{"B", false}, {"A", true}, {"C", true}}));
    EXPECT_EQ(list.selected, 2);
}

} // namespace
