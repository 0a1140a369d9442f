#pragma once

#include "tmpfsvolume.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

// A tmpfs volume with the window's types: a volume that the drive selector lists like a card.
// Without root the test fails.
class TmpfsMount
{
public:
    // On a fresh folder in the system's folder for temporary files.
    TmpfsMount() = default;
    // On a fresh folder in the folder given, for example /media, where the desktop mounts cards;
    // full at the size given.
    explicit TmpfsMount(const QString &parentFolder, const std::string &size = "1m")
        : m_volume(QFile::encodeName(parentFolder).toStdString(), size)
    {
    }

    bool isMounted() const { return m_volume.isMounted(); }
    QString error() const { return QString::fromStdString(m_volume.error()); }
    QString rootPath() const { return QFile::decodeName(m_volume.path().c_str()); }
    // Unmounts before the end of the test, as a user pulling a card would.
    void unmount() { m_volume.unmount(); }

private:
    TmpfsVolume m_volume;
};

// Gives the process a mount table of its own, so that what its tests mount and unmount is not seen
// by other programs (another test's window follows every card that comes), nor theirs by it.
// Call it first thing in main(), before any thread starts. Gives the reason when it cannot.
inline QString useOwnMountTable()
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QString::fromUtf8("a mount table of its own needs root: ") + QString::fromUtf8(std::strerror(errno));
    return {};
}

// main() of a window test that mounts and unmounts volumes: the test runs with a mount table of
// its own, and fails at once without one.
template<typename Test>
int runWithOwnMountTable(int argc, char *argv[])
{
    const QString ownTable = useOwnMountTable();
    if (!ownTable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(ownTable));
        return 1;
    }
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
