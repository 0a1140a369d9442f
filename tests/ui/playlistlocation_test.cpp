// Where the save dialog opens and what name it offers, on real volumes: tmpfs volumes mounted and
// unmounted in the test's own mount table stand for cards.

#include "tmpfsmount.h"

#include "ui/savedialog/playlistlocation.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A location that remembers a playlist saved under the name in the folder LISTS of the card.
PlaylistLocation savedInAFolderOf(const TmpfsMount &card, const QString &name = u"PLAYLIST.DAT"_s)
{
    QDir(card.rootPath()).mkdir(u"LISTS"_s);
    PlaylistLocation location(u"PLAYLIST.DAT"_s);
    location.remember(card.rootPath() + u"/LISTS/"_s + name);
    return location;
}

} // namespace

class PlaylistLocationTest : public QObject
{
    Q_OBJECT

private slots:
    void beforeTheFirstChoice();
    void theLastFolderOnTheSameVolumeOnly();
    void aFolderGoneSinceGivesTheRoot();
    void aFolderLeftBehindByAnUnmountedCardGivesTheRoot();
};

void PlaylistLocationTest::beforeTheFirstChoice()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    const PlaylistLocation location(u"PLAYLIST.DAT"_s);

    QCOMPARE(location.folderFor(card.rootPath()), card.rootPath());
    QCOMPARE(location.folderFor(QString()), QDir::currentPath());
    QCOMPARE(location.fileName(), u"PLAYLIST.DAT"_s);
}

void PlaylistLocationTest::theLastFolderOnTheSameVolumeOnly()
{
    TmpfsMount first, second;
    QVERIFY2(first.isMounted() && second.isMounted(), qPrintable(first.error() + second.error()));
    const PlaylistLocation location = savedInAFolderOf(first, u"LISTE.DAT"_s);

    // The same card, however its root is written.
    QCOMPARE(location.folderFor(first.rootPath()), first.rootPath() + u"/LISTS"_s);
    QCOMPARE(location.folderFor(first.rootPath() + u'/'), first.rootPath() + u"/LISTS"_s);
    // Another card: its root, with the name chosen last.
    QCOMPARE(location.folderFor(second.rootPath()), second.rootPath());
    QCOMPARE(location.fileName(), u"LISTE.DAT"_s);
    // No volume shown: the program's current folder.
    QCOMPARE(location.folderFor(QString()), QDir::currentPath());
}

void PlaylistLocationTest::aFolderGoneSinceGivesTheRoot()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    const PlaylistLocation location = savedInAFolderOf(card);
    QVERIFY(QFileInfo(card.rootPath() + u"/LISTS"_s).isDir());

    QVERIFY(QDir(card.rootPath()).rmdir(u"LISTS"_s));
    QCOMPARE(location.folderFor(card.rootPath()), card.rootPath());
    QCOMPARE(location.fileName(), u"PLAYLIST.DAT"_s);
}

void PlaylistLocationTest::aFolderLeftBehindByAnUnmountedCardGivesTheRoot()
{
    // Unmounted, the card leaves its mount folder behind, and a folder of the same name in it now
    // lies on the volume below, which the playlist must not go to.
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    const PlaylistLocation location = savedInAFolderOf(card);
    QVERIFY(QFileInfo(card.rootPath() + u"/LISTS"_s).isDir());

    card.unmount();
    QVERIFY(QDir(card.rootPath()).mkdir(u"LISTS"_s));
    QCOMPARE(location.folderFor(card.rootPath()), card.rootPath());
    QVERIFY(QDir(card.rootPath()).rmdir(u"LISTS"_s));
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<PlaylistLocationTest>(argc, argv);
}

#include "playlistlocation_test.moc"
