#pragma once

#include "ownmounttable.h"
#include "tmpfsvolume.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTest>

#include <cstdio>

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

// main() of a window test that mounts and unmounts volumes: the test runs with a mount table of
// its own, and fails at once without one.
template<typename Test>
int runWithOwnMountTable(int argc, char *argv[])
{
    const std::string ownTable = useOwnMountTable();
    if (!ownTable.empty()) {
        std::fprintf(stderr, "%s\n", ownTable.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
