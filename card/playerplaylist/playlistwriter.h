#pragma once

#include "bytesink.h"
#include "card/fat/volume.h"

#include <functional>
#include <memory>
#include <string>

namespace card {

using SinkFactory = std::function<std::unique_ptr<ByteSink>(int fd)>;

// The sink the writer uses unless told otherwise: the file itself.
std::unique_ptr<ByteSink> fileSinkFor(int fd);

// Writes the playlist's bytes, made from the rows beforehand so that the rows need not be reached
// while the card is written, as a playlist file named fileName. The file's folder is opened once,
// and everything after is done through it. The new file is written beside the old one and renamed
// over it, in an order that leaves a whole playlist, the old or the new one, on a FAT card that
// loses power or is pulled at any moment, so a failure leaves the old playlist as it was. A card
// without room for that second copy (no free cluster, or a full root folder) gets the new playlist
// written over the old one, in the old one's clusters plus whatever more the card can give it. A
// read-only file is never replaced; a symbolic link stays one, and the file it points to is
// replaced. Temporary files that an earlier save cut short left in the folder are removed. Given
// the volume the file's folder was on when the user chose it, nothing is written when the folder
// is on another volume now: a card unmounted meanwhile may leave its mount folder behind, on the
// computer's own disk, and another card may be mounted in its place (see VolumeId).
// Raises "Datei <fileName> kann nicht erstellt werden" or "Stream-Write-Fehler".
void writePlaylistFile(const std::string &fileName, const std::string &content,
                       const SinkFactory &sinkFor = fileSinkFor, std::optional<VolumeId> folderVolume = std::nullopt);

} // namespace card
