#pragma once

#include <system_error>

namespace card {

// Gives the replacement the old file's hidden and archive attributes, where both files are on a
// FAT volume; elsewhere, or where the driver refuses, nothing changes. The system attribute is
// left alone: only a privileged process may change it.
void keepFatAttributes(int oldFile, int replacement);

// Sets or clears the file's hidden attribute; the reason where the file is not on a FAT volume
// (the driver answers no FAT question elsewhere) or the driver refuses.
std::error_code setFatHidden(int file, bool hidden);

// Whether the file is on a FAT volume and bears the hidden attribute.
bool isFatHidden(int file);

} // namespace card
