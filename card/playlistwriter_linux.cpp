#include "playlistwriter.h"

#include "cardflush.h"
#include "core/failure.h"
#include "core/playlistformat.h"
#include "fatattributes.h"
#include "filedescriptor.h"
#include "filesink.h"
#include "temporaryfile.h"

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
    // The folder takes no new entry from this user, though the file in it may be writable.
    EntryRefused,
};

bool isLackOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

Outcome creationFailure(int error)
{
    if (isLackOfSpace(error))
        return Outcome::NoRoomToCreate;
    return error == EACCES ? Outcome::EntryRefused : Outcome::CannotCreate;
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

// Sends the file's bytes and its cluster chain to the medium, without its directory entry.
Outcome flushBytesAndChain(FileDescriptor &file, FileDescriptor &through)
{
    const int error = card::flushBytesAndChain(file.get(), through.get());
    return error == 0 ? Outcome::Written : writeFailure(error);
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
        struct stat status = {};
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
// nearly full), the temporary file takes that entry and renaming it would need a second one. The
// playlist is then created under its own name in the entry the temporary file gives up, and
// written again. The temporary file is still open and its entry never named a cluster, so its
// flush carries the new file's cluster chain to the card with the new bytes, without the new
// entry; the new file's own flush then writes, last, its entry, in one sector. Until then the
// card has no playlist.
Outcome createInTheTemporaryFilesEntry(int folder, const std::string &baseName, TemporaryFile &temporary,
                                       const std::string &content, const SinkFactory &sinkFor)
{
    temporary.unlinkName();
    FileDescriptor file(::openat(folder, baseName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return Outcome::CannotCreate;
    Outcome outcome = writeAll(file, content, sinkFor);
    if (outcome == Outcome::Written)
        outcome = flushBytesAndChain(file, temporary.file());
    if (outcome == Outcome::Written)
        outcome = flush(file);
    if (outcome == Outcome::Written
        && (::fsync(folder) != 0 || temporary.file().close() != 0 || !flushLast(folder) || file.close() != 0))
        outcome = Outcome::WriteFailed;
    if (outcome != Outcome::Written) {
        if (file.isOpen())
            file.close();
        ::unlinkat(folder, baseName.c_str(), 0);
    }
    return outcome;
}

// Qt's QSaveFile would not do here: it names its temporary file after the target with random
// letters added (a long name, three FAT directory entries, where a nearly full root folder may have
// one), flushes neither the renamed file nor the folder after the rename, lets the old file's
// clusters go at the rename, and has no way to write in the old file's place on a full card.
//
// The safe replace, in an order that holds on FAT at every moment, measured block write by block
// write under the kernel's vfat driver, with and without the "flush" mount option that desktops
// use, on a card that keeps the order of its writes and on one that may reorder the writes sent
// between two flushes of its cache. On FAT a file's directory entry (its first cluster and
// length) lives apart from its data and from the cluster chain, and the driver writes each at its
// own time:
//   - the new file's bytes and its cluster chain reach the card first, while its entry on the
//     card still reads as an empty file (see flushBytesAndChain). The temporary file's entry
//     never names its clusters on the card: after a cut, removing a leftover that named them
//     would free clusters that the playlist's entry names too;
//   - the old file is held open across the rename: its clusters are freed when the last holder
//     lets go of it, and otherwise the rename itself frees them (at once under "flush") while the
//     playlist's entry on the card still points at them;
//   - after the rename the renamed file itself is flushed: the driver writes a file's entry when
//     it writes the file's inode, which a flush of the folder does not do. That one sector write
//     turns the playlist's entry from the old clusters to the new ones, or gives a first
//     playlist its entry with its clusters at once;
//   - then the folder, for the removal of the temporary file's empty entry, which may sit in
//     another directory sector;
//   - only then is the old file let go, and the folder flushed again for its freed clusters
//     (see flushLast).
// Every flush is checked: a card pulled on the way is reported, never taken for a success.
Outcome replaceSafely(const std::string &fileName, const std::string &content, const struct stat *target,
                      const SinkFactory &sinkFor)
{
    const auto [folderName, baseName] = splitPath(fileName);
    FileDescriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (baseName.empty() || !folder.isOpen())
        return Outcome::CannotCreate;

    removeLeftoverTemporaryFiles(folder.get());
    FileDescriptor old(target ? ::openat(folder.get(), baseName.c_str(), O_RDONLY | O_CLOEXEC) : -1);

    TemporaryFile temporary(folder.get());
    if (const int error = temporary.create())
        return creationFailure(error);

    // The replacement keeps the old file's permissions; where the file system cannot change
    // them (FAT gives every file the mount's), it keeps its own.
    struct stat created = {};
    if (target && ::fstat(temporary.file().get(), &created) == 0
        && (created.st_mode & 07777) != (target->st_mode & 07777))
        ::fchmod(temporary.file().get(), target->st_mode & 07777);

    if (const Outcome outcome = writeAll(temporary.file(), content, sinkFor); outcome != Outcome::Written)
        return outcome;
    // On FAT it keeps the old file's hidden and archive attributes; set after the bytes, since
    // the driver marks a file for archiving whenever it is written.
    if (old.isOpen())
        keepFatAttributes(old.get(), temporary.file().get());
    if (const Outcome outcome = flushBytesAndChain(temporary.file(), folder); outcome != Outcome::Written)
        return outcome;
    if (::renameat(folder.get(), temporary.name().c_str(), folder.get(), baseName.c_str()) != 0) {
        const int error = errno;
        if (target || !isLackOfSpace(error))
            return Outcome::CannotCreate;
        return createInTheTemporaryFilesEntry(folder.get(), baseName, temporary, content, sinkFor);
    }
    temporary.renamed();
    if (::fsync(temporary.file().get()) != 0 || ::fsync(folder.get()) != 0)
        return Outcome::WriteFailed;
    if (old.isOpen() && old.close() != 0)
        return Outcome::WriteFailed;
    if (!flushLast(folder.get()) || temporary.file().close() != 0)
        return Outcome::WriteFailed;
    return Outcome::Written;
}

// Overwrites the old file from its start without truncating it first: nothing needs a new
// directory entry. On FAT a flush writes a file's bytes, then its directory entry (length), then
// the FAT (cluster chain), and the order of the steps keeps the playlist made of the header and
// whole records throughout, each the old or the new one's:
//   - a longer playlist first claims the clusters it needs beyond the old end, without changing
//     the length, and that chain is flushed; where the card has no room even for that, the file
//     is cut back to its old length and stays as it was;
//   - the new bytes are written over the old ones and flushed, and only then a longer length:
//     this is the one stretch in which the card holds a playlist part old and part new (the old
//     length is a whole number of records, and the new bytes replace the old ones record for
//     record);
//   - a shorter playlist is cut to its length only then, so that what is cut off is old records;
//     under "flush" the shorter cluster chain may reach the card before the shorter length, and
//     the playlist then reads as far as its chain goes: the new records, then old ones. The file
//     format knows an empty record (16 zero bytes), which is what the driver's zeroing leaves.
Outcome rewriteInPlace(const std::string &fileName, const std::string &content, off_t oldLength,
                       const SinkFactory &sinkFor)
{
    FileDescriptor file(::open(fileName.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file.isOpen())
        return Outcome::CannotCreate;
    const auto newLength = static_cast<off_t>(content.size());
    if (newLength > oldLength) {
        // Allocating, not just extending: a file system with sparse files would otherwise promise
        // room it may not have when the bytes arrive. Where clusters cannot be claimed without
        // the length, the file grows with zeros, which the new bytes overwrite before the flush.
        int error = ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, oldLength, newLength - oldLength) == 0 ? 0 : errno;
        if (error == EOPNOTSUPP)
            error = ::posix_fallocate(file.get(), oldLength, newLength - oldLength);
        if (error == 0 && ::fsync(file.get()) != 0)
            error = errno;
        if (error != 0) {
            // What the attempt added is cut off again, and that must reach the card too, or the
            // old playlist would end in bytes that are not records.
            if (::ftruncate(file.get(), oldLength) != 0 || ::fsync(file.get()) != 0)
                return Outcome::WriteFailed;
            return writeFailure(error);
        }
    }
    if (const std::error_code error = sinkFor(file.get())->write(content))
        return Outcome::WriteFailed;
    if (newLength > oldLength) {
        // The new length would otherwise reach the card in the same flush as the bytes, and a
        // card that stores the length first would show the old bytes, then whatever the claimed
        // clusters held.
        FileDescriptor folder(::open(splitPath(fileName).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.isOpen() || flushBytesAndChain(file, folder) != Outcome::Written)
            return Outcome::WriteFailed;
    }
    if (::fsync(file.get()) != 0)
        return Outcome::WriteFailed;
    if (newLength < oldLength) {
        // Cut in two steps. The driver zeroes the rest of the block a cut file ends in and writes
        // it before the new length: cut first to the end of a cluster, where nothing is zeroed,
        // and the card holds whole records (new ones, then old ones) while the chain is cut;
        // the last cut then leaves empty records (16 zero bytes) for one write only.
        struct stat status = {};
        const off_t cluster = ::fstat(file.get(), &status) == 0 && status.st_blksize > 0 ? status.st_blksize : 1;
        const off_t clusterEnd = (newLength + cluster - 1) / cluster * cluster;
        if (clusterEnd < oldLength && (::ftruncate(file.get(), clusterEnd) != 0 || ::fsync(file.get()) != 0))
            return Outcome::WriteFailed;
        if (::ftruncate(file.get(), newLength) != 0 || ::fsync(file.get()) != 0)
            return Outcome::WriteFailed;
    }
    if (!flushLast(file.get()) || file.close() != 0)
        return Outcome::WriteFailed;
    return Outcome::Written;
}

// Whether the file's folder is still on the volume it was chosen on, when that is known.
bool folderStaysOn(const std::string &fileName, std::optional<VolumeId> folderVolume)
{
    return !folderVolume || volumeOf(splitPath(fileName).folder) == folderVolume;
}

} // namespace

std::unique_ptr<ByteSink> fileSinkFor(int fd)
{
    return std::make_unique<FileSink>(fd);
}

void writePlaylist(const std::string &fileName, const core::TrackList &rows, const SinkFactory &sinkFor,
                   std::optional<VolumeId> folderVolume)
{
    const std::string content = core::playlistFile(rows);
    const std::string file = followLinks(fileName);

    struct stat target = {};
    const bool targetExists = ::stat(file.c_str(), &target) == 0;
    // FAT's read-only attribute shows as a file nobody may write; like the card's own system,
    // the program does not replace such a file, even when it runs as root.
    const bool targetReadOnly = targetExists && (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // A folder, a pipe or a device under the playlist's name is no playlist to replace; opening a
    // pipe would wait for a program at its other end.
    const bool targetIsPlainFile = !targetExists || S_ISREG(target.st_mode);

    Outcome outcome = Outcome::CannotCreate;
    if (folderStaysOn(fileName, folderVolume) && !targetReadOnly && targetIsPlainFile)
        outcome = replaceSafely(file, content, targetExists ? &target : nullptr, sinkFor);

    // Without room for a second copy, or without leave to make one, the old playlist's own place
    // is used.
    if (targetExists
        && (outcome == Outcome::NoRoomToCreate || outcome == Outcome::NoRoomToWrite
            || outcome == Outcome::EntryRefused))
        outcome = rewriteInPlace(file, content, target.st_size, sinkFor);

    switch (outcome) {
    case Outcome::Written:
        return;
    case Outcome::CannotCreate:
    case Outcome::NoRoomToCreate:
    case Outcome::EntryRefused:
        throw core::Failure("Datei " + fileName + " kann nicht erstellt werden");
    default:
        throw core::Failure("Stream-Write-Fehler");
    }
}

} // namespace card
