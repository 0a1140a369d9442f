#pragma once

namespace card {

// Gives the replacement the old file's hidden and archive attributes, where both files are on a
// FAT volume; elsewhere, or where the driver refuses, nothing changes. The system attribute is
// left alone: only a privileged process may change it.
void keepFatAttributes(int oldFile, int replacement);

// Sets or clears the file's hidden attribute; false where the file is not on a FAT volume or the
// driver refuses.
bool setFatHidden(int file, bool hidden);

// Whether the file is on a FAT volume and bears the hidden attribute.
bool isFatHidden(int file);

} // namespace card
