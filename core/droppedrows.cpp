#include "droppedrows.h"

#include "asciicase.h"
#include "tracklist.h"

namespace core {

namespace {

// The row that bears the name, or -1.
int rowNamed(const TrackList &rows, const std::string &name)
{
    for (int row = 0; row < rows.count(); ++row) {
        if (equalIgnoringCase(rows.name(row), name))
            return row;
    }
    return -1;
}

} // namespace

void placeDroppedSongs(TrackList &rows, int gap, const std::vector<DroppedSong> &songs)
{
    // The placed songs form one block that grows at its end; a row taken from above the block
    // shifts the block up by one.
    int first = gap;
    int end = gap;
    for (const DroppedSong &song : songs) {
        const int existing = rowNamed(rows, song.name);
        if (existing >= first && existing < end)
            continue; // dropped twice: placed once
        if (existing < 0) {
            rows.append(song.name, song.longName);
            rows.moveRow(rows.count() - 1, end++);
        } else if (existing < first) {
            rows.moveRow(existing, end - 1);
            --first;
        } else {
            rows.moveRow(existing, end++);
        }
    }
    for (int row = first; row < end; ++row)
        rows.setChecked(row, true);
}

} // namespace core
