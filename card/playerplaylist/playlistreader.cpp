#include "playlistreader.h"

#include "card/files/readfailures.h"
#include "card/files/smallfile.h"

#include "core/failure.h"
#include "core/playlistformat.h"

namespace card {

std::optional<std::vector<std::string>> readPlaylist(const std::string &fileName)
{
    const auto noPlaylist = [&fileName] { return core::Failure("Datei " + fileName + " ist keine Playliste"); };

    const SmallFile file = readSmallFile(fileName, core::playlistMaxSize);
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
