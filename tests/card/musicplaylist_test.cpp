// Playlists of music players dropped onto the list: the songs they name, in their order, and what
// they cannot give, from files written here as the players write them, in a folder of songs.

#include "card/musicplaylists/musicplaylist.h"
#include "card/songs/droppedfiles.h"

#include "scratchfolder.h"
#include "taggedsongs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;
using Unusable = std::vector<card::UnusableNamed>;
constexpr auto missing = card::UnusableEntry::Missing;
constexpr auto notASong = card::UnusableEntry::NotASong;
constexpr auto stream = card::UnusableEntry::Stream;

const card::CollectingProgress readAll = [](const card::Collecting &) { return true; };

void writeFile(const fs::path &path, const std::string &content)
{
    // An output stream creates no folders, so the missing ones are made first. The temporary
    // stream below is closed at the end of its statement, which puts the content on disk before
    // any reading starts.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// One playlist file with what collecting it must give. A row names its reading only where the file
// is refused.
struct PlaylistCase
{
    const char *what;
    const char *file;    // in the library's folder "listen"
    std::string content; // "LIB" stands for the library's absolute path
    Names songs;         // relative to the library
    Unusable unusable;   // "LIB" for the library
    card::PlaylistReading reading = card::PlaylistReading::Read;
};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as find would then match at every
// position.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The library: songs beside the playlists' folder and below it, a FLAC file, a folder named as a
// song, and a link to itself, neither of which can be read as one.
class MusicPlaylist : public ::testing::Test
{
protected:
    // The song files hold only their own names as content, no audio, so the tests depend on paths
    // and extensions and not on real MP3 data.
    void SetUp() override
    {
        for (const char *song : {"Alte Viertel.mp3", "Alte Viertel 2.mp3", "Müller.mp3", "listen/Zwei.MP3"})
            writeFile(m_library.path() / song, song);
        writeFile(m_library.path() / "cover.flac", "fLaC");
        // The extension alone would pass for a song; that it is a folder must make it NotASong.
        fs::create_directories(m_library.path() / "Ordner.mp3");
        // The link's target is its own name, so opening it fails with too many levels of links.
        // The test expects Unreadable for it, as distinct from Missing.
        fs::create_symlink("Schleife.mp3", m_library.path() / "Schleife.mp3");
    }

    std::string lib() const { return m_library.path().string(); }

    // A helper that returns a value cannot use ASSERT. It records the failure and hands back an
    // empty result, so the caller's comparisons go on without touching an empty optional.
    card::DroppedFiles dropped(const std::vector<std::string> &paths) const
    {
        std::optional<card::DroppedFiles> files = card::collectDroppedFiles(paths, readAll);
        EXPECT_TRUE(files);
        return files.value_or(card::DroppedFiles());
    }

    // The collected paths keep their detours, so they are normalised before they are compared:
    // "LIB/listen/../Müller.mp3" becomes "Müller.mp3". This works on the text alone and resolves
    // no links.
    Names relativeSongs(const card::DroppedFiles &files) const
    {
        Names songs;
        for (const card::SongSource &song : files.songs)
            songs.push_back(fs::path(song.path).lexically_normal().lexically_relative(m_library.path()).string());
        return songs;
    }

private:
    // GoogleTest builds a new fixture object for each test, so files that one test writes are not
    // seen by the next.
    ScratchFolder m_library;
};

} // namespace

// Each row is written into "listen", dropped alone, and compared by its songs, its reading and its
// unusable entries.
TEST_F(MusicPlaylist, SongsInThePlaylistsOrderAndTheEntriesItCannotGive)
{
    // In the Windows row, byte 0xfc becomes "ü", 0x80 becomes "€" and backslashes become slashes.
    // Percent signs are decoded in URLs and XSPF locations, but not in a plain path: the PLS row's
    // "Alte%20Viertel.mp3" is looked for literally and is missing. That row also shows the numeric
    // order, 1, 2, 10, with both spellings of File1 kept. Unusable paths stay unnormalised, as in
    // "LIB/listen/../fehlt.mp3". The binary row passes its length, 16, because a string built from
    // the literal alone would end at the first zero byte.
    const PlaylistCase cases[] = {
        {"VLC: extended M3U, absolute paths, a comment",
         "vlc.m3u",
         "#EXTM3U\n#EXTINF:213,Alte Viertel\nLIB/Alte Viertel 2.mp3\n# ein Kommentar\n\nLIB/Alte Viertel.mp3\n",
         {"Alte Viertel 2.mp3", "Alte Viertel.mp3"},
         {}},
        {"Windows: Windows-1252, CRLF, relative paths with \\",
         "windows.M3U",
         "#EXTM3U\r\n#EXTINF:180,M\xfcller\r\n..\\M\xfcller.mp3\r\nZwei.MP3\r\n..\\fehlt \x80.mp3\r\n",
         {"Müller.mp3", "listen/Zwei.MP3"},
         {{"LIB/listen/../fehlt €.mp3", missing}}},
        {"UTF-8 M3U, with a byte-order mark and relative paths with /",
         "utf8.m3u",
         "\xEF\xBB\xBF../Müller.mp3\n./Zwei.MP3\n",
         {"Müller.mp3", "listen/Zwei.MP3"},
         {}},
        {"M3U8 is UTF-8", "liste.m3u8", "#EXTM3U\n#EXTINF:-1,Müller\n../Müller.mp3\n", {"Müller.mp3"}, {}},
        {"file URLs, percent-encoded, on this computer or another; a stream",
         "urls.m3u",
         "file://LIB/M%C3%BCller.mp3\nfile://localhost/LIB/Alte%20Viertel.mp3\nfile://server/musik/a.mp3\n"
         "http://radio.example/live.mp3\n",
         {"Müller.mp3", "Alte Viertel.mp3"},
         {{"file://server/musik/a.mp3", stream}, {"http://radio.example/live.mp3", stream}}},
        {"a song twice stands at its first place; a FLAC, a missing file and a missing FLAC, a folder, "
         "a link to itself",
         "doppelt.m3u",
         "../Alte Viertel.mp3\nZwei.MP3\n../Alte Viertel.mp3\n.././Alte Viertel.mp3\n../cover.flac\n"
         "../fehlt.mp3\n../fehlt.flac\n../Ordner.mp3\n../Schleife.mp3\n",
         {"Alte Viertel.mp3", "listen/Zwei.MP3"},
         {{"LIB/listen/../cover.flac", notASong},
          {"LIB/listen/../fehlt.mp3", missing},
          {"LIB/listen/../fehlt.flac", missing},
          {"LIB/listen/../Ordner.mp3", notASong},
          {"LIB/listen/../Schleife.mp3", card::UnusableEntry::Unreadable}}},
        {"Rhythmbox: PLS with URLs, entries out of numeric order",
         "rhythmbox.pls",
         "[playlist]\nX-GNOME-Title=Auto\nNumberOfEntries=3\nFile10=file://LIB/M%C3%BCller.mp3\nTitle10=M\n"
         "File2=Zwei.MP3\nfile1=../Alte%20Viertel.mp3\nFile1=../Alte Viertel.mp3\nVersion=2\n",
         {"Alte Viertel.mp3", "listen/Zwei.MP3", "Müller.mp3"},
         {{"LIB/listen/../Alte%20Viertel.mp3", missing}}},
        {"Strawberry: XSPF with its namespace, relative and absolute locations, two for one track",
         "strawberry.xspf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><title>Auto</title><trackList>\n"
         "<track><location>../M%C3%BCller.mp3</location><title>Müller</title></track>\n"
         "<track><location>file://LIB/Alte%20Viertel%202.mp3</location>"
         "<location>../Alte%20Viertel.mp3</location></track>\n"
         "<track><title>ohne Ort</title></track>\n"
         "<track><location>https://example.org/a.mp3</location></track>\n"
         "<track><location> Zwei.MP3 </location></track>\n"
         "</trackList></playlist>\n",
         {"Müller.mp3", "Alte Viertel 2.mp3", "listen/Zwei.MP3"},
         {{"https://example.org/a.mp3", stream}}},
        {"empty entries are passed over: a PLS's, and an XSPF track's location before the one it has",
         "leer.xspf",
         "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>"
         "<track><location></location><location>../M%C3%BCller.mp3</location></track>"
         "<track><location> </location></track></trackList></playlist>",
         {"Müller.mp3"},
         {}},
        {"a PLS's empty entries are passed over",
         "leer.pls",
         "[playlist]\nFile1=\nFile2=Zwei.MP3\nFile3= \n",
         {"listen/Zwei.MP3"},
         {}},
        {"an empty playlist", "leer.m3u", "", {}, {}},
        {"a binary file named .m3u",
         "bild.m3u",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         {},
         {},
         card::PlaylistReading::NotAPlaylist},
        {"malformed XML",
         "kaputt.xspf",
         "<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
         "<location>../Müller.mp3</location></track></playlist>",
         {},
         {},
         card::PlaylistReading::NotAPlaylist},
        {"XML that is no XSPF",
         "fremd.xspf",
         "<?xml version=\"1.0\"?><html><body>../Müller.mp3</body></html>",
         {},
         {},
         card::PlaylistReading::NotAPlaylist},
        {"a PLS without its head",
         "ohnekopf.pls",
         "File1=../Müller.mp3\n",
         {},
         {},
         card::PlaylistReading::NotAPlaylist},
    };
    for (const PlaylistCase &playlistCase : cases) {
        SCOPED_TRACE(playlistCase.what);
        const fs::path playlist = fs::path(lib()) / "listen" / playlistCase.file;
        // The library's path is known only at run time, so it replaces "LIB" here. The unusable
        // names are turned back the same way below, which lets the table hold fixed texts.
        writeFile(playlist, replaced(playlistCase.content, "LIB", lib()));

        const card::DroppedFiles files = dropped({playlist.string()});

        EXPECT_EQ(relativeSongs(files), playlistCase.songs);
        // A playlist that was dropped itself is not listed among the other files, even when it is
        // refused.
        EXPECT_TRUE(files.others.empty());
        // This must stop the test on failure, since front() on an empty vector is undefined.
        ASSERT_EQ(files.playlists.size(), 1U);
        const card::DroppedPlaylist &taken = files.playlists.front();
        EXPECT_EQ(taken.name, playlistCase.file);
        EXPECT_EQ(taken.reading, playlistCase.reading);
        // The flag is true exactly where at least one song was found, so it is false for the empty
        // playlist and for the refused ones.
        EXPECT_EQ(taken.namesSongs, !playlistCase.songs.empty());
        Unusable unusable;
        for (const card::UnusableNamed &entry : taken.unusable)
            unusable.push_back({replaced(entry.name, lib(), "LIB"), entry.reason});
        EXPECT_EQ(unusable, playlistCase.unusable);
        // The count equals the list's length here because no row has more than five unusable
        // entries; a later test goes past the ten that are named.
        EXPECT_EQ(taken.unusableCount, playlistCase.unusable.size());
    }
}

TEST_F(MusicPlaylist, AFileTooLargeForAPlaylistIsRefusedUnread)
{
    const fs::path playlist = fs::path(lib()) / "gross.m3u";
    writeFile(playlist, "Müller.mp3\n");
    // Sparse: reading it whole would take long and take its size in memory.
    fs::resize_file(playlist, std::uintmax_t{1} << 40);
    // At 2^40 bytes, one tebibyte, the file is still reported under playlists because of its
    // extension, but as NotAPlaylist. The entry it begins with names a song that exists beside it,
    // so an empty song list shows that nothing was taken from it.
    const card::DroppedFiles files = dropped({playlist.string()});
    ASSERT_EQ(files.playlists.size(), 1U);
    EXPECT_EQ(files.playlists.front().reading, card::PlaylistReading::NotAPlaylist);
    EXPECT_TRUE(files.songs.empty());
}

TEST_F(MusicPlaylist, EntriesThatCannotBeCopiedAreCountedAndTheFirstOnesNamed)
{
    std::string lines;
    for (int k = 0; k < 100000; ++k)
        lines += "http://radio.example/" + std::to_string(k) + "\n";
    // The one real song stands after all the streams, so it is found only if reading goes on once
    // the list of named entries is full.
    writeFile(fs::path(lib()) / "radio.m3u", lines + "Müller.mp3\n");
    const card::DroppedFiles files = dropped({lib() + "/radio.m3u"});
    EXPECT_EQ(relativeSongs(files), Names{"Müller.mp3"});
    ASSERT_EQ(files.playlists.size(), 1U);
    EXPECT_EQ(files.playlists.front().unusableCount, 100000U);
    // The streams are numbered from 0, so the tenth and last one named ends in 9, while the count
    // above covers all 100000.
    ASSERT_EQ(files.playlists.front().unusable.size(), 10U);
    EXPECT_EQ(files.playlists.front().unusable.back(), (card::UnusableNamed{"http://radio.example/9", stream}));
}

TEST_F(MusicPlaylist, PlaylistSongsComeFirstAndOneInADroppedFolderIsNotFollowed)
{
    // Trace of the order: a.m3u gives "Müller" and "Alte Viertel"; b.pls adds only "Alte Viertel
    // 2", since "Müller" already has its place; the folder then adds "Zwei". The song dropped
    // loose is already there through a.m3u and does not appear again.
    writeFile(fs::path(lib()) / "listen/a.m3u", "../Müller.mp3\n../Alte Viertel.mp3\n");
    writeFile(fs::path(lib()) / "listen/b.pls", "[playlist]\nFile1=../Alte Viertel 2.mp3\nFile2=../Müller.mp3\n");

    // The folder's own songs, and the one song dropped loose that a playlist names as well.
    const card::DroppedFiles files =
        dropped({lib() + "/listen", lib() + "/Alte Viertel.mp3", lib() + "/listen/a.m3u", lib() + "/listen/b.pls"});

    EXPECT_EQ(relativeSongs(files), (Names{"Müller.mp3", "Alte Viertel.mp3", "Alte Viertel 2.mp3", "listen/Zwei.MP3"}));
    // Found while going through the dropped folder, both playlists are listed by name like any
    // other file that is no song. Sorting frees the comparison from the order in which the folder
    // lists them.
    Names others = files.others;
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (Names{"a.m3u", "b.pls"}));
    // Only the two playlists dropped by their own paths count here; the same files met inside the
    // folder add no further entries.
    ASSERT_EQ(files.playlists.size(), 2U);
    EXPECT_TRUE(files.playlists[1].namesSongs);
}

namespace {

// An environment variable set for a test's time, then as it was.
class EnvironmentVariable
{
public:
    // The old value is copied before setenv runs, because the pointer from getenv may become
    // invalid once the environment changes.
    EnvironmentVariable(const char *name, const std::string &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set is removed again instead of being left empty, since programs can
    // tell the two apart.
    ~EnvironmentVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would put the old value back a second time, possibly over a value set in between.
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    // Empty when the variable was not set before.
    std::optional<std::string> m_old;
};

} // namespace

TEST(MpdPlaylist, SongsNamedRelativeToTheDaemonsMusicFolderFoundThere)
{
    // The daemon saves its playlists in a folder of their own, the songs' paths relative to the
    // music folder that its configuration names.
    const struct
    {
        const char *what;
        // The first row has two music_directory lines. The one inside the audio_output block must
        // be ignored in favour of the one outside any block. In the second row the file holds \"
        // within the quoted path, which stands for a plain quote in the folder's name.
        const char *configuration; // in the home folder
        std::string content;
        const char *musicFolder; // where the songs are, in the home folder
    } cases[] = {
        {"the user's configuration, the home folder as ~, a block of an output before it", ".config/mpd/mpd.conf",
         "# Musik\naudio_output {\n\ttype \"pulse\"\n\tmusic_directory \"/anderswo\"\n}\n"
         "music_directory\t\"~/Musik\"\nplaylist_directory \"~/.config/mpd/playlists\"\n",
         "Musik"},
        {"the older one in the home folder, the path as $HOME, a quote in it", ".mpdconf",
         "music_directory \"$HOME/Die \\\"Musik\\\"/\"\n", "Die \"Musik\""},
    };
    for (const auto &mpd : cases) {
        SCOPED_TRACE(mpd.what);
        // Declared before the two variables and so destroyed after them: HOME no longer points to
        // the scratch folder when that folder goes away.
        const ScratchFolder home;
        const EnvironmentVariable homeVariable("HOME", home.path().string());
        // Replaces whatever the session has set, so that a configuration of the person running the
        // tests is not picked up.
        const EnvironmentVariable configHome("XDG_CONFIG_HOME", "");
        writeFile(home.path() / mpd.configuration, mpd.content);
        const fs::path music = home.path() / mpd.musicFolder;
        writeFile(music / "Album/Eins.mp3", "Eins");
        writeFile(music / "Album/cover.flac", "fLaC");
        // A song beside the playlist is the one it names.
        writeFile(music / "Album/Zwei.mp3", "Zwei");
        const fs::path playlists = home.path() / ".config/mpd/playlists";
        writeFile(playlists / "Album/Zwei.mp3", "daneben");
        // Each entry is looked for beside the playlist first, then in the music folder. "Eins" is
        // found only in the music folder, "Zwei" in both and taken from beside the playlist.
        // "fehlt" is in neither and is reported with its path beside the playlist. The FLAC is
        // found in the music folder and reported with its path there.
        writeFile(playlists / "Auto.m3u", "Album/Eins.mp3\nAlbum/Zwei.mp3\nAlbum/fehlt.mp3\nAlbum/cover.flac\n");

        const std::optional<card::DroppedFiles> files =
            card::collectDroppedFiles({(playlists / "Auto.m3u").string()}, readAll);
        // The result is dereferenced below, so the test must end here if collecting gave none.
        ASSERT_TRUE(files);
        Names songs;
        for (const card::SongSource &song : files->songs)
            songs.push_back(song.path);
        EXPECT_EQ(songs, (Names{(music / "Album/Eins.mp3").string(), (playlists / "Album/Zwei.mp3").string()}));
        ASSERT_EQ(files->playlists.size(), 1U);
        EXPECT_EQ(files->playlists.front().unusable,
                  (Unusable{{(playlists / "Album/fehlt.mp3").string(), missing},
                            {(music / "Album/cover.flac").string(), notASong}}));
    }
}

TEST(MusicPlaylistFormat, KnownByTheExtensionInAnyCase)
{
    EXPECT_EQ(card::musicPlaylistFormatOf("/a/Liste.M3U"), card::MusicPlaylistFormat::M3u);
    EXPECT_EQ(card::musicPlaylistFormatOf("liste.m3U8"), card::MusicPlaylistFormat::M3u8);
    EXPECT_EQ(card::musicPlaylistFormatOf("x.Pls"), card::MusicPlaylistFormat::Pls);
    EXPECT_EQ(card::musicPlaylistFormatOf("x.XSPF"), card::MusicPlaylistFormat::Xspf);
    // Without a dot there is no extension, even if the whole name reads like one.
    EXPECT_EQ(card::musicPlaylistFormatOf("m3u"), std::nullopt);
    // Only the last extension counts, so this is no playlist.
    EXPECT_EQ(card::musicPlaylistFormatOf("x.m3u.mp3"), std::nullopt);
}
