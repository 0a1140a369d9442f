// The card selector comes to the card: cards are tmpfs volumes mounted under /media, where the
// desktop mounts them, while the selector runs. The test has a mount table of its own.

#include "tmpfsmount.h"

#include "ui/volumes/cardvolumes.h"
#include "ui/volumes/driveselector.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class DriveSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void atStartTheOneCardIsShown();
    void aCardMountedLaterIsShown();
    void aPickedVolumeStaysWhileItIsMounted();
    void aRamDiskComesAndGoesWithoutTakingTheShownVolume();

private:
    QString shownRoot() const { return m_selector->currentData().toString(); }
    bool lists(const QString &root) const { return m_selector->findData(root) >= 0; }
    void start();
    // Picks the volume with the keyboard, as the user would.
    void pick(const QString &root);

    QString m_startFolderRoot;
    std::unique_ptr<DriveSelector> m_selector;
};

void DriveSelectorTest::initTestCase()
{
    m_startFolderRoot = QStorageInfo(QDir::currentPath()).rootPath();
    QFile mountTable(u"/proc/self/mountinfo"_s);
    QVERIFY(mountTable.open(QIODevice::ReadOnly));
    for (const CardVolume &volume : cardVolumes(parseMountTable(mountTable.readAll()))) {
        QVERIFY2(volume.kind != CardVolume::Kind::Removable,
                 qPrintable(u"the tests need a machine without removable volumes; mounted: "_s + volume.rootPath));
    }
}

void DriveSelectorTest::cleanup()
{
    m_selector.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void DriveSelectorTest::start()
{
    m_selector = std::make_unique<DriveSelector>();
    m_selector->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_selector.get()));
}

void DriveSelectorTest::pick(const QString &root)
{
    m_selector->setFocus();
    QTest::keyClick(m_selector.get(), Qt::Key_Home);
    for (int step = 0; step < m_selector->count() && shownRoot() != root; ++step)
        QTest::keyClick(m_selector.get(), Qt::Key_Down);
    QCOMPARE(shownRoot(), root);
}

void DriveSelectorTest::atStartTheOneCardIsShown()
{
    start();
    QCOMPARE(shownRoot(), m_startFolderRoot);

    TmpfsMount card(u"/media"_s);
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    start();
    QCOMPARE(shownRoot(), card.rootPath());

    // With two cards the program does not guess.
    TmpfsMount second(u"/media"_s);
    QVERIFY2(second.isMounted(), qPrintable(second.error()));
    start();
    QCOMPARE(shownRoot(), m_startFolderRoot);

    // A RAM disk elsewhere is no card.
    second.unmount();
    TmpfsMount ramDisk;
    QVERIFY2(ramDisk.isMounted(), qPrintable(ramDisk.error()));
    start();
    QCOMPARE(shownRoot(), card.rootPath());
}

void DriveSelectorTest::aCardMountedLaterIsShown()
{
    start();
    QCOMPARE(shownRoot(), m_startFolderRoot);

    // In place of the fixed volume of the start folder.
    auto card = std::make_unique<TmpfsMount>(u"/media"_s);
    QVERIFY2(card->isMounted(), qPrintable(card->error()));
    QTRY_COMPARE(shownRoot(), card->rootPath());

    // A second card does not push the first one aside; a RAM disk does not come either.
    TmpfsMount second(u"/media"_s), ramDisk;
    QVERIFY2(second.isMounted() && ramDisk.isMounted(), qPrintable(second.error() + ramDisk.error()));
    QTRY_VERIFY(lists(second.rootPath()) && lists(ramDisk.rootPath()));
    QCOMPARE(shownRoot(), card->rootPath());

    // In place of nothing, once the shown card is gone.
    const QString gone = card->rootPath();
    card.reset();
    QTRY_VERIFY(!lists(gone));
    QCOMPARE(m_selector->currentIndex(), -1);
    TmpfsMount third(u"/media"_s);
    QVERIFY2(third.isMounted(), qPrintable(third.error()));
    QTRY_COMPARE(shownRoot(), third.rootPath());
}

void DriveSelectorTest::aPickedVolumeStaysWhileItIsMounted()
{
    auto ramDisk = std::make_unique<TmpfsMount>();
    QVERIFY2(ramDisk->isMounted(), qPrintable(ramDisk->error()));
    start();
    const QString picked = ramDisk->rootPath();
    pick(picked);

    TmpfsMount card(u"/media"_s);
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    QTRY_VERIFY(lists(card.rootPath()));
    QCOMPARE(shownRoot(), picked);

    // Once the picked volume is gone, the next card comes.
    ramDisk.reset();
    QTRY_VERIFY(!lists(picked));
    QCOMPARE(m_selector->currentIndex(), -1);
    TmpfsMount next(u"/media"_s);
    QVERIFY2(next.isMounted(), qPrintable(next.error()));
    QTRY_COMPARE(shownRoot(), next.rootPath());
}

void DriveSelectorTest::aRamDiskComesAndGoesWithoutTakingTheShownVolume()
{
    start();
    const QString before = m_selector->currentText();
    TmpfsMount ramDisk;
    QVERIFY2(ramDisk.isMounted(), qPrintable(ramDisk.error()));

    // Mounted after the selector started: it is listed, and what was shown stays shown.
    QTRY_VERIFY(lists(ramDisk.rootPath()));
    QCOMPARE(m_selector->currentText(), before);

    // Shown, then unmounted: it goes, and nothing is shown in its place.
    m_selector->setCurrentIndex(m_selector->findData(ramDisk.rootPath()));
    ramDisk.unmount();
    QTRY_VERIFY(!lists(ramDisk.rootPath()));
    QCOMPARE(m_selector->currentIndex(), -1);
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<DriveSelectorTest>(argc, argv);
}

#include "driveselector_test.moc"
