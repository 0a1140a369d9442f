#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted on a fresh folder for the length of a test: a volume that the drive
// selector lists like a card. Mounting needs root, as CI has; without it the test fails.
class TmpfsMount
{
public:
    TmpfsMount();
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString rootPath() const { return m_folder.path(); }
    // Unmounts before the end of the test, as a user pulling a card would.
    void unmount();

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_error;
};
