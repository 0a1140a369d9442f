/*
 * Checks three decisions about mounted volumes: whether one may hold a card, how mount table text
 * becomes Mount entries, and which mount a folder lies on. Two of the tests are driven by tables:
 * Qt Test runs the slot once for each row that its _data slot adds. The mount table tests work on
 * a fixed text instead of the machine's own mounts, so their expected values can be exact.
 */
#include "ui/volumes/cardvolumes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class CardVolumesTest : public QObject
{
    Q_OBJECT

private slots:
    void volumesThatMayHoldACard_data();
    void volumesThatMayHoldACard();
    void mountTableLines();
    void mountPointOfAFolder_data();
    void mountPointOfAFolder();
};

void CardVolumesTest::volumesThatMayHoldACard_data()
{
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<bool>("listed");

    QTest::newRow("a card under /media") << u"/media/anna/CARD"_s << QByteArray("vfat") << true;
    // Listed although it lies under /run: the rule that drops /run and /run/user/1000 below must
    // spare /run/media.
    QTest::newRow("a card under /run/media") << u"/run/media/anna/CARD"_s << QByteArray("vfat") << true;
    QTest::newRow("the root") << u"/"_s << QByteArray("ext4") << true;
    QTest::newRow("a RAM disk") << u"/tmp/ram"_s << QByteArray("tmpfs") << true;
    QTest::newRow("the system's own under /run") << u"/run/user/1000"_s << QByteArray("tmpfs") << false;
    QTest::newRow("/run itself") << u"/run"_s << QByteArray("tmpfs") << false;
    QTest::newRow("/dev/shm") << u"/dev/shm"_s << QByteArray("tmpfs") << false;
    // The same file system as the cards above, so only the path can rule it out.
    QTest::newRow("/boot/efi") << u"/boot/efi"_s << QByteArray("vfat") << false;
    // Shares its first four characters with /run; a bare prefix comparison would wrongly drop it.
    QTest::newRow("a folder merely named like one") << u"/runner"_s << QByteArray("ext4") << true;
    QTest::newRow("a package image") << u"/snap/core/1"_s << QByteArray("squashfs") << false;
    QTest::newRow("the automounter's folder") << u"/net"_s << QByteArray("autofs") << false;
    // No excluded folder lies above it, so the file system type has to decide.
    QTest::newRow("a control group outside /sys") << u"/cgroup"_s << QByteArray("cgroup2") << false;
    QTest::newRow("a network volume") << u"/mnt/server"_s << QByteArray("nfs4") << true;
}

void CardVolumesTest::volumesThatMayHoldACard()
{
    QFETCH(QString, rootPath);
    QFETCH(QByteArray, fileSystem);
    QFETCH(bool, listed);
    QCOMPARE(mayHoldCard(rootPath, fileSystem), listed);
}

namespace {

// Lines as the kernel writes them: optional fields of any number before the "-", and a space,
// a tab and a backslash in a path written in octal.
constexpr char mountTable[] = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "30 22 0:5 / /proc rw - proc proc rw\n"
                              "41 22 8:17 / /media/anna/MY\\040CARD rw shared:9 master:2 - vfat /dev/sdb1 rw,utf8\n"
                              "42 22 8:33 / /media/anna/TAB\\011AND\\134 rw - vfat /dev/sdc1 rw\n"
                              "43 22 0:40 / /home rw - tmpfs tmpfs rw\n"
                              "44 43 0:41 / /home/anna/ram rw - tmpfs none rw\n"
                              "a line cut short\n";

QList<Mount> parsed()
{
    return parseMountTable(mountTable);
}

} // namespace

void CardVolumesTest::mountTableLines()
{
    const QList<Mount> mounts = parsed();
    // The text has seven lines; the last has no "-" part and yields no entry. A wrong size ends
    // the test here, before the indexing below.
    QCOMPARE(mounts.size(), 6);
    QCOMPARE(mounts[0].rootPath, u"/"_s);
    QCOMPARE(mounts[0].fileSystemType, QByteArray("ext4"));
    QCOMPARE(mounts[0].device, QByteArray("/dev/sda1"));
    QCOMPARE(mounts[2].rootPath, u"/media/anna/MY CARD"_s);
    // Two optional fields precede the "-" in this line, one in the first and none in the fourth,
    // so the type has no fixed position.
    QCOMPARE(mounts[2].fileSystemType, QByteArray("vfat"));
    QCOMPARE(mounts[2].device, QByteArray("/dev/sdb1"));
    // Octal 011 is 9, the tab; octal 134 is 92, the backslash.
    QCOMPARE(mounts[3].rootPath, u"/media/anna/TAB\tAND\\"_s);
}

void CardVolumesTest::mountPointOfAFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("mountPoint");

    QTest::newRow("the root itself") << u"/"_s << u"/"_s;
    QTest::newRow("a folder on the root") << u"/usr/share"_s << u"/"_s;
    // The root, /home and the RAM disk all lie above this folder; the longest path must win.
    QTest::newRow("the deepest mount above") << u"/home/anna/ram/songs"_s << u"/home/anna/ram"_s;
    QTest::newRow("a mount point itself") << u"/home"_s << u"/home"_s;
    QTest::newRow("a name that merely begins like one") << u"/homework"_s << u"/"_s;
    // Matches only if \040 in the table was decoded to a space.
    QTest::newRow("a card with a space in its name") << u"/media/anna/MY CARD/MUSIC"_s << u"/media/anna/MY CARD"_s;
}

void CardVolumesTest::mountPointOfAFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, mountPoint);
    QCOMPARE(mountPointOf(folder, parsed()), mountPoint);
}

QTEST_GUILESS_MAIN(CardVolumesTest)
#include "cardvolumes_test.moc"
