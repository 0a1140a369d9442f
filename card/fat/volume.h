#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace card {

// A mounted volume, known by more than the number the system gives its device: that number is
// given again, to the next card in the same reader and to the next tmpfs or FUSE mount once the
// last one is gone. Beside it stands the volume's own mark: on FAT the serial number that
// formatting wrote into the card's boot sector, elsewhere the file system's own id, and for a
// file system without one the mount's number.
struct VolumeId
{
    dev_t device = 0;
    std::uint64_t mark = 0;

    bool operator==(const VolumeId &) const = default;
};

// The volume of the open folder; nothing when the system cannot tell.
std::optional<VolumeId> volumeOfFolder(int folder);

// The volume that holds the folder now; nothing when the folder cannot be reached.
std::optional<VolumeId> volumeOf(const std::string &folder);

// The number of the mount the open file is on, as the mount table shows it; nothing where the system
// does not tell.
std::optional<unsigned> mountTableNumberOf(int fd);

// Where a folder that songs or a playlist are to go into stands, measured against the card: the
// volume that the window showed as the card when the user acted.
enum class CardPlace {
    OnTheCard,
    // The folder is on another volume now, or gone: a card unmounted since may leave its mount
    // folder behind on the computer's own disk, and another card may be mounted in its place.
    CardGone,
    // The "card" keeps its files on the volume of the system's root or of the user's home folder,
    // which a card never does: the selector shows such a volume before any card is in, and an
    // overlay or a bind mount may show one under another name.
    ComputersOwnVolume,
};

// Whether the files of a folder on the device, of the mount numbered so in the mount table, are
// kept on the computer's own volumes: it is on the volume of the system's root or of the home
// folder, or it is an overlay whose upper folder, where whatever is written into it goes, is on one
// of them.
bool keepsFilesOnComputersOwnVolume(dev_t device, std::optional<unsigned> mountNumber);

} // namespace card
