/*
 * Plays through, on a list of free runs held in memory, how songs use up a folder's entries. Each
 * song takes one entry, then its name's entries, and gives the first back for later songs to use.
 * The search in giveBack and the growth at the end in take both need the runs in ascending order.
 */
#include "entryroom.h"

#include <algorithm>

namespace card {

std::optional<std::uint64_t> EntryRoom::addSong(int nameEntries)
{
    // The first take may succeed, and even grow the folder, before the second fails; the saved
    // state undoes both.
    const FolderSlots before = m_slots;
    std::uint64_t grownBy = 0;
    const std::optional<std::uint64_t> temporary = take(1, grownBy);
    if (!temporary || !take(static_cast<std::uint64_t>(nameEntries), grownBy)) {
        m_slots = before;
        return std::nullopt;
    }
    giveBack(*temporary);
    return grownBy;
}

std::optional<std::uint64_t> EntryRoom::take(std::uint64_t count, std::uint64_t &grownBy)
{
    std::vector<FreeEntries> &free = m_slots.free;
    auto run = std::find_if(free.begin(), free.end(), [count](const FreeEntries &r) { return r.count >= count; });
    if (run == free.end()) {
        if (!m_slots.grows)
            return std::nullopt;
        // The free entries at the folder's end go on in the clusters it grows by.
        const bool endsFree = !free.empty() && free.back().first + free.back().count == m_slots.entries;
        const std::uint64_t atEnd = endsFree ? free.back().count : 0;
        // Cannot wrap: an end run of `count` or more would have been found above. With count 5, 2
        // free at the end and 16 entries per cluster, 3 are missing, one cluster is added, and 13
        // of the 18 stay free.
        const std::uint64_t missing = count - atEnd;
        const std::uint64_t clusters = (missing + m_slots.entriesPerCluster - 1) / m_slots.entriesPerCluster;
        const std::uint64_t grown = clusters * m_slots.entriesPerCluster;
        if (m_slots.entries + grown > m_slots.largestFolder)
            return std::nullopt;
        if (!endsFree)
            free.push_back({m_slots.entries, 0});
        free.back().count += grown;
        m_slots.entries += grown;
        grownBy += clusters;
        // Set anew, since push_back may have moved the runs.
        run = free.end() - 1;
    }
    const std::uint64_t first = run->first;
    run->first += count;
    run->count -= count;
    if (run->count == 0)
        free.erase(run);
    return first;
}

void EntryRoom::giveBack(std::uint64_t entry)
{
    std::vector<FreeEntries> &free = m_slots.free;
    auto after = std::find_if(free.begin(), free.end(), [entry](const FreeEntries &r) { return r.first > entry; });
    const bool joinsBefore = after != free.begin() && std::prev(after)->first + std::prev(after)->count == entry;
    const bool joinsAfter = after != free.end() && after->first == entry + 1;
    // Giving back 5 between the runs 3 to 4 and 6 to 9 leaves one run of 7 from 3; unjoined, they
    // would be too short for a longer name.
    if (joinsBefore && joinsAfter) {
        std::prev(after)->count += 1 + after->count;
        free.erase(after);
    } else if (joinsBefore) {
        std::prev(after)->count += 1;
    } else if (joinsAfter) {
        after->first = entry;
        after->count += 1;
    } else {
        free.insert(after, {entry, 1});
    }
}

} // namespace card
