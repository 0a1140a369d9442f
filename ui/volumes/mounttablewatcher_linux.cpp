/*
 * Keeps one descriptor on the kernel's mount table for the object's lifetime; the notifier turns
 * its exception events into changed(), and read() collects the text in chunks by offset.
 */
#include "mounttablewatcher.h"

#include "card/files/filereading.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

MountTableWatcher::MountTableWatcher(QObject *parent)
    : QObject(parent)
    , m_mountTable(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
    // Without a descriptor no notifier exists, so changed() is never emitted.
    if (m_mountTable < 0)
        return;
    m_notifier = new QSocketNotifier(m_mountTable, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountTableWatcher::changed);
}

MountTableWatcher::~MountTableWatcher()
{
    // Deleted before the close: as a child it would otherwise outlive the descriptor it watches.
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
        const std::optional<std::size_t> got = card::readAt(m_mountTable, chunk, at);
        if (!got)
            return QByteArray();
        table.append(chunk, static_cast<qsizetype>(*got));
        // Only a full chunk leads to another read, so exactly 16384 bytes take two.
        if (*got < sizeof chunk)
            return table;
        at += static_cast<off_t>(*got);
    }
}
