/*
 * Reads a playlist file's bytes up to a size limit, then decodes them into names; a missing file
 * gives an empty result, while an unreadable, oversized or undecodable one raises a failure.
 */
#include "playlistreader.h"

#include "card/fat/cardroot.h"
#include "card/files/readfailures.h"
#include "card/files/smallfile.h"

#include "core/failure.h"
#include "core/playlistformat.h"

namespace card {

std::optional<std::vector<std::string>> readPlaylist(const CardRoot &cardRoot, const std::string &name)
{
    // Used for the messages only; the file itself is reached through the root folder's descriptor.
    const std::string fileName = cardRoot.path() + name;
    const auto noPlaylist = [&fileName] { return core::Failure("Datei " + fileName + " ist keine Playliste"); };

    // A card root that is not open counts as a missing file, so the caller gets nothing rather
    // than a failure.
    const SmallFile file = cardRoot.isOpen() ? readSmallFileIn(cardRoot.get(), name, core::playlistMaxSize)
                                             : SmallFile{FileReading::Missing, {}};
    if (file.reading == FileReading::Missing)
        return std::nullopt;
    if (file.reading == FileReading::Unreadable)
        throw core::Failure(fileUnreadableText(fileName));
    if (file.reading == FileReading::TooLarge)
        throw noPlaylist();

    std::optional<std::vector<std::string>> names = core::playlistNames(file.bytes);
    if (!names)
        throw noPlaylist();
    return names;
}

} // namespace card
