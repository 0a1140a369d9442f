// The card scan on FAT volumes mounted by the kernel's vfat driver. What the rows must hold is
// read from the image's own directory entries, never from the code under test.

#include "fatimage.h"
#include "rootdirectory.h"
#include "umlrun.h"

#include <gtest/gtest.h>

#include <cstdio>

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
    const char *mountOptions;
    std::vector<CardFile> files; // in the order they are created, which is the directory's order
    std::vector<std::string> rows; // the created names of the files that must become rows, in row order
};

const ScanCase scanCases[] = {
    {"Fat16FolderOrderMp3BeforeBatWithoutDollarBatch", 16, "codepage=850,utf8",
     {{"B.MP3"}, {"A.MP3"}, {"PLAY.BAT"}, {"$SYS.BAT"}},
     {"B.MP3", "A.MP3", "PLAY.BAT"}},
    {"Fat32FolderOrderMp3BeforeBatWithoutDollarBatch", 32, "codepage=850,utf8",
     {{"B.MP3"}, {"PLAY.BAT"}, {"$SYS.BAT"}, {"A.MP3"}, {"$X.MP3"}},
     {"B.MP3", "A.MP3", "$X.MP3", "PLAY.BAT"}},
    {"LongNamesUnderTheirAliases", 32, "codepage=850,utf8",
     {{"My favourite song.mp3"}, {"Mixed.Mp3"}, {"a long batch file.bat"}, {"song.mp3.txt"}},
     {"My favourite song.mp3", "Mixed.Mp3", "a long batch file.bat"}},
    {"LowerCaseShortNameKeptAsTheKernelShowsIt", 16, "codepage=850,utf8",
     {{"lower.mp3"}, {"UPPER.MP3"}},
     {"lower.mp3", "UPPER.MP3"}},
    {"HiddenAndSystemFilesLeftOutReadOnlyListed", 16, "codepage=850,utf8",
     {{"H.MP3", "+h"}, {"S.MP3", "+s"}, {"HB.BAT", "+h"}, {"R.MP3", "+r"}, {"OK.MP3"}, {"A.MP3", "+a"}},
     {"R.MP3", "OK.MP3", "A.MP3"}},
    {"FoldersAndWhatTheyHoldLeftOut", 32, "codepage=850,utf8",
     {{"X.MP3", {}, true}, {"X.MP3/IN.MP3"}, {"MUSIC", {}, true}, {"MUSIC/SONG.MP3"}, {"RUN.BAT", {}, true}, {"TOP.MP3"}},
     {"TOP.MP3"}},
    {"UmlautAliasInCp850ThroughUtf8", 16, "codepage=850,utf8",
     {{"Müller Lied.mp3"}, {"Öl.bat"}},
     {"Müller Lied.mp3", "Öl.bat"}},
    {"UmlautAliasInCp437ThroughLatin1", 16, "codepage=437,iocharset=iso8859-1",
     {{"Müller Lied.mp3"}},
     {"Müller Lied.mp3"}},
    {"UmlautAliasInCp437ThroughMacRoman", 16, "codepage=437,iocharset=macroman",
     {{"Müller Lied.mp3"}, {"PLAIN.MP3"}},
     {"Müller Lied.mp3", "PLAIN.MP3"}},
    // iconv has no Turkish Mac set: a name that needs it has no short form rather than a wrong one.
    {"UmlautAliasThroughACharsetIconvLacks", 16, "codepage=437,iocharset=macturkish",
     {{"Müller Lied.mp3"}, {"PLAIN.MP3"}},
     {unreadable, "PLAIN.MP3"}},
    // The driver shows "?" for what Latin-1 cannot hold, and finds the file again under that name.
    {"HiddenFileWithANameTheCharsetCannotHoldLeftOut", 16, "codepage=437,iocharset=iso8859-1",
     {{"€ hidden.mp3", "+h"}, {"€ shown.mp3"}},
     {"€ shown.mp3"}},
    {"NothingToList", 16, "codepage=850,utf8",
     {{"README.TXT"}, {"SONG.MP4"}},
     {}},
};

std::string hex(const std::string &bytes)
{
    std::string text;
    char digits[3];
    for (const char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(byte));
        text += digits;
    }
    return text;
}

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

class KernelScan : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(KernelScan, ListsTheRowsTheDirectoryHolds)
{
    const ScanCase &scan = GetParam();
    const ScratchFolder scratch;
    FatImage image(scratch.path() / "card.img", scan.fatBits);
    for (const CardFile &file : scan.files) {
        if (file.folder)
            image.addFolder(file.name);
        else
            image.addFile(file.name);
        if (!file.attributes.empty())
            image.setAttributes(file.name, file.attributes);
    }
    const std::string expected = expectedRows(readRootDirectory(image.path()), scan.rows);

    const CommandResult probe = runInUml(image.path(), scan.mountOptions, scratch.path() / "machine",
                                         {cardProbe(), "scan", cardRoot(scratch.path() / "machine").string() + "/"});

    EXPECT_EQ(probe.status, 0);
    EXPECT_EQ(probe.output, expected);
    const CommandResult fsck = image.check();
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

INSTANTIATE_TEST_SUITE_P(Cards, KernelScan, ::testing::ValuesIn(scanCases),
                         [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.id); });

} // namespace
