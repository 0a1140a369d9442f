#include "trackorder.h"

#include "asciicase.h"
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
    // record would give back; rows that share it are named in their present order. A short name
    // on FAT is one name whatever the case of its ASCII letters, and a playlist written while the
    // card was mounted with another rule for showing short names holds them in another case: a
    // record that names no row as it stands names the row whose name differs in that case alone.
    using RowsByName = std::unordered_map<std::string, std::deque<int>>;
    RowsByName rowsByRecord;
    RowsByName rowsByCaselessRecord;
    for (int row = 0; row < count; ++row) {
        const std::string record = recordName(playlistRecord(rows.name(row)));
        rowsByRecord[record].push_back(row);
        rowsByCaselessRecord[lowerAsciiName(record)].push_back(row);
    }

    std::vector<bool> named(static_cast<std::size_t>(count), false);
    // The first row under the name that no record has named yet, or -1.
    const auto firstUnnamed = [&named](RowsByName &rowsByName, const std::string &name) {
        const auto found = rowsByName.find(name);
        if (found == rowsByName.end())
            return -1;
        std::deque<int> &candidates = found->second;
        while (!candidates.empty() && named[static_cast<std::size_t>(candidates.front())])
            candidates.pop_front();
        return candidates.empty() ? -1 : candidates.front();
    };

    std::vector<int> order;
    for (const std::string &record : recordNames) {
        int row = firstUnnamed(rowsByRecord, record);
        if (row < 0)
            row = firstUnnamed(rowsByCaselessRecord, lowerAsciiName(record));
        if (row < 0)
            continue;
        order.push_back(row);
        named[static_cast<std::size_t>(row)] = true;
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
