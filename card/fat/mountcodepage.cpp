/*
 * Chooses the card's and the system's character set for a mount from its file system type and
 * super options, and builds the CodePage from the two. Anything but a FAT type, or a device that
 * the table does not list, gets the default CodePage.
 */
#include "mountcodepage.h"

#include "kernelcharset.h"
#include "mountline.h"

namespace card {

CodePage fatCodePage(std::string_view fileSystem, std::string_view superOptions)
{
    if (fileSystem != "vfat" && fileSystem != "msdos")
        return {};

    std::string codePage = superOption(superOptions, "codepage");
    if (codePage.empty())
        codePage = "437";
    // For codepage=850 the lookup is of "cp850" and gives "CP850".
    const std::optional<std::string> cardCharset = iconvCharset("cp" + codePage);
    // The msdos driver hands the directory's bytes over unconverted.
    if (fileSystem == "msdos")
        return CodePage(cardCharset, cardCharset);

    const std::string ioCharset = superOption(superOptions, "iocharset");
    std::optional<std::string> systemCharset = std::string("ISO-8859-1");
    // utf8 goes before iocharset: with both among the options, iocharset is not looked at.
    if (hasSuperFlag(superOptions, "utf8") || superOption(superOptions, "utf8") == "1")
        systemCharset = "UTF-8";
    else if (!ioCharset.empty())
        systemCharset = iconvCharset(ioCharset);
    return CodePage(cardCharset, systemCharset);
}

CodePage mountCodePage(std::istream &mountInfo, unsigned major, unsigned minor)
{
    const std::optional<MountLine> mount = deviceMount(mountInfo, major, minor);
    return mount ? fatCodePage(mount->fileSystem, mount->superOptions) : CodePage();
}

} // namespace card
