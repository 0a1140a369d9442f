#include "card/playlistwriter.h"
#include "core/failure.h"
#include "memorytracklist.h"
#include "playlistbytes.h"
#include "scratchfolder.h"
#include "tmpfsvolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> trackNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("TRACK" + std::to_string(i) + ".MP3");
    return names;
}

MemoryTrackList tickedRows(int count)
{
    MemoryTrackList list;
    for (const std::string &name : trackNames(count))
        list.rows.push_back({name, true});
    return list;
}

// The text the writer failed with, or "" when it did not fail.
std::string failureOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const core::Failure &failure) {
        return failure.what();
    }
    return {};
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

    std::error_code write(std::string_view bytes) override
    {
        if (bytes.size() <= m_limit)
            return m_file->write(bytes);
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
    void SetUp() override
    {
        folder = scratch.path();
        target = folder / "PLAYLIST.DAT";
    }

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

    card::writePlaylist(target.string(), rows);

    EXPECT_EQ(readFile(target), playlistBytes({"ONE.MP3", "THREE.MP3", "FIVE.MP3"}));
    EXPECT_EQ(fs::file_size(target), 176u);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"PLAYLIST.DAT"});
}

TEST_F(PlaylistWriterTest, ReplacingALongerPlaylistLeavesNoneOfItsBytes)
{
    writeFile(target, std::string(4000, 'x'));
    MemoryTrackList none;

    card::writePlaylist(target.string(), none);

    EXPECT_EQ(readFile(target), playlistBytes({}));
}

TEST_F(PlaylistWriterTest, TheReplacementKeepsTheOldPermissions)
{
    writeFile(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    card::writePlaylist(target.string(), tickedRows(1));

    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(PlaylistWriterTest, LeftoversOfACutShortSaveAreRemovedAndNothingElse)
{
    const std::vector<std::string> leftovers{"VTPL0042.TMP", "vtpl9999.tmp"};
    const std::vector<std::string> others{"VTPL042.TMP", "VTPL00420.TMP", "VTPLAYER.TMP", "VTPL0042.MP3",
                                          "XVTPL0042.TMP"};
    for (const std::string &name : leftovers)
        writeFile(folder / name, "left over");
    for (const std::string &name : others)
        writeFile(folder / name, "kept");

    card::writePlaylist(target.string(), tickedRows(1));

    std::vector<std::string> expected = others;
    expected.push_back("PLAYLIST.DAT");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(), expected);
}

TEST_F(PlaylistWriterTest, ASymbolicLinkStaysOneAndWhatItPointsToIsReplaced)
{
    fs::create_directory(folder / "lists");
    writeFile(folder / "lists" / "real.dat", "old");
    fs::create_symlink("lists/real.dat", target);

    card::writePlaylist(target.string(), tickedRows(2));

    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::read_symlink(target), "lists/real.dat");
    EXPECT_EQ(readFile(folder / "lists" / "real.dat"), playlistBytes(trackNames(2)));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"PLAYLIST.DAT", "lists"}));
}

TEST_F(PlaylistWriterTest, WhatCannotBeCreatedIsReportedAndLeftAlone)
{
    const std::string old = "the old playlist";
    writeFile(target, old);
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(folder / "SUB.DAT");

    for (const fs::path &fileName : {target, folder / "gone" / "PLAYLIST.DAT", folder / "SUB.DAT"}) {
        SCOPED_TRACE(fileName);
        EXPECT_EQ(failureOf([&] { card::writePlaylist(fileName.string(), tickedRows(2)); }),
                  "Datei " + fileName.string() + " kann nicht erstellt werden");
    }
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"PLAYLIST.DAT", "SUB.DAT"}));
}

TEST_F(PlaylistWriterTest, AWriteThatFailsPartWayKeepsTheOldPlaylist)
{
    const std::string old = playlistBytes({}) + "OLD.MP3";
    writeFile(target, old);

    for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{150}}) {
        SCOPED_TRACE(limit);
        const auto pulledCard = [limit](int fd) {
            return std::make_unique<FailingSink>(fd, limit, std::errc::io_error);
        };
        EXPECT_EQ(failureOf([&] { card::writePlaylist(target.string(), tickedRows(5), pulledCard); }),
                  "Stream-Write-Fehler");
        EXPECT_EQ(readFile(target), old);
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
        bool full = true;
        const auto fullCardOnce = [&full](int fd) -> std::unique_ptr<card::ByteSink> {
            if (!std::exchange(full, false))
                return card::fileSinkFor(fd);
            return std::make_unique<FailingSink>(fd, 0, std::errc::no_space_on_device);
        };

        card::writePlaylist(target.string(), tickedRows(tracks), fullCardOnce);

        struct stat written = {};
        ASSERT_EQ(::stat(target.c_str(), &written), 0);
        EXPECT_EQ(written.st_ino, before.st_ino) << "the playlist was not rewritten in its own place";
        EXPECT_EQ(readFile(target), playlistBytes(trackNames(tracks)));
        EXPECT_EQ(folderNames(), std::vector<std::string>{"PLAYLIST.DAT"});
    }
}

// A real file system that runs full: a tiny tmpfs. Mounting it needs root, as CI has.
class FullFileSystemTest : public PlaylistWriterTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.isMounted()) << volume.error();
        folder = volume.path();
        target = folder / "PLAYLIST.DAT";
        writeFile(target, old);
        // Fill the rest, a page at a time, until the file system refuses.
        std::ofstream filler(folder / "FILLER.BIN", std::ios::binary);
        const std::string page(4096, 'f');
        while (filler.write(page.data(), page.size()) && filler.flush()) {
        }
    }
    const TmpfsVolume volume{scratch.path(), "16k"};
    const std::string old = playlistBytes({}) + "OLD.MP3";
};

TEST_F(FullFileSystemTest, APlaylistLargerThanTheOldOneFailsAndKeepsIt)
{
    EXPECT_EQ(failureOf([&] { card::writePlaylist(target.string(), tickedRows(300)); }), "Stream-Write-Fehler");
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"FILLER.BIN", "PLAYLIST.DAT"}));
}

TEST_F(FullFileSystemTest, APlaylistThatFitsTheOldSpaceIsWritten)
{
    card::writePlaylist(target.string(), tickedRows(3));
    EXPECT_EQ(readFile(target), playlistBytes(trackNames(3)));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"FILLER.BIN", "PLAYLIST.DAT"}));
}

} // namespace
