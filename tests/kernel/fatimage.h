#pragma once

#include "command.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A FAT volume in an image file, made with mkfs.fat and filled and read back with mtools: the
// card as seen from outside the kernel.
class FatImage
{
public:
    // A fresh volume of 512-byte clusters: FAT16 of 8 MiB or FAT32 of 40 MiB; a FAT16 root folder
    // holds 512 entries unless given fewer.
    FatImage(std::filesystem::path path, int fatBits, std::optional<int> rootEntries = std::nullopt);
    // A volume that is already there, for example one rebuilt from a log of writes.
    static FatImage existing(std::filesystem::path path);

    const std::filesystem::path &path() const { return m_path; }

    // Names are paths on the volume, "FOLDER/NAME" for a file in a folder.
    void addFile(const std::string &name, const std::string &content = "x");
    // Empty files F0001.TXT, F0002.TXT and so on in the root folder, each taking one entry;
    // gives their names.
    std::vector<std::string> addEmptyFiles(int count);
    void addFolder(const std::string &name);
    // Deletes the file, which leaves its directory entry free for the next one.
    void remove(const std::string &name);
    // mattrib flags, for example "+h" or "+r".
    void setAttributes(const std::string &name, const std::string &flags);
    // Takes the rest of the free space with one file, so no cluster is left free; raises when
    // some space is still free afterwards.
    void fill(const std::string &name);

    std::size_t freeBytes() const;
    std::string read(const std::string &name) const;
    // The file's bytes, or nothing when mtools cannot read it (no such file, or a broken chain).
    std::optional<std::string> readIfReadable(const std::string &name) const;
    // The bytes of each file that mtools can read, by one run of it, copied into the folder given;
    // nothing for the others. For the many cards of a crash state table.
    std::vector<std::optional<std::string>> readEachIfReadable(const std::vector<std::string> &names,
                                                               const std::filesystem::path &folder) const;
    // Every name in the root folder, hidden and system files too, in the folder's order.
    std::vector<std::string> rootNames() const;
    // fsck.fat -n: status 0 with its report when the volume is sound.
    CommandResult check() const;
    // Marks the volume as cleanly unmounted. A card pulled while mounted always has the mark of a
    // mounted volume, which fsck.fat reports; what matters is what else it finds.
    void clearDirtyBit();

private:
    explicit FatImage(std::filesystem::path path) : m_path(std::move(path)) {}
    std::string onVolume(const std::string &name) const { return "::" + name; }

    std::filesystem::path m_path;
};
