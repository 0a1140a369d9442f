#pragma once

#include <system_error>

namespace card {

// Sends the file's bytes to the medium and then flushes the card through another open file or
// folder, whose own flush writes the FAT: the file's bytes and its cluster chain are then safe,
// while its directory entry, which names them, is not written. On FAT a file's own flush writes
// its bytes, its entry and the FAT together before it empties the card's cache, and a card may
// store those in any order: an entry whose bytes did not arrive names a broken file, and one whose
// chain did not arrive names clusters the card counts as free, which the next file written is
// given. The entry follows in a flush of its own.
std::error_code flushBytesAndChain(int file, int through);

// The last step of a change to a card. On FAT the whole volume is written out first: FAT32 keeps
// a count of free clusters apart from the FAT, which only that writes; and under the "flush" mount
// option the driver sends metadata to the card on its own as files are closed or cut, and a
// failure of those writes shows only in the volume's error state, which this reads. Then the file
// or folder is flushed once more, since only that asks the card to empty its write cache.
// Elsewhere the volume may be a large disk busy with other programs' data, and the flush alone is
// enough.
std::error_code flushVolumeThenCardCache(int fd);

} // namespace card
