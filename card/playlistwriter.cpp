#include "playlistwriter.h"

#include "filedescriptor.h"
#include "filesink.h"
#include "core/failure.h"
#include "core/playlistformat.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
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

// Writes everything through the sink and makes sure it reached the medium.
Outcome writeAndFlush(FileDescriptor &file, const std::string &content, const SinkFactory &sinkFor)
{
    if (const std::error_code error = sinkFor(file.get())->write(content))
        return writeFailure(error.value());
    if (::fsync(file.get()) != 0 || file.close() != 0)
        return writeFailure(errno);
    return Outcome::Written;
}

// A temporary file beside the target, removed again unless it was renamed over the target. Its
// name ends in ".tmp" under any naming rule, so a leftover can never enter a scan of the card.
class TemporaryFile
{
public:
    explicit TemporaryFile(int folder) : m_folder(folder) {}
    ~TemporaryFile()
    {
        if (m_file.isOpen())
            m_file.close();
        if (!m_name.empty())
            ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Zero, or the reason the file could not be created.
    int create()
    {
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".vt-playlist-" + std::to_string(random() % 1000000) + ".tmp";
            const int fd = ::openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_file = FileDescriptor(fd);
                m_name = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    FileDescriptor &file() { return m_file; }
    const std::string &name() const { return m_name; }
    void renamed() { m_name.clear(); }

private:
    int m_folder;
    FileDescriptor m_file;
    std::string m_name;
};

Outcome replaceSafely(const std::string &fileName, const std::string &content, const struct stat *target,
                      const SinkFactory &sinkFor)
{
    const std::size_t slash = fileName.rfind('/');
    const std::string folderName = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string baseName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const FileDescriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (baseName.empty() || !folder.isOpen())
        return Outcome::CannotCreate;

    TemporaryFile temporary(folder.get());
    if (const int error = temporary.create())
        return isLackOfSpace(error) ? Outcome::NoRoomToCreate : Outcome::CannotCreate;

    // The replacement keeps the old file's permissions; where the file system cannot change
    // them (FAT gives every file the mount's), it keeps its own.
    struct stat created {};
    if (target && ::fstat(temporary.file().get(), &created) == 0
        && (created.st_mode & 07777) != (target->st_mode & 07777))
        ::fchmod(temporary.file().get(), target->st_mode & 07777);

    if (const Outcome outcome = writeAndFlush(temporary.file(), content, sinkFor); outcome != Outcome::Written)
        return outcome;
    if (::renameat(folder.get(), temporary.name().c_str(), folder.get(), baseName.c_str()) != 0)
        return Outcome::CannotCreate;
    temporary.renamed();
    if (::fsync(folder.get()) != 0)
        return Outcome::WriteFailed;
    return Outcome::Written;
}

// Overwrites the old file from its start without truncating it first, then cuts it to its new
// length: nothing needs a new directory entry, and the clusters are claimed before any old byte
// is touched. A longer playlist first claims the clusters it needs beyond the old end; where the
// card has no room even for that, the file is cut back to its old length and stays as it was.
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
            ::ftruncate(file.get(), oldLength);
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

    struct stat target {};
    const bool targetExists = ::stat(fileName.c_str(), &target) == 0;
    // FAT's read-only attribute shows as a file nobody may write; like the card's own system,
    // the program does not replace such a file, even when it runs as root.
    const bool targetReadOnly = targetExists && (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;

    Outcome outcome = Outcome::CannotCreate;
    if (!targetReadOnly && !(targetExists && S_ISDIR(target.st_mode)))
        outcome = replaceSafely(fileName, content, targetExists ? &target : nullptr, sinkFor);

    // Without room for a second copy, the old playlist's own place is used.
    if (targetExists && (outcome == Outcome::NoRoomToCreate || outcome == Outcome::NoRoomToWrite))
        outcome = rewriteInPlace(fileName, content, target.st_size, sinkFor);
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
