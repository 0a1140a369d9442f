#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One entry of the log that the device mapper's log-writes target keeps of the block writes that
// reached a device, in the order they completed: a write with its data, a cache flush, or a mark
// that a program set with "dmsetup message DEVICE 0 mark TEXT".
struct LoggedWrite
{
    enum class Kind { Write, Flush, Mark };

    Kind kind = Kind::Write;
    std::uint64_t offset = 0; // in bytes, for a write
    std::string data;         // the bytes written, or the mark's text
};

// Reads the log in the kernel's documented format (Documentation/admin-guide/device-mapper/
// log-writes.rst): a super block of magic, version, entry count and sector size, then the entries,
// each a block of its own (sector, sector count, flags, data length) followed by its data, every
// piece starting on a sector. Raises on a log that does not have that form.
std::vector<LoggedWrite> readWriteLog(const std::filesystem::path &log);

// The index of the mark with the text; raises when the log has none.
std::size_t markIndex(const std::vector<LoggedWrite> &log, const std::string &text);
