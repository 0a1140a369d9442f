#include "tmpfsvolume.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

TmpfsVolume::TmpfsVolume(const std::filesystem::path &parentFolder, const std::string &size) : m_folder(parentFolder)
{
    m_mounted = ::mount("tmpfs", path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!m_mounted)
        m_error = std::string("mounting a tmpfs needs root: ") + std::strerror(errno);
}

TmpfsVolume::~TmpfsVolume()
{
    // Must come before m_folder is destroyed, which deletes the mount point; after an earlier
    // unmount() it does nothing.
    unmount();
}

// Detached at once, as a pulled card is: a folder that another thread of the program still reads
// (the save dialog's, listing it in the background) would keep a plain unmount from happening.
void TmpfsVolume::unmount()
{
    if (m_mounted)
        ::umount2(path().c_str(), MNT_DETACH);
    m_mounted = false;
}
