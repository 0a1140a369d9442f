#pragma once

#include <string>
#include <vector>

namespace core {

class TrackList;

// Puts the rows in a new order: order[k] is the present index of the row that is to stand at k,
// and names every row once. Each row keeps its names and check mark; the selection stays on its row.
void reorderRows(TrackList &rows, const std::vector<int> &order);

// Takes the order of a playlist: the rows its records name come first, in the playlist's order,
// ticked; the others follow in their present order, not ticked. A record names the row that would
// be written as that record; a record that names no row, or a row named before, is passed over.
void takePlaylistOrder(TrackList &rows, const std::vector<std::string> &recordNames);

} // namespace core
