/*
 * Keeps one descriptor of the mount table for two jobs: a notifier turns the kernel's flag into
 * changed(), and read() fetches the text.
 */
#include "mounttablewatcher.h"

#include <QSocketNotifier>

#include <cerrno>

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
    // Goes before the descriptor it watches is closed; as a child it would otherwise outlive this
    // body.
    delete m_notifier;
    if (m_mountTable >= 0)
        ::close(m_mountTable);
}

QByteArray MountTableWatcher::read() const
{
    // The file that is watched is read again from its start, so the table is opened only once.
    QByteArray table;
    char chunk[16384];
    for (off_t at = 0;;) {
        // pread() takes its own offset, so a call starts at 0 wherever the last one ended.
        const ssize_t got = ::pread(m_mountTable, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR)
            continue;
        // An error midway drops the part already read, so the caller gets a whole table or none.
        if (got <= 0)
            return got == 0 ? table : QByteArray();
        table.append(chunk, got);
        at += got;
    }
}
