#pragma once

#include "filedescriptor.h"

#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace card {

// Opens the file for reading only. Without waiting: a pipe or a device under a song's name would
// otherwise wait for a program at its other end, and hold up whoever reads it; nor may a terminal
// become the program's own.
FileDescriptor openForReading(const std::string &path);

// The same for a name in the folder, which is never followed as a symbolic link: the name stands
// for the entry itself, not for a file elsewhere.
FileDescriptor openForReadingIn(int folder, const std::string &name);

// Opens the folder, to read it or to work in it by the names in it; a name that is no folder is
// not opened.
FileDescriptor openFolder(const std::string &path);

// The open folder once more, with a place of its own for a listing: a listing moves the place of
// the descriptor it reads through.
FileDescriptor reopenFolder(int folder);

// Reads from the offset on into `into` until it is full; fewer bytes only at the file's end.
// Nothing when the system reports a failure.
std::optional<std::size_t> readAt(int fd, std::span<char> into, off_t offset);

} // namespace card
