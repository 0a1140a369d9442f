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

// Starts sending the file's bytes to the medium and returns, so that the card writes one file
// while the next is copied; writeBytes waits for them.
std::error_code startWritingBytes(int file);
// Sends the file's bytes to the medium and waits until they are there, without its entry (see
// flushBytesAndChain). Nothing is safe on the card before the next flush.
std::error_code writeBytes(int file);

// Writes what the volume holds changed (on FAT every file's entry and the FAT) without asking
// the card to empty its cache, so that one flush after many files makes them all safe. Nothing to
// do elsewhere, where only a file's or folder's own flush writes what it holds.
std::error_code writeVolume(int fd);

// The last step of a change to a card. On FAT the whole volume is written out first: FAT32 keeps
// a count of free clusters apart from the FAT, which only that writes; and under the "flush" mount
// option the driver sends metadata to the card on its own as files are closed or cut, and a
// failure of those writes shows only in the volume's error state, which this reads. Then the file
// or folder is flushed once more, since only that asks the card to empty its write cache.
// Elsewhere the volume may be a large disk busy with other programs' data, and the flush alone is
// enough.
std::error_code flushVolumeThenCardCache(int fd);

} // namespace card
