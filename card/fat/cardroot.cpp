#include "cardroot.h"

#include "card/files/pathparts.h"
#include "card/files/systemerror.h"
#include "mountline.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace card {

// Without its trailing "/": with it, the system would follow a link at the last name.
CardRoot::CardRoot(std::string path)
    : m_path(std::move(path))
    , m_folder(::open(withoutTrailingSlashes(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
    if (!m_folder.isOpen())
        return;
    m_volume = volumeOfFolder(m_folder.get());
    m_mountNumber = mountTableNumberOf(m_folder.get());
}

CardPlace CardRoot::placeFor(const std::optional<VolumeId> &card) const
{
    if (!isOpen() || !card || m_volume != card)
        return CardPlace::CardGone;
    return keepsFilesOnComputersOwnVolume(m_volume->device, m_mountNumber) ? CardPlace::ComputersOwnVolume
                                                                           : CardPlace::OnTheCard;
}

bool CardRoot::isStillMounted() const
{
    // Without the mount's number, the system gives no way to tell; the card counts as there.
    if (!m_mountNumber)
        return true;
    std::ifstream mountInfo("/proc/self/mountinfo");
    return mountNumbered(mountInfo, *m_mountNumber).has_value();
}

FileDescriptor CardRoot::openIn(const std::string &name, int flags, mode_t mode) const
{
    return FileDescriptor(::openat(m_folder.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

std::error_code CardRoot::renameWithoutReplacing(const std::string &from, const std::string &to) const
{
    return checked(::renameat2(m_folder.get(), from.c_str(), m_folder.get(), to.c_str(), RENAME_NOREPLACE));
}

std::error_code CardRoot::remove(const std::string &name) const
{
    return checked(::unlinkat(m_folder.get(), name.c_str(), 0));
}

} // namespace card
