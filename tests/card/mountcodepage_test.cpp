/*
 * Checks how a mount's options become a code page that converts names both ways: toUtf8 from the
 * bytes a card stores, toCard from the bytes a name is handed over in. A table of file systems and
 * option strings goes through fatCodePage, while mountinfo text and a device's two numbers go
 * through mountCodePage. toCard gives nullopt for a name it cannot convert.
 */
#include "card/fat/mountcodepage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(MountCodePage, FatMountOptions)
{
    const struct
    {
        const char *fileSystem;
        const char *options;
        // what the card's byte 0x9b means on the screen, which tells the code pages apart
        const char *byte9b;
        std::string umlaut; // what the card stores for "Ü" handed over as UTF-8 or Latin-1
        std::string handedOver;
    } cases[] = {
        {"vfat", "rw,fmask=0022,codepage=850,iocharset=iso8859-1,shortname=mixed,utf8,errors=remount-ro", "ø", "\x9a",
         "Ü"},
        {"vfat", "rw,codepage=437,iocharset=iso8859-1,shortname=mixed", "¢", "\x9a", "\xdc"},
        {"vfat", "rw,iocharset=utf8,shortname=mixed", "¢", "\x9a", "Ü"},
        {"vfat", "rw,codepage=1250,iocharset=iso8859-2", "›", "\xdc", "\xdc"},
        {"vfat", "rw,codepage=437,iocharset=macroman,shortname=mixed", "¢", "\x9a", "\x86"},
        {"vfat", "rw,codepage=850,utf8=1", "ø", "\x9a", "Ü"},
        {"msdos", "rw,codepage=850", "ø", "\x9a", "\x9a"},
        {"ext4", "rw,codepage=850", "\x9b", "Ü", "Ü"},
    };
    // The utf8 option outranks iocharset: the first row names iso8859-1 and still takes UTF-8, the
    // second lacks utf8 and takes "\xdc". On msdos no hand-over charset applies, so "\x9a" stays
    // "\x9a"; on ext4 the codepage option has no effect.
    for (const auto &mount : cases) {
        SCOPED_TRACE(mount.options);
        const card::CodePage codePage = card::fatCodePage(mount.fileSystem, mount.options);
        EXPECT_EQ(codePage.toUtf8("\x9b"), mount.byte9b);
        EXPECT_EQ(codePage.toCard("M" + mount.handedOver + "LLER~1.MP3"), "M" + mount.umlaut + "LLER~1.MP3");
        EXPECT_EQ(codePage.toUtf8("M" + mount.umlaut + "LLER~1.MP3"), "MÜLLER~1.MP3");
    }
}

TEST(MountCodePage, ANameTheCardCannotStoreHasNoShortForm)
{
    const card::CodePage codePage = card::fatCodePage("vfat", "codepage=437,utf8");
    // Code page 437 has no euro sign, and the whole name is refused instead of getting a
    // substitute character.
    EXPECT_EQ(codePage.toCard("€.MP3"), std::nullopt);
    EXPECT_EQ(codePage.toCard("PLAIN.MP3"), "PLAIN.MP3");
}

TEST(MountCodePage, ACharsetIconvLacksPassesPlainNamesAlone)
{
    const card::CodePage codePage = card::fatCodePage("vfat", "codepage=437,iocharset=macturkish");
    EXPECT_EQ(codePage.toCard("PLAIN~1.MP3"), "PLAIN~1.MP3");
    // The byte 0x86 is outside ASCII, so it would need the charset's table; the plain name above
    // does not.
    EXPECT_EQ(codePage.toCard("M\x86LLER~1.MP3"), std::nullopt);
}

TEST(MountCodePage, FindsTheLastMountOfTheDevice)
{
    // Both vfat lines carry device 8:17. The later one counts, so "Ø" becomes 0x9d by code page
    // 850.
    std::istringstream mountInfo(
        "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "40 22 8:17 / /media/anna/CARD rw,nosuid,nodev,relatime shared:5 - vfat /dev/sdb1 "
        "rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,iocharset=ascii,shortname=mixed,errors=remount-ro\n"
        "41 22 8:17 / /media/anna/CARD\\040TWO rw,relatime shared:6 master:1 - vfat /dev/sdb1 "
        "rw,codepage=850,iocharset=iso8859-1,shortname=mixed,utf8,errors=remount-ro\n");

    // Code page 850 has "Ø" where 437 has none, and the names come as UTF-8.
    EXPECT_EQ(card::mountCodePage(mountInfo, 8, 17).toCard("Ø.MP3"), "\x9d.MP3");
}

TEST(MountCodePage, AnUnknownDeviceStoresNamesAsTheyAre)
{
    std::istringstream mountInfo("22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n");
    // No line has device 8:1, so bytes pass unchanged in both directions.
    const card::CodePage codePage = card::mountCodePage(mountInfo, 8, 1);
    EXPECT_EQ(codePage.toUtf8("\x9b"), "\x9b");
    EXPECT_EQ(codePage.toCard("Müller.mp3"), "Müller.mp3");
}

} // namespace
