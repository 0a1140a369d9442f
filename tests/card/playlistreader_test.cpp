#include "card/fat/cardroot.h"
#include "card/playerplaylist/playlistreader.h"
#include "card/playerplaylist/playlistwriter.h"
#include "core/failure.h"
#include "core/playlistformat.h"
#include "memorytracklist.h"
#include "playlistbytes.h"
#include "scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// What this process has read so far, as the kernel counts it.
std::uint64_t bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        std::uint64_t value = 0;
        io >> value;
        if (field == "rchar:")
            return value;
    }
    throw std::runtime_error("/proc/self/io has no count of bytes read");
}

class PlaylistReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { playlist = (scratch.path() / "PLAYLIST.DAT").string(); }

    // The names read, or the failure's text.
    std::string readBack() const
    {
        try {
            const std::optional<std::vector<std::string>> read =
                card::readPlaylist(card::CardRoot(folder()), "PLAYLIST.DAT");
            if (!read)
                return "none";
            std::string names;
            for (const std::string &name : *read)
                names += name + ";";
            return names;
        } catch (const core::Failure &failure) {
            return failure.what();
        }
    }

    // The card root the playlist lies in, as the window names it.
    std::string folder() const { return scratch.path().string() + "/"; }

    const ScratchFolder scratch;
    std::string playlist;
};

TEST_F(PlaylistReaderTest, ReadsWhatTheWriterWrote)
{
    MemoryTrackList rows;
    rows.rows = {
        {"ONE.MP3", true}, {"TWO.MP3", false}, {"MÜLLER~1.MP3", true}, {"", true}, {"ABCDEFGHIJKLMNOPQ.MP3", true}};
    card::writePlaylistFile(playlist, core::playlistFile(rows));
    EXPECT_EQ(readBack(), "ONE.MP3;MÜLLER~1.MP3;;ABCDEFGHIJKLMNOP;");
}

TEST_F(PlaylistReaderTest, FilesThatGiveNoOrder)
{
    const std::string header = playlistBytes({});
    const std::string record = std::string("A.MP3") + std::string(11, '\0');
    const struct
    {
        const char *what;
        std::optional<std::string> content;
        std::string failure;
    } cases[] = {
        {"no such file", std::nullopt, "none"},
        {"an empty file", "", "Datei " + playlist + " ist keine Playliste"},
        {"a truncated one", header + record.substr(0, 10), "Datei " + playlist + " ist keine Playliste"},
        {"no playlist at all", "#EXTM3U\nA.MP3\n", "Datei " + playlist + " ist keine Playliste"},
        {"another header", "MP3LIST V2.0 " + header.substr(13) + record, "Datei " + playlist + " ist keine Playliste"},
    };
    for (const auto &file : cases) {
        SCOPED_TRACE(file.what);
        fs::remove(playlist);
        if (file.content)
            std::ofstream(playlist, std::ios::binary) << *file.content;
        EXPECT_EQ(readBack(), file.failure);
    }
}

TEST_F(PlaylistReaderTest, WhatIsNoPlainFileFailsAtOnce)
{
    // Nothing here may wait or read on without end: a pipe that no program writes to, a device
    // that never ends. A folder opens, but does not read; root may read any plain file.
    const struct
    {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [this] { fs::create_directory(playlist); }},
        {"a pipe", [this] { ASSERT_EQ(::mkfifo(playlist.c_str(), 0644), 0); }},
        {"a link to an endless device", [this] { fs::create_symlink("/dev/zero", playlist); }},
    };
    for (const auto &file : cases) {
        SCOPED_TRACE(file.what);
        fs::remove(playlist);
        file.make();
        EXPECT_EQ(readBack(), "Datei " + playlist + " kann nicht gelesen werden");
    }
}

TEST_F(PlaylistReaderTest, NoPlaylistIsLargerThanAFat32FolderCanName)
{
    // 65,536 records, as many as a FAT32 folder has entries, are the most a playlist holds.
    constexpr std::size_t largest = 128 + 65536 * 16;
    const std::string header = playlistBytes({});
    const std::string record = std::string("A.MP3") + std::string(11, '\0');
    std::string bytes = header;
    while (bytes.size() < largest)
        bytes += record;
    std::ofstream(playlist, std::ios::binary) << bytes;
    EXPECT_EQ(card::readPlaylist(card::CardRoot(folder()), "PLAYLIST.DAT").value().size(), 65536u);

    // One record more, and a gigabyte of zeros, which is not read at all.
    std::ofstream(playlist, std::ios::binary | std::ios::app) << record;
    EXPECT_EQ(readBack(), "Datei " + playlist + " ist keine Playliste");
    fs::resize_file(playlist, std::uintmax_t{1} << 30);
    const std::uint64_t readBefore = bytesReadSoFar();
    EXPECT_EQ(readBack(), "Datei " + playlist + " ist keine Playliste");
    EXPECT_LT(bytesReadSoFar() - readBefore, largest);
}

} // namespace
