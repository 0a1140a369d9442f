#include "songcopy.h"

#include "card/fat/cardflush.h"
#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/fat/temporaryfile.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/pathparts.h"
#include "card/files/readfailures.h"
#include "card/files/systemerror.h"
#include "songnames.h"
#include "songplace.h"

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

// The kinds of step a copy takes; a failure means something else at each.
enum class Step {
    // Opening the card's root folder, before any song.
    OpenCard,
    // Choosing the song's name among those the card holds.
    Place,
    // Making a new entry in the root folder: the temporary file's, or the song's name for it.
    Entry,
    // Claiming the song's clusters and sending it its bytes.
    Write,
    // Flushing the song and its folder, and letting the file go.
    Flush,
    // Reading the song's entry back from the card.
    ReadBack,
    // Writing out what the volume keeps apart, after the last song.
    FinishCard,
};

std::string cannotCopy(const std::string &name)
{
    return "Datei " + name + " kann nicht auf die Karte kopiert werden";
}

// The one place where the system's reason for a failed step becomes the user's text. A lack of
// space means a full root folder where an entry was to be made (a FAT16 root folder has a fixed
// number of entries), and a full card where bytes were.
std::string failureText(Step step, std::error_code error, const std::string &name, const std::string &cardRoot)
{
    switch (step) {
    case Step::OpenCard:
        return cardUnreadableText(cardRoot);
    case Step::Entry:
        if (isLackOfSpace(error))
            return cannotCopy(name) + ": Der Hauptordner der Karte hat keinen Platz für weitere Dateien";
        break;
    case Step::Write:
        if (isLackOfSpace(error))
            return "Auf der Karte ist nicht genug Platz für Datei " + name;
        break;
    case Step::ReadBack:
        return "Datei " + name + " ist auf der Karte, steht aber nicht in der Liste: Die Karte " + cardRoot
            + " kann nicht mehr gelesen werden";
    case Step::FinishCard:
        return "Die Karte kann nicht mehr beschrieben werden";
    case Step::Place:
    case Step::Flush:
        break;
    }
    return cannotCopy(name);
}

class SongCopy
{
public:
    SongCopy(const CardRoot &cardRoot, CardFolder &cardFolder, const std::vector<SongSource> &songs,
             const CopyProgressReport &progress)
        : m_root(cardRoot)
        , m_cardFolder(cardFolder)
        , m_cardRoot(cardRoot.path())
        , m_songs(songs)
        , m_report(progress)
        , m_folder(cardRoot.get())
    {
        m_progress.songs = songs.size();
        for (const SongSource &song : songs)
            m_progress.bytesTotal += song.size;
    }

    SongCopyResult run()
    {
        if (!m_root.isOpen()) {
            fail(Step::OpenCard, {});
            return std::move(m_result);
        }
        removeLeftoverTemporaryFiles(m_folder, TemporaryUse::Song);
        for (const SongSource &song : m_songs) {
            if (!copy(song))
                break;
        }
        // The songs' entries are on the card already; this writes what FAT32 counts apart.
        if (const std::error_code error = flushVolumeThenCardCache(m_folder); error && !m_result.failure)
            fail(Step::FinishCard, {}, error);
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

        const FileDescriptor source = openForReading(song.path);
        struct stat before = {};
        // A song that is no longer a file of its own (a pipe put in its place) has no bytes to copy.
        if (!source.isOpen() || ::fstat(source.get(), &before) != 0 || !S_ISREG(before.st_mode))
            return passOver(song, bytesAfter);
        auto place = placeOnCard(m_folder, *ownName, source.get());
        if (!place)
            return fail(Step::Place, *ownName);
        if (place->onCard == NameOnCard::SameSong)
            return taken(place->name, bytesAfter);

        TemporaryFile temporary(m_folder, TemporaryUse::Song);
        if (const std::error_code error = temporary.create())
            return fail(Step::Entry, *ownName, error);
        const auto size = static_cast<std::uint64_t>(before.st_size);
        if (const std::error_code error = claimClusters(temporary.file().get(), size))
            return fail(Step::Write, *ownName, error);
        if (const std::error_code error = copyBytes(source.get(), temporary.file().get()))
            return fail(Step::Write, *ownName, error);
        if (m_result.cancelled)
            return false;
        // A song that another program shortened or lengthened meanwhile is not the song that was
        // dropped, nor whole.
        struct stat after = {};
        if (m_progress.bytesCopied - bytesBefore != size || ::fstat(source.get(), &after) != 0
            || after.st_size != before.st_size)
            return passOver(song, bytesAfter);
        if (const std::error_code error = flushBytesAndChain(temporary.file().get(), m_folder))
            return fail(Step::Flush, *ownName, error);

        // No file is replaced: should the name have been taken since it was chosen, by another
        // copy of the program dropping the same song perhaps, it is looked at again, and the next
        // number tried where it holds other bytes. A name the card refuses gives way to the next
        // name it may store.
        while (const std::error_code error = m_root.renameWithoutReplacing(temporary.name(), place->name)) {
            if (error == std::errc::file_exists) {
                place = placeOnCard(m_folder, *ownName, source.get(), place->number);
            } else if (isRefusedName(error) && std::next(ownName) != ownNames.end()) {
                ++ownName;
                place = placeOnCard(m_folder, *ownName, source.get());
            } else {
                return fail(Step::Entry, *ownName, error);
            }
            if (!place)
                return fail(Step::Place, *ownName);
            if (place->onCard == NameOnCard::SameSong)
                return taken(place->name, bytesAfter);
        }
        temporary.keepAfterRename();
        // The entry under the song's name is written by the file's own flush, with its clusters,
        // which are on the card already, and without the hidden attribute; then the folder's,
        // for the temporary name's entry, which is gone.
        if (const std::error_code error = temporary.unhide())
            return fail(Step::Flush, *ownName, error);
        if (const std::error_code error = checked(::fsync(temporary.file().get())))
            return fail(Step::Flush, *ownName, error);
        if (const std::error_code error = checked(::fsync(m_folder)))
            return fail(Step::Flush, *ownName, error);
        if (const std::error_code error = checked(temporary.file().close()))
            return fail(Step::Flush, *ownName, error);
        return taken(place->name, bytesAfter);
    }

    // Claims the song's clusters before a byte is written, and sends their chain to the card. A
    // copy may take longer than the system waits before it writes a changed file's entry on its
    // own, and that entry names the file's clusters: it must never name clusters whose chain the
    // card does not hold, or removing the leftover after a power cut would free clusters of
    // another file. Where clusters cannot be claimed ahead, the copy goes on without.
    std::error_code claimClusters(int file, std::uint64_t size)
    {
        if (size == 0)
            return {};
        if (const std::error_code error = checked(::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size))))
            return error == std::errc::operation_not_supported ? std::error_code() : error;
        return flushBytesAndChain(file, m_folder);
    }

    // Ends early, without an error, when the user cancels.
    std::error_code copyBytes(int source, int target)
    {
        for (;;) {
            const ssize_t sent = ::sendfile(target, source, nullptr, bytesPerStep);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0)
                return lastError();
            if (sent == 0)
                return {};
            m_progress.bytesCopied += static_cast<std::uint64_t>(sent);
            if (!report())
                return {};
        }
    }

    bool report()
    {
        if (m_report(m_progress))
            return true;
        m_result.cancelled = true;
        return false;
    }

    // The song is in place under the name: read back as the card lists it, at once (see
    // readSongOnCard). The song is whole on the card from here, listed or not.
    bool taken(const std::string &name, std::uint64_t bytesCopied)
    {
        std::optional<SongOnCard> song;
        if (m_root.isStillMounted())
            song = readSongOnCard(m_cardFolder, m_folder, name);
        if (!song) {
            m_result.unlisted.push_back(name);
            return fail(Step::ReadBack, name);
        }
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

    // A card unmounted meanwhile explains any failure: the songs so far are on it, and the rest
    // could not go onto a card that is no longer there.
    bool fail(Step step, const std::string &name, std::error_code error = {})
    {
        m_result.cardTakenAway = step != Step::OpenCard && !m_root.isStillMounted();
        m_result.failure = m_result.cardTakenAway ? "Die Karte " + m_cardRoot + " wurde während des Kopierens entfernt"
                                                  : failureText(step, error, name, m_cardRoot);
        return false;
    }

    const CardRoot &m_root;
    CardFolder &m_cardFolder;
    const std::string &m_cardRoot;
    const std::vector<SongSource> &m_songs;
    const CopyProgressReport &m_report;
    int m_folder;
    CopyProgress m_progress;
    SongCopyResult m_result;
};

} // namespace

SongCopyResult copySongs(const CardRoot &cardRoot, CardFolder &cardFolder, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress)
{
    return SongCopy(cardRoot, cardFolder, songs, progress).run();
}

} // namespace card
