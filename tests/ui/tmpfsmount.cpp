#include "tmpfsmount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

TmpfsMount::TmpfsMount()
{
    const QByteArray path = QFile::encodeName(m_folder.path());
    m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m") == 0;
    if (!m_mounted)
        m_error = QString::fromUtf8("mounting a tmpfs needs root: ") + QString::fromUtf8(std::strerror(errno));
}

TmpfsMount::~TmpfsMount()
{
    unmount();
}

void TmpfsMount::unmount()
{
    if (m_mounted)
        ::umount(QFile::encodeName(m_folder.path()).constData());
    m_mounted = false;
}
