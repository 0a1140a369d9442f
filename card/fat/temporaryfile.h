#pragma once

#include "card/files/filedescriptor.h"

#include <string>
#include <system_error>

namespace card {

// What a temporary file is written for, which gives its name and how a leftover is told apart from
// a user's file.
enum class TemporaryUse {
    // The new playlist, written beside the old one: "VTPL" and four digits.
    Playlist,
    // A song on its way onto the card: "VTSG" and four digits. While it is written it bears the
    // FAT hidden attribute, which no scan of the card lists and which the sweep asks for.
    Song,
};

// A file written beside the one it becomes, removed again unless it was renamed. Its name, four
// letters and four digits with the extension "TMP", is a plain upper-case 8.3 name: on FAT it
// takes one directory entry, like the playlist's own, so a root folder with room for the playlist
// has room for it; and its extension matches neither "*.mp3" nor "*.bat", so a file left behind
// never enters a scan of the card.
class TemporaryFile
{
public:
    explicit TemporaryFile(int folder, TemporaryUse use = TemporaryUse::Playlist) : m_folder(folder), m_use(use) {}
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // The reason the file could not be created, if it could not. The file is locked while it is
    // open, so that no other save or copy takes it for a leftover. A song's file is hidden on FAT,
    // and its entry written so, before it holds a byte.
    std::error_code create();

    FileDescriptor &file() { return m_file; }
    const std::string &name() const { return m_name; }
    // Once the file was renamed to the playlist's name: it stays open, but is no longer removed.
    void keepAfterRename() { m_name.clear(); }
    // Takes the hidden attribute off a song's file that was created with it, once the file bears
    // its song's name: a song left hidden would be on the card and in no scan of it, and no sweep
    // would remove it. Nothing to do for a file that never bore it (elsewhere than on FAT).
    std::error_code unhide();
    // Removes the file's name now; the file stays open, and holds its clusters, until it is closed.
    void unlinkName();

private:
    int m_folder;
    TemporaryUse m_use;
    FileDescriptor m_file;
    std::string m_name;
    bool m_hidden = false;
};

// Removes the temporary files for the use that a save or copy cut short (a crash, a power cut)
// left in the folder, and nothing else: not a file of another program that bears such a name, nor
// the file that another copy of the program is writing in the same folder at this moment. A
// playlist's leftover proves itself by holding nothing but what a save writes; a song's, whose
// bytes could be anyone's, by the FAT hidden attribute, which it bears from the moment it is
// created until it has its song's name. Elsewhere than on FAT a song's leftover cannot prove
// itself, and stays.
void removeLeftoverTemporaryFiles(int folder, TemporaryUse use = TemporaryUse::Playlist);

} // namespace card
