#include "ui/cardvolumes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class CardVolumesTest : public QObject
{
    Q_OBJECT

private slots:
    void volumesThatMayHoldACard_data();
    void volumesThatMayHoldACard();
};

void CardVolumesTest::volumesThatMayHoldACard_data()
{
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<bool>("listed");

    QTest::newRow("a card under /media") << u"/media/anna/CARD"_s << QByteArray("vfat") << true;
    QTest::newRow("a card under /run/media") << u"/run/media/anna/CARD"_s << QByteArray("vfat") << true;
    QTest::newRow("the root") << u"/"_s << QByteArray("ext4") << true;
    QTest::newRow("a RAM disk") << u"/tmp/ram"_s << QByteArray("tmpfs") << true;
    QTest::newRow("the system's own under /run") << u"/run/user/1000"_s << QByteArray("tmpfs") << false;
    QTest::newRow("/run itself") << u"/run"_s << QByteArray("tmpfs") << false;
    QTest::newRow("/dev/shm") << u"/dev/shm"_s << QByteArray("tmpfs") << false;
    QTest::newRow("/boot/efi") << u"/boot/efi"_s << QByteArray("vfat") << false;
    QTest::newRow("a folder merely named like one") << u"/runner"_s << QByteArray("ext4") << true;
    QTest::newRow("a package image") << u"/snap/core/1"_s << QByteArray("squashfs") << false;
}

void CardVolumesTest::volumesThatMayHoldACard()
{
    QFETCH(QString, rootPath);
    QFETCH(QByteArray, fileSystem);
    QFETCH(bool, listed);
    QCOMPARE(mayHoldCard(rootPath, fileSystem), listed);
}

QTEST_GUILESS_MAIN(CardVolumesTest)
#include "cardvolumes_test.moc"
