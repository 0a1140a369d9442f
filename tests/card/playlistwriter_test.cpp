/*
 * Saves playlists with writePlaylistFile and compares both the target's bytes and the names left
 * in its folder, so that a stray temporary file shows up. A save normally replaces the old file
 * through a temporary one, and rewrites the old file in place where there is no room or no right
 * for a second. FailingSink, passed in through a factory that receives the file descriptor, plays
 * a card that fails part way. Small tmpfs volumes stand for cards that are unmounted or full.
 */
#include "card/fat/temporaryfile.h"
#include "card/files/filedescriptor.h"
#include "card/playerplaylist/playlistwriter.h"
#include "core/failure.h"
#include "core/playlistformat.h"
#include "failuretext.h"
#include "filecontent.h"
#include "memorytracklist.h"
#include "playlistbytes.h"
#include "scratchfolder.h"
#include "tmpfsvolume.h"
#include "tracknames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the content is on disk when the
// save under test starts. The parent folder must exist already.
void writeFile(const fs::path &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// All rows are ticked, so a save of this list must equal playlistBytes(trackNames(count)).
MemoryTrackList tickedRows(int count)
{
    MemoryTrackList list;
    for (const std::string &name : trackNames(count))
        list.rows.push_back({name, true});
    return list;
}

// A sink that stores the first `limit` bytes of what it is given, then fails with `error`.
class FailingSink : public card::ByteSink
{
public:
    FailingSink(int fd, std::size_t limit, std::errc error)
        : m_file(card::fileSinkFor(fd))
        , m_limit(limit)
        , m_error(error)
    {
    }

    // A call that fits the limit goes through whole. A longer one really stores its first part
    // before the error is returned, so the file is left with a partial playlist, as after a card
    // is pulled out.
    std::error_code write(std::string_view bytes) override
    {
        if (bytes.size() <= m_limit)
            return m_file->write(bytes);
        // A real error from the file comes before the simulated one, so a broken test environment
        // is not mistaken for the intended failure.
        if (const std::error_code error = m_file->write(bytes.substr(0, m_limit)))
            return error;
        return std::make_error_code(m_error);
    }

private:
    std::unique_ptr<card::ByteSink> m_file;
    std::size_t m_limit;
    std::errc m_error;
};

class PlaylistWriterTest : public ::testing::Test
{
protected:
    // Folder and target are set here and not in the constructor so that a derived fixture can
    // point them at another volume.
    void SetUp() override
    {
        folder = scratch.path();
        target = folder / "PLAYLIST.DAT";
    }

    // Lists every entry, temporary files included. A folder is iterated in no defined order, hence
    // the sorting; capitals come before small letters.
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    const ScratchFolder scratch;
    fs::path folder;
    fs::path target;
};

TEST_F(PlaylistWriterTest, WritesTheTickedRowsFromTheTopDown)
{
    MemoryTrackList rows;
    rows.rows = {{"ONE.MP3", true}, {"TWO.MP3", false}, {"THREE.MP3", true}, {"FOUR.MP3", false}, {"FIVE.MP3", true}};

    card::writePlaylistFile(target.string(), core::playlistFile(rows));

    EXPECT_EQ(fileContent(target), playlistBytes({"ONE.MP3", "THREE.MP3", "FIVE.MP3"}));
    // The header's 128 bytes and 16 for each of the three ticked rows: 128 + 3 * 16 = 176.
    EXPECT_EQ(fs::file_size(target), 176u);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"PLAYLIST.DAT"});
}

TEST_F(PlaylistWriterTest, ReplacingALongerPlaylistLeavesNoneOfItsBytes)
{
    // Far longer than the 128 bytes of an empty playlist, so any old byte left behind the new end
    // would show.
    writeFile(target, std::string(4000, 'x'));
    MemoryTrackList none;

    card::writePlaylistFile(target.string(), core::playlistFile(none));

    EXPECT_EQ(fileContent(target), playlistBytes({}));
}

TEST_F(PlaylistWriterTest, TheReplacementKeepsTheOldPermissions)
{
    writeFile(target, "old");
    // A mode that a newly created file would not normally have, so it must have been carried over
    // from the old one.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(1)));

    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(PlaylistWriterTest, LeftoversOfACutShortSaveAreRemovedAndNothingElse)
{
    // What a save cut short leaves: an empty file, or the playlist's bytes or the first of them.
    const std::string playlist = playlistBytes(trackNames(2));
    // The name counts in either case: VTPL, four digits, .TMP. The content must be empty or a
    // playlist from its first byte on. With two tracks the playlist has 160 bytes, so the piece of
    // 60 ends inside the 128-byte header.
    const std::vector<std::pair<std::string, std::string>> leftovers{
        {"VTPL0042.TMP", ""}, {"vtpl9999.tmp", playlist}, {"VTPL0007.TMP", playlist.substr(0, 60)}};
    // Names that are not the program's, and files under its names that it did not write: a user's
    // notes, a playlist under the name with something after it ends.
    const std::vector<std::pair<std::string, std::string>> others{{"VTPL042.TMP", ""},
                                                                  {"VTPL00420.TMP", ""},
                                                                  {"VTPLAYER.TMP", ""},
                                                                  {"VTPL0042.MP3", ""},
                                                                  {"XVTPL0042.TMP", ""},
                                                                  {"vtpl0001.tmp", "my notes"},
                                                                  {"VTPL0002.TMP", "\n" + playlist},
                                                                  {"VTPL0003.TMP", "MP3LIST V1.1 "}};
    for (const auto &[name, content] : leftovers)
        writeFile(folder / name, content);
    for (const auto &[name, content] : others)
        writeFile(folder / name, content);
    // A name of the program's that is a link: what it points to is not the program's either.
    writeFile(folder / "notes.txt", "");
    // Followed, the link would lead to an empty file and look like a leftover, so the link itself
    // has to be recognised.
    fs::create_symlink("notes.txt", folder / "VTPL0004.TMP");

    // A single save does the clearing up, and does it for all leftovers in the folder.
    card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(1)));

    std::vector<std::string> expected{"PLAYLIST.DAT", "VTPL0004.TMP", "notes.txt"};
    for (const auto &[name, content] : others) {
        expected.push_back(name);
        // The names alone would not show a file that was emptied or overwritten, so the contents
        // are compared too.
        EXPECT_EQ(fileContent(folder / name), content) << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(), expected);
}

TEST_F(PlaylistWriterTest, AFileThatASaveUnderWayIsWritingIsNoLeftover)
{
    // Another copy of the program, saving into the same folder at this moment: its temporary
    // file is still empty.
    const card::FileDescriptor otherFolder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Created by the same class that a save uses and kept alive to the end of the test, so its
    // name stays in the folder while the save below looks for leftovers. It is declared after the
    // folder's descriptor and therefore destroyed before it.
    card::TemporaryFile otherSave(otherFolder.get());
    // create() returns an error that is false on success.
    ASSERT_FALSE(otherSave.create());

    card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(1)));

    EXPECT_EQ(folderNames(), (std::vector<std::string>{"PLAYLIST.DAT", otherSave.name()}));
    EXPECT_EQ(fileContent(target), playlistBytes(trackNames(1)));
}

TEST_F(PlaylistWriterTest, TwoProgramsSavingIntoOneFolderAtOnceBothSucceed)
{
    // Each process saves its own playlist again and again; its status is the number of failures.
    const auto saveRepeatedly = [this](const std::string &name) {
        // The parent returns at once with the child's id, so both children run side by side; only
        // the child goes on below.
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        // The child has to leave through _exit: returning would run the rest of the test and the
        // fixture's clean-up in a second process. The failures are capped at 100 because an exit
        // status holds only eight bits.
        int failures = 0;
        for (int round = 0; round < 100; ++round)
            failures += failureOf([&] {
                            card::writePlaylistFile((folder / name).string(), core::playlistFile(tickedRows(3)));
                        }).empty()
                ? 0
                : 1;
        ::_exit(std::min(failures, 100));
    };
    // The targets differ but the folder is shared, so each process meets the other's temporary
    // files, must not clear them away as leftovers and must not pick the same name.
    const pid_t first = saveRepeatedly("PLAYLIST.DAT");
    const pid_t second = saveRepeatedly("LISTE.DAT");

    for (const pid_t child : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that was killed by a signal has no exit status to read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed";
    }
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"LISTE.DAT", "PLAYLIST.DAT"}));
}

TEST_F(PlaylistWriterTest, ASymbolicLinkStaysOneAndWhatItPointsToIsReplaced)
{
    fs::create_directory(folder / "lists");
    writeFile(folder / "lists" / "real.dat", "old");
    // A name of the program's with a user's notes in it, placed in the folder where the link
    // leads: it must survive there as well.
    writeFile(folder / "lists" / "VTPL0004.TMP", "my notes");
    // The link is relative, so it has to be resolved from its own folder and not from the
    // process's working directory.
    fs::create_symlink("lists/real.dat", target);

    card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(2)));

    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::read_symlink(target), "lists/real.dat");
    EXPECT_EQ(fileContent(folder / "lists" / "real.dat"), playlistBytes(trackNames(2)));
    // Only the top folder is listed here, which shows that no temporary file stayed beside the
    // link.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"PLAYLIST.DAT", "lists"}));
    EXPECT_EQ(fileContent(folder / "lists" / "VTPL0004.TMP"), "my notes");
}

TEST_F(PlaylistWriterTest, WhatCannotBeCreatedIsReportedAndLeftAlone)
{
    const std::string old = "the old playlist";
    writeFile(target, old);
    // Nobody may write to the file now. The save must refuse it even when the tests run as root,
    // whom the kernel would not stop.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(folder / "SUB.DAT");
    // A pipe would wait for a program at its other end.
    ASSERT_EQ(::mkfifo((folder / "PIPE.DAT").c_str(), 0644), 0);

    // In turn a read-only file, a file in a folder that does not exist, a folder and a pipe. All
    // four give the same message with their own path.
    for (const fs::path &fileName :
         {target, folder / "gone" / "PLAYLIST.DAT", folder / "SUB.DAT", folder / "PIPE.DAT"}) {
        SCOPED_TRACE(fileName);
        EXPECT_EQ(failureOf([&] { card::writePlaylistFile(fileName.string(), core::playlistFile(tickedRows(2))); }),
                  "Datei " + fileName.string() + " kann nicht erstellt werden");
    }
    EXPECT_EQ(fileContent(target), old);
    // Neither the folder "gone" nor a temporary file was created on the way to the failure.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"PIPE.DAT", "PLAYLIST.DAT", "SUB.DAT"}));
    EXPECT_TRUE(fs::is_fifo(folder / "PIPE.DAT"));
}

TEST_F(PlaylistWriterTest, AWriteThatFailsPartWayKeepsTheOldPlaylist)
{
    const std::string old = playlistBytes({}) + "OLD.MP3";
    writeFile(target, old);

    // Five rows make 128 + 5 * 16 = 208 bytes. The limits stop the write before the first byte,
    // inside the header, and inside the second record, which spans bytes 144 to 159.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{150}}) {
        SCOPED_TRACE(limit);
        const auto pulledCard = [limit](int fd) {
            return std::make_unique<FailingSink>(fd, limit, std::errc::io_error);
        };
        // An input/output error ends the save. Unlike a lack of space, it must not lead to
        // rewriting the old file in place, which would destroy the only good copy.
        EXPECT_EQ(
            failureOf([&] { card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(5)), pulledCard); }),
            "Stream-Write-Fehler");
        EXPECT_EQ(fileContent(target), old);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"PLAYLIST.DAT"});
    }
}

TEST_F(PlaylistWriterTest, WithoutRoomForASecondCopyTheOldPlaceIsUsed)
{
    // A shorter playlist than the old one, and a longer one.
    for (const int tracks : {3, 300}) {
        SCOPED_TRACE(tracks);
        writeFile(target, std::string(2000, 'x'));
        struct stat before = {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        // The factory's first call gets a sink that reports no space at once. exchange then leaves
        // the flag false, so the second call, for the old file, gets a real sink. The flag is set
        // anew for each round of the loop.
        bool full = true;
        const auto fullCardOnce = [&full](int fd) -> std::unique_ptr<card::ByteSink> {
            if (!std::exchange(full, false))
                return card::fileSinkFor(fd);
            return std::make_unique<FailingSink>(fd, 0, std::errc::no_space_on_device);
        };

        card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(tracks)), fullCardOnce);

        struct stat written = {};
        ASSERT_EQ(::stat(target.c_str(), &written), 0);
        // A file renamed over the old one would bring its own inode; the same number shows that
        // the old file itself was rewritten.
        EXPECT_EQ(written.st_ino, before.st_ino) << "the playlist was not rewritten in its own place";
        EXPECT_EQ(fileContent(target), playlistBytes(trackNames(tracks)));
        EXPECT_EQ(folderNames(), std::vector<std::string>{"PLAYLIST.DAT"});
    }
}

TEST_F(PlaylistWriterTest, AWritableFileInAFolderThatTakesNoNewEntryIsRewrittenInPlace)
{
    // A user who may write the old playlist, but not add a file to its folder.
    constexpr uid_t user = 65534;
    writeFile(target, std::string(2000, 'x'));
    // Giving a file to another user takes root, so the test fails here without it.
    ASSERT_EQ(::chown(target.c_str(), user, user), 0);
    // The folder still belongs to whoever runs the test. The other user may list and enter it, but
    // not create a file in it.
    fs::permissions(folder,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                        | fs::perms::others_exec);

    // The block runs in a child process, so giving up root does not affect the tests after it. The
    // group is changed first, because after setuid the process would no longer have the right to
    // do so. Status 2 means that the ids could not be changed, 1 that the save failed with its
    // text on stderr; the pattern "^$" asks for no text at all.
    EXPECT_EXIT(
        {
            if (::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(2);
            const std::string failure =
                failureOf([&] { card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(3))); });
            std::fputs(failure.c_str(), stderr);
            ::_exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(fileContent(target), playlistBytes(trackNames(3)));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"PLAYLIST.DAT"});
}

TEST_F(PlaylistWriterTest, AFolderOnAnotherVolumeThanWhenChosenGetsNothing)
{
    // The card's mount folder, the card unmounted since: the folder is on the computer's disk now.
    TmpfsVolume card(scratch.path());
    ASSERT_TRUE(card.isMounted()) << card.error();
    // Taken while the card is mounted. The same value goes into both saves, and only the second
    // finds the folder on a different volume.
    const std::optional<card::VolumeId> chosenOn = card::volumeOf(card.path().string());
    const fs::path playlist = card.path() / "PLAYLIST.DAT";
    card::writePlaylistFile(playlist.string(), core::playlistFile(tickedRows(1)), card::fileSinkFor, chosenOn);
    EXPECT_EQ(fileContent(playlist), playlistBytes(trackNames(1)));

    // The mount folder remains and its path still works, so without the volume check the save
    // would succeed on the wrong disk.
    card.unmount();
    EXPECT_EQ(failureOf([&] {
                  card::writePlaylistFile(playlist.string(), core::playlistFile(tickedRows(1)), card::fileSinkFor,
                                          chosenOn);
              }),
              "Datei " + playlist.string() + " kann nicht erstellt werden");
    // The refusal comes without leaving anything behind, not even a temporary file.
    EXPECT_TRUE(fs::is_empty(card.path()));
}

TEST_F(PlaylistWriterTest, TheHomeFoldersVolumeGetsThePlaylistTheUserChoseThere)
{
    // Songs never go onto the computer's own volumes, but a playlist goes wherever the user saves
    // it: here onto a volume of its own that holds the home folder, as a home partition does.
    TmpfsVolume home(scratch.path());
    ASSERT_TRUE(home.isMounted()) << home.error();
    const char *homeBefore = std::getenv("HOME");
    // Copied into a string at once, as setenv may invalidate the pointer that getenv returned.
    const std::string restored = homeBefore ? homeBefore : "";
    ::setenv("HOME", home.path().c_str(), 1);
    const fs::path playlist = home.path() / "PLAYLIST.DAT";
    // The result is kept as text and checked further down, so HOME is set back before any
    // expectation can fail.
    const std::string failure = failureOf([&] {
        card::writePlaylistFile(playlist.string(), core::playlistFile(tickedRows(1)), card::fileSinkFor,
                                card::volumeOf(home.path().string()));
    });
    ::setenv("HOME", restored.c_str(), 1);

    EXPECT_EQ(failure, "");
    EXPECT_EQ(fileContent(playlist), playlistBytes(trackNames(1)));
}

// A real file system that runs full: a tiny tmpfs. Mounting it needs root, as CI has.
class FullFileSystemTest : public PlaylistWriterTest
{
protected:
    // Takes the place of the base fixture's set-up and points folder and target at the small
    // volume. The old playlist is written before the filler so that it has its space.
    void SetUp() override
    {
        ASSERT_TRUE(volume.isMounted()) << volume.error();
        folder = volume.path();
        target = folder / "PLAYLIST.DAT";
        writeFile(target, old);
        // Fill the rest, a page at a time, until the file system refuses.
        std::ofstream filler(folder / "FILLER.BIN", std::ios::binary);
        // Each page is flushed because a write that only reaches the stream's buffer would not
        // notice the full volume. The loop ends at the first failure.
        const std::string page(4096, 'f');
        while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
        }
    }
    // Room for four pages of 4096 bytes. The scratch folder belongs to the base class, so it
    // exists before this member is built in it.
    const TmpfsVolume volume{scratch.path(), "16k"};
    const std::string old = playlistBytes({}) + "OLD.MP3";
};

TEST_F(FullFileSystemTest, APlaylistLargerThanTheOldOneFailsAndKeepsIt)
{
    // 300 rows make 4928 bytes, more than the one page that the old playlist of 135 bytes
    // occupies. Neither a second file nor the old place can hold them, and the old content must
    // not be touched in finding that out.
    EXPECT_EQ(failureOf([&] { card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(300))); }),
              "Stream-Write-Fehler");
    EXPECT_EQ(fileContent(target), old);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"FILLER.BIN", "PLAYLIST.DAT"}));
}

TEST_F(FullFileSystemTest, APlaylistThatFitsTheOldSpaceIsWritten)
{
    // 176 bytes fit the page that the old playlist already occupies, so the save succeeds although
    // the volume has no room for another file's data.
    card::writePlaylistFile(target.string(), core::playlistFile(tickedRows(3)));
    EXPECT_EQ(fileContent(target), playlistBytes(trackNames(3)));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"FILLER.BIN", "PLAYLIST.DAT"}));
}

} // namespace
