/*
 * Holds a table of cases that describe the behaviour expected of a core::TrackList. For each case
 * a test takes an empty list, runs the case's action on it and compares the text from
 * trackListState() with the expected one. The actions mostly start from the same four rows, then
 * append, tick, move or clear, and the last ones go through the move functions of core. Long names
 * are passed in but do not appear in the text.
 */
#pragma once

#include "core/tracklist.h"
#include "core/trackmoves.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What every track list does, whichever control holds its rows: the table runs on the list in
// memory that the rules' tests use and on the window's own list, so that the rules tested on the
// one hold on the other.
struct TrackListCase
{
    // Names the case, so that a failing run can say which rule broke.
    const char *what;
    // Done to an empty list.
    std::function<void(core::TrackList &)> act;
    // The list afterwards, as trackListState() writes it.
    std::string expected;
};

// "[x] A.MP3, [ ] B.MP3; selected 1": every row with its tick, and the selected row (-1 for
// none). Bytes outside printable ASCII are written as \xNN, so that a name's bytes show.
inline std::string trackListState(const core::TrackList &list)
{
    std::string state;
    for (int row = 0; row < list.count(); ++row) {
        state += row > 0 ? ", " : "";
        state += list.isChecked(row) ? "[x] " : "[ ] ";
        for (const char byte : list.name(row)) {
            // char may be signed, which would turn 0x9a into a negative number and spoil both the
            // range check and the hex output.
            const auto code = static_cast<unsigned char>(byte);
            // Room for the backslash, the x, two digits and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            state += code >= 0x20 && code < 0x7f ? std::string(1, byte) : std::string(escaped);
        }
    }
    return state + "; selected " + std::to_string(list.selectedRow());
}

namespace trackListCasesDetail {

// Appends the rows, ticked where `ticks` says "x", and selects one.
inline void fill(core::TrackList &list, const std::vector<std::string> &names, const std::string &ticks, int selected)
{
    // `ticks` needs a character for each name; at() throws when it is shorter.
    for (std::size_t row = 0; row < names.size(); ++row) {
        list.append(names[row], "long " + names[row]);
        if (ticks.at(row) == 'x')
            list.setChecked(static_cast<int>(row), true);
    }
    // Set last, once the row it points to exists; -1 selects none.
    list.setSelectedRow(selected);
}

// A.MP3 to D.MP3, A and C ticked, with the row selected.
inline void abcd(core::TrackList &list, int selected)
{
    fill(list, {"A.MP3", "B.MP3", "C.MP3", "D.MP3"}, "x-x-", selected);
}

} // namespace trackListCasesDetail

inline std::vector<TrackListCase> trackListCases()
{
    using core::TrackList;
    using trackListCasesDetail::abcd;
    using trackListCasesDetail::fill;
    return {
        {"appended rows come unticked, in order, with nothing selected",
         [](TrackList &list) {
             list.append("A.MP3", "");
             list.append("B.MP3", "b.mp3");
         },
         "[ ] A.MP3, [ ] B.MP3; selected -1"},
        {"a name of raw bytes comes back byte for byte",
         [](TrackList &list) {
             // A hex escape runs on as long as hex digits follow; here L and the dot end it, so
             // each escape stays one byte.
             fill(list, {"M\x9aLLER~1.MP3", "\xe4\xf6\xfc.MP3"}, "x-", 0);
         },
         "[x] M\\x9aLLER~1.MP3, [ ] \\xe4\\xf6\\xfc.MP3; selected 0"},
        {"ticks are set and cleared row by row",
         [](TrackList &list) {
             abcd(list, -1);
             list.setChecked(0, false);
             list.setChecked(1, true);
             // Ticking a second time must leave the tick on, not toggle it.
             list.setChecked(1, true);
         },
         "[ ] A.MP3, [x] B.MP3, [x] C.MP3, [ ] D.MP3; selected -1"},
        {"a row moved down takes its tick and the selection",
         [](TrackList &list) {
             abcd(list, 0);
             // The target is the row's index after the move, so 3 is the last of four.
             list.moveRow(0, 3);
         },
         "[ ] B.MP3, [x] C.MP3, [ ] D.MP3, [x] A.MP3; selected 3"},
        {"a row moved up takes its tick and the selection",
         [](TrackList &list) {
             abcd(list, 2);
             list.moveRow(2, 0);
         },
         "[x] C.MP3, [x] A.MP3, [ ] B.MP3, [ ] D.MP3; selected 0"},
        {"the selection stays on its row when a row moves past it downwards",
         [](TrackList &list) {
             abcd(list, 2);
             // C is selected at 2; taking A out from above it shifts it to 1.
             list.moveRow(0, 3);
         },
         "[ ] B.MP3, [x] C.MP3, [ ] D.MP3, [x] A.MP3; selected 1"},
        {"the selection stays on its row when a row moves past it upwards",
         [](TrackList &list) {
             abcd(list, 1);
             // D lands above the selected B, which goes from 1 to 2.
             list.moveRow(3, 0);
         },
         "[ ] D.MP3, [x] A.MP3, [ ] B.MP3, [x] C.MP3; selected 2"},
        {"a move beside the selection leaves it alone",
         [](TrackList &list) {
             abcd(list, 0);
             // Rows 2 and 3 swap below the selection, so index 0 is unaffected.
             list.moveRow(2, 3);
         },
         "[x] A.MP3, [ ] B.MP3, [ ] D.MP3, [x] C.MP3; selected 0"},
        {"a move without a selection selects nothing",
         [](TrackList &list) {
             abcd(list, -1);
             // -1 must not be shifted as if it were a row index.
             list.moveRow(1, 2);
         },
         "[x] A.MP3, [x] C.MP3, [ ] B.MP3, [ ] D.MP3; selected -1"},
        {"emptying leaves no row and no selection",
         [](TrackList &list) {
             abcd(list, 1);
             list.clear();
         },
         "; selected -1"},
        {"rows appended after emptying start at the top, unticked, with nothing selected",
         [](TrackList &list) {
             abcd(list, 3);
             // The old selection, 3, must not survive to reappear on one of the new rows.
             list.clear();
             list.append("E.MP3", "");
             list.append("A.MP3", "");
         },
         "[ ] E.MP3, [ ] A.MP3; selected -1"},
        {"rows appended below a selection leave it where it is",
         [](TrackList &list) {
             abcd(list, 1);
             list.append("E.MP3", "");
         },
         "[x] A.MP3, [ ] B.MP3, [x] C.MP3, [ ] D.MP3, [ ] E.MP3; selected 1"},
        {"U walks the selected row to the top and stops there",
         [](TrackList &list) {
             abcd(list, 3);
             // Three presses bring D from 3 to 0; the fourth checks that the top row stays put.
             for (int press = 0; press < 4; ++press)
                 core::moveSelectedUp(list);
         },
         "[ ] D.MP3, [x] A.MP3, [ ] B.MP3, [x] C.MP3; selected 0"},
        {"D walks the selected row to the bottom and stops there",
         [](TrackList &list) {
             abcd(list, 0);
             // Again one press more than the three needed, this time against the lower end.
             for (int press = 0; press < 4; ++press)
                 core::moveSelectedDown(list);
         },
         "[ ] B.MP3, [x] C.MP3, [ ] D.MP3, [x] A.MP3; selected 3"},
        {"U and D without a selection move nothing",
         [](TrackList &list) {
             abcd(list, -1);
             core::moveSelectedUp(list);
             core::moveSelectedDown(list);
         },
         "[x] A.MP3, [ ] B.MP3, [x] C.MP3, [ ] D.MP3; selected -1"},
    };
}
