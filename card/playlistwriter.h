#pragma once

#include "bytesink.h"

#include <functional>
#include <memory>
#include <string>

namespace core {
class TrackList;
}

namespace card {

using SinkFactory = std::function<std::unique_ptr<ByteSink>(int fd)>;

// The sink the writer uses unless told otherwise: the file itself.
std::unique_ptr<ByteSink> fileSinkFor(int fd);

// Writes the ticked rows as a playlist file named fileName. The new file is written beside the
// old one and renamed over it, so a failure leaves the old playlist as it was. A card too full
// for that second copy gets the new playlist written into the old one's space where it fits.
// A read-only file is never replaced.
// Raises "Datei <fileName> kann nicht erstellt werden" or "Stream-Write-Fehler".
void writePlaylist(const std::string &fileName, const core::TrackList &rows,
                   const SinkFactory &sinkFor = fileSinkFor);

} // namespace card
