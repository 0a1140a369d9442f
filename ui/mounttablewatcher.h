#pragma once

#include <QObject>

class QSocketNotifier;

// Tells when the system's mount table changes: the kernel flags /proc/self/mountinfo as having
// priority data whenever something is mounted or unmounted, so no polling is needed.
class MountTableWatcher : public QObject
{
    Q_OBJECT

public:
    explicit MountTableWatcher(QObject *parent = nullptr);
    ~MountTableWatcher() override;

signals:
    void changed();

private:
    int m_mountTable = -1;
    QSocketNotifier *m_notifier = nullptr;
};
