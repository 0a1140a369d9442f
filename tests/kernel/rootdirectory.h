#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One entry of a FAT volume's root folder, read from the image's bytes: what the card itself
// holds, independent of any driver.
struct RootEntry
{
    std::string longName;  // UTF-8; empty when the entry has no long name
    std::string shortName; // the 11 bytes of the 8.3 name, in the volume's code page
    std::uint8_t attributes = 0;
    std::uint8_t caseFlags = 0; // the lower-case marks for base name and extension
    std::uint32_t firstCluster = 0;

    // The 8.3 name as the vfat driver shows it under shortname=mixed (base, dot, extension, with
    // the lower-case marks applied), still in the volume's code page.
    std::string displayedShortName() const;
    // The name a program created it under: its long name, or its short name where it has none.
    std::string createdName() const { return longName.empty() ? displayedShortName() : longName; }
};

// The root folder's entries in on-disk order, without the volume label and deleted entries.
// Reads FAT12, FAT16 and FAT32 images.
std::vector<RootEntry> readRootDirectory(const std::filesystem::path &image);

// The boot sector, the FATs and the root folder: all a driver reads to find the files. Two volumes
// that agree on them differ only in what their files hold.
std::string volumeMetadata(const std::filesystem::path &image);

// The entry created under the name; raises when the folder has none.
const RootEntry &createdEntry(const std::vector<RootEntry> &directory, const std::string &name);
