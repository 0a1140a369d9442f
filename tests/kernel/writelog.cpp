/*
 * Loads the whole log into memory and walks it once, turning marks, flushes and writes into a
 * vector in log order. Offsets and lengths are converted to bytes with the fixed 512, while the
 * walk itself advances in the log's own sector size. A mark's index refers to that same vector, so
 * the elements before it were logged before the mark.
 */
#include "writelog.h"

#include "filecontent.h"
#include "littleendian.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint64_t logMagic = 0x6a736677736872;
constexpr std::uint64_t logVersion = 1;
constexpr std::uint64_t flushFlag = 1 << 0;
constexpr std::uint64_t discardFlag = 1 << 2;
constexpr std::uint64_t markFlag = 1 << 3;
// Sector numbers and counts in the log are in the block layer's units, whatever the device's.
constexpr std::uint64_t blockLayerSector = 512;

std::uint64_t roundedUp(std::uint64_t bytes, std::uint64_t unit)
{
    // With a unit of 4096, 1536 becomes 4096 and 4096 stays as it is.
    return (bytes + unit - 1) / unit * unit;
}

} // namespace

std::vector<LoggedWrite> readWriteLog(const std::filesystem::path &log)
{
    const std::string bytes = fileContent(log);
    // The last header field read, the sector size, ends at byte 28.
    if (bytes.size() < 28 || littleEndian(bytes, 0, 8) != logMagic || littleEndian(bytes, 8, 8) != logVersion)
        throw std::runtime_error(log.string() + " is not a log of the log-writes target");
    const std::uint64_t entries = littleEndian(bytes, 16, 8);
    const std::uint64_t sectorSize = littleEndian(bytes, 24, 4);
    // This also keeps zero away from the division in roundedUp.
    if (sectorSize < 512)
        throw std::runtime_error(log.string() + " gives a sector size of " + std::to_string(sectorSize));

    std::vector<LoggedWrite> writes;
    std::uint64_t position = sectorSize; // the entries follow the super block's sector
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t sector = littleEndian(bytes, position, 8);
        const std::uint64_t sectors = littleEndian(bytes, position + 8, 8);
        const std::uint64_t flags = littleEndian(bytes, position + 16, 8);
        const std::uint64_t dataLength = littleEndian(bytes, position + 24, 8);
        if (flags & markFlag) {
            // A mark carries its text in its own block, after the entry.
            writes.push_back({LoggedWrite::Kind::Mark, 0, bytes.substr(position + 32, dataLength)});
            // The text shares the entry's sector, so one step reaches the next entry.
            position += sectorSize;
            continue;
        }
        if (flags & discardFlag)
            throw std::runtime_error("the log holds a discard, which leaves the card's bytes undefined");
        position += sectorSize;
        const std::uint64_t length = sectors * blockLayerSector;
        // A flush flag on an entry with data falls through, and the entry is kept as a plain
        // write.
        if (length == 0 && (flags & flushFlag)) {
            writes.push_back({LoggedWrite::Kind::Flush, 0, {}});
            continue;
        }
        // substr would silently shorten data that runs past the end.
        if (position + length > bytes.size())
            throw std::runtime_error(log.string() + " ends inside entry " + std::to_string(i));
        writes.push_back({LoggedWrite::Kind::Write, sector * blockLayerSector, bytes.substr(position, length)});
        // Three sectors are 1536 bytes of data, but in a log with 4096-byte sectors the next entry
        // starts 4096 bytes on.
        position += roundedUp(length, sectorSize);
    }
    return writes;
}

std::size_t markIndex(const std::vector<LoggedWrite> &log, const std::string &text)
{
    // The first match wins when a text was marked twice.
    const auto mark = std::find_if(log.begin(), log.end(), [&text](const LoggedWrite &write) {
        return write.kind == LoggedWrite::Kind::Mark && write.data == text;
    });
    if (mark == log.end())
        throw std::runtime_error("the write log has no mark " + text);
    return static_cast<std::size_t>(mark - log.begin());
}
