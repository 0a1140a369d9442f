#include "mounttablewatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

MountTableWatcher::MountTableWatcher(QObject *parent)
    : QObject(parent)
    , m_mountTable(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
    if (m_mountTable < 0)
        return;
    m_notifier = new QSocketNotifier(m_mountTable, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountTableWatcher::changed);
}

MountTableWatcher::~MountTableWatcher()
{
    delete m_notifier;
    if (m_mountTable >= 0)
        ::close(m_mountTable);
}
