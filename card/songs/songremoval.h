#pragma once

#include "card/fat/volume.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace card {

class CardFolder;
class CardRoot;

// A song the user chose to take off the card, as its row knows it: the name the system lists it
// by, and the short name in the card's bytes that the row shows.
struct SongToRemove
{
    std::string name;
    std::string shortName;
};

// How the card stands for the songs to be taken off, each counted by its place in their list.
struct RemovalCheck
{
    // On the card under the short name their rows show: these go.
    std::vector<std::size_t> present;
    // No longer on the card: another program removed them.
    std::vector<std::size_t> gone;
    // Their name stands for another entry now (another short name, a folder, a hidden file): never
    // touched.
    std::vector<std::size_t> changed;
    // The room the present songs free: their clusters.
    std::uint64_t bytesFreed = 0;
};

// Reads the card's folder once, through the listing `folder` opened at the card's root folder
// `root`, and sorts the songs by how the card holds them. The card is the
// volume the window showed as the card when the user acted. Raises a Failure when the folder is not
// on that card (none given, or the folder on another volume now), is one of the computer's own
// volumes, or cannot be read.
RemovalCheck checkSongsToRemove(const CardRoot &root, CardFolder &folder, std::optional<VolumeId> card,
                                const std::vector<SongToRemove> &songs);

struct RemovalResult
{
    // Off the card now: taken off, or gone already. Their rows leave.
    std::vector<std::size_t> removed;
    // Left as they are, since their names stand for other entries now.
    std::vector<std::size_t> changed;
    // Why the removal ended early; the songs in `removed` are off the card all the same.
    std::optional<std::string> failure;
};

// Takes the songs off the card, through the opened root folder alone, each after checking that its name still
// stands for the plain file with the short name its row shows, and nothing else in the folder. A
// song's entry is made safe on the card as gone before its clusters are given free, so that a
// power cut leaves each song whole or gone, and at worst clusters that no file holds. Raises as
// checkSongsToRemove does before anything is removed.
RemovalResult removeSongs(const CardRoot &root, CardFolder &folder, std::optional<VolumeId> card,
                          const std::vector<SongToRemove> &songs);

} // namespace card
