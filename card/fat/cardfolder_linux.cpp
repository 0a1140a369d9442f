#include "cardfolder.h"

#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "cardroot.h"
#include "foldernames.h"
#include "mountcodepage.h"
#include "shortnamecase.h"

#include <fstream>
#include <linux/msdos_fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace card {

namespace {

bool isDotEntry(const std::string &name)
{
    return name == "." || name == "..";
}

// Reads the folder through the kernel's FAT driver where it can: one pass that yields every
// entry's short and long name in on-disk order, and the FAT attributes for hidden and system.
// Elsewhere the folder is read as the system lists it, and a name is its own short form.
class LinuxCardFolder final : public CardFolder
{
public:
    explicit LinuxCardFolder(const CardRoot &cardRoot) : m_root(cardRoot.path()), m_folder(reopenFolder(cardRoot.get()))
    {
        struct stat status = {};
        if (m_folder.isOpen() && ::fstat(m_folder.get(), &status) == 0) {
            std::ifstream mountInfo("/proc/self/mountinfo");
            m_codePage = mountCodePage(mountInfo, major(status.st_dev), minor(status.st_dev));
        }
        // Only the FAT driver answers for a file's FAT attributes, its folders included.
        __u32 attributes = 0;
        m_onFat = m_folder.isOpen() && ::ioctl(m_folder.get(), FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
    }

    std::optional<std::vector<FolderEntry>> entries() override
    {
        std::vector<FolderEntry> entries;
        if (m_onFat) {
            // The listing advances the position of the descriptor it reads through: a descriptor
            // of its own starts every listing at the folder's first entry.
            const FileDescriptor listing = reopenFolder(m_folder.get());
            if (!listing.isOpen() || !readFatDirectory(listing.get(), entries))
                return std::nullopt;
        } else if (m_folder.isOpen()) {
            readPlainDirectory(entries);
        }
        return entries;
    }

    // Elsewhere from the folder's start: the order a system lists a folder in need not be the
    // order its entries were made in.
    bool readAround(const std::function<bool(const FolderEntry &)> &take) override
    {
        if (!m_onFat) {
            const std::optional<std::vector<FolderEntry>> all = entries();
            if (!all)
                return false;
            for (const FolderEntry &entry : *all) {
                if (!take(entry))
                    break;
            }
            return true;
        }
        if (!m_around.isOpen())
            m_around = reopenFolder(m_folder.get());
        if (!m_around.isOpen())
            return false;
        // A place is the position of the reader before the entry: the kernel's offset in the
        // folder, from which the next entry is read.
        const off_t start = m_place;
        for (const off_t from : {start, off_t{0}}) {
            off_t place = from;
            if (::lseek(m_around.get(), from, SEEK_SET) < 0)
                return false;
            while (from == start || place < start) {
                struct __fat_dirent names[2];
                const int result = ::ioctl(m_around.get(), VFAT_IOCTL_READDIR_BOTH, names);
                if (result < 0)
                    return false;
                if (result == 0)
                    break;
                const off_t entryPlace = place;
                if ((place = ::lseek(m_around.get(), 0, SEEK_CUR)) < 0)
                    return false;
                const std::optional<FolderEntry> entry = fatEntry(names);
                if (entry && !take(*entry)) {
                    m_place = entryPlace;
                    return true;
                }
            }
            if (start == 0)
                break;
        }
        return true;
    }

    const std::string &root() const override { return m_root; }

    bool isPlainFile(const FolderEntry &entry) override
    {
        if (m_onFat) {
            if (auto attributes = fatAttributes(entry.name))
                return (*attributes & (ATTR_HIDDEN | ATTR_SYS | ATTR_VOLUME | ATTR_DIR)) == 0;
        } else if (entry.name.starts_with('.')) {
            return false;
        }
        struct stat status = {};
        return ::fstatat(m_folder.get(), entry.name.c_str(), &status, 0) != 0 || !S_ISDIR(status.st_mode);
    }

    CodePage codePage() const override { return m_codePage; }

private:
    // False when the system reports a failure: the listing's end is an answer of 0, not an error.
    bool readFatDirectory(int listing, std::vector<FolderEntry> &entries) const
    {
        struct __fat_dirent names[2];
        int result = 0;
        while ((result = ::ioctl(listing, VFAT_IOCTL_READDIR_BOTH, names)) > 0) {
            if (std::optional<FolderEntry> entry = fatEntry(names))
                entries.push_back(std::move(*entry));
        }
        return result == 0;
    }

    // The entry the kernel gave as its short and its long name; nothing for "." and "..".
    std::optional<FolderEntry> fatEntry(const struct __fat_dirent (&names)[2]) const
    {
        std::string shortName(names[0].d_name, names[0].d_reclen);
        if (isDotEntry(shortName))
            return std::nullopt;
        std::string name = names[1].d_reclen > 0 ? std::string(names[1].d_name, names[1].d_reclen) : shortName;
        // The kernel converted the short name to the mount's character set; the player
        // compares the directory's own bytes, so it goes back into the volume's code page.
        const std::optional<std::string> onCard = m_codePage.toCard(shortName);
        return FolderEntry{std::move(name), onCard ? storedShortName(*onCard, m_codePage) : std::string()};
    }

    void readPlainDirectory(std::vector<FolderEntry> &entries)
    {
        for (std::string &name : folderNames(m_folder.get()))
            entries.push_back({name, name});
    }

    std::optional<__u32> fatAttributes(const std::string &name) const
    {
        const FileDescriptor file = openForReadingIn(m_folder.get(), name);
        __u32 attributes = 0;
        if (!file.isOpen() || ::ioctl(file.get(), FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
            return std::nullopt;
        return attributes;
    }

    std::string m_root;
    FileDescriptor m_folder;
    CodePage m_codePage;
    // The reader that keeps its place, and the place of the entry its last reading stopped at.
    FileDescriptor m_around;
    off_t m_place = 0;
    // Whether the folder is on a volume of the kernel's FAT driver, which is read the FAT way.
    bool m_onFat = false;
};

} // namespace

std::unique_ptr<CardFolder> openCardFolder(const CardRoot &cardRoot)
{
    return std::make_unique<LinuxCardFolder>(cardRoot);
}

} // namespace card
