// The card scan on FAT volumes mounted by the kernel's vfat driver. What the rows must hold is
// read from the image's own directory entries, never from the code under test.

#include "fatimage.h"
#include "guestprograms.h"
#include "hex.h"
#include "kerneltest.h"
#include "playlistbytes.h"
#include "rootdirectory.h"

#include <gtest/gtest.h>

namespace {

struct CardFile
{
    std::string name; // "FOLDER/NAME" for a file inside a folder
    std::string attributes = {};
    bool folder = false;
};

// A row whose short form cannot be had, in a case's rows.
constexpr const char *unreadable = "";

struct ScanCase
{
    const char *id;
    int fatBits;
    const char *mountOptions = cardMountOptions;
    std::vector<CardFile> files;   // in the order they are created, which is the directory's order
    std::vector<std::string> rows; // the created names of the files that must become rows, in row order
};

const ScanCase scanCases[] = {
    {.id = "Fat16FolderOrderMp3BeforeBatWithoutDollarBatch",
     .fatBits = 16,
     .files = {{"B.MP3"}, {"A.MP3"}, {"PLAY.BAT"}, {"$SYS.BAT"}},
     .rows = {"B.MP3", "A.MP3", "PLAY.BAT"}},
    {.id = "Fat32FolderOrderMp3BeforeBatWithoutDollarBatch",
     .fatBits = 32,
     .files = {{"B.MP3"}, {"PLAY.BAT"}, {"$SYS.BAT"}, {"A.MP3"}, {"$X.MP3"}},
     .rows = {"B.MP3", "A.MP3", "$X.MP3", "PLAY.BAT"}},
    {.id = "LongNamesUnderTheirAliases",
     .fatBits = 32,
     .files = {{"My favourite song.mp3"}, {"Mixed.Mp3"}, {"a long batch file.bat"}, {"song.mp3.txt"}},
     .rows = {"My favourite song.mp3", "Mixed.Mp3", "a long batch file.bat"}},
    {.id = "LowerCaseShortNameKeptAsTheKernelShowsIt",
     .fatBits = 16,
     .files = {{"lower.mp3"}, {"UPPER.MP3"}},
     .rows = {"lower.mp3", "UPPER.MP3"}},
    {.id = "HiddenAndSystemFilesLeftOutReadOnlyListed",
     .fatBits = 16,
     .files = {{.name = "H.MP3", .attributes = "+h"},
               {.name = "S.MP3", .attributes = "+s"},
               {.name = "HB.BAT", .attributes = "+h"},
               {.name = "R.MP3", .attributes = "+r"},
               {"OK.MP3"},
               {.name = "A.MP3", .attributes = "+a"}},
     .rows = {"R.MP3", "OK.MP3", "A.MP3"}},
    {.id = "FoldersAndWhatTheyHoldLeftOut",
     .fatBits = 32,
     .files = {{.name = "X.MP3", .folder = true},
               {"X.MP3/IN.MP3"},
               {.name = "MUSIC", .folder = true},
               {"MUSIC/SONG.MP3"},
               {.name = "RUN.BAT", .folder = true},
               {"TOP.MP3"}},
     .rows = {"TOP.MP3"}},
    {.id = "UmlautAliasInCp850ThroughUtf8",
     .fatBits = 16,
     .files = {{"Müller Lied.mp3"}, {"Öl.bat"}},
     .rows = {"Müller Lied.mp3", "Öl.bat"}},
    {.id = "UmlautAliasInCp437ThroughLatin1",
     .fatBits = 16,
     .mountOptions = "codepage=437,iocharset=iso8859-1",
     .files = {{"Müller Lied.mp3"}},
     .rows = {"Müller Lied.mp3"}},
    {.id = "UmlautAliasInCp437ThroughMacRoman",
     .fatBits = 16,
     .mountOptions = "codepage=437,iocharset=macroman",
     .files = {{"Müller Lied.mp3"}, {"PLAIN.MP3"}},
     .rows = {"Müller Lied.mp3", "PLAIN.MP3"}},
    // iconv has no Turkish Mac set: a name that needs it has no short form rather than a wrong one.
    {.id = "UmlautAliasThroughACharsetIconvLacks",
     .fatBits = 16,
     .mountOptions = "codepage=437,iocharset=macturkish",
     .files = {{"Müller Lied.mp3"}, {"PLAIN.MP3"}},
     .rows = {unreadable, "PLAIN.MP3"}},
    // The driver shows "?" for what Latin-1 cannot hold, and finds the file again under that name.
    {.id = "HiddenFileWithANameTheCharsetCannotHoldLeftOut",
     .fatBits = 16,
     .mountOptions = "codepage=437,iocharset=iso8859-1",
     .files = {{.name = "€ hidden.mp3", .attributes = "+h"}, {"€ shown.mp3"}},
     .rows = {"€ shown.mp3"}},
    // A writer other than the kernel (mtools, as Windows does) stores these short names in capitals
    // with the marks for a name and an extension in small letters, and no long name: the rows hold
    // the stored bytes, with the ASCII letters alone lowered as the marks say.
    {.id = "CapitalsBeyondAsciiKeptUnderLowerCaseMarksInCp850",
     .fatBits = 16,
     .files = {{"é.mp3"}, {"café.mp3"}, {"ärger.MP3"}, {"naïve.mp3"}, {"õla.mp3"}, {"readme.mp3"}},
     .rows = {"\x90.mp3", "caf\x90.mp3", "\x8erger.MP3", "na\xd8ve.mp3", "\xe5la.mp3", "readme.mp3"}},
    {.id = "CapitalsBeyondAsciiKeptUnderLowerCaseMarksInCp437ThroughLatin1",
     .fatBits = 32,
     .mountOptions = "codepage=437,iocharset=iso8859-1",
     .files = {{"é.mp3"}, {"café.mp3"}, {"ärger.MP3"}, {"readme.mp3"}},
     .rows = {"\x90.mp3", "caf\x90.mp3", "\x8erger.MP3", "readme.mp3"}},
    {.id = "NothingToList", .fatBits = 16, .files = {{"README.TXT"}, {"SONG.MP4"}}, .rows = {}},
};

// The probe's lines for the rows: the short names as the directory entries hold them, all ticked.
std::string expectedRows(const std::vector<RootEntry> &directory, const std::vector<std::string> &rows)
{
    std::string lines;
    for (const std::string &name : rows)
        lines += (name == unreadable ? "" : hex(createdEntry(directory, name).displayedShortName())) + " ticked\n";
    return lines;
}

// Names a failing case by its id rather than its bytes.
void PrintTo(const ScanCase &c, std::ostream *out)
{
    *out << c.id;
}

class KernelScan : public KernelTest, public ::testing::WithParamInterface<ScanCase>
{
};

// Each case scans its folder twice, and the second scan must list what the first did.
TEST_P(KernelScan, ListsTheRowsTheDirectoryHoldsAtEveryScan)
{
    const ScanCase &scan = GetParam();
    FatImage &image = makeCard(scan.fatBits);
    for (const CardFile &file : scan.files) {
        if (file.folder)
            image.addFolder(file.name);
        else
            image.addFile(file.name);
        if (!file.attributes.empty())
            image.setAttributes(file.name, file.attributes);
    }
    const std::string expected = expectedRows(readRootDirectory(image.path()), scan.rows);

    const CommandResult probe = run({cardProbe(), "rescan", cardRoot().string() + "/"}, scan.mountOptions);

    EXPECT_EQ(probe.status, 0);
    EXPECT_EQ(probe.output, expected + "\n" + expected);
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(KernelTest, TakingTheOrderFindsNamesWrittenUnderAnotherShortNameRule)
{
    FatImage &image = makeCard(16);
    for (const char *name : {"ALPHA.MP3", "another song.mp3", "zulu.mp3"})
        image.addFile(name);
    // The playlist as a save wrote it while the card was mounted with shortname=lower: there
    // the alias of "another song.mp3" shows in small letters, unlike under the default rule.
    image.addFile("PLAYLIST.DAT", playlistBytes({"anothe~1.mp3", "zulu.mp3"}));
    const std::vector<RootEntry> directory = readRootDirectory(image.path());
    const auto row = [&directory](const char *name, const char *mark) {
        return hex(createdEntry(directory, name).displayedShortName()) + " " + mark + "\n";
    };

    const CommandResult probe = run({cardProbe(), "order", cardRoot().string() + "/"});

    EXPECT_EQ(probe.status, 0);
    EXPECT_EQ(probe.output,
              row("another song.mp3", "ticked") + row("zulu.mp3", "ticked") + row("ALPHA.MP3", "unticked"));
}

INSTANTIATE_TEST_SUITE_P(Cards, KernelScan, ::testing::ValuesIn(scanCases),
                         [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.id); });

} // namespace
