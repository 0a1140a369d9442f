/*
 * Mounts a tmpfs on its scratch folder and records the reason when that fails, instead of
 * throwing.
 */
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

void TmpfsVolume::unmount()
{
    if (m_mounted)
        ::umount(path().c_str());
    m_mounted = false;
}
