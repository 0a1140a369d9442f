#include "trackorder.h"

#include "playlistformat.h"
#include "tracklist.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_map>

namespace core {

void reorderRows(TrackList &rows, const std::vector<int> &order)
{
    // standing[k] is the present index of the row that stands at k while the rows are moved.
    std::vector<int> standing(order.size());
    std::iota(standing.begin(), standing.end(), 0);
    for (std::size_t to = 0; to < order.size(); ++to) {
        const auto found = std::find(standing.begin() + static_cast<std::ptrdiff_t>(to), standing.end(), order[to]);
        const auto from = static_cast<std::size_t>(found - standing.begin());
        if (from == to)
            continue;
        rows.moveRow(static_cast<int>(from), static_cast<int>(to));
        std::rotate(standing.begin() + static_cast<std::ptrdiff_t>(to), found, found + 1);
    }
}

void takePlaylistOrder(TrackList &rows, const std::vector<std::string> &recordNames)
{
    const int count = rows.count();

    // A record holds at most 16 bytes of a name, so each row is found under the name its own
    // record would give back; rows that share it are named in their present order.
    std::unordered_map<std::string, std::deque<int>> rowsByRecord;
    for (int row = 0; row < count; ++row)
        rowsByRecord[recordName(playlistRecord(rows.name(row)))].push_back(row);

    std::vector<int> order;
    std::vector<bool> named(static_cast<std::size_t>(count), false);
    for (const std::string &record : recordNames) {
        const auto found = rowsByRecord.find(record);
        if (found == rowsByRecord.end() || found->second.empty())
            continue;
        order.push_back(found->second.front());
        named[static_cast<std::size_t>(found->second.front())] = true;
        found->second.pop_front();
    }
    const int namedCount = static_cast<int>(order.size());
    for (int row = 0; row < count; ++row) {
        if (!named[static_cast<std::size_t>(row)])
            order.push_back(row);
    }

    reorderRows(rows, order);
    for (int row = 0; row < count; ++row)
        rows.setChecked(row, row < namedCount);
}

} // namespace core
