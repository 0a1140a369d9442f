#pragma once

#include "filedescriptor.h"

#include <string>
#include <string_view>

namespace card {

// A file the new playlist is written into beside the old one, removed again unless it was renamed
// over it. Its name, "VTPL" and four digits with the extension "TMP", is a plain upper-case 8.3
// name: on FAT it takes one directory entry, like the playlist's own, so a root folder with room
// for the playlist has room for it; and its extension matches neither "*.mp3" nor "*.bat", so a
// file left behind never enters a scan of the card.
class TemporaryFile
{
public:
    explicit TemporaryFile(int folder) : m_folder(folder) {}
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Zero, or the reason the file could not be created. The file is locked while it is open, so
    // that no other save takes it for a leftover.
    int create();

    FileDescriptor &file() { return m_file; }
    const std::string &name() const { return m_name; }
    // Once the file was renamed to the playlist's name: it stays open, but is no longer removed.
    void keepAfterRename() { m_name.clear(); }
    // Removes the file's name now; the file stays open, and holds its clusters, until it is closed.
    void unlinkName();

private:
    int m_folder;
    FileDescriptor m_file;
    std::string m_name;
};

// Whether the name is one a temporary file of this program bears, in any case.
bool isTemporaryName(std::string_view name);

// Removes the temporary files that a save cut short (a crash, a power cut) left in the folder, and
// nothing else: not a file of another program that bears such a name, nor the file of a save that
// another copy of the program is making in the same folder at this moment.
void removeLeftoverTemporaryFiles(int folder);

} // namespace card
