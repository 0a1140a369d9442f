#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace card {

// A mounted volume, as the system numbers them while they are mounted.
using VolumeId = dev_t;

// The volume that holds the folder now; nothing when the folder cannot be reached.
std::optional<VolumeId> volumeOf(const std::string &folder);

// Where a folder that songs or a playlist are to go into stands, measured against the card: the
// volume that the window showed as the card when the user acted.
enum class CardPlace {
    OnTheCard,
    // The folder is on another volume now, or gone: a card unmounted since may leave its mount
    // folder behind on the computer's own disk, and another card may be mounted in its place.
    CardGone,
    // The "card" is the volume of the system's root or of the user's home folder, which a card
    // never is: the selector shows such a volume before any card is in.
    ComputersOwnVolume,
};

// The one check before anything is written onto a card.
CardPlace placeOf(const std::string &folder, VolumeId card);
// The same for a folder already open: the check and the work that follows it then meet the same
// folder, whatever is mounted at its path meanwhile.
CardPlace placeOfOpenFolder(int folder, VolumeId card);

} // namespace card
