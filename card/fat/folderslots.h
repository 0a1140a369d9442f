#pragma once

#include "codepage.h"
#include "nameentries.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace card {

// A run of free entries of a FAT folder, counted in entries from the folder's start.
struct FreeEntries
{
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// The entries of a FAT folder as new names find them: where runs of them are free (entries of
// deleted files, and those after the last one), how many the folder has, and whether and how it
// grows. The root folder of FAT12 and FAT16 has a fixed number of entries; any other folder grows
// by a cluster at a time, up to the driver's largest folder.
struct FolderSlots
{
    std::vector<FreeEntries> free;
    std::uint64_t entries = 0;
    bool grows = false;
    std::uint64_t entriesPerCluster = 1;
    std::uint64_t largestFolder = 0;
    // How the mount names new files: the short name alone, or a long name beside it.
    ShortNameRule rule = ShortNameRule::CapitalsOnly;
    CodePage codePage;

    std::uint64_t freeCount() const;
};

// The slots of the open folder, as the kernel's vfat driver keeps them; nothing for a folder on
// any other volume, or one the system fails to list.
std::optional<FolderSlots> readFolderSlots(int folder);

} // namespace card
