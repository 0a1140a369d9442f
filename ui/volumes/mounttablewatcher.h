#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// The system's mount table, and when it changes: the kernel flags /proc/self/mountinfo as having
// priority data whenever something is mounted or unmounted, so no polling is needed.
class MountTableWatcher : public QObject
{
    Q_OBJECT

public:
    explicit MountTableWatcher(QObject *parent = nullptr);
    ~MountTableWatcher() override;

    // The table as it stands now, in the format of /proc/self/mountinfo; empty where it cannot be read.
    QByteArray read() const;

signals:
    void changed();

private:
    int m_mountTable = -1;
    QSocketNotifier *m_notifier = nullptr;
};
