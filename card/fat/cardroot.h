#pragma once

#include "card/files/filedescriptor.h"
#include "volume.h"

#include <optional>
#include <string>
#include <system_error>

namespace card {

// A card's root folder, opened once by its path and from then on reached only through the open
// folder: every file is opened, renamed and removed relative to it, and no name is followed as a
// symbolic link. Whatever happens at the path meanwhile (the card unmounted, even lazily, another
// card mounted in its place, the mount folder replaced by a link) cannot lead a write elsewhere.
// Whether the open folder is the card it should be is asked once, on the open folder itself (see
// placeFor). A playlist's folder, which the user may choose anywhere, is opened the same way.
class CardRoot
{
public:
    // The folder at the path, for example "/media/anna/CARD/"; not open when there is none. A
    // symbolic link at the folder's own name is not followed: a card's mount folder is never one.
    explicit CardRoot(std::string path);

    // The path it was opened by, for the user's texts.
    const std::string &path() const { return m_path; }
    bool isOpen() const { return m_folder.isOpen(); }
    int get() const { return m_folder.get(); }
    // The volume the open folder is on, as it was when it was opened.
    const std::optional<VolumeId> &volume() const { return m_volume; }

    // Where the open folder stands against the card known as `card`: on another volume, or when
    // nothing is known, the card is gone.
    CardPlace placeFor(const std::optional<VolumeId> &card) const;
    // Whether the volume still stands in the mount table. A lazy unmount takes it out of the table
    // at once, while the files open on it go on being written: the card is taken away.
    bool isStillMounted() const;

    // The name in the folder opened with the flags, never followed as a symbolic link.
    FileDescriptor openIn(const std::string &name, int flags, mode_t mode = 0) const;
    // Renames within the folder; fails where `to` exists already.
    std::error_code renameWithoutReplacing(const std::string &from, const std::string &to) const;
    std::error_code remove(const std::string &name) const;

private:
    std::string m_path;
    FileDescriptor m_folder;
    std::optional<VolumeId> m_volume;
    // The mount's number in the mount table, where the system gives it.
    std::optional<unsigned> m_mountNumber;
};

} // namespace card
