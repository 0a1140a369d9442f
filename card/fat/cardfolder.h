#pragma once

#include "codepage.h"
#include "folderentry.h"

#include <functional>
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
    // Hands the entries, read afresh, to `take` until it answers false, through one reader that
    // keeps its place: from the entry it last answered false for on to the folder's end, then
    // from the folder's start up to that entry; the next reading starts at the entry it stopped
    // at. The songs a copy adds one after another land after the one before, at the folder's end
    // or in a gap that songs removed left: each is found after a few entries, without a reading
    // of the whole folder. False when the system reports a failure.
    virtual bool readAround(const std::function<bool(const FolderEntry &)> &take) = 0;
    // The card root the folder was opened at, for example "/media/anna/CARD/".
    virtual const std::string &root() const = 0;
    // False for folders and for hidden or system files.
    virtual bool isPlainFile(const FolderEntry &entry) = 0;
    // The code page the short names are stored in.
    virtual CodePage codePage() const = 0;
};

class CardRoot;

// The card's root folder, read through the folder opened at the card root. A root that is
// missing or cannot be read gives a folder without entries.
std::unique_ptr<CardFolder> openCardFolder(const CardRoot &cardRoot);

} // namespace card
