#include "playlistwriter.h"

#include "fatattributes.h"
#include "filedescriptor.h"
#include "filesink.h"
#include "temporaryfile.h"
#include "core/failure.h"
#include "core/playlistformat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

namespace {

enum class Outcome {
    Written,
    CannotCreate,
    WriteFailed,
    NoRoomToCreate,
    NoRoomToWrite,
};

bool isLackOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

Outcome writeFailure(int error)
{
    return isLackOfSpace(error) ? Outcome::NoRoomToWrite : Outcome::WriteFailed;
}

// Writes everything through the sink.
Outcome writeAll(FileDescriptor &file, const std::string &content, const SinkFactory &sinkFor)
{
    if (const std::error_code error = sinkFor(file.get())->write(content))
        return writeFailure(error.value());
    return Outcome::Written;
}

// Makes sure what was written reached the medium; the file stays open.
Outcome flush(FileDescriptor &file)
{
    return ::fsync(file.get()) == 0 ? Outcome::Written : writeFailure(errno);
}

struct PathParts
{
    std::string folder; // with its trailing "/", or "." for the current folder
    std::string base;
};

PathParts splitPath(const std::string &fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return {".", fileName};
    return {fileName.substr(0, slash + 1), fileName.substr(slash + 1)};
}

// The file a name leads to: a symbolic link is followed to the file it names (which need not
// exist yet), so that the link stays a link and what it points to is replaced.
std::string followLinks(std::string fileName)
{
    // As many links as the system itself follows before it gives up on a loop.
    for (int links = 0; links < 40; ++links) {
        struct stat status {};
        if (::lstat(fileName.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(fileName.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            break;
        target.resize(static_cast<std::size_t>(length));
        fileName = target.starts_with('/') ? target : splitPath(fileName).folder + target;
    }
    return fileName;
}

// Where no old playlist exists and the folder has room for one entry only (a FAT16 root folder
// nearly full), the temporary file takes that entry and renaming it would need a second. The file
// is then written under its own name. On FAT that is safe as well: the new entry reaches the card
// in one write, with its length and first cluster, when the file is flushed after its bytes and
// cluster chain; before that the card simply has no playlist yet. A failure removes the file, so
// the card again has none.
Outcome createDirectly(int folder, const std::string &baseName, const std::string &content, const SinkFactory &sinkFor)
{
    FileDescriptor file(::openat(folder, baseName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return Outcome::CannotCreate;
    Outcome outcome = writeAll(file, content, sinkFor);
    if (outcome == Outcome::Written)
        outcome = flush(file);
    if (outcome == Outcome::Written && (::fsync(folder) != 0 || file.close() != 0))
        outcome = Outcome::WriteFailed;
    if (outcome != Outcome::Written) {
        if (file.isOpen())
            file.close();
        ::unlinkat(folder, baseName.c_str(), 0);
    }
    return outcome;
}

// The safe replace, in an order that holds on FAT at every moment, measured block write by block
// write under the kernel's vfat driver, with and without the "flush" mount option that desktops
// use. On FAT a file's directory entry (its first cluster and length) lives apart from its data and
// from the cluster chain, and the driver writes each at its own time:
//   - the new file's bytes reach the card before it takes the playlist's name, or the name would
//     stand for a file whose bytes are not there;
//   - the old file is held open across the rename: its clusters are freed when the last holder
//     lets go of it, and otherwise the rename itself frees them (at once under "flush") while the
//     playlist's entry on the card still points at them;
//   - after the rename the renamed file itself is flushed: the driver writes a file's entry when
//     it writes the file's inode, which a flush of the folder does not do, and until then the
//     entry on the card reads as an empty file;
//   - then the folder, for the removal of the temporary file's entry, which may sit in another
//     directory sector;
//   - only then is the old file let go, and the folder flushed again for its freed clusters.
// Every flush is checked: a card pulled on the way is reported, never taken for a success.
Outcome replaceSafely(const std::string &fileName, const std::string &content, const struct stat *target,
                      const SinkFactory &sinkFor)
{
    const auto [folderName, baseName] = splitPath(fileName);
    const FileDescriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (baseName.empty() || !folder.isOpen())
        return Outcome::CannotCreate;

    removeLeftoverTemporaryFiles(folder.get());
    FileDescriptor old(target ? ::openat(folder.get(), baseName.c_str(), O_RDONLY | O_CLOEXEC) : -1);

    TemporaryFile temporary(folder.get());
    if (const int error = temporary.create())
        return isLackOfSpace(error) ? Outcome::NoRoomToCreate : Outcome::CannotCreate;

    // The replacement keeps the old file's permissions; where the file system cannot change
    // them (FAT gives every file the mount's), it keeps its own.
    struct stat created {};
    if (target && ::fstat(temporary.file().get(), &created) == 0
        && (created.st_mode & 07777) != (target->st_mode & 07777))
        ::fchmod(temporary.file().get(), target->st_mode & 07777);

    if (const Outcome outcome = writeAll(temporary.file(), content, sinkFor); outcome != Outcome::Written)
        return outcome;
    // On FAT it keeps the old file's hidden and archive attributes; set after the bytes, since
    // the driver marks a file for archiving whenever it is written.
    if (old.isOpen())
        keepFatAttributes(old.get(), temporary.file().get());
    if (const Outcome outcome = flush(temporary.file()); outcome != Outcome::Written)
        return outcome;
    if (::renameat(folder.get(), temporary.name().c_str(), folder.get(), baseName.c_str()) != 0) {
        const int error = errno;
        if (target || !isLackOfSpace(error))
            return Outcome::CannotCreate;
        temporary.remove();
        return createDirectly(folder.get(), baseName, content, sinkFor);
    }
    temporary.renamed();
    if (::fsync(temporary.file().get()) != 0 || ::fsync(folder.get()) != 0)
        return Outcome::WriteFailed;
    if (old.isOpen() && (old.close() != 0 || ::fsync(folder.get()) != 0))
        return Outcome::WriteFailed;
    if (temporary.file().close() != 0)
        return Outcome::WriteFailed;
    return Outcome::Written;
}

// Overwrites the old file from its start without truncating it first, then cuts it to its new
// length: nothing needs a new directory entry, and the clusters are claimed before any old byte
// is touched. A longer playlist first claims the clusters it needs beyond the old end; where the
// card has no room even for that, the file is cut back to its old length and stays as it was.
// All bytes go to the card in one flush at the end, so the stretch in which the card holds a
// playlist part old and part new is that one flush; the old playlist's length is a whole number
// of records, and the new one's bytes overwrite it record for record, so the playlist stays made
// of whole records throughout.
Outcome rewriteInPlace(const std::string &fileName, const std::string &content, off_t oldLength,
                       const SinkFactory &sinkFor)
{
    FileDescriptor file(::open(fileName.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file.isOpen())
        return Outcome::CannotCreate;
    const auto newLength = static_cast<off_t>(content.size());
    // Allocating, not just extending: a file system with sparse files would otherwise promise
    // room it may not have when the bytes arrive.
    if (newLength > oldLength) {
        if (const int error = ::posix_fallocate(file.get(), oldLength, newLength - oldLength)) {
            // What the attempt added is cut off again, and that must reach the card too, or the
            // old playlist would end in bytes that are not records.
            if (::ftruncate(file.get(), oldLength) != 0 || ::fsync(file.get()) != 0)
                return Outcome::WriteFailed;
            return writeFailure(error);
        }
    }
    if (const std::error_code error = sinkFor(file.get())->write(content))
        return Outcome::WriteFailed;
    if (::ftruncate(file.get(), newLength) != 0 || ::fsync(file.get()) != 0 || file.close() != 0)
        return Outcome::WriteFailed;
    return Outcome::Written;
}

} // namespace

std::unique_ptr<ByteSink> fileSinkFor(int fd)
{
    return std::make_unique<FileSink>(fd);
}

void writePlaylist(const std::string &fileName, const core::TrackList &rows, const SinkFactory &sinkFor)
{
    const std::string content = core::playlistFile(rows);
    const std::string file = followLinks(fileName);

    struct stat target {};
    const bool targetExists = ::stat(file.c_str(), &target) == 0;
    // FAT's read-only attribute shows as a file nobody may write; like the card's own system,
    // the program does not replace such a file, even when it runs as root.
    const bool targetReadOnly = targetExists && (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;

    Outcome outcome = Outcome::CannotCreate;
    if (!targetReadOnly && !(targetExists && S_ISDIR(target.st_mode)))
        outcome = replaceSafely(file, content, targetExists ? &target : nullptr, sinkFor);

    // Without room for a second copy, the old playlist's own place is used.
    if (targetExists && (outcome == Outcome::NoRoomToCreate || outcome == Outcome::NoRoomToWrite))
        outcome = rewriteInPlace(file, content, target.st_size, sinkFor);
    if (outcome == Outcome::NoRoomToCreate)
        outcome = Outcome::CannotCreate;

    switch (outcome) {
    case Outcome::Written:
        return;
    case Outcome::CannotCreate:
        throw core::Failure("Datei " + fileName + " kann nicht erstellt werden");
    default:
        throw core::Failure("Stream-Write-Fehler");
    }
}

} // namespace card
