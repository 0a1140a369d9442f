#pragma once

namespace core {

class TrackList;

// Ticks or unticks every row, from the top row down.
void checkAllRows(TrackList &rows, bool checked);

} // namespace core
