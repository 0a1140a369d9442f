#include "cardscan.h"

#include "card/fat/cardfolder.h"
#include "card/files/readfailures.h"

#include "core/asciicase.h"
#include "core/failure.h"
#include "core/trackchecks.h"
#include "core/tracklist.h"

#include <string_view>

namespace card {

namespace {

// A pattern "*.ext" matches the way the card's file system matches it: on the long or the
// short name, letters regardless of case.
bool matches(const FolderEntry &entry, std::string_view extension)
{
    return core::endsWithIgnoringCase(entry.name, extension) || core::endsWithIgnoringCase(entry.shortName, extension);
}

} // namespace

std::vector<FolderEntry> cardTracks(CardFolder &folder)
{
    const std::optional<std::vector<FolderEntry>> listed = folder.entries();
    if (!listed)
        throw core::Failure(cardUnreadableText(folder.root()));
    const std::vector<FolderEntry> &entries = *listed;

    // The name is tested before the attributes are asked for: the name is at hand, while each
    // question for attributes opens the file, and most files of a card are no track.
    std::vector<FolderEntry> tracks;
    for (const FolderEntry &entry : entries) {
        if (matches(entry, ".mp3") && folder.isPlainFile(entry))
            tracks.push_back(entry);
    }
    for (const FolderEntry &entry : entries) {
        if (matches(entry, ".bat") && !entry.name.starts_with('$') && folder.isPlainFile(entry))
            tracks.push_back(entry);
    }
    return tracks;
}

void listTracks(const std::vector<FolderEntry> &tracks, core::TrackList &rows)
{
    rows.clear();
    const auto AddCardFile = [&rows](const FolderEntry &entry) { rows.append(entry.shortName, entry.name); };
    for (const FolderEntry &entry : tracks)
        AddCardFile(entry);
    core::checkAllRows(rows, true);
}

} // namespace card
