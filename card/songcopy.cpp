#include "songcopy.h"

#include "cardflush.h"
#include "cardfolder.h"
#include "fatattributes.h"
#include "filedescriptor.h"
#include "songnames.h"
#include "songplace.h"
#include "temporaryfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

namespace {

// How much is copied between two reports of progress. The bytes go from file to file inside the
// system, through no buffer of the program's, so its memory does not grow with the songs.
constexpr std::size_t bytesPerStep = 1 << 20;

bool isSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The entry of the name as the card's own reader lists it, read afresh: the short name is the
// one the card stores, which only the card's file system chose. The name is found as it was
// given, or else, in a listing of the whole folder, as the entry of the same file, where the card
// spells it in another case. Nothing when the entry cannot be read back with a short name: a song
// without one would be a row that names no file. The card root must still lead to the folder the
// song went into; after an unmount, even a lazy one that lets the copy go on writing, it leads
// elsewhere. Each song is read back as soon as it is in place, while the card still reads it: once
// a write to a pulled card failed, the folder's part that it held cannot be read again.
std::optional<SongOnCard> readBack(CardFolder &cardFolder, int folder, const std::string &name)
{
    const std::string &cardRoot = cardFolder.root();
    struct stat copiedInto = {};
    struct stat atRoot = {};
    if (::fstat(folder, &copiedInto) != 0 || ::stat(cardRoot.c_str(), &atRoot) != 0 || !isSameFile(copiedInto, atRoot))
        return std::nullopt;
    const auto found = [](const FolderEntry &entry) -> std::optional<SongOnCard> {
        if (entry.shortName.empty())
            return std::nullopt;
        return SongOnCard{entry.shortName, entry.name};
    };
    std::optional<FolderEntry> underName;
    const bool read = cardFolder.readAround([&](const FolderEntry &entry) {
        if (entry.name != name)
            return true;
        underName = entry;
        return false;
    });
    if (!read)
        return std::nullopt;
    if (underName)
        return found(*underName);
    struct stat named = {};
    const bool exists = ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    const std::optional<std::vector<FolderEntry>> entries = cardFolder.entries();
    if (!entries)
        return std::nullopt;
    for (const FolderEntry &entry : *entries) {
        struct stat status = {};
        if (exists && ::fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && isSameFile(status, named))
            return found(entry);
    }
    return std::nullopt;
}

bool isLackOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Whether the card refused the name itself: bytes its character set lacks, or too long a name.
bool isRefusedName(int error)
{
    return error == EINVAL || error == EILSEQ || error == ENAMETOOLONG;
}

std::string cannotCopy(const std::string &name)
{
    return "Datei " + name + " kann nicht auf die Karte kopiert werden";
}

// Where a new entry could not be made: a FAT16 root folder has a fixed number of entries.
std::string noEntryFor(const std::string &name)
{
    return cannotCopy(name) + ": Der Hauptordner der Karte hat keinen Platz für weitere Dateien";
}

class SongCopy
{
public:
    SongCopy(CardFolder &cardFolder, const std::vector<SongSource> &songs, const CopyProgressReport &progress)
        : m_cardFolder(cardFolder)
        , m_cardRoot(cardFolder.root())
        , m_songs(songs)
        , m_report(progress)
        , m_folder(::open(m_cardRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        m_progress.songs = songs.size();
        for (const SongSource &song : songs)
            m_progress.bytesTotal += song.size;
    }

    SongCopyResult run()
    {
        if (!m_folder.isOpen()) {
            m_result.failure = "Die Karte " + m_cardRoot + " kann nicht gelesen werden";
            return std::move(m_result);
        }
        removeLeftoverTemporaryFiles(m_folder.get(), TemporaryUse::Song);
        for (const SongSource &song : m_songs) {
            if (!copy(song))
                break;
        }
        // The songs' entries are on the card already; this writes what FAT32 counts apart.
        if (flushVolumeThenCardCache(m_folder.get()) && !m_result.failure)
            m_result.failure = "Die Karte kann nicht mehr beschrieben werden";
        return std::move(m_result);
    }

private:
    // Copies one song; false when the copy ends here.
    bool copy(const SongSource &song)
    {
        const std::vector<std::string> ownNames = storableNames(fatSafeName(fileNameOfPath(song.path)));
        auto ownName = ownNames.begin();
        ++m_progress.song;
        m_progress.name = *ownName;
        const std::uint64_t bytesBefore = m_progress.bytesCopied;
        const std::uint64_t bytesAfter = bytesBefore + song.size;
        if (!report())
            return false;

        const FileDescriptor source(::open(song.path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat before = {};
        if (!source.isOpen() || ::fstat(source.get(), &before) != 0)
            return passOver(song, bytesAfter);
        auto place = placeOnCard(m_folder.get(), *ownName, source.get());
        if (!place)
            return fail(cannotCopy(*ownName));
        if (place->onCard == NameOnCard::SameSong)
            return taken(readBack(m_cardFolder, m_folder.get(), place->name), bytesAfter);

        TemporaryFile temporary(m_folder.get(), TemporaryUse::Song);
        if (const int error = temporary.create())
            return fail(isLackOfSpace(error) ? noEntryFor(*ownName) : cannotCopy(*ownName));
        const auto size = static_cast<std::uint64_t>(before.st_size);
        if (const int error = claimClusters(temporary.file().get(), size))
            return fail(isLackOfSpace(error) ? "Auf der Karte ist nicht genug Platz für Datei " + *ownName
                                             : cannotCopy(*ownName));
        if (const int error = copyBytes(source.get(), temporary.file().get())) {
            if (error == ECANCELED)
                return false;
            return fail(isLackOfSpace(error) ? "Auf der Karte ist nicht genug Platz für Datei " + *ownName
                                             : cannotCopy(*ownName));
        }
        // A song that another program shortened or lengthened meanwhile is not the song that was
        // dropped, nor whole.
        struct stat after = {};
        if (m_progress.bytesCopied - bytesBefore != size || ::fstat(source.get(), &after) != 0
            || after.st_size != before.st_size)
            return passOver(song, bytesAfter);
        if (flushBytesAndChain(temporary.file().get(), m_folder.get()))
            return fail(cannotCopy(*ownName));

        // No file is replaced: should the name have been taken since it was chosen, by another
        // copy of the program dropping the same song perhaps, it is looked at again, and the next
        // number tried where it holds other bytes. A name the card refuses gives way to the next
        // name it may store.
        while (
            ::renameat2(m_folder.get(), temporary.name().c_str(), m_folder.get(), place->name.c_str(), RENAME_NOREPLACE)
            != 0) {
            const int error = errno;
            if (error == EEXIST) {
                place = placeOnCard(m_folder.get(), *ownName, source.get(), place->number);
            } else if (isRefusedName(error) && std::next(ownName) != ownNames.end()) {
                ++ownName;
                place = placeOnCard(m_folder.get(), *ownName, source.get());
            } else {
                return fail(isLackOfSpace(error) ? noEntryFor(*ownName) : cannotCopy(*ownName));
            }
            if (!place)
                return fail(cannotCopy(*ownName));
            if (place->onCard == NameOnCard::SameSong)
                return taken(readBack(m_cardFolder, m_folder.get(), place->name), bytesAfter);
        }
        temporary.keepAfterRename();
        // The entry under the song's name is written by the file's own flush, with its clusters,
        // which are on the card already, and without the hidden attribute; then the folder's,
        // for the temporary name's entry, which is gone.
        setFatHidden(temporary.file().get(), false);
        if (::fsync(temporary.file().get()) != 0 || ::fsync(m_folder.get()) != 0 || temporary.file().close() != 0)
            return fail(cannotCopy(*ownName));
        return taken(readBack(m_cardFolder, m_folder.get(), place->name), bytesAfter);
    }

    // Claims the song's clusters before a byte is written, and sends their chain to the card. A
    // copy may take longer than the system waits before it writes a changed file's entry on its
    // own, and that entry names the file's clusters: it must never name clusters whose chain the
    // card does not hold, or removing the leftover after a power cut would free clusters of
    // another file. Zero, or the reason it failed; where clusters cannot be claimed ahead, the
    // copy goes on without.
    int claimClusters(int file, std::uint64_t size)
    {
        if (size == 0)
            return 0;
        if (::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0)
            return errno == EOPNOTSUPP ? 0 : errno;
        return flushBytesAndChain(file, m_folder.get()).value();
    }

    // Zero, ECANCELED when the user cancelled, or the reason the copy failed.
    int copyBytes(int source, int target)
    {
        for (;;) {
            const ssize_t sent = ::sendfile(target, source, nullptr, bytesPerStep);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0)
                return errno;
            if (sent == 0)
                return 0;
            m_progress.bytesCopied += static_cast<std::uint64_t>(sent);
            if (!report())
                return ECANCELED;
        }
    }

    bool report()
    {
        if (m_report(m_progress))
            return true;
        m_result.cancelled = true;
        return false;
    }

    bool taken(std::optional<SongOnCard> song, std::uint64_t bytesCopied)
    {
        if (!song)
            return fail(cannotCopy(m_progress.name) + ": Die Karte " + m_cardRoot + " kann nicht mehr gelesen werden");
        m_result.songs.push_back(std::move(*song));
        m_progress.bytesCopied = bytesCopied;
        return true;
    }

    // The song cannot be read, or not whole: it is named afterwards, and the copy goes on.
    bool passOver(const SongSource &song, std::uint64_t bytesCopied)
    {
        m_result.unreadable.push_back(song.path);
        m_progress.bytesCopied = bytesCopied;
        return true;
    }

    bool fail(std::string text)
    {
        m_result.failure = std::move(text);
        return false;
    }

    CardFolder &m_cardFolder;
    const std::string &m_cardRoot;
    const std::vector<SongSource> &m_songs;
    const CopyProgressReport &m_report;
    FileDescriptor m_folder;
    CopyProgress m_progress;
    SongCopyResult m_result;
};

} // namespace

SongCopyResult copySongs(CardFolder &cardFolder, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress)
{
    return SongCopy(cardFolder, songs, progress).run();
}

SongCopyResult copySongs(const std::string &cardRoot, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress)
{
    return copySongs(*openCardFolder(cardRoot), songs, progress);
}

} // namespace card
