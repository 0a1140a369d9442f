#pragma once

#include "tmpfsvolume.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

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

inline bool makeRootPrivate()
{
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// In a chroot whose root is not a mount point (a build root made by debootstrap) nothing can be
// made private at "/". The process then moves into a copy of its whole tree, which is a mount of
// its own, and the working folder keeps its name. False, with errno, when it cannot.
inline bool enterOwnCopyOfRoot()
{
    const std::unique_ptr<char, decltype(&std::free)> workingFolder(::getcwd(nullptr, 0), &std::free);
    if (!workingFolder)
        return false;
    // The copy is bound onto /proc, made private first, so that it appears in no other mount table.
    if (::mount(nullptr, "/proc", nullptr, MS_PRIVATE, nullptr) != 0)
        return false;
    if (::mount("/", "/proc", nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    // Entered by its name, which leads onto the copy; "/" would still name the old root.
    if (::chdir("/proc") != 0 || ::chroot(".") != 0)
        return false;
    return ::chdir(workingFolder.get()) == 0;
}

// Gives the process a mount table of its own, so that what its tests mount and unmount is not seen
// by other programs (another test's window follows every card that comes), nor theirs by it.
// Call it first thing in main(), before any thread starts. Gives the reason when it cannot.
inline QString useOwnMountTable()
{
    const auto failure = []() -> QString {
        return QString::fromUtf8("a mount table of its own needs root: ") + QString::fromUtf8(std::strerror(errno));
    };
    if (::unshare(CLONE_NEWNS) != 0)
        return failure();
    if (makeRootPrivate())
        return {};
    if (errno != EINVAL || !enterOwnCopyOfRoot() || !makeRootPrivate())
        return failure();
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
