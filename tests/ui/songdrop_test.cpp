// Songs and folders dropped onto the list of the real window, as a file manager drops them: the
// files on the card, with their bytes, and the rows at the drop, for cards on a tmpfs volume.

#include "cardfiles.h"
#include "modaldialogs.h"
#include "mountinplace.h"
#include "scratchfolder.h"
#include "taggedsongs.h"
#include "tmpfsmount.h"
#include "windowundertest.h"
#include "withoutreadoverride.h"

#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

// Drives drops onto the list of the real window and compares what comes of them: the rows with
// their ticks, the files on the card with their bytes, and the text of the message box. A test
// fills a scratch library, mostly mounts a small tmpfs card and shows it, then drops library paths
// into a gap between rows. Most files hold their own name or library path, so their bytes tell
// which source a copy came from. A box opens while the drop is being dealt with, so the watch for
// it must be set before the drop.
constexpr qsizetype mebibyte = qsizetype{1024} * 1024;

// Qt Test runs each private slot as a test, once for each row that the slot of the same name with
// _data adds. The slots init and cleanup run around each of those rows, so no card, library or
// window is carried from one row to the next.
class SongDropTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theSongsLandInTheGap_data();
    void theSongsLandInTheGap();
    void albumFoldersComeInAlbumOrder();
    void aSongOfChaptersNestedDeepTakesItsAlbumsPlace();
    void aPlaylistsSongsComeInItsOrderAndWhatItCannotGiveIsNamed();
    void whereTheSongsGo_data();
    void whereTheSongsGo();
    void songsGoOntoTheCardAlone_data();
    void songsGoOntoTheCardAlone();
    void songsTooLargeForTheCardAreNotCopied();
    void aCopyEndedEarlyListsTheSongsCompleted();
    void cancellingKeepsTheSongsCompleted();
    void dragsThatBringNoLocalFilesAreRefused();
    void namesThatAreNotUtf8TravelAsTheirBytes();
    void songsAndFoldersThatCannotBeReadAreNamedAfterTheCopy();

private:
    TrackListWidget *list() const { return m_window->list(); }
    QComboBox *selector() const { return m_window->selector(); }
    QStringList rows() const { return m_window->rows(); }
    // Mounts a card of the size given (with further tmpfs options after a comma) with the files,
    // each holding its own name, and shows it.
    void mountCard(const QStringList &files, const QString &size = u"1m"_s);
    void scan() { m_window->click("BtnRead"); }
    // Writes the files into the library, each holding its path in the library.
    void fillLibrary(const QStringList &files);
    // The path need not exist: the messages expected for missing files are built with this too.
    QString inLibrary(const QString &path) const { return QFile::decodeName(m_library->path().c_str()) + u'/' + path; }
    // "NAME=CONTENT" for every file in the card's root folder, sorted.
    QStringList cardFiles() const;
    // Drops the library's paths into the gap, as a file manager that would also move them does,
    // and waits until the drop has been dealt with. Answers whether the list took the drop as a copy.
    bool drop(const QStringList &paths, int gap);
    bool dropUrls(const QList<QUrl> &urls, int gap) { return m_window->dropUrls(urls, gap); }
    // Notes the text of the next message box in m_message and closes it; the copy's dialog before
    // it is left alone.
    void recordMessage()
    {
        // Cleared first, so that the text of an earlier drop cannot pass for an answer to the next
        // one.
        m_message.clear();
        // The cast gives null for a modal dialog of another kind, so the watch goes on waiting
        // while the copy's progress is shown. A watch that met no box stays unused, which tests
        // check with takeUnused().
        m_answers.whenShown(
            []() -> QWidget * { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
            [this](QWidget *box) {
                m_message = static_cast<QMessageBox *>(box)->text();
                box->close();
            });
    }
    // Scans the card and puts the rows in the order of the names: the order of a folder on tmpfs is
    // the kernel's.
    void scanInOrder(const QStringList &names);

    // Empty as long as no box came since the last recordMessage().
    QString m_message;
    std::unique_ptr<ScratchFolder> m_library;
    // Null until mountCard() is called, so cardFiles() may be used only after that.
    std::unique_ptr<TmpfsMount> m_card;
    // Declared before the window, which is built with a reference to it: members are built in this
    // order and destroyed in the reverse one.
    DialogAnswers m_answers;
    WindowUnderTest m_window{m_answers};
};

void SongDropTest::init()
{
    m_library = std::make_unique<ScratchFolder>();
    m_window.open();
    // No volume until a test shows its card: which one the selector starts with depends on the machine.
    selector()->setCurrentIndex(-1);
}

// The window is closed first, while the card and the library it worked with still exist. Qt Test
// calls this after a failed check too.
void SongDropTest::cleanup()
{
    m_window.close();
    m_card.reset();
    m_library.reset();
}

// The card is chosen in the selector while it is still empty, and its files are written
// afterwards. Rows for them need a scan, which the tests start themselves.
void SongDropTest::mountCard(const QStringList &files, const QString &size)
{
    m_card = std::make_unique<TmpfsMount>(QDir::tempPath(), size.toStdString());
    QVERIFY2(m_card->isMounted(), qPrintable(m_card->error()));
    // The window learns of a new mount in its own time, so this waits for the entry, with the
    // event loop running, before choosing it.
    QTRY_VERIFY(selector()->findData(m_card->rootPath()) >= 0);
    selector()->setCurrentIndex(selector()->findData(m_card->rootPath()));
    for (const QString &name : files)
        createFile(m_card->rootPath() + u'/' + name, name.toUtf8());
}

void SongDropTest::scanInOrder(const QStringList &names)
{
    scan();
    // Settles one row at a time from the top: after each step the rows down to this one are in
    // their final order, so an item is only ever moved up or left in place. With B, A listed and
    // A, B wanted, A goes from row 1 to row 0, and B is then already at row 1. Each name must be
    // in the list.
    for (int row = 0; row < names.size(); ++row)
        list()->moveRow(list()->row(list()->findItems(names[row], Qt::MatchExactly).value(0)), row);
}

void SongDropTest::fillLibrary(const QStringList &files)
{
    for (const QString &path : files) {
        // Makes the missing folders above the file, so "Album/CD 1/2.mp3" brings both Album and CD
        // 1. A folder that exists already counts as success.
        QVERIFY(QDir().mkpath(QFileInfo(inLibrary(path)).absolutePath()));
        // The whole path goes in, not just the name: new/S.mp3 therefore differs in its bytes from
        // a file S.mp3 on the card that holds its bare name.
        createFile(inLibrary(path), path.toUtf8());
    }
}

QStringList SongDropTest::cardFiles() const
{
    QStringList found;
    const QDir root(m_card->rootPath());
    // Hidden files are listed as well, so a partial copy left under a dot name would show up in
    // the comparison. Folders are not listed.
    for (const QString &name : root.entryList(QDir::Files | QDir::Hidden))
        found << name + u'=' + QString::fromUtf8(contentOf(root.filePath(name)));
    // Sorts by character code, whatever order the folder was listed in: capitals come before small
    // letters, and "S (2).mp3" before "S.mp3", as a space is lower than a dot. Lists written out
    // for comparison must follow this order.
    found.sort();
    return found;
}

bool SongDropTest::drop(const QStringList &paths, int gap)
{
    // The URLs keep the order of the paths, which matters where the drop's own order decides the
    // order of the rows.
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(inLibrary(path));
    return dropUrls(urls, gap);
}

// A gap is counted from the top: 0 is above the first row, 1 below it. Songs that come in are
// expected ticked, and the first row of the card unticked, because the test unticks it before the
// drop.
void SongDropTest::theSongsLandInTheGap_data()
{
    QTest::addColumn<QStringList>("onCard");
    QTest::addColumn<QStringList>("library");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QStringList>("expectedCard");

    QTest::newRow("songs between two rows")
        << QStringList{u"A.MP3"_s, u"B.MP3"_s} << QStringList{u"x.mp3"_s, u"y.MP3"_s}
        << QStringList{u"x.mp3"_s, u"y.MP3"_s} << 1
        << QStringList{u"[ ] A.MP3"_s, u"[x] x.mp3"_s, u"[x] y.MP3"_s, u"[x] B.MP3"_s}
        << QStringList{u"A.MP3=A.MP3"_s, u"B.MP3=B.MP3"_s, u"x.mp3=x.mp3"_s, u"y.MP3=y.MP3"_s};
    // The library is listed backwards on purpose: Album/1.mp3, Album/CD 1/2.mp3 and Album/CD
    // 2/3.mp3 must come out in the order of their paths. The folders themselves are not recreated,
    // and all three songs land in the card's root.
    QTest::newRow("below the last row, a folder within a folder, by path")
        << QStringList{u"A.MP3"_s} << QStringList{u"Album/CD 2/3.mp3"_s, u"Album/CD 1/2.mp3"_s, u"Album/1.mp3"_s}
        << QStringList{u"Album"_s} << 1 << QStringList{u"[ ] A.MP3"_s, u"[x] 1.mp3"_s, u"[x] 2.mp3"_s, u"[x] 3.mp3"_s}
        << QStringList{u"A.MP3=A.MP3"_s, u"1.mp3=Album/1.mp3"_s, u"2.mp3=Album/CD 1/2.mp3"_s,
                       u"3.mp3=Album/CD 2/3.mp3"_s};
    // Both files hold the text S.MP3, so the card keeps one file and its row goes from the third
    // place to the first.
    QTest::newRow("a name the card holds with the same bytes: its row moves to the drop")
        << QStringList{u"A.MP3"_s, u"B.MP3"_s, u"S.MP3"_s} << QStringList{u"S.MP3"_s} << QStringList{u"S.MP3"_s} << 0
        << QStringList{u"[x] S.MP3"_s, u"[ ] A.MP3"_s, u"[x] B.MP3"_s}
        << QStringList{u"A.MP3=A.MP3"_s, u"B.MP3=B.MP3"_s, u"S.MP3=S.MP3"_s};
    // The card's file holds S.mp3 and the dropped one new/S.mp3. The bytes differ, so the card's
    // file stays as it is and the newcomer gets a number in its name.
    QTest::newRow("a name the card holds with other bytes: a second name")
        << QStringList{u"A.MP3"_s, u"S.mp3"_s} << QStringList{u"new/S.mp3"_s} << QStringList{u"new/S.mp3"_s} << 2
        << QStringList{u"[ ] A.MP3"_s, u"[x] S.mp3"_s, u"[x] S (2).mp3"_s}
        << QStringList{u"A.MP3=A.MP3"_s, u"S (2).mp3=new/S.mp3"_s, u"S.mp3=S.mp3"_s};
    // Eight characters are replaced, each by one underscore, so the name keeps its length. The
    // bytes still hold the name as it was in the library.
    QTest::newRow("characters FAT refuses")
        << QStringList{u"A.MP3"_s} << QStringList{u"a:b?c*d<e>f|g\"h\\i.mp3"_s}
        << QStringList{u"a:b?c*d<e>f|g\"h\\i.mp3"_s} << 0 << QStringList{u"[x] a_b_c_d_e_f_g_h_i.mp3"_s, u"[ ] A.MP3"_s}
        << QStringList{u"A.MP3=A.MP3"_s, u"a_b_c_d_e_f_g_h_i.mp3=a:b?c*d<e>f|g\"h\\i.mp3"_s};
}

void SongDropTest::theSongsLandInTheGap()
{
    QFETCH(QStringList, onCard);
    QFETCH(QStringList, library);
    QFETCH(QStringList, dropped);
    QFETCH(int, gap);
    QFETCH(QStringList, expectedRows);
    QFETCH(QStringList, expectedCard);

    mountCard(onCard);
    fillLibrary(library);
    scanInOrder(onCard);
    // The rows that were there keep their ticks: the top one is unticked.
    list()->item(0)->setCheckState(Qt::Unchecked);
    recordMessage();
    QVERIFY(drop(dropped, gap));

    QCOMPARE(rows(), expectedRows);
    // Sorted the same way as cardFiles() sorts, so the data rows may list their files in any
    // order.
    expectedCard.sort();
    QCOMPARE(cardFiles(), expectedCard);
    QCOMPARE(m_message, QString());
    // The watch for a box, which never came.
    QCOMPARE(m_answers.takeUnused(), 1);
}

// The songs are dropped with the loose one first and the folders in reverse, so the expected order
// can only come from sorting. Alpha's album precedes Beta's, and the song without tags goes to the
// end.
void SongDropTest::albumFoldersComeInAlbumOrder()
{
    mountCard({});
    scan();
    QVERIFY(QDir().mkpath(inLibrary(u"Zweites"_s)) && QDir().mkpath(inLibrary(u"Erstes"_s)));
    writeTaggedSongs(m_library->path() / "Zweites",
                     {{"01 Eins.mp3", "2.4", {{"artist", "Beta"}, {"album", "Zwei"}, {"track", "1"}}},
                      {"02 Zwei.mp3", "2.3", {{"artist", "Beta"}, {"album", "Zwei"}, {"track", "2"}}}});
    // The track numbers run against the file names: b.mp3 is track 1 of 2 and must come before
    // a.mp3.
    writeTaggedSongs(m_library->path() / "Erstes",
                     {{"b.mp3", "2.4", {{"artist", "Alpha"}, {"album", "Eins"}, {"track", "1/2"}}},
                      {"a.mp3", "2.4", {{"artist", "Alpha"}, {"album", "Eins"}, {"track", "2/2"}}}});
    writeTaggedSongs(m_library->path(), {{"Lose.mp3", "none", {}}});

    QVERIFY(drop({u"Lose.mp3"_s, u"Zweites"_s, u"Erstes"_s}, 0));
    QCOMPARE(
        rows(),
        (QStringList{u"[x] b.mp3"_s, u"[x] a.mp3"_s, u"[x] 01 Eins.mp3"_s, u"[x] 02 Zwei.mp3"_s, u"[x] Lose.mp3"_s}));
}

void SongDropTest::aSongOfChaptersNestedDeepTakesItsAlbumsPlace()
{
    // Its chapters, 20,000 deep, once overflowed the stack of the window: the drop ended it.
    mountCard({});
    scan();
    // The song of album B is dropped first, yet a.mp3 must end up above it: its album has to be
    // found in a tag that also holds the nested chapters.
    writeTaggedSongs(m_library->path(),
                     {{"b.mp3", "2.4", {{"album", "B"}}}, {"a.mp3", "2.4-chapters", {{"album", "A"}}}});
    QVERIFY(drop({u"b.mp3"_s, u"a.mp3"_s}, 0));
    QCOMPARE(rows(), (QStringList{u"[x] a.mp3"_s, u"[x] b.mp3"_s}));
}

// Three playlists are dropped at once: one with usable and unusable entries, one broken, one
// empty. What went wrong in them is gathered into a single box after the copy, while the songs
// that could be had are on the card.
void SongDropTest::aPlaylistsSongsComeInItsOrderAndWhatItCannotGiveIsNamed()
{
    mountCard({u"A.MP3"_s, u"B.MP3"_s});
    scanInOrder({u"A.MP3"_s, u"B.MP3"_s});
    // Musik/zwei.mp3 is in no playlist and must not arrive. The file cover.flac exists, so it is
    // turned down for its kind and not for being missing.
    fillLibrary({u"Musik/eins.mp3"_s, u"Musik/zwei.mp3"_s, u"Musik/drei.mp3"_s, u"cover.flac"_s});
    // Entries are relative to the playlist's own folder, and a backslash separates folders as a
    // slash does. The song drei.mp3 is listed twice but gives one row and one file, and its second
    // mention is not reported.
    createFile(inLibrary(u"Auto.m3u"_s),
               "#EXTM3U\nMusik/drei.mp3\nMusik\\eins.mp3\nfehlt.mp3\nhttp://radio.example/"
               "live\nMusik/drei.mp3\ncover.flac\n");
    // The XML breaks off before its elements are closed, so this counts as no playlist at all,
    // unlike the next one, which is well formed and merely names nothing.
    createFile(inLibrary(u"kaputt.xspf"_s), "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>");
    createFile(inLibrary(u"leer.pls"_s), "[playlist]\nNumberOfEntries=0\n");
    recordMessage();
    QVERIFY(drop({u"Auto.m3u"_s, u"kaputt.xspf"_s, u"leer.pls"_s}, 1));

    // The order is the playlist's, drei before eins, and not that of the names. Gap 1 puts both
    // below A.MP3.
    QCOMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] drei.mp3"_s, u"[x] eins.mp3"_s, u"[x] B.MP3"_s}));
    QCOMPARE(
        cardFiles(),
        (QStringList{u"A.MP3=A.MP3"_s, u"B.MP3=B.MP3"_s, u"drei.mp3=Musik/drei.mp3"_s, u"eins.mp3=Musik/eins.mp3"_s}));
    QCOMPARE(m_message,
             u"Datei kaputt.xspf ist keine Playliste im Format XSPF, aus ihr wurde nichts kopiert.\n\n"
             u"Die Playliste leer.pls nennt keinen MP3-Titel, der kopiert werden kann.\n\n"
             u"Diese Einträge der Playliste wurden nicht kopiert:\n\n"_s
                 + inLibrary(u"fehlt.mp3"_s) + u" (fehlt)\nhttp://radio.example/live (kommt aus dem Netz)\n"_s
                 + inLibrary(u"cover.flac"_s) + u" (kein MP3-Titel)"_s);
}

void SongDropTest::whereTheSongsGo_data()
{
    QTest::addColumn<bool>("cardShown");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QString>("expectedMessage");

    // No scan has been made in any of these rows: a card that is merely shown must be enough to
    // take songs.
    QTest::newRow("before a scan, onto the card shown")
        << true << QStringList{u"x.mp3"_s} << QStringList{u"[x] x.mp3"_s} << QString();
    QTest::newRow("with no card shown, nowhere") << false << QStringList{u"x.mp3"_s} << QStringList()
                                                 << u"Keine CF-Card gewählt: Die Titel können nicht kopiert werden."_s;
    QTest::newRow("files of other kinds are named, not copied")
        << true << QStringList{u"x.mp3"_s, u"cover.jpg"_s, u"info.txt"_s} << QStringList{u"[x] x.mp3"_s}
        << u"Diese Dateien sind keine MP3-Titel und wurden nicht kopiert:\n\ncover.jpg\ninfo.txt"_s;
}

void SongDropTest::whereTheSongsGo()
{
    QFETCH(bool, cardShown);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expectedRows);
    QFETCH(QString, expectedMessage);

    if (cardShown)
        mountCard({});
    // The files hold nothing but their names as text, so x.mp3 and cover.jpg differ in kind only
    // by their endings.
    fillLibrary(dropped);
    recordMessage();
    QVERIFY(drop(dropped, 0));

    QCOMPARE(rows(), expectedRows);
    QCOMPARE(m_message, expectedMessage);
    // The one watch set is left over when no box is expected, and used up when one is.
    QCOMPARE(m_answers.takeUnused(), expectedMessage.isEmpty() ? 1 : 0);
    // Without a card shown there is no mount to look into, as m_card is null.
    if (cardShown)
        QCOMPARE(cardFiles(), QStringList{u"x.mp3=x.mp3"_s});
}

// The first four rows scan a card and then change what stands at its folder, so the path alone no
// longer proves the card. The other three show a volume that is no card, without a scan before.
void SongDropTest::songsGoOntoTheCardAlone_data()
{
    QTest::addColumn<QString>("shown");
    QTest::newRow("the card unmounted since, its mount folder left behind") << u"unmounted"_s;
    QTest::newRow("another card mounted in its place") << u"replaced"_s;
    QTest::newRow("a new card mounted in its place, on the device number the first one freed") << u"remounted"_s;
    QTest::newRow("the card unmounted since, a link to / in place of its mount folder") << u"linked"_s;
    QTest::newRow("no card yet, the system's own volume shown") << u"root"_s;
    QTest::newRow("no card yet, the home folder's volume shown") << u"home"_s;
    QTest::newRow("no card yet, an overlay whose files are kept on the home folder's volume shown") << u"overlay"_s;
}

void SongDropTest::songsGoOntoTheCardAlone()
{
    QFETCH(QString, shown);
    // An unusual name, because the target may be the system's root folder: the removal at the end
    // must not hit a file that belongs there.
    const QString song = u"vt-playlist-dropped.mp3"_s;
    fillLibrary({song});
    // The card mounted in the first one's place, or the volume of the home folder.
    TmpfsMount other;
    // This volume is mounted before the card, so it has a device number of its own and does not
    // take the one the card frees later.
    QVERIFY2(other.isMounted(), qPrintable(other.error()));
    const QByteArray home = qgetenv("HOME");
    QString target;
    bool boundInPlace = false;
    // Runs on each way out, failed checks included, as HOME belongs to the whole process and would
    // be wrong for later tests. It captures by reference, so it sees the target and the bind mount
    // that are set further down.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        if (boundInPlace)
            ::umount(QFile::encodeName(target).constData());
        // Only where a song was wrongly copied.
        QFile::remove(QDir(target).filePath(song));
    });

    // Whatever stands at the card's folder in its place, or the overlay shown.
    std::unique_ptr<MountInPlace> inPlace;
    std::unique_ptr<LinkInPlace> link;
    const ScratchFolder overlayParts;
    QString expected;
    // In these cases the list has a scanned card to compare with, and the message says that it is
    // no longer mounted.
    if (shown == u"unmounted" || shown == u"replaced" || shown == u"remounted" || shown == u"linked") {
        mountCard({u"A.MP3"_s});
        scan();
        // Taken before the unmount, as the folder stays the target while something else comes to
        // stand there.
        target = m_card->rootPath();
        m_card->unmount();
        if (shown == u"replaced") {
            boundInPlace = ::mount(QFile::encodeName(other.rootPath()).constData(),
                                   QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr)
                == 0;
            QVERIFY(boundInPlace);
        }
        const std::filesystem::path folder = QFile::encodeName(target).toStdString();
        // Mounted only after the card is gone, so that the kernel can hand out the freed device
        // number again: that number alone cannot tell the two cards apart.
        if (shown == u"remounted")
            inPlace = std::make_unique<MountInPlace>("tmpfs", folder, "tmpfs", 0, "size=1m");
        if (shown == u"linked")
            link = std::make_unique<LinkInPlace>(folder, "/");
        expected = u"Unter "_s + target
            + u"/ ist die durchsuchte Karte nicht mehr eingehängt: Die Titel können nicht kopiert werden."_s;
    } else {
        target = shown == u"root" ? u"/"_s : other.rootPath();
        // Pointing HOME at the spare tmpfs makes that volume the home folder's, without touching
        // the real one.
        if (shown == u"home" || shown == u"overlay")
            qputenv("HOME", QFile::encodeName(other.rootPath()));
        if (shown == u"overlay") {
            // What is written into it lands in its upper folder, on the home folder's volume.
            const std::filesystem::path upper = QFile::encodeName(other.rootPath()).toStdString();
            // An overlay needs its upper and work folders on the same file system, here the spare
            // tmpfs.
            for (const char *part : {"upper", "work"})
                std::filesystem::create_directory(upper / part);
            const std::filesystem::path mountPoint = overlayParts.path() / "Karte";
            for (const std::filesystem::path &folder : {mountPoint, overlayParts.path() / "lower"})
                std::filesystem::create_directory(folder);
            inPlace = std::make_unique<MountInPlace>("overlay", mountPoint, "overlay", 0,
                                                     "lowerdir=" + (overlayParts.path() / "lower").string()
                                                         + ",upperdir=" + (upper / "upper").string()
                                                         + ",workdir=" + (upper / "work").string());
            target = QFile::decodeName(mountPoint.c_str());
        }
        QVERIFY(m_window->showVolume(target));
        // The root path already ends in a slash and gets no second one.
        expected = u"Das Laufwerk "_s + (target == u"/" ? target : target + u'/')
            + u" ist keine CF-Card: Die Titel können nicht kopiert werden."_s;
    }
    const QStringList before = rows();
    recordMessage();
    QVERIFY(drop({song}, 0));

    QCOMPARE(m_message, expected);
    QCOMPARE(rows(), before);
    QVERIFY(!QFileInfo::exists(QDir(target).filePath(song)));
    QVERIFY(!QFileInfo::exists(QDir(other.rootPath()).filePath(song)));
    // A song written through the overlay would turn up here, in its upper folder. In the other
    // cases this folder does not exist.
    QVERIFY(!QFileInfo::exists(QDir(other.rootPath()).filePath(u"upper/"_s + song)));

    // And a drop after that finds the same: the volume did not become the list's card.
    recordMessage();
    QVERIFY(drop({song}, 0));
    QCOMPARE(m_message, expected);
    QVERIFY(!QFileInfo::exists(QDir(target).filePath(song)));
}

void SongDropTest::songsTooLargeForTheCardAreNotCopied()
{
    mountCard({u"A.MP3"_s});
    scan();
    fillLibrary({u"small.mp3"_s});
    // Twice the card's 1 MiB, so this song can never fit. The small one would, and comes first in
    // the drop, yet it must not be copied either: a drop without room is refused as a whole.
    createFile(inLibrary(u"large.mp3"_s), QByteArray(2 * mebibyte, 'x'));
    recordMessage();
    QVERIFY(drop({u"small.mp3"_s, u"large.mp3"_s}, 0));

    QVERIFY2(!m_message.isEmpty(), "no box");
    QCOMPARE(rows(), QStringList{u"[x] A.MP3"_s});
    QCOMPARE(cardFiles(), QStringList{u"A.MP3=A.MP3"_s});
}

void SongDropTest::aCopyEndedEarlyListsTheSongsCompleted()
{
    // Room for the bytes, but for only two more files: the root, A.MP3 and two songs.
    mountCard({u"A.MP3"_s}, u"1m,nr_inodes=4"_s);
    scan();
    fillLibrary({u"1.mp3"_s, u"2.mp3"_s, u"3.mp3"_s});
    recordMessage();
    QVERIFY(drop({u"1.mp3"_s, u"2.mp3"_s, u"3.mp3"_s}, 0));

    QVERIFY2(!m_message.isEmpty(), "no box");
    // The third song finds no free inode. The two before it keep their files and get rows at the
    // gap, and the failed one leaves neither a row nor an empty file.
    QCOMPARE(rows(), (QStringList{u"[x] 1.mp3"_s, u"[x] 2.mp3"_s, u"[x] A.MP3"_s}));
    QCOMPARE(cardFiles(), (QStringList{u"1.mp3=1.mp3"_s, u"2.mp3=2.mp3"_s, u"A.MP3=A.MP3"_s}));
}

void SongDropTest::cancellingKeepsTheSongsCompleted()
{
    // The second song large enough that the dialog is seen and answers while it is copied.
    mountCard({u"A.MP3"_s}, u"200m"_s);
    scan();
    // Real MP3 frames first, so that reading the tags does not search through the bytes after them.
    writeTaggedSongs(m_library->path(), {{"1.mp3", "none", {}}, {"2.mp3", "none", {}}, {"3.mp3", "none", {}}});
    QFile large(inLibrary(u"2.mp3"_s));
    QVERIFY(large.open(QIODevice::Append));
    // Zeros after the frames make the copy last. These 64 MiB are 67,108,864 bytes, so the dialog,
    // which counts in millions, shows a total of at least 67,1 MB.
    large.write(QByteArray(64 * mebibyte, '\0'));
    large.close();
    const qint64 total =
        QFileInfo(inLibrary(u"1.mp3"_s)).size() + large.size() + QFileInfo(inLibrary(u"3.mp3"_s)).size();

    QString title;
    QString barName;
    QString seen;
    QTimer watch;
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do. The
    // test itself is held in drop() until the copy ends, so only such a callback can look at the
    // dialog meanwhile.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *dialog = m_window.form()->findChild<QDialog *>(u"SongCopyProgress"_s);
        if (!dialog || !dialog->isVisible())
            return;
        title = dialog->windowTitle();
        barName = QAccessible::queryAccessibleInterface(dialog->findChild<QProgressBar *>())->text(QAccessible::Name);
        const QString label = dialog->findChild<QLabel *>()->text();
        // Title and name of the bar are noted on any tick with the dialog visible, but the answer
        // waits for the second song, when the first one is complete.
        if (!label.startsWith(u"Titel 2 von 3: 2.mp3\n"_s))
            return;
        seen = label;
        // Stopped before the click, so that the dialog is not answered a second time while it
        // closes.
        watch.stop();
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            button->click();
    });
    watch.start();
    QVERIFY(drop({u"1.mp3"_s, u"2.mp3"_s, u"3.mp3"_s}, 1));

    QCOMPARE(title, u"Titel auf die Karte kopieren"_s);
    QCOMPARE(barName, u"Fortschritt des Kopierens"_s);
    // In decimal megabytes, as the room box and the desktop count them.
    const QString ofTotal = u" von %1 MB kopiert"_s.arg(QLocale(QLocale::German).toString(total / 1e6, 'f', 1));
    QVERIFY2(seen.contains(ofTotal), qPrintable(seen + u" / "_s + ofTotal));
    // The song being copied at the moment of cancelling gets no row, and the third is not begun.
    QCOMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] 1.mp3"_s}));
    // Only names are compared: these songs hold real MP3 frames, not their names as text. Hidden
    // files are included, so the remains of 2.mp3 would be found.
    QCOMPARE(QDir(m_card->rootPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"1.mp3"_s, u"A.MP3"_s}));
}

// The refusal must come when the drag enters, before there is any drop. One remote URL is enough
// to turn down the whole drag, and so is an offer that leaves out copying.
void SongDropTest::dragsThatBringNoLocalFilesAreRefused()
{
    mountCard({});
    const struct
    {
        const char *what;
        QList<QUrl> urls;
        Qt::DropActions offered;
    } cases[] = {
        {"a web address", {QUrl(u"https://example.org/a.mp3"_s)}, Qt::CopyAction},
        {"a local file among remote ones",
         {QUrl::fromLocalFile(inLibrary(u"a.mp3"_s)), QUrl(u"sftp://host/b.mp3"_s)},
         Qt::CopyAction},
        {"files that may only be moved", {QUrl::fromLocalFile(inLibrary(u"a.mp3"_s))}, Qt::MoveAction},
    };
    for (const auto &c : cases) {
        // The event keeps only a pointer to this data, so the data has to outlive it.
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(20, 20), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent to the viewport, since that is the widget of a scrolling list which receives drag
        // events. The call returns after the event is handled, so its answer can be read at once.
        QApplication::sendEvent(list()->viewport(), &enter);
        QVERIFY2(!enter.isAccepted(), c.what);
    }
}

void SongDropTest::namesThatAreNotUtf8TravelAsTheirBytes()
{
    // Latin-1 names, as older libraries hold them: a file manager sends them percent-encoded,
    // byte by byte.
    namespace fs = std::filesystem;
    mountCard({});
    scan();
    // The byte FC is not valid UTF-8. A hex escape swallows all hex digits that follow, so the
    // letter after it must not be one, as r and t here are not.
    const std::string loose = "F\xfcr Elise.mp3";
    const std::string inFolder = "\xe9t\xe9.mp3";
    fs::create_directories(m_library->path() / "Alt");
    std::ofstream(m_library->path() / loose) << "Elise";
    std::ofstream(m_library->path() / "Alt" / inFolder) << "Sommer";
    // Encodes the bytes themselves, without a detour through QString: FC becomes %FC and the space
    // %20, while slashes are left as they are.
    const auto urlOf = [this](const std::string &name) {
        return QUrl::fromEncoded(
            "file://" + QByteArray::fromStdString((m_library->path() / name).string()).toPercentEncoding("/"));
    };
    recordMessage();
    QVERIFY(dropUrls({urlOf(loose), urlOf("Alt")}, 0));

    QCOMPARE(m_message, QString());
    QCOMPARE(m_answers.takeUnused(), 1);
    QCOMPARE(list()->count(), 2);
    // The copies are opened through std::filesystem, which passes the bytes on unchanged. They are
    // found only if the names on the card match byte for byte.
    const fs::path card = m_card->rootPath().toStdString();
    std::ifstream elise(card / loose);
    std::ifstream summer(card / inFolder);
    QVERIFY(elise && summer);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(elise), {}), std::string("Elise"));
    QCOMPARE(std::string(std::istreambuf_iterator<char>(summer), {}), std::string("Sommer"));

    // The rows open their files by those bytes.
    recordMessage();
    m_window->chooseInMenu(u"Nach Album sortieren"_s);
    QCOMPARE(m_message, QString());
    QCOMPARE(m_answers.takeUnused(), 1);
}

void SongDropTest::songsAndFoldersThatCannotBeReadAreNamedAfterTheCopy()
{
    mountCard({});
    scan();
    fillLibrary({u"a.mp3"_s, u"gesperrt.mp3"_s, u"z.mp3"_s, u"Gesperrt/innen.mp3"_s});
    // Rights are taken away only after all files are written, as nothing could be created in the
    // locked folder any more.
    QVERIFY(QFile::setPermissions(inLibrary(u"gesperrt.mp3"_s), {}));
    QVERIFY(QFile::setPermissions(inLibrary(u"Gesperrt"_s), {}));
    // A process with root's rights reads files whatever their mode says. This has to stand before
    // the drop and last through it, or the locked song would be copied.
    const WithoutReadOverride asAUser;
    recordMessage();
    QVERIFY(drop({u"a.mp3"_s, u"gesperrt.mp3"_s, u"Gesperrt"_s, u"z.mp3"_s}, 0));

    // What cannot be read does not stop the drop: z.mp3 comes after both locked entries and is
    // still copied.
    QCOMPARE(rows(), (QStringList{u"[x] a.mp3"_s, u"[x] z.mp3"_s}));
    QCOMPARE(cardFiles(), (QStringList{u"a.mp3=a.mp3"_s, u"z.mp3=z.mp3"_s}));
    // Full paths, in the order of the drop. The locked folder is named once, as the song in it
    // cannot be seen.
    QCOMPARE(m_message,
             u"Diese Titel und Ordner konnten nicht gelesen werden und wurden nicht kopiert:\n\n"_s
                 + inLibrary(u"gesperrt.mp3"_s) + u'\n' + inLibrary(u"Gesperrt"_s));
    // The folder must be readable again for its contents to be removed with the library. The
    // locked song needs nothing, since deleting a file takes rights on its folder, not on the
    // file.
    QVERIFY(QFile::setPermissions(inLibrary(u"Gesperrt"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<SongDropTest>(argc, argv);
}

#include "songdrop_test.moc"
