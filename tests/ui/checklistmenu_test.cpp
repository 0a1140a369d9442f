// The list's context menu in the real window: how it opens, what it offers when, and what each
// entry does, every entry chosen with the keyboard in the real menu.

#include "cardfiles.h"
#include "menukeys.h"
#include "modaldialogs.h"
#include "mountinplace.h"
#include "taggedsongs.h"
#include "tmpfsmount.h"
#include "windowundertest.h"

#include "ui/tracklist/checklistrows.h"
#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString sortByName = u"Nach Namen sortieren"_s;
const QString sortByAlbum = u"Nach Album sortieren"_s;
const QString takeOrder = u"Reihenfolge der Playliste übernehmen"_s;
const QString checkAll = u"Alle ankreuzen"_s;
const QString uncheckAll = u"Alle abwählen"_s;
const QString ejectCard = u"Karte auswerfen"_s;
const QString removeUnticked = u"Nicht angekreuzte Titel von der Karte löschen"_s;

// How the user opens the menu.
enum class Opening { RightButton, MenuKey, ShiftF10 };

} // namespace

// Lets the test table keep an Opening in a QVariant for QFETCH. The macro has to stand outside any
// namespace, which is why the unnamed one closes before it.
Q_DECLARE_METATYPE(Opening)

class CheckListMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function, and around each row of a table, so
    // every row starts with a new window and no card.
    void init();
    void cleanup();

    void opensWithItsEntriesGreyedWhereTheyCannotAct_data();
    void opensWithItsEntriesGreyedWhereTheyCannotAct();
    void sortByNameOrdersByTheNamesTheSystemShows();
    void sortByAlbumOrdersByTheSongsTags();
    void sortByAlbumWithAFileGoneSinceTheScan();
    void sortByAlbumReadsASongOfChaptersNestedDeep();
    void checkAllAndUncheckAll();
    void everyEntryHasAKeyOfItsOwn();
    void takingTheOrderAndWritingAgainGivesTheSameBytes();
    void aPlaylistThatNamesFilesNoLongerThere();
    void playlistsThatGiveNoOrder_data();
    void playlistsThatGiveNoOrder();
    void theOrderOfAnotherCardInTheSearchedOnesPlaceIsNotTaken();

private:
    TrackListWidget *list() const { return m_window->list(); }
    void click(const char *button) { m_window->click(button); }
    QStringList rows() const { return m_window->rows(); }
    // Mounts a card with the files, in this order, shows it and scans it.
    void scanCard(const QStringList &files);
    // The same with songs that a tagger has tagged.
    void scanCard(const std::vector<TaggedSong> &songs);
    // Mounts an empty card and shows it.
    void mountCard();
    void open(Opening opening);
    // Opens the menu, notes its entries, and chooses the entry with the keyboard; "" closes it.
    QStringList choose(const QString &entry, Opening opening = Opening::MenuKey)
    {
        // The way of opening goes in as a function, so that the driver decides when the menu comes
        // up.
        return m_window->chooseInMenu(entry, [this, opening] { open(opening); });
    }
    // Writes the playlist under the name the save dialog offers, replacing a file there.
    void writePlaylist();

    DialogAnswers m_answers;
    std::unique_ptr<TmpfsMount> m_card;
    WindowUnderTest m_window{m_answers};
};

void CheckListMenuTest::init()
{
    m_window.open();
    // No volume until a test shows its card: which one the selector starts with depends on the machine.
    m_window->selector()->setCurrentIndex(-1);
}

void CheckListMenuTest::cleanup()
{
    m_window.close();
    m_card.reset();
}

void CheckListMenuTest::mountCard()
{
    m_card = std::make_unique<TmpfsMount>();
    QVERIFY2(m_card->isMounted(), qPrintable(m_card->error()));
    QVERIFY(m_window->showVolume(m_card->rootPath()));
}

// The files need no real sound for a scan by name: each holds just the default bytes of
// createFile. They are created before the button is pressed, as the scan lists what is there at
// that moment.
void CheckListMenuTest::scanCard(const QStringList &files)
{
    mountCard();
    for (const QString &name : files)
        createFile(m_card->rootPath() + u'/' + name);
    click("BtnRead");
}

void CheckListMenuTest::scanCard(const std::vector<TaggedSong> &songs)
{
    mountCard();
    writeTaggedSongs(QFile::encodeName(m_card->rootPath()).toStdString(), songs);
    click("BtnRead");
}

void CheckListMenuTest::open(Opening opening)
{
    list()->setFocus();
    switch (opening) {
    case Opening::RightButton: {
        // Through the window, as the system delivers a click, so that Qt makes the menu event.
        const QRect row = list()->visualItemRect(list()->item(0));
        const QPoint inList = list()->count() > 0 ? row.center() : QPoint(40, 40);
        QTest::mouseClick(m_window.form()->windowHandle(), Qt::RightButton, {},
                          list()->viewport()->mapTo(m_window.form(), inList));
        break;
    }
    case Opening::MenuKey:
        QTest::keyClick(list(), Qt::Key_Menu);
        break;
    case Opening::ShiftF10:
        QTest::keyClick(list(), Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
}

void CheckListMenuTest::writePlaylist()
{
    // The dialog asks before it replaces a file, and only then.
    const bool replacing = QFile::exists(m_card->rootPath() + u"/PLAYLIST.DAT"_s);
    // In a test that writes twice, the first call finds no file and announces no question; the
    // second finds the file of the first and does.
    m_window->writeThroughDialog(acceptSaveDialog, {.replaceQuestion = replacing});
}

void CheckListMenuTest::opensWithItsEntriesGreyedWhereTheyCannotAct_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<bool>("scan");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");

    // Ejecting needs a card shown, not a scan.
    const QStringList listGreyed = {u'(' + sortByName + u')', u'(' + sortByAlbum + u')', u'(' + takeOrder + u')',
                                    u'(' + checkAll + u')', u'(' + uncheckAll + u')'};
    const QStringList allEntries = {sortByName, sortByAlbum, takeOrder, checkAll, uncheckAll, ejectCard};
    // Taking songs off waits for an unticked row of a scanned card (its own test).
    const QString removeGreyed = u'(' + removeUnticked + u')';
    QTest::newRow("right button, no card, before a scan")
        << Opening::RightButton << false << QStringList()
        << listGreyed + QStringList{u'(' + ejectCard + u')', removeGreyed};
    QTest::newRow("Menu key, after a scan of an empty card")
        << Opening::MenuKey << true << QStringList() << listGreyed + QStringList{ejectCard, removeGreyed};
    QTest::newRow("Shift+F10, after a scan")
        << Opening::ShiftF10 << true << QStringList{u"A.MP3"_s} << allEntries + QStringList{removeGreyed};
    QTest::newRow("right button, after a scan")
        << Opening::RightButton << true << QStringList{u"A.MP3"_s} << allEntries + QStringList{removeGreyed};
}

void CheckListMenuTest::opensWithItsEntriesGreyedWhereTheyCannotAct()
{
    QFETCH(Opening, opening);
    QFETCH(bool, scan);
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);

    // Without a scan no card is mounted either, and the selector stays where init put it, on no
    // volume. That is what greys the eject entry in the first row.
    if (scan)
        scanCard(files);
    const QStringList before = rows();
    // The empty entry closes the menu without choosing, so the rows must come out as they went in.
    QCOMPARE(choose(QString(), opening), entries);
    QCOMPARE(rows(), before);
}

void CheckListMenuTest::sortByNameOrdersByTheNamesTheSystemShows()
{
    // Rows as a scan of a FAT card gives them: the short name, and the long name where there is
    // one. The take-order entry waits for a scan, sorting does not.
    CheckListRows filled(list());
    const struct
    {
        const char *name;
        const char *longName;
        bool checked;
    } scanned[] = {
        {"TRACK10.MP3", "Track 10.mp3", true}, {"TRACK2.MP3", "track 2.mp3", false},
        {"RGER~1.MP3", "Ärger.mp3", true},     {"ZEBRA.MP3", "", false},
        {"APFEL.MP3", "apfel.mp3", true},      {"B.MP3", "", true},
    };
    for (const auto &row : scanned) {
        filled.append(row.name, row.longName);
        filled.setChecked(filled.count() - 1, row.checked);
    }
    list()->setCurrentRow(1);

    QCOMPARE(choose(sortByName),
             (QStringList{sortByName, u'(' + sortByAlbum + u')', u'(' + takeOrder + u')', checkAll, uncheckAll,
                          u'(' + ejectCard + u')', u'(' + removeUnticked + u')'}));
    QCOMPARE(rows(),
             (QStringList{u"[x] APFEL.MP3"_s, u"[x] RGER~1.MP3"_s, u"[x] B.MP3"_s, u"[ ] TRACK2.MP3"_s,
                          u"[x] TRACK10.MP3"_s, u"[ ] ZEBRA.MP3"_s}));
    QCOMPARE(list()->currentRow(), 3);
    QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{list()->item(3)});
}

void CheckListMenuTest::sortByAlbumOrdersByTheSongsTags()
{
    // Two albums whose songs are named by their numbers, and a song without tags.
    scanCard({{"01 Intro.mp3", "2.3", {{"artist", "Beta"}, {"album", "Zug"}, {"track", "1"}}},
              {"02 Ende.mp3", "2.3", {{"artist", "Beta"}, {"album", "Zug"}, {"track", "2"}}},
              {"01 Morgen.mp3", "2.4", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "1/2"}}},
              {"02 Mittag.mp3", "1", {{"artist", "Alpha"}, {"album", "Abend"}, {"track", "2"}}},
              {"00 Notiz.mp3", "none", {}}});
    QCOMPARE(list()->count(), 5);
    // The rows show short names; the long ones tell them apart here.
    const auto row = [this](const char *longName) {
        for (int index = 0; index < list()->count(); ++index) {
            if (list()->item(index)->data(Qt::AccessibleDescriptionRole).toString() == QString::fromUtf8(longName))
                return index;
        }
        return -1;
    };
    list()->item(row("02 Ende.mp3"))->setCheckState(Qt::Unchecked);
    list()->setCurrentRow(row("01 Morgen.mp3"));

    // Gives the album sort a known start, whatever order the card gave. By name the albums are
    // interleaved: 00 Notiz, 01 Intro, 01 Morgen, 02 Ende, 02 Mittag.
    choose(sortByName);
    choose(sortByAlbum, Opening::ShiftF10);
    QStringList sorted;
    for (int index = 0; index < list()->count(); ++index)
        sorted << list()->item(index)->data(Qt::AccessibleDescriptionRole).toString();
    // Alpha's Abend comes before Beta's Zug, and within an album the track number decides, with
    // "1/2" counting as 1. The tags are of different versions, two of them within one album. The
    // song without tags goes last.
    QCOMPARE(
        sorted,
        (QStringList{u"01 Morgen.mp3"_s, u"02 Mittag.mp3"_s, u"01 Intro.mp3"_s, u"02 Ende.mp3"_s, u"00 Notiz.mp3"_s}));
    // Row 3 is now 02 Ende.mp3, the one unchecked before sorting: the mark travels with its song.
    for (int index = 0; index < list()->count(); ++index)
        QCOMPARE(list()->item(index)->checkState(), index == 3 ? Qt::Unchecked : Qt::Checked);
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{list()->item(0)});
}

void CheckListMenuTest::sortByAlbumWithAFileGoneSinceTheScan()
{
    scanCard({{"b.mp3", "2.4", {{"album", "B"}}}, {"a.mp3", "2.4", {{"album", "A"}}}, {"c.mp3", "none", {}}});
    list()->item(1)->setCheckState(Qt::Unchecked);
    list()->setCurrentRow(2);
    const QStringList before = rows();
    // A link to nowhere in its place: a file removed alone would take its row along.
    QVERIFY(QFile::remove(m_card->rootPath() + u"/c.mp3"_s));
    QVERIFY(QFile::link(u"gone.mp3"_s, m_card->rootPath() + u"/c.mp3"_s));

    QString shown;
    m_answers.whenShown(&modalDialogOfAnAction, recordText(shown));
    choose(sortByAlbum);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, u"Datei %1/c.mp3 kann nicht gelesen werden."_s.arg(m_card->rootPath()));
    QCOMPARE(rows(), before);
    QCOMPARE(list()->currentRow(), 2);
}

void CheckListMenuTest::sortByAlbumReadsASongOfChaptersNestedDeep()
{
    // Its chapters, 20,000 deep, once overflowed the stack of the window: the sort ended it.
    scanCard({{"b.mp3", "2.4", {{"album", "B"}}}, {"a.mp3", "2.4-chapters", {{"album", "A"}}}});
    choose(sortByAlbum);
    // The order also shows that the album of the nested song was found: a song taken for untagged
    // would have gone behind b.mp3.
    QCOMPARE(list()->item(0)->data(Qt::AccessibleDescriptionRole).toString(), u"a.mp3"_s);
    QCOMPARE(list()->item(1)->data(Qt::AccessibleDescriptionRole).toString(), u"b.mp3"_s);
}

void CheckListMenuTest::checkAllAndUncheckAll()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s});
    // A mixed start, so that unchecking all meets both a checked and an unchecked row.
    list()->item(1)->setCheckState(Qt::Unchecked);
    // Read back from the list, because the order in which the card hands over its files is not
    // fixed.
    const QStringList names = {list()->item(0)->text(), list()->item(1)->text(), list()->item(2)->text()};

    choose(uncheckAll);
    QCOMPARE(rows(), (QStringList{u"[ ] "_s + names[0], u"[ ] "_s + names[1], u"[ ] "_s + names[2]}));
    choose(checkAll, Opening::ShiftF10);
    QCOMPARE(rows(), (QStringList{u"[x] "_s + names[0], u"[x] "_s + names[1], u"[x] "_s + names[2]}));
}

void CheckListMenuTest::everyEntryHasAKeyOfItsOwn()
{
    scanCard({u"B.MP3"_s, u"A.MP3"_s});
    const QStringList names = {list()->item(0)->text(), list()->item(1)->text()};
    // Typed into the open menu, as a user who reads the underlined letter does.
    QStringList keys;
    const auto press = [this, &keys](Qt::Key key) {
        m_answers.whenPopupOpens([key, &keys](QWidget *menu) {
            keys.clear();
            for (const QAction *entry : menu->actions())
                keys << QKeySequence::mnemonic(entry->text()).toString();
            QTest::keyClick(menu, key);
        });
        open(Opening::MenuKey);
    };

    press(Qt::Key_B);
    QCOMPARE(rows(), (QStringList{u"[ ] "_s + names[0], u"[ ] "_s + names[1]}));
    QCOMPARE(keys.size(), 7);
    QVERIFY2(!keys.contains(QString()), qPrintable(keys.join(u' ')));
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    press(Qt::Key_K);
    QCOMPARE(rows(), (QStringList{u"[x] "_s + names[0], u"[x] "_s + names[1]}));
    // Out of order first, whichever order the card gave.
    list()->setCurrentRow(names[0] < names[1] ? 0 : 1);
    click("BtnDown");
    press(Qt::Key_N);
    QCOMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] B.MP3"_s}));
}

void CheckListMenuTest::takingTheOrderAndWritingAgainGivesTheSameBytes()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s, u"D.MP3"_s, u"E.MP3"_s});
    const QString playlist = m_card->rootPath() + u"/PLAYLIST.DAT"_s;
    const QStringList scanned = rows();

    // The owner's order: the last row to the top, the second one left out.
    list()->item(1)->setCheckState(Qt::Unchecked);
    list()->setCurrentRow(4);
    // Each press moves the row up one place and the current row goes with it: 4, 3, 2, 1, 0.
    for (int press = 0; press < 4; ++press)
        click("BtnUp");
    writePlaylist();
    const QByteArray written = contentOf(playlist);
    // A header of 128 bytes, the 16 of the signature and 112 zeros, then 16 bytes for each of the
    // four checked songs. The unchecked fifth is not written.
    QCOMPARE(written.size(), 128 + 4 * 16);

    // A new scan forgets it; taking the order brings it back.
    click("BtnRead");
    QCOMPARE(rows(), scanned);
    choose(takeOrder);
    const QStringList taken = rows();
    // Only the four songs named in the playlist are compared. The fifth row is the song left out;
    // it comes back unchecked, so it no longer equals its scanned row.
    QCOMPARE(taken.mid(0, 4), (QStringList{scanned[4], scanned[0], scanned[2], scanned[3]}));
    writePlaylist();
    // The same bytes mean that both the order and the choice of songs survived the way through the
    // file.
    QCOMPARE(contentOf(playlist), written);
}

void CheckListMenuTest::aPlaylistThatNamesFilesNoLongerThere()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s});
    const QStringList names = {list()->item(0)->text(), list()->item(1)->text(), list()->item(2)->text()};
    // Of the four names two are not on the card. These are passed over without a message, the
    // other two set the order, and the song the playlist does not name goes to the end, unchecked.
    createFile(m_card->rootPath() + u"/PLAYLIST.DAT"_s,
               playlistOf({u"GONE.MP3"_s, names[2], u"OLD~1.MP3"_s, names[0]}));

    choose(takeOrder);
    QCOMPARE(rows(), (QStringList{u"[x] "_s + names[2], u"[x] "_s + names[0], u"[ ] "_s + names[1]}));
}

void CheckListMenuTest::playlistsThatGiveNoOrder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("icon");

    const QByteArray good = playlistOf({u"C.MP3"_s, u"A.MP3"_s});
    const int stop = QMessageBox::Critical;
    // A card without a playlist yet is no failure.
    QTest::newRow("missing") << QByteArray() << QString()
                             << u"Auf der Karte ist noch keine Playliste: Datei %1 gibt es nicht. Die Reihenfolge "
                                u"bleibt, wie sie ist."_s
                             << int(QMessageBox::Information);
    QTest::newRow("empty") << QByteArray("") << QString() << u"Datei %1 ist keine Playliste."_s << stop;
    QTest::newRow("truncated") << good.left(good.size() - 3) << QString() << u"Datei %1 ist keine Playliste."_s << stop;
    QTest::newRow("no playlist") << QByteArray("#EXTM3U\nA.MP3\n") << QString() << u"Datei %1 ist keine Playliste."_s
                                 << stop;
    // None of these may keep the window waiting or fill the memory.
    QTest::newRow("a gigabyte") << QByteArray() << u"huge"_s << u"Datei %1 ist keine Playliste."_s << stop;
    QTest::newRow("a pipe") << QByteArray() << u"pipe"_s << u"Datei %1 kann nicht gelesen werden."_s << stop;
    QTest::newRow("an endless device") << QByteArray() << u"device"_s << u"Datei %1 kann nicht gelesen werden."_s
                                       << stop;
}

void CheckListMenuTest::playlistsThatGiveNoOrder()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, special);
    QFETCH(QString, failure);
    QFETCH(int, icon);

    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s});
    list()->item(0)->setCheckState(Qt::Unchecked);
    list()->setCurrentRow(2);
    const QStringList before = rows();
    const QString playlist = m_card->rootPath() + u"/PLAYLIST.DAT"_s;
    if (!content.isNull())
        createFile(playlist, content);
    if (special == u"huge") {
        createFile(playlist, playlistOf({}));
        QVERIFY(QFile::resize(playlist, qint64{1} << 30));
    } else if (special == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(playlist).constData(), 0644), 0);
    } else if (special == u"device") {
        QVERIFY(QFile::link(u"/dev/zero"_s, playlist));
    }

    QString shown;
    int shownIcon = QMessageBox::NoIcon;
    m_answers.whenShown(&modalDialogOfAnAction, [&](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            shown = message->text();
            shownIcon = message->icon();
        }
        box->close();
    });
    choose(takeOrder);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, failure.arg(playlist));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(rows(), before);
    QCOMPARE(list()->currentRow(), 2);
}

// Another card mounted where the card searched was holds a playlist of the same names: the rows
// are the searched card's, and its order is not theirs.
void CheckListMenuTest::theOrderOfAnotherCardInTheSearchedOnesPlaceIsNotTaken()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s});
    const QStringList before = rows();
    const QString cardRoot = m_card->rootPath();
    m_card->unmount();
    const MountInPlace another("tmpfs", QFile::encodeName(cardRoot).toStdString(), "tmpfs", 0, "size=1m");
    createFile(cardRoot + u"/PLAYLIST.DAT"_s,
               playlistOf({list()->item(2)->text(), list()->item(1)->text(), list()->item(0)->text()}));

    QString shown;
    m_answers.whenModalDialogOpens(recordText(shown));
    choose(takeOrder);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown,
             u"Unter "_s + cardRoot
                 + u"/ ist die durchsuchte Karte nicht mehr eingehängt: Die Reihenfolge der Playliste kann "
                   "nicht übernommen werden."_s);
    QCOMPARE(rows(), before);
}

// Unlike the guiless variant, this creates a QApplication, which the real window and its menus
// need.
QTEST_MAIN(CheckListMenuTest)
#include "checklistmenu_test.moc"
