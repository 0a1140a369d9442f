#pragma once

#include "card/fat/folderslots.h"

#include <cstdint>
#include <optional>

namespace card {

// The entries of the card's root folder as the copy takes them, song by song, the way the vfat
// driver hands them out: each song is written under a temporary name of one entry first, then
// renamed to its own name, whose entries the driver finds in the first run of free entries long
// enough, or at the folder's end, where a folder that grows takes more clusters; then the
// temporary entry is free again.
class EntryRoom
{
public:
    explicit EntryRoom(FolderSlots slots) : m_slots(std::move(slots)) {}

    // Takes the entries of a song whose name takes `nameEntries`: the clusters by which the folder
    // grew for it, or nothing when the folder has no room for it (and then nothing was taken).
    std::optional<std::uint64_t> addSong(int nameEntries);

    std::uint64_t freeEntries() const { return m_slots.freeCount(); }

private:
    // The first entry of the first run of `count` free entries, taken; the folder grows where
    // it must and can, by the clusters counted in `grownBy`.
    std::optional<std::uint64_t> take(std::uint64_t count, std::uint64_t &grownBy);
    void giveBack(std::uint64_t entry);

    FolderSlots m_slots;
};

} // namespace card
