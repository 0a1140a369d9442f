/*
 * Puts the rows of a list in memory into a new order, either the one a playlist's records name or
 * one given as indices. Tables and small lists fix the rules for matching names, for ticks and for
 * what travels with a row. Two tests then run on shuffled lists: one writes a playlist, takes its
 * order and expects the same bytes when it is written again, the other follows each row through
 * core::reorderRows().
 */
#include "core/playlistformat.h"
#include "core/trackorder.h"
#include "memorytracklist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using Row = MemoryTrackList::Row;
using Names = std::vector<std::string>;

// The long name is derived from the name, so a row that was taken apart on the way would show a
// long name that isn't its own.
MemoryTrackList listOf(const Names &names, bool checked = true)
{
    MemoryTrackList list;
    for (const std::string &name : names)
        list.rows.push_back({name, checked, "long " + name});
    return list;
}

// "[x] NAME" for a ticked row, "[ ] NAME" for the others.
Names shown(const MemoryTrackList &list)
{
    Names result;
    for (const Row &row : list.rows)
        result.push_back((row.checked ? "[x] " : "[ ] ") + row.name);
    return result;
}

// A record takes at most one row, and a row in exactly its case goes before one in another case.
// Rows a.mp3 and A.MP3 with records A.MP3, a.mp3, a.MP3 show it: the first two take their exact
// rows, and the third finds none left.
TEST(TrackOrder, TakePlaylistOrder)
{
    // As long as a record, so it can be a whole name or the start of a longer one. In the case
    // that uses it twice, the first record takes the longer row, which stands first, and the
    // second takes the other.
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    const struct
    {
        const char *what;
        Names rows;
        Names records;
        Names expected;
    } cases[] = {
        {"named rows first, in the playlist's order, the others after them unticked",
         {"A.MP3", "B.MP3", "C.MP3", "D.MP3"},
         {"C.MP3", "A.MP3"},
         {"[x] C.MP3", "[x] A.MP3", "[ ] B.MP3", "[ ] D.MP3"}},
        {"a record that names no row is passed over",
         {"A.MP3", "B.MP3"},
         {"GONE.MP3", "B.MP3", "ALSO~1.MP3"},
         {"[x] B.MP3", "[ ] A.MP3"}},
        {"a row named twice comes once", {"A.MP3", "B.MP3"}, {"B.MP3", "A.MP3", "B.MP3"}, {"[x] B.MP3", "[x] A.MP3"}},
        {"an empty playlist leaves the order and unticks all", {"B.MP3", "A.MP3"}, {}, {"[ ] B.MP3", "[ ] A.MP3"}},
        {"a name in another ASCII case names the row, as on FAT; other bytes must match exactly",
         {"ANOTHE~1.MP3", "zulu.mp3", "\x90.mp3"},
         {"anothe~1.mp3", "zulu.mp3", "\x82.mp3"},
         {"[x] ANOTHE~1.MP3", "[x] zulu.mp3", "[ ] \x90.mp3"}},
        {"a row in the record's own case comes first", {"a.mp3", "A.MP3"}, {"A.MP3"}, {"[x] A.MP3", "[ ] a.mp3"}},
        {"rows in two cases are named by records in two cases",
         {"a.mp3", "A.MP3"},
         {"A.MP3", "a.mp3", "a.MP3"},
         {"[x] A.MP3", "[x] a.mp3"}},
        {"an empty record names an empty row", {"A.MP3", ""}, {"", "A.MP3"}, {"[x] ", "[x] A.MP3"}},
        {"a full record names the row whose first 16 bytes it holds",
         {"X.MP3", sixteen + ".MP3", sixteen},
         {sixteen, sixteen, "X.MP3"},
         {"[x] " + sixteen + ".MP3", "[x] " + sixteen, "[x] X.MP3"}},
        {"a shorter record does not name a longer row", {"TRACK1.MP3"}, {"TRACK1"}, {"[ ] TRACK1.MP3"}},
        {"an empty list stays empty", {}, {"A.MP3"}, {}},
    };
    for (const auto &take : cases) {
        SCOPED_TRACE(take.what);
        // The rows start unticked, so a tick in the result comes from a record.
        MemoryTrackList list = listOf(take.rows, false);
        core::takePlaylistOrder(list, take.records);
        EXPECT_EQ(shown(list), take.expected);
    }
}

// A.MP3 is selected and not named by the playlist, so it ends up behind the two named rows, and
// the selection has to follow it from 0 to 2.
TEST(TrackOrder, RowsKeepTheirLongNamesAndTheSelection)
{
    MemoryTrackList list = listOf({"A.MP3", "B.MP3", "C.MP3"});
    list.selected = 0;
    core::takePlaylistOrder(list, {"C.MP3", "B.MP3"});
    EXPECT_EQ(list.rows,
              (std::vector<Row>{
                  {"C.MP3", true, "long C.MP3"}, {"B.MP3", true, "long B.MP3"}, {"A.MP3", false, "long A.MP3"}}));
    EXPECT_EQ(list.selected, 2);
}

// Whatever the user did to the rows, taking the order of the playlist just written and writing
// again gives the same bytes.
TEST(TrackOrder, TakingTheOrderOfAWrittenPlaylistWritesItAgain)
{
    // The fixed seed gives the same lists on each run, so the round shown in a failure can be run
    // again.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Names names;
        const int count = std::uniform_int_distribution(0, 30)(random);
        // Rows 0, 7, 14 and so on get names that a record cuts: row 0 is written as
        // T0-A-NAME-LONGER. The number stands in front, so the cut names still differ from each
        // other.
        for (int row = 0; row < count; ++row)
            names.push_back("T" + std::to_string(row) + (row % 7 == 0 ? "-A-NAME-LONGER-THAN-SIXTEEN" : ".MP3"));
        MemoryTrackList list = listOf(names);
        std::shuffle(list.rows.begin(), list.rows.end(), random);
        for (Row &row : list.rows)
            row.checked = std::bernoulli_distribution(0.6)(random);
        const std::string written = core::playlistFile(list);

        // Shuffled again after writing, so the old order can come back only through the playlist.
        std::shuffle(list.rows.begin(), list.rows.end(), random);
        core::takePlaylistOrder(list, core::playlistNames(written).value());

        EXPECT_EQ(core::playlistFile(list), written);
    }
}

// order[at] is the old index of the row that belongs at `at`: the order 2, 0, 1 puts the third row
// first.
TEST(TrackOrder, ReorderPutsEveryRowWhereTheOrderSays)
{
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // At least one row, because rows[0] is unticked below.
        const int count = std::uniform_int_distribution(1, 40)(random);
        Names names;
        for (int row = 0; row < count; ++row)
            names.push_back(std::to_string(row));
        MemoryTrackList list = listOf(names);
        // One unticked row, named "0", shows that the tick moves with its row.
        list.rows[0].checked = false;
        list.selected = std::uniform_int_distribution(-1, count - 1)(random);
        // The index of the selected row changes with the order, so its name is kept for the
        // comparison at the end. An empty name stands for no selection.
        const std::string selectedName =
            list.selected < 0 ? std::string() : names[static_cast<std::size_t>(list.selected)];

        std::vector<int> order(static_cast<std::size_t>(count));
        // Shuffling 0 to count - 1 gives an order that names each row exactly once.
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        core::reorderRows(list, order);

        for (int at = 0; at < count; ++at) {
            const Row &row = list.rows[static_cast<std::size_t>(at)];
            EXPECT_EQ(row.name, names[static_cast<std::size_t>(order[static_cast<std::size_t>(at)])]);
            EXPECT_EQ(row.checked, row.name != "0");
        }
        EXPECT_EQ(list.selected < 0 ? std::string() : list.name(list.selected), selectedName);
    }
}

} // namespace
