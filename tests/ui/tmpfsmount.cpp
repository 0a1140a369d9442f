/*
 * Mounts a 1 MiB tmpfs on a temporary folder during construction; a failure throws nothing but
 * leaves its reason in m_error.
 */
#include "tmpfsmount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

TmpfsMount::TmpfsMount()
{
    mount();
}

TmpfsMount::TmpfsMount(const QString &parentFolder) : m_folder(parentFolder + QString::fromUtf8("/vt-playlist-test-XXXXXX"))
{
    mount();
}

void TmpfsMount::mount()
{
    if (!m_folder.isValid()) {
        m_error = QString::fromUtf8("no folder to mount on: ") + m_folder.errorString();
        return;
    }
    const QByteArray path = QFile::encodeName(m_folder.path());
    m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m") == 0;
    if (!m_mounted)
        m_error = QString::fromUtf8("mounting a tmpfs needs root: ") + QString::fromUtf8(std::strerror(errno));
}

TmpfsMount::~TmpfsMount()
{
    // Runs before m_folder is destroyed, so QTemporaryDir removes the folder after the unmount.
    unmount();
}

void TmpfsMount::unmount()
{
    // After an early unmount, the destructor's call does nothing.
    if (m_mounted)
        ::umount(QFile::encodeName(m_folder.path()).constData());
    m_mounted = false;
}

QString useOwnMountTable()
{
    // Unsharing comes first, so that only the copied table turns private; without MS_PRIVATE,
    // mounts inherited as shared would still propagate both ways.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QString::fromUtf8("a mount table of its own needs root: ") + QString::fromUtf8(std::strerror(errno));
    return {};
}
