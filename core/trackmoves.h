#pragma once

namespace core {

class TrackList;

// The two rows trade places, each with its names and check mark; a selection on either of them
// moves with its row.
void swapRows(TrackList &rows, int first, int second);

// "U" and "D": the selected row moves one place, keeping its check mark and the selection.
// Without a selection, or at the end it would move past, nothing happens.
void moveSelectedUp(TrackList &rows);
void moveSelectedDown(TrackList &rows);

} // namespace core
