#include "songcopy.h"

#include "card/convert/conversionpool.h"
#include "card/convert/convertiblesong.h"
#include "card/convert/sourceidentity.h"
#include "card/fat/cardflush.h"
#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/fat/folderslots.h"
#include "card/fat/temporaryfile.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/openfilelimit.h"
#include "card/files/pathparts.h"
#include "card/files/readfailures.h"
#include "card/files/systemerror.h"
#include "songgroup.h"
#include "songnames.h"
#include "songplace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

namespace {

// How much is copied between two reports of progress. The bytes go from file to file inside the
// system, through no buffer of the program's, so its memory does not grow with the songs.
constexpr std::size_t bytesPerStep = 1 << 20;

// How long the writer waits for a conversion's bytes before it reports again, and so asks whether
// to go on: well within the tenth of a second in which "Abbrechen" stops every conversion.
constexpr std::chrono::milliseconds conversionWait(40);

// Once the copy has run that long and done that share, the time it has taken tells the time left.
constexpr std::chrono::seconds estimateAfter(2);
constexpr std::uint64_t estimateAfterShare = 50; // 1 in

// The kinds of step a copy takes; a failure means something else at each.
enum class Step {
    // Opening the card's root folder, before any song.
    OpenCard,
    // Choosing the song's name among those the card holds.
    Place,
    // Making a new entry in the root folder: the temporary file's, or the song's name for it.
    Entry,
    // Claiming the songs' clusters and sending them their bytes.
    Write,
    // Flushing the group's bytes or names, and letting the files go.
    Flush,
    // Reading the song's entry back from the card, or finding the card still there.
    ReadBack,
    // Writing out what the copy changed beside the groups, after the last song.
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

// The bounds of a group of songs written together (see SongGroup). Three flushes a group make
// a flush for every 340 songs or more at most, where each song used to take five. A card that is
// pulled, or a computer that loses power, costs at most the songs of the group under way, that
// is at most a few seconds of copying.
constexpr std::size_t mostSongsInGroup = 1024;
constexpr auto longestGroup = std::chrono::seconds(3);
// What the first group may claim, before the card's speed is known; each later group takes what
// the one before it wrote in the time a group may last.
constexpr std::uint64_t firstGroupBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t fewestGroupBytes = std::uint64_t{4} << 20;
constexpr std::uint64_t mostGroupBytes = std::uint64_t{1} << 30;

// A group holds two descriptors a song it writes. It takes at most a quarter of the files the
// process may hold open, so that the window, the conversions and the system's libraries never
// find none left; the songs beyond are the next group's.
std::size_t songsOneGroupMayOpen()
{
    return std::clamp<std::size_t>(openFileLimit() / 4, 1, mostSongsInGroup);
}

bool isOutOfFileDescriptors(std::error_code error)
{
    return error == std::errc::too_many_files_open || error == std::errc::too_many_files_open_in_system;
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
        startConversions();
        while (m_next < m_songs.size() && !m_result.failure && !m_result.cancelled)
            copyGroup();
        // A copy that wrote no group, or stopped after one, has left the card changes of its own
        // (leftovers removed, temporary files let go) that no flush has written yet.
        if (!m_flushed) {
            if (const std::error_code error = flushVolumeThenCardCache(m_folder); error && !m_result.failure)
                fail(Step::FinishCard, {}, error);
        }
        return std::move(m_result);
    }

private:
    // The songs to convert, on every core, but for those that an earlier drop converted onto the
    // card already, which are held under the name found now.
    void startConversions()
    {
        std::vector<ConversionJob> jobs;
        for (std::size_t song = 0; song < m_songs.size(); ++song) {
            const SongSource &source = m_songs[song];
            if (!source.converted)
                continue;
            // The room check found it on the card already, and read it for that.
            if (!source.heldAs.empty()) {
                m_convertedHeld[song] = source.heldAs;
                continue;
            }
            const FileDescriptor file = openForReading(source.path);
            if (!file.isOpen())
                continue;
            const std::string ownName = fatSafeName(nameOnCardOf(source));
            std::string identity = sourceIdentity(file.get());
            const auto place = placeOnCard(m_folder, ownName, convertedFrom(identity));
            if (place && place->onCard == NameOnCard::SameSong) {
                m_convertedHeld[song] = place->name;
                continue;
            }
            m_jobOf[song] = jobs.size();
            jobs.push_back({source.path, std::move(identity)});
        }
        if (!jobs.empty())
            m_conversions = std::make_unique<ConversionPool>(std::move(jobs));
    }

    enum class Kind {
        // Written in the group, into its file `file`.
        Written,
        // On the card already, with the same bytes, under `name`.
        Held,
        // Not to be read, or not whole: named afterwards, and the copy goes on.
        PassedOver,
    };

    // A song of the group under way, in the copy's order.
    struct Member
    {
        std::size_t index = 0; // in the copy's songs
        Kind kind = Kind::Written;
        std::vector<std::string> ownNames;
        std::size_t ownName = 0; // the one of its names it is given
        std::string name;
        FileDescriptor source;
        std::uint64_t bytes = 0;
        std::size_t file = 0; // in the group
        // Where the dialog's count of bytes stands when the song is done.
        std::uint64_t bytesAfter = 0;
    };

    // Writes the songs from the next on, as many as one group takes, and lists them.
    void copyGroup()
    {
        m_flushed = false;
        SongGroup group(m_root);
        // A group holds two descriptors a song it writes, as many as the program may have; asking
        // whether the card is still mounted, naming its songs and reading them back take one more
        // at a time, which this keeps for them.
        FileDescriptor spare(::dup(m_folder));
        std::vector<Member> members = plan(group);
        spare = FileDescriptor();
        if (members.empty())
            return;
        if (const std::error_code error = group.size() > 0 ? group.claim() : std::error_code()) {
            const std::size_t failing = memberOfFile(members, group.size());
            fail(Step::Write, members[failing].name, error);
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(failing), members.end());
        }
        sendBytes(group, members);
        if (!writtenIn(members)) {
            list(members);
            return;
        }
        if (const std::error_code error = group.flushBytes()) {
            fail(Step::Flush, firstWritten(members).name, error);
            return;
        }
        if (!giveNames(group, members))
            return;
        if (const std::error_code error = group.flushNames()) {
            fail(Step::Flush, firstWritten(members).name, error);
            return;
        }
        m_flushed = true;
        list(members);
    }

    // The songs of the next group, from the next song on, each written one with its temporary
    // file: up to the group's bounds, or up to the first song whose file the card has no room
    // or the program no descriptor for, which then starts the next group.
    std::vector<Member> plan(SongGroup &group)
    {
        std::vector<Member> members;
        std::uint64_t claimed = 0;
        std::uint64_t bytesAfter = m_progress.bytesCopied;
        // A root folder that cannot grow, FAT16's, holds a group's temporary files and its songs'
        // names at once, scattered as they come free: where its free entries would not hold every
        // song left, the songs go one at a time, as the room check counts them, so that the
        // folder's last entries go to as many songs as it said.
        const bool oneAtATime = isRootFolderTight();
        const std::size_t songsAtMost = songsOneGroupMayOpen();
        for (; m_next < m_songs.size() && group.size() < songsAtMost; ++m_next) {
            const SongSource &song = m_songs[m_next];
            if (group.size() > 0 && claimed + song.size > m_groupBytes)
                break;
            if (oneAtATime && group.size() > 0)
                break;
            Member member;
            member.index = m_next;
            member.ownNames = storableNames(fatSafeName(nameOnCardOf(song)));
            member.name = member.ownNames.front();
            bytesAfter += song.size;
            member.bytesAfter = bytesAfter;
            if (const std::optional<std::string> held = heldAs(m_next)) {
                member.kind = Kind::Held;
                member.name = *held;
                members.push_back(std::move(member));
                continue;
            }
            member.source = openForReading(song.path);
            struct stat before = {};
            if (!member.source.isOpen() && isOutOfFileDescriptors(lastError()) && group.size() > 0)
                break;
            // A song that is no longer a file of its own (a pipe put in its place) has no bytes to
            // copy.
            if (!member.source.isOpen() || ::fstat(member.source.get(), &before) != 0 || !S_ISREG(before.st_mode)
                || (song.converted && !m_jobOf.contains(m_next))) {
                member.kind = Kind::PassedOver;
                members.push_back(std::move(member));
                continue;
            }
            member.bytes = song.converted ? song.size : static_cast<std::uint64_t>(before.st_size);
            // A converted song's length is known only once it is converted: its clusters are taken
            // as its bytes arrive, within the group's few seconds, which the system never waits
            // out before it writes a file's entry.
            if (const std::error_code error = group.add(song.converted ? 0 : member.bytes)) {
                if ((isLackOfSpace(error) || isOutOfFileDescriptors(error)) && group.size() > 0)
                    break;
                fail(Step::Entry, member.name, error);
                break;
            }
            member.file = group.size() - 1;
            claimed += member.bytes;
            members.push_back(std::move(member));
        }
        return members;
    }

    // Whether the songs from the next on need more entries of a root folder that cannot grow than
    // it has free: a temporary file's and its name's, each.
    bool isRootFolderTight()
    {
        // A folder that grows, or one the driver does not list entry by entry, is known after one look.
        if (!m_rootMayRunShort)
            return false;
        const std::optional<FolderSlots> slots = readFolderSlots(m_folder);
        if (!slots || slots->grows) {
            m_rootMayRunShort = false;
            return false;
        }
        std::uint64_t entries = 0;
        for (std::size_t index = m_next; index < m_songs.size(); ++index) {
            if (heldAs(index))
                continue;
            const std::string name = fatSafeName(nameOnCardOf(m_songs[index]));
            entries +=
                1 + static_cast<std::uint64_t>(entriesOfNewName(slots->codePage.systemToUtf8(name), slots->rule));
        }
        return entries > slots->freeCount();
    }

    // The name under which the card holds the song already: for a song of another format, as its
    // conversion's source found it; else as the room check found it, which read both whole, so a
    // file under that name that has another length since is not the song.
    std::optional<std::string> heldAs(std::size_t index) const
    {
        const SongSource &song = m_songs[index];
        if (song.converted) {
            const auto held = m_convertedHeld.find(index);
            return held == m_convertedHeld.end() ? std::nullopt : std::optional(held->second);
        }
        struct stat onCard = {};
        if (!song.heldAs.empty() && ::fstatat(m_folder, song.heldAs.c_str(), &onCard, 0) == 0 && S_ISREG(onCard.st_mode)
            && static_cast<std::uint64_t>(onCard.st_size) == song.size)
            return song.heldAs;
        return std::nullopt;
    }

    // Sends each written song's bytes into its file, song by song as the dialog shows them. Ends
    // the group early, after the last whole song, when it has taken as long as a group may, when
    // the user cancels and when the card fails or leaves.
    void sendBytes(SongGroup &group, std::vector<Member> &members)
    {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t sent = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            Member &member = members[i];
            const SongSource &song = m_songs[member.index];
            ++m_progress.song;
            m_progress.name = member.ownNames[member.ownName];
            m_progress.converting = song.converted;
            const std::uint64_t bytesBefore = m_progress.bytesCopied;
            if (!report()) {
                cutAt(group, members, i);
                return;
            }
            if (member.kind == Kind::Written) {
                bool whole = true;
                const std::error_code error = song.converted
                    ? writeConverted(member.index, group.file(member.file), whole)
                    : copyBytes(member.source.get(), group.file(member.file));
                if (error) {
                    fail(Step::Write, member.name, error);
                    cutAt(group, members, i);
                    return;
                }
                if (m_result.cancelled) {
                    cutAt(group, members, i);
                    return;
                }
                // A song that another program shortened or lengthened meanwhile is not the song
                // that was dropped, nor whole; nor is one that could not be converted whole.
                struct stat after = {};
                if (!whole
                    || (!song.converted
                        && (m_progress.bytesCopied - bytesBefore != member.bytes
                            || ::fstat(member.source.get(), &after) != 0
                            || static_cast<std::uint64_t>(after.st_size) != member.bytes))) {
                    group.letGo(member.file);
                    member.kind = Kind::PassedOver;
                } else if (const std::error_code error = group.bytesSent(member.file)) {
                    fail(Step::Write, member.name, error);
                    cutAt(group, members, i);
                    return;
                }
                sent += member.bytes;
                // A card unmounted meanwhile, even lazily, would take the group's names where no
                // scan of the card finds them.
                if (!m_root.isStillMounted()) {
                    fail(Step::ReadBack, member.name);
                    cutAt(group, members, 0);
                    return;
                }
            }
            m_progress.bytesCopied = member.bytesAfter;
            if (std::chrono::steady_clock::now() - start >= longestGroup && i + 1 < members.size()) {
                cutAt(group, members, i + 1);
                break;
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (sent > 0 && took >= longestGroup / 4) {
            const double fitting =
                static_cast<double>(sent) / took.count() * std::chrono::duration<double>(longestGroup).count();
            m_groupBytes = std::clamp(static_cast<std::uint64_t>(fitting), fewestGroupBytes, mostGroupBytes);
        }
    }

    // Gives each written song its name. No file is replaced: should a name have been taken since
    // the group began, by a song before it in the group with the same name, or by another copy of
    // the program dropping the same song perhaps, the next number is tried where it holds other
    // bytes, and a song found there with the same bytes is that song. A name the card refuses
    // gives way to the next name it may store. Where the card's root folder runs out of entries,
    // the group's last songs give theirs back and start the next group. False when the copy ends
    // with the group, without a name flushed.
    bool giveNames(SongGroup &group, std::vector<Member> &members)
    {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].kind == Kind::Written && !giveName(group, members, i)) {
                cutAt(group, members, i);
                return writtenIn(members);
            }
        }
        return true;
    }

    // False when the song cannot be given a name, which ends the copy.
    bool giveName(SongGroup &group, std::vector<Member> &members, std::size_t i)
    {
        Member &member = members[i];
        // A converted song's source was known when its conversion began.
        const SameSongTest isSameSong = m_songs[member.index].converted
            ? convertedFrom(m_conversions->job(m_jobOf.at(member.index)).identity)
            : sameSongAs(m_songs[member.index], member.source.get());
        auto place = placeOnCard(m_folder, member.ownNames[member.ownName], isSameSong);
        for (;;) {
            if (!place) {
                fail(Step::Place, member.ownNames[member.ownName]);
                return false;
            }
            if (place->onCard == NameOnCard::SameSong) {
                group.letGo(member.file);
                member.kind = Kind::Held;
                break;
            }
            const std::error_code error = group.name(member.file, place->name);
            if (!error)
                break;
            if (error == std::errc::file_exists) {
                place = placeOnCard(m_folder, member.ownNames[member.ownName], isSameSong, place->number);
            } else if (isRefusedName(error) && member.ownName + 1 < member.ownNames.size()) {
                ++member.ownName;
                place = placeOnCard(m_folder, member.ownNames[member.ownName], isSameSong);
            } else if (const std::size_t last = lastWritten(members); isLackOfSpace(error) && last > i) {
                cutAt(group, members, last);
            } else {
                fail(Step::Entry, member.ownNames[member.ownName], error);
                return false;
            }
        }
        member.name = place->name;
        return true;
    }

    // Takes the songs from `first` on out of the group, their files removed; they start the next
    // group, unless the copy ends.
    void cutAt(SongGroup &group, std::vector<Member> &members, std::size_t first)
    {
        if (first >= members.size())
            return;
        for (std::size_t i = first; i < members.size(); ++i) {
            if (members[i].kind == Kind::Written) {
                group.cutAt(members[i].file);
                break;
            }
        }
        // The dialog goes back to the first of them, if it showed them.
        m_next = members[first].index;
        m_progress.song = std::min(m_progress.song, members[first].index);
        m_progress.bytesCopied =
            std::min(m_progress.bytesCopied, members[first].bytesAfter - m_songs[members[first].index].size);
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(first), members.end());
    }

    static bool writtenIn(const std::vector<Member> &members)
    {
        return std::any_of(members.begin(), members.end(),
                           [](const Member &member) { return member.kind == Kind::Written; });
    }

    static const Member &firstWritten(const std::vector<Member> &members)
    {
        return *std::find_if(members.begin(), members.end(),
                             [](const Member &member) { return member.kind == Kind::Written; });
    }

    // The index of the group's last written song; 0 when there is none.
    static std::size_t lastWritten(const std::vector<Member> &members)
    {
        for (std::size_t i = members.size(); i > 0; --i) {
            if (members[i - 1].kind == Kind::Written)
                return i - 1;
        }
        return 0;
    }

    // The index of the member written into the group's file.
    static std::size_t memberOfFile(const std::vector<Member> &members, std::size_t file)
    {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].kind == Kind::Written && members[i].file == file)
                return i;
        }
        return members.size();
    }

    // The group's songs are in place under their names: read back as the card lists them (see
    // readSongsOnCard), and listed in order. A song that cannot be read back ends the copy; the
    // songs of the group after it are whole on the card, but not listed.
    void list(const std::vector<Member> &members)
    {
        std::vector<std::string> names;
        for (const Member &member : members) {
            if (member.kind != Kind::PassedOver)
                names.push_back(member.name);
        }
        std::vector<std::optional<SongOnCard>> onCard;
        if (m_root.isStillMounted())
            onCard = readSongsOnCard(m_cardFolder, m_folder, names);
        onCard.resize(names.size());
        auto song = onCard.begin();
        bool listing = true;
        for (const Member &member : members) {
            if (member.kind == Kind::PassedOver) {
                m_result.unreadable.push_back(m_songs[member.index].path);
            } else if (!listing || !*song) {
                listing = false;
                // Whole on the card from here, listed or not.
                m_result.unlisted.push_back(member.name);
                fail(Step::ReadBack, member.name);
                ++song;
            } else {
                m_result.songs.push_back(std::move(**song++));
            }
        }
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

    // Writes the song's MP3 as its conversion makes it, then its head once more, as the conversion's
    // end left it. `whole` tells whether the song was converted whole. Ends early, without an
    // error, when the user cancels.
    std::error_code writeConverted(std::size_t song, int target, bool &whole)
    {
        whole = false;
        ConvertedSong &converted = m_conversions->song(m_jobOf.at(song));
        for (;;) {
            ConvertedSong::Taken taken = converted.take(conversionWait);
            switch (taken.kind) {
            case ConvertedSong::Taken::Waiting:
                break;
            case ConvertedSong::Taken::Bytes:
                if (const std::error_code error = writeAll(target, taken.bytes, -1))
                    return error;
                m_progress.bytesCopied += taken.bytes.size();
                break;
            case ConvertedSong::Taken::Finished:
                m_conversions->release(m_jobOf.at(song));
                whole = true;
                return writeAll(target, taken.bytes, 0);
            case ConvertedSong::Taken::Failed:
                m_conversions->release(m_jobOf.at(song));
                return {};
            }
            if (!report())
                return {};
        }
    }

    // At the offset given, or where the file stands for -1.
    static std::error_code writeAll(int target, const std::vector<std::uint8_t> &bytes, off_t offset)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t written = offset < 0
                ? ::write(target, bytes.data() + done, bytes.size() - done)
                : ::pwrite(target, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return lastError();
            done += static_cast<std::size_t>(written);
        }
        return {};
    }

    // From the share done in the time taken so far, once both say enough.
    void estimateTimeLeft()
    {
        const auto taken = std::chrono::steady_clock::now() - m_started;
        const std::uint64_t done = m_progress.bytesCopied;
        const std::uint64_t total = m_progress.bytesTotal;
        if (taken < estimateAfter || done == 0 || done >= total || done * estimateAfterShare < total) {
            m_progress.secondsLeft.reset();
            return;
        }
        const double seconds = std::chrono::duration<double>(taken).count();
        m_progress.secondsLeft = static_cast<std::uint64_t>(
            std::llround(seconds * static_cast<double>(total - done) / static_cast<double>(done)));
    }

    bool report()
    {
        estimateTimeLeft();
        if (m_report(m_progress))
            return true;
        m_result.cancelled = true;
        return false;
    }

    // Only the first failure is told: what follows from it says less. A card unmounted meanwhile
    // explains any failure: the songs so far are on it, and the rest could not go onto a card that
    // is no longer there.
    void fail(Step step, const std::string &name, std::error_code error = {})
    {
        if (m_result.failure)
            return;
        m_result.cardTakenAway = step != Step::OpenCard && !m_root.isStillMounted();
        m_result.failure = m_result.cardTakenAway ? "Die Karte " + m_cardRoot + " wurde während des Kopierens entfernt"
                                                  : failureText(step, error, name, m_cardRoot);
    }

    const CardRoot &m_root;
    CardFolder &m_cardFolder;
    const std::string &m_cardRoot;
    const std::vector<SongSource> &m_songs;
    const CopyProgressReport &m_report;
    int m_folder;
    CopyProgress m_progress;
    SongCopyResult m_result;
    // The first song of the next group.
    std::size_t m_next = 0;
    std::uint64_t m_groupBytes = firstGroupBytes;
    // Whether the card holds everything the copy changed, flushed.
    bool m_flushed = false;
    // Whether the root folder has a fixed number of entries, as far as the copy knows yet.
    bool m_rootMayRunShort = true;
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    // For each song to convert, its place among the conversions; and the songs an earlier drop
    // converted onto the card, under their names there.
    std::map<std::size_t, std::size_t> m_jobOf;
    std::map<std::size_t, std::string> m_convertedHeld;
    // Last, so that it goes first: every conversion stops before the copy is gone.
    std::unique_ptr<ConversionPool> m_conversions;
};

} // namespace

SongCopyResult copySongs(const CardRoot &cardRoot, CardFolder &cardFolder, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress)
{
    return SongCopy(cardRoot, cardFolder, songs, progress).run();
}

} // namespace card
