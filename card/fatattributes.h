#pragma once

namespace card {

// Gives the replacement the old file's hidden and archive attributes, where both files are on a
// FAT volume; elsewhere, or where the driver refuses, nothing changes. The system attribute is
// left alone: only a privileged process may change it.
void keepFatAttributes(int oldFile, int replacement);

} // namespace card
