#include "playlistwriter.h"

#include "card/fat/cardflush.h"
#include "card/fat/cardroot.h"
#include "card/fat/fatattributes.h"
#include "card/fat/temporaryfile.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/linktarget.h"
#include "card/files/pathparts.h"
#include "card/files/systemerror.h"
#include "core/failure.h"
#include "filesink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace card {

namespace {

// What became of a save, or of one way of making it.
enum class Outcome {
    Written,
    CannotCreate,
    WriteFailed,
    NoRoomToCreate,
    NoRoomToWrite,
    // The folder takes no new entry from this user, though the file in it may be writable.
    EntryRefused,
};

// The kinds of step a save takes; a failure means something else at each.
enum class Step {
    // Opening a folder or a file, or renaming: the file cannot be created, whatever the reason.
    Open,
    // Creating the temporary file beside the old playlist.
    Create,
    // Writing and flushing the new bytes, while the old playlist is still whole.
    Write,
    // The steps after the new playlist took its name.
    Finish,
};

// The one place where the system's reason for a failed step becomes the save's outcome.
Outcome failedAt(Step step, std::error_code error)
{
    switch (step) {
    case Step::Open:
        return Outcome::CannotCreate;
    case Step::Create:
        if (isLackOfSpace(error))
            return Outcome::NoRoomToCreate;
        return error == std::errc::permission_denied ? Outcome::EntryRefused : Outcome::CannotCreate;
    case Step::Write:
        return isLackOfSpace(error) ? Outcome::NoRoomToWrite : Outcome::WriteFailed;
    case Step::Finish:
        break;
    }
    return Outcome::WriteFailed;
}

// Writes everything through the sink.
std::error_code writeAll(FileDescriptor &file, const std::string &content, const SinkFactory &sinkFor)
{
    return sinkFor(file.get())->write(content);
}

// Makes sure what was written reached the medium; the file stays open.
std::error_code flush(FileDescriptor &file)
{
    return checked(::fsync(file.get()));
}

// Writes the playlist into the file created in the temporary file's entry, and flushes it so
// that its entry reaches the card last (see createInTheTemporaryFilesEntry).
Outcome fillTheTemporaryFilesEntry(int folder, FileDescriptor &file, TemporaryFile &temporary,
                                   const std::string &content, const SinkFactory &sinkFor)
{
    if (const std::error_code error = writeAll(file, content, sinkFor))
        return failedAt(Step::Write, error);
    // The bytes and the chain, through the temporary file, whose entry names no cluster.
    if (const std::error_code error = flushBytesAndChain(file.get(), temporary.file().get()))
        return failedAt(Step::Write, error);
    // The new file's entry, in one sector: from here the card has the playlist.
    if (const std::error_code error = flush(file))
        return failedAt(Step::Write, error);
    // The folder, then the temporary file let go, then the volume's bookkeeping and the card's cache.
    if (const std::error_code error = checked(::fsync(folder)))
        return failedAt(Step::Finish, error);
    if (const std::error_code error = checked(temporary.file().close()))
        return failedAt(Step::Finish, error);
    if (const std::error_code error = flushVolumeThenCardCache(folder))
        return failedAt(Step::Finish, error);
    if (const std::error_code error = checked(file.close()))
        return failedAt(Step::Finish, error);
    return Outcome::Written;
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
        return failedAt(Step::Open, lastError());
    const Outcome outcome = fillTheTemporaryFilesEntry(folder, file, temporary, content, sinkFor);
    // A first playlist that may not have reached the card whole is taken away again.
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
//     (see flushVolumeThenCardCache).
// Every flush is checked: a card pulled on the way is reported, never taken for a success.
Outcome replaceSafely(FileDescriptor &folder, const std::string &baseName, const std::string &content,
                      const struct stat *target, const SinkFactory &sinkFor)
{
    removeLeftoverTemporaryFiles(folder.get());
    FileDescriptor old(target ? ::openat(folder.get(), baseName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1);

    TemporaryFile temporary(folder.get());
    if (const std::error_code error = temporary.create())
        return failedAt(Step::Create, error);

    // The replacement keeps the old file's permissions; where the file system cannot change
    // them (FAT gives every file the mount's), it keeps its own.
    struct stat created = {};
    if (target && ::fstat(temporary.file().get(), &created) == 0
        && (created.st_mode & 07777) != (target->st_mode & 07777))
        ::fchmod(temporary.file().get(), target->st_mode & 07777);

    if (const std::error_code error = writeAll(temporary.file(), content, sinkFor))
        return failedAt(Step::Write, error);
    // On FAT it keeps the old file's hidden and archive attributes; set after the bytes, since
    // the driver marks a file for archiving whenever it is written.
    if (old.isOpen())
        keepFatAttributes(old.get(), temporary.file().get());
    if (const std::error_code error = flushBytesAndChain(temporary.file().get(), folder.get()))
        return failedAt(Step::Write, error);

    if (const std::error_code error =
            checked(::renameat(folder.get(), temporary.name().c_str(), folder.get(), baseName.c_str()))) {
        if (!target && isLackOfSpace(error))
            return createInTheTemporaryFilesEntry(folder.get(), baseName, temporary, content, sinkFor);
        return failedAt(Step::Open, error);
    }
    temporary.keepAfterRename();
    // The renamed file's entry: the one sector write that turns the playlist to the new clusters.
    if (const std::error_code error = flush(temporary.file()))
        return failedAt(Step::Finish, error);
    // The removal of the temporary file's entry, which may lie in another sector.
    if (const std::error_code error = flush(folder))
        return failedAt(Step::Finish, error);
    // Only now may the old clusters go free.
    if (old.isOpen()) {
        if (const std::error_code error = checked(old.close()))
            return failedAt(Step::Finish, error);
    }
    if (const std::error_code error = flushVolumeThenCardCache(folder.get()))
        return failedAt(Step::Finish, error);
    if (const std::error_code error = checked(temporary.file().close()))
        return failedAt(Step::Finish, error);
    return Outcome::Written;
}

// Claims the clusters a longer playlist needs beyond the old end, without changing the length,
// and flushes that chain. Where the card has no room even for that, the file is cut back to its
// old length, and that must reach the card too, or the old playlist would end in bytes that are
// not records.
std::error_code claimRoomBeyond(FileDescriptor &file, off_t oldLength, off_t newLength)
{
    // Allocating, not just extending: a file system with sparse files would otherwise promise
    // room it may not have when the bytes arrive. Where clusters cannot be claimed without the
    // length, the file grows with zeros, which the new bytes overwrite before the flush.
    std::error_code error = checked(::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, oldLength, newLength - oldLength));
    if (error == std::errc::operation_not_supported)
        error = {::posix_fallocate(file.get(), oldLength, newLength - oldLength), std::system_category()};
    if (!error)
        error = flush(file);
    if (!error)
        return {};
    if (const std::error_code cutBack = checked(::ftruncate(file.get(), oldLength)))
        return cutBack;
    if (const std::error_code cutBack = flush(file))
        return cutBack;
    return error;
}

// Cuts the file to the new length in two steps. The driver zeroes the rest of the block a cut file
// ends in and writes it before the new length: cut first to the end of a cluster, where nothing is
// zeroed, and the card holds whole records (new ones, then old ones) while the chain is cut; the
// last cut then leaves empty records (16 zero bytes) for one write only.
std::error_code cutTo(FileDescriptor &file, off_t oldLength, off_t newLength)
{
    struct stat status = {};
    const off_t cluster = ::fstat(file.get(), &status) == 0 && status.st_blksize > 0 ? status.st_blksize : 1;
    const off_t clusterEnd = (newLength + cluster - 1) / cluster * cluster;
    if (clusterEnd < oldLength) {
        if (const std::error_code error = checked(::ftruncate(file.get(), clusterEnd)))
            return error;
        if (const std::error_code error = flush(file))
            return error;
    }
    if (const std::error_code error = checked(::ftruncate(file.get(), newLength)))
        return error;
    return flush(file);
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
Outcome rewriteInPlace(const FileDescriptor &folder, const std::string &baseName, const std::string &content,
                       off_t oldLength, const SinkFactory &sinkFor)
{
    FileDescriptor file(::openat(folder.get(), baseName.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return failedAt(Step::Open, lastError());
    const auto newLength = static_cast<off_t>(content.size());
    if (newLength > oldLength) {
        if (const std::error_code error = claimRoomBeyond(file, oldLength, newLength))
            return failedAt(Step::Write, error);
    }
    if (const std::error_code error = writeAll(file, content, sinkFor))
        return failedAt(Step::Write, error);
    if (newLength > oldLength) {
        // The new length would otherwise reach the card in the same flush as the bytes, and a
        // card that stores the length first would show the old bytes, then whatever the claimed
        // clusters held.
        if (const std::error_code error = flushBytesAndChain(file.get(), folder.get()))
            return failedAt(Step::Write, error);
    }
    if (const std::error_code error = flush(file))
        return failedAt(Step::Write, error);
    // A shorter playlist is cut only now, so that what is cut off is old records.
    if (newLength < oldLength) {
        if (const std::error_code error = cutTo(file, oldLength, newLength))
            return failedAt(Step::Write, error);
    }
    if (const std::error_code error = flushVolumeThenCardCache(file.get()))
        return failedAt(Step::Write, error);
    if (const std::error_code error = checked(file.close()))
        return failedAt(Step::Write, error);
    return Outcome::Written;
}

// The folder that holds the file a name in the chosen folder leads to, and the file's name in it. A
// link is followed from the chosen folder's descriptor on: to a file beside it, or to a folder the
// link names, relative to it or wherever the link says.
struct FileInFolder
{
    FileDescriptor folder;
    std::string name;
};

FileInFolder fileLedToFrom(const CardRoot &chosen, const std::string &baseName)
{
    const std::string led = followLinksIn(chosen.get(), baseName);
    if (led.find('/') == std::string::npos)
        return {reopenFolder(chosen.get()), led};
    const auto [folderName, name] = splitPath(led);
    return {FileDescriptor(::openat(chosen.get(), folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), name};
}

} // namespace

std::unique_ptr<ByteSink> fileSinkFor(int fd)
{
    return std::make_unique<FileSink>(fd);
}

void writePlaylistFile(const std::string &fileName, const std::string &content, const SinkFactory &sinkFor,
                       std::optional<VolumeId> folderVolume)
{
    const auto cannotCreate = [&fileName] {
        return core::Failure("Datei " + fileName + " kann nicht erstellt werden");
    };
    const auto [folderName, baseName] = splitPath(fileName);
    // A name that ends in "/" names a folder.
    if (baseName.empty())
        throw cannotCreate();
    // The folder is opened once; from here on nothing is looked up by its path. The user may save
    // the playlist onto any volume, the computer's own too, but only onto the one the dialog
    // showed: a card unmounted meanwhile may leave its mount folder behind, on the computer's own
    // disk, and another card may be mounted in its place.
    const CardRoot chosen(folderName);
    if (!chosen.isOpen() || (folderVolume && chosen.volume() != folderVolume))
        throw cannotCreate();
    FileInFolder file = fileLedToFrom(chosen, baseName);
    if (!file.folder.isOpen() || file.name.empty())
        throw cannotCreate();

    struct stat target = {};
    const bool targetExists = ::fstatat(file.folder.get(), file.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    // FAT's read-only attribute shows as a file nobody may write; like the card's own system,
    // the program does not replace such a file, even when it runs as root.
    const bool targetReadOnly = targetExists && (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // A folder, a pipe or a device under the playlist's name is no playlist to replace; opening a
    // pipe would wait for a program at its other end.
    const bool targetIsPlainFile = !targetExists || S_ISREG(target.st_mode);

    if (targetReadOnly || !targetIsPlainFile)
        throw cannotCreate();

    Outcome outcome = replaceSafely(file.folder, file.name, content, targetExists ? &target : nullptr, sinkFor);
    switch (outcome) {
    case Outcome::NoRoomToCreate:
    case Outcome::NoRoomToWrite:
    case Outcome::EntryRefused:
        // Without room for a second copy, or without leave to make one, the old playlist's own
        // place is used.
        if (targetExists)
            outcome = rewriteInPlace(file.folder, file.name, content, target.st_size, sinkFor);
        break;
    default:
        break;
    }

    switch (outcome) {
    case Outcome::Written:
        return;
    case Outcome::CannotCreate:
    case Outcome::NoRoomToCreate:
    case Outcome::EntryRefused:
        throw cannotCreate();
    default:
        throw core::Failure("Stream-Write-Fehler");
    }
}

} // namespace card
