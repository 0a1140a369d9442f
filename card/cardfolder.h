#pragma once

#include "codepage.h"
#include "folderentry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace card {

// The root folder of a card, its entries in the directory's own order.
class CardFolder
{
public:
    virtual ~CardFolder() = default;

    // Every entry but "." and "..", read afresh at each call; none when the folder cannot be
    // opened. Nothing when the system reports a failure while it lists them (a card that fails):
    // the entries it gave until then are not the folder's.
    virtual std::optional<std::vector<FolderEntry>> entries() = 0;
    // The entries at the folder's end, read afresh through one reader that keeps its place: the
    // first call reads the whole folder, each later one the entry that was last before and every
    // entry after it. The entries that the folder gains at its end meanwhile are among them, so
    // that a copy finds each song it adds without reading the whole folder again; an entry made
    // in a gap before that place is not. Nothing when the system reports a failure.
    virtual std::optional<std::vector<FolderEntry>> entriesAtEnd() = 0;
    // The card root the folder was opened at, for example "/media/anna/CARD/".
    virtual const std::string &root() const = 0;
    // False for folders and for hidden or system files.
    virtual bool isPlainFile(const FolderEntry &entry) = 0;
    // The code page the short names are stored in.
    virtual CodePage codePage() const = 0;
};

// The folder at the card root, for example "/media/anna/CARD/". A root that is missing or
// cannot be read gives a folder without entries.
std::unique_ptr<CardFolder> openCardFolder(const std::string &cardRoot);

} // namespace card
