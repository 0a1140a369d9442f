/*
 * Drops songs into a list of three rows in memory and compares the rows that
 * core::placeDroppedSongs() leaves. Each case starts from a fresh list, names the gap and the
 * dropped songs, and gets its result as text with one string a row. Long names and the selection
 * don't show in that text, so a test of their own checks them. The last test has the list refuse a
 * row halfway and pins down what is left.
 */
#include "core/droppedrows.h"
#include "memorytracklist.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// "[x] NAME" for a ticked row, "[ ] NAME" for the others.
Names shown(const MemoryTrackList &list)
{
    // Text makes a failed comparison readable, with tick, name and order in one line. The long
    // name is left out.
    Names result;
    for (const MemoryTrackList::Row &row : list.rows)
        result.push_back((row.checked ? "[x] " : "[ ] ") + row.name);
    return result;
}

std::vector<core::DroppedSong> songs(const Names &names)
{
    // The long name is derived from the short one, so a test can tell which song a row's long name
    // came from.
    std::vector<core::DroppedSong> result;
    for (const std::string &name : names)
        result.push_back({name, "long " + name});
    return result;
}

// A.MP3 ticked, B.MP3 not, C.MP3 ticked.
MemoryTrackList threeRows()
{
    MemoryTrackList list;
    list.rows = {{"A.MP3", true}, {"B.MP3", false}, {"C.MP3", true}};
    return list;
}

// The dropped songs end up as one block in the order of the drop, whether a song is new or already
// has a row.
TEST(DroppedRows, SongsLandInTheGapTickedAndTheOtherRowsKeepTheirPlaceAndTicks)
{
    const struct
    {
        const char *what;
        // Counts the gaps of the list as it was before the drop: 0 is above A.MP3, 3 below C.MP3.
        // Rows taken from above the gap shift the block up. With gap 1 and C, A, X dropped, A
        // leaves its place above the gap, so the block starts at the top and B follows it.
        int gap;
        Names dropped;
        Names expected;
    } cases[] = {
        {"new songs above the top row",
         0,
         {"X.MP3", "Y.MP3"},
         {"[x] X.MP3", "[x] Y.MP3", "[x] A.MP3", "[ ] B.MP3", "[x] C.MP3"}},
        {"new songs between two rows",
         2,
         {"X.MP3", "Y.MP3"},
         {"[x] A.MP3", "[ ] B.MP3", "[x] X.MP3", "[x] Y.MP3", "[x] C.MP3"}},
        {"new songs below the last row", 3, {"X.MP3"}, {"[x] A.MP3", "[ ] B.MP3", "[x] C.MP3", "[x] X.MP3"}},
        {"a song the card held is its row, moved down into the gap and ticked",
         3,
         {"X.MP3", "B.MP3", "Y.MP3"},
         {"[x] A.MP3", "[x] C.MP3", "[x] X.MP3", "[x] B.MP3", "[x] Y.MP3"}},
        {"a song the card held is its row, moved up into the gap",
         0,
         {"X.MP3", "C.MP3"},
         {"[x] X.MP3", "[x] C.MP3", "[x] A.MP3", "[ ] B.MP3"}},
        {"rows taken from both sides of the gap, in the drop's order",
         1,
         {"C.MP3", "A.MP3", "X.MP3"},
         {"[x] C.MP3", "[x] A.MP3", "[x] X.MP3", "[ ] B.MP3"}},
        {"the row right at the gap stays where it is", 1, {"B.MP3"}, {"[x] A.MP3", "[x] B.MP3", "[x] C.MP3"}},
        {"a name in another ASCII case is the same file on FAT", 0, {"c.mp3"}, {"[x] C.MP3", "[x] A.MP3", "[ ] B.MP3"}},
        {"a song dropped twice is placed once",
         3,
         {"X.MP3", "X.MP3"},
         {"[x] A.MP3", "[ ] B.MP3", "[x] C.MP3", "[x] X.MP3"}},
        {"nothing dropped changes nothing", 1, {}, {"[x] A.MP3", "[ ] B.MP3", "[x] C.MP3"}},
    };
    for (const auto &c : cases) {
        MemoryTrackList list = threeRows();
        core::placeDroppedSongs(list, c.gap, songs(c.dropped));
        EXPECT_EQ(shown(list), c.expected) << c.what;
    }
}

// C.MP3 is selected at 2. X.MP3 is new and comes in above it, while A.MP3 only moves within the
// rows above it, so the selection must go up by one, to 3.
TEST(DroppedRows, ANewRowKeepsItsLongNameAndTheSelectionStaysOnItsRow)
{
    MemoryTrackList list = threeRows();
    list.selected = 2;
    core::placeDroppedSongs(list, 1, songs({"X.MP3", "A.MP3"}));
    EXPECT_EQ(list.names(), (Names{"X.MP3", "A.MP3", "B.MP3", "C.MP3"}));
    EXPECT_EQ(list.rows[0].longName, "long X.MP3");
    EXPECT_EQ(list.selected, 3);
}

// The list has three rows and takes a fourth, X.MP3, but not a fifth, so Y.MP3 ends the placing
// with core::Failure. X.MP3 stays in the gap without the tick that a completed drop would have
// given it, and the old rows keep their ticks.
TEST(DroppedRows, ARefusedRowEndsThePlacingAndThePlacedRowsStayUnticked)
{
    MemoryTrackList list = threeRows();
    list.refuseAfter = 4;
    EXPECT_THROW(core::placeDroppedSongs(list, 1, songs({"X.MP3", "Y.MP3"})), core::Failure);
    EXPECT_EQ(shown(list), (Names{"[x] A.MP3", "[ ] X.MP3", "[ ] B.MP3", "[x] C.MP3"}));
}

} // namespace
