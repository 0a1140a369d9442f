/*
 * Parses a FAT image from its raw bytes: sizes in the boot sector give the places of the FATs, the
 * root folder and the data area. readVolume() loads these parts, and both volumeMetadata() and
 * readRootDirectory() start from it, opening the image anew on each call. The latter walks the
 * 32-byte entries, gathering long-name pieces until the short entry that they belong to.
 */
#include "rootdirectory.h"

#include "littleendian.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::uint8_t attributeVolume = 0x08;
// Contains the volume bit, so an entry has to be compared with this whole value before that bit is
// tested.
constexpr std::uint8_t attributeLongName = 0x0f;
constexpr std::uint8_t lowerCaseBase = 0x08;
constexpr std::uint8_t lowerCaseExtension = 0x10;

// One to three bytes cover any 16-bit value; 0xfc, for example, becomes 0xc3 0xbc.
void appendUtf8(std::string &text, unsigned code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xe0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The 13 UTF-16 characters one long-name entry carries, up to the terminating zero.
std::string longNamePiece(const std::string &entry)
{
    std::string piece;
    // The characters lie in three runs, around the attributes at byte 11 and the cluster field at
    // byte 26.
    for (const std::size_t offset : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) {
        const auto code = static_cast<unsigned>(littleEndian(entry, offset, 2));
        if (code == 0 || code == 0xffff)
            break;
        appendUtf8(piece, code);
    }
    return piece;
}

std::string trimmed(std::string text)
{
    // For text of blanks only, npos + 1 wraps to 0 and everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string lowered(std::string text)
{
    // Only ASCII letters change; other bytes depend on the volume's code page.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::string RootEntry::displayedShortName() const
{
    std::string base = trimmed(shortName.substr(0, 8));
    std::string extension = trimmed(shortName.substr(8, 3));
    // 0x05 stands for a leading 0xE5, which would otherwise mark the entry deleted.
    if (!base.empty() && base[0] == '\x05')
        base[0] = '\xe5';
    if (caseFlags & lowerCaseBase)
        base = lowered(base);
    // The two marks are independent: with only this one set, README.TXT shows as README.txt.
    if (caseFlags & lowerCaseExtension)
        extension = lowered(extension);
    return extension.empty() ? base : base + "." + extension;
}

namespace {

struct Volume
{
    std::string bytes; // up to the data area: the boot sector, the FATs and on FAT12/16 the root folder
    std::string rootFolder;
};

// Reads what lies before the data area and the root folder's clusters, not the files' bytes.
Volume readVolume(const std::filesystem::path &image)
{
    std::ifstream in(image, std::ios::binary);
    const auto readAt = [&in, &image](std::size_t offset, std::size_t length) {
        std::string bytes(length, '\0');
        in.seekg(static_cast<std::streamoff>(offset));
        // A short read fails as well, so a returned string always has its full length.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(length)))
            throw std::runtime_error("not a FAT image: " + image.string());
        return bytes;
    };
    const std::string boot = readAt(0, 512);
    const std::size_t sectorSize = littleEndian(boot, 11, 2);
    const std::size_t clusterSectors = littleEndian(boot, 13, 1);
    const std::size_t reserved = littleEndian(boot, 14, 2);
    const std::size_t fats = littleEndian(boot, 16, 1);
    const std::size_t rootEntries = littleEndian(boot, 17, 2);
    // FAT32 gives no fixed number of root entries; its FAT size then comes from the four-byte
    // field at 36.
    const bool fat32 = rootEntries == 0;
    const std::size_t fatSectors = fat32 ? littleEndian(boot, 36, 4) : littleEndian(boot, 22, 2);
    const std::size_t rootStart = (reserved + fats * fatSectors) * sectorSize;

    // Rounds the root area up to whole sectors: 10 entries take 320 bytes but fill a sector of
    // 512. On FAT32 the area is empty and dataStart equals rootStart.
    const std::size_t dataStart = rootStart + (rootEntries * 32 + sectorSize - 1) / sectorSize * sectorSize;
    Volume volume;
    volume.bytes = readAt(0, dataStart);
    // FAT12/16 keep the root folder in a fixed area; FAT32 keeps it in a cluster chain.
    if (!fat32) {
        volume.rootFolder = volume.bytes.substr(rootStart, rootEntries * 32);
    } else {
        const std::size_t clusterSize = clusterSectors * sectorSize;
        // Follows the chain through the first FAT, four bytes a cluster, with the top four bits
        // masked off. Values from 0x0ffffff8 end it. Clusters are numbered from 2, so cluster 5
        // begins three clusters after rootStart.
        for (std::uint64_t cluster = littleEndian(boot, 44, 4); cluster >= 2 && cluster < 0x0ffffff8;
             cluster = littleEndian(volume.bytes, reserved * sectorSize + cluster * 4, 4) & 0x0fffffff)
            volume.rootFolder += readAt(rootStart + (cluster - 2) * clusterSize, clusterSize);
    }
    return volume;
}

} // namespace

// On FAT12/16 the root folder is already within bytes and appears twice, which does not affect
// comparing two volumes.
std::string volumeMetadata(const std::filesystem::path &image)
{
    const Volume volume = readVolume(image);
    return volume.bytes + volume.rootFolder;
}

std::vector<RootEntry> readRootDirectory(const std::filesystem::path &image)
{
    const std::string directory = readVolume(image).rootFolder;

    std::vector<RootEntry> entries;
    std::string longName;
    for (std::size_t offset = 0; offset + 32 <= directory.size(); offset += 32) {
        const std::string entry = directory.substr(offset, 32);
        const auto first = static_cast<unsigned char>(entry[0]);
        const auto attributes = static_cast<std::uint8_t>(entry[11]);
        // A zero first byte means that no entry from here on is in use.
        if (first == 0)
            break;
        if (first == 0xe5) {
            // Pieces gathered so far must not attach to the next live entry.
            longName.clear();
        } else if (attributes == attributeLongName) {
            // The pieces of a long name stand last piece first.
            longName = (first & 0x40 ? std::string() : longName);
            // Later pieces go in front: a name of 20 characters arrives as characters 14 to 20,
            // flagged 0x40, then 1 to 13.
            longName.insert(0, longNamePiece(entry));
        } else {
            // The cluster number is split, high half at byte 20 and low half at 26: halves 1 and 2
            // give 65538.
            if (!(attributes & attributeVolume))
                entries.push_back(
                    {longName, entry.substr(0, 11), attributes, static_cast<std::uint8_t>(entry[12]),
                     static_cast<std::uint32_t>(littleEndian(entry, 20, 2) << 16 | littleEndian(entry, 26, 2))});
            longName.clear();
        }
    }
    return entries;
}

// The match is exact, including case. The result refers into directory, which must outlive it.
const RootEntry &createdEntry(const std::vector<RootEntry> &directory, const std::string &name)
{
    const auto entry = std::find_if(directory.begin(), directory.end(),
                                    [&name](const RootEntry &e) { return e.createdName() == name; });
    if (entry == directory.end())
        throw std::runtime_error("the image has no entry for " + name);
    return *entry;
}
