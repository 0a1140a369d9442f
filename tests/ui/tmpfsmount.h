#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted on a fresh folder for the length of a test: a volume that the drive
// selector lists like a card. Mounting needs root, as CI has; without it the test fails.
class TmpfsMount
{
public:
    // On a fresh folder in the system's folder for temporary files.
    TmpfsMount();
    // On a fresh folder in the folder given, for example /media, where the desktop mounts cards.
    explicit TmpfsMount(const QString &parentFolder);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString rootPath() const { return m_folder.path(); }
    // Unmounts before the end of the test, as a user pulling a card would.
    void unmount();

private:
    void mount();

    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_error;
};

// Gives the process a mount table of its own, so that what its tests mount and unmount is not seen
// by other programs (another test's window follows every card that comes), nor theirs by it.
// Call it first thing in main(), before any thread starts. Gives the reason when it cannot.
QString useOwnMountTable();
