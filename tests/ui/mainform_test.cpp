/*
 * Drives the main window through its controls and checks what a user would find afterwards: the
 * rows of the list, the save dialog, the error box, the files on the card and what screen readers
 * are told. Cards are tmpfs volumes that a test mounts, fills and picks in the selector before it
 * scans or writes. The tests reach the window through m_window, while m_answers supplies the
 * replies to modal dialogs, which have to be arranged before the click that opens them. The order
 * of rows after a scan is the folder's own, so tests read names from the list where that order
 * matters.
 */
#include "cardfiles.h"
#include "modaldialogs.h"
#include "tmpfsmount.h"
#include "windowundertest.h"

#include "ui/tracklist/checklistrows.h"
#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>

#include "command.h"

#include "core/amounttext.h"

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace Qt::StringLiterals;

// Qt Test calls init and cleanup around each test function and each data row, so the tests share
// no rows, ticks or chosen path. Those that compare volumes, rows or files set up their own.
class MainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowIsFixedWithACloseBoxAlone();
    void tabWalksTheControlsInOrder();
    void returnAndEscapeClickNoButton();
    void exitAndCloseBoxEndTheProgram();

    void scanListsTheShownVolume();
    void moveButtonsFollowTheSelection();
    void moveButtonsKeepTheMovedRowInView();

    void writeUnderTheDefaultNameThenTheLastPath();
    void aTypedNameGetsTheDefaultSuffix();
    void cancelWritesNothing();
    void replacingAFileIsAskedFirst();
    void dialogOpensOnTheVolumeShownNow();
    void dialogKeepsTheLastFolderOnTheSameCardAlone();
    void dialogLeavesACardUnmountedSince();
    void dialogWithoutAVolumeOpensInTheCurrentFolder();
    void aFailedWriteShowsTheErrorBox_data();
    void aFailedWriteShowsTheErrorBox();
    void aCardUnmountedWhileTheDialogIsOpenGetsNoPlaylist();

    void aScanWithNoVolumeShownFindsNothing();
    void theRoomLineFollowsTheTicksTheLengthsAndTheCard();

    void screenReadersGetNamesAndNoHintShows();
    void screenReadersTickRowsAndFollowThem();

private:
    template<typename Widget>
    Widget *control(const char *name) const
    {
        return m_window->control<Widget>(name);
    }
    TrackListWidget *list() const { return m_window->list(); }
    QComboBox *selector() const { return m_window->selector(); }
    void click(const char *button) { m_window->click(button); }
    bool showVolume(const QString &rootPath) { return m_window->showVolume(rootPath); }
    QStringList rows() const { return m_window->rows(); }
    // The answer gets the open dialog and has to end it, by accepting or rejecting. The second
    // argument names what is expected after accepting, a question about replacing or an error box;
    // left out, neither is. The result tells the folder and name the dialog showed and the texts
    // of those boxes.
    SaveDialogSeen writeThroughDialog(const std::function<void(QFileDialog *)> &answer, AfterSaveDialog after = {})
    {
        return m_window->writeThroughDialog(answer, after);
    }

    // Has to stay above m_window, which is initialised with it: members are built in the order of
    // their declaration and destroyed in the reverse order, so the answers exist for as long as
    // the window that uses them.
    DialogAnswers m_answers;
    WindowUnderTest m_window{m_answers};
};

// Tests count on a window in which no path has been chosen yet: replacingAFileIsAskedFirst expects
// PLAYLIST.DAT, although aTypedNameGetsTheDefaultSuffix has saved as LISTE.DAT before it.
void MainFormTest::init()
{
    m_window.open();
}

void MainFormTest::cleanup()
{
    m_window.close();
}

// Each row gives a control's object name, its rectangle inside the window and its text. The text
// is compared for push buttons and labels alone, so it stays empty for the frame, the selector and
// the list.
void MainFormTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("Label1") << u"Label1"_s << QRect(256, 16, 177, 17) << u"Pfad zur CF-Card"_s;
    QTest::newRow("Bevel1") << u"Bevel1"_s << QRect(248, 8, 193, 209) << QString();
    QTest::newRow("DriveComboBox") << u"DriveComboBox"_s << QRect(256, 32, 177, 19) << QString();
    QTest::newRow("CheckListBox") << u"CheckListBox"_s << QRect(16, 16, 177, 193) << QString();
    QTest::newRow("BtnRead") << u"BtnRead"_s << QRect(256, 72, 177, 25) << u"CF-Card durchsuchen"_s;
    QTest::newRow("BtnExit") << u"BtnExit"_s << QRect(256, 184, 177, 25) << u"Programm beenden"_s;
    QTest::newRow("BtnWrite") << u"BtnWrite"_s << QRect(256, 112, 177, 25) << u"Playliste auf Karte schreiben"_s;
    QTest::newRow("BtnUp") << u"BtnUp"_s << QRect(208, 72, 25, 25) << u"U"_s;
    QTest::newRow("BtnDown") << u"BtnDown"_s << QRect(208, 112, 25, 25) << u"D"_s;
}

void MainFormTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    QWidget *widget = m_window.form()->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
        // In a dialog, Return presses a default or auto-default button. This checks the
        // properties, returnAndEscapeClickNoButton the effect.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    // Labels and list widgets are QFrames as well, so the cast alone would let them in; the name
    // singles out the bevel.
    if (auto *bevel = qobject_cast<QFrame *>(widget); bevel && name == u"Bevel1")
        QCOMPARE(bevel->frameStyle(), QFrame::Box | QFrame::Sunken);
    // QFont::family() gives the family that was asked for, not the one the system found, so this
    // holds on machines without the font too. The size must have been set in pixels: pixelSize()
    // is -1 for a font sized in points.
    QCOMPARE(widget->font().family(), u"MS Sans Serif"_s);
    QCOMPARE(widget->font().pixelSize(), 11);
}

void MainFormTest::windowIsFixedWithACloseBoxAlone()
{
    QCOMPARE(m_window.form()->windowTitle(), u"KORVANT VT-610/640/680 PlayList Generator V1.05"_s);
    QCOMPARE(m_window.form()->size(), QSize(462, 225));
    // Equal smallest and largest sizes are what keep the user from resizing the window.
    QCOMPARE(m_window.form()->minimumSize(), QSize(462, 225));
    QCOMPARE(m_window.form()->maximumSize(), QSize(462, 225));
    const Qt::WindowFlags flags = m_window.form()->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(list()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(selector()->isEditable(), false);
}

void MainFormTest::tabWalksTheControlsInOrder()
{
    // Eight names for seven presses of Tab: the last one shows that the walk wraps round to the
    // selector. BtnExit comes before BtnWrite although it lies lower in the window, so the order
    // cannot be derived from the positions.
    const QStringList expected = {u"DriveComboBox"_s, u"CheckListBox"_s, u"BtnRead"_s, u"BtnExit"_s,
                                  u"BtnWrite"_s,      u"BtnUp"_s,        u"BtnDown"_s, u"DriveComboBox"_s};
    selector()->setFocus();
    // Focus arrives only once the window is active, which may take a few turns of the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), selector());
    QStringList walked = {QApplication::focusWidget()->objectName()};
    for (int step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, expected);
    // An ampersand in a button's text would turn the letter after it into a keyboard shortcut.
    for (const QPushButton *button : m_window.form()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!button->text().contains(u'&'), qPrintable(button->text()));
}

void MainFormTest::returnAndEscapeClickNoButton()
{
    QSignalSpy clicks[] = {{control<QPushButton>("BtnRead"), &QPushButton::clicked},
                           {control<QPushButton>("BtnWrite"), &QPushButton::clicked},
                           {control<QPushButton>("BtnExit"), &QPushButton::clicked}};
    for (QWidget *widget : {static_cast<QWidget *>(list()), static_cast<QWidget *>(selector())}) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        QTest::keyClick(widget, Qt::Key_Escape);
    }
    for (const QSignalSpy &spy : clicks)
        QCOMPARE(spy.count(), 0);
    // Escape closes an ordinary QDialog without clicking a button, so the spies alone would not
    // notice it.
    QVERIFY(m_window.form()->isVisible());
}

void MainFormTest::exitAndCloseBoxEndTheProgram()
{
    // The program ends with its last window; nothing is asked first.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    click("BtnExit");
    // The window is hidden, not destroyed: the second half of the test shows the same one again.
    QVERIFY(!m_window.form()->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The close box sends the same close request.
    m_window.form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.form()));
    QVERIFY(m_window.form()->windowHandle()->close());
    QVERIFY(!m_window.form()->isVisible());
}

void MainFormTest::scanListsTheShownVolume()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    const QString root = card.rootPath();
    // Of these names b.mp3, A.MP3 and play.bat are to be listed, so the ending counts in either
    // case. The other batch file, the hidden track, the text file, the folder named like a track
    // and the track inside it are to be left out.
    for (const QString &name : {u"b.mp3"_s, u"play.bat"_s, u"A.MP3"_s, u"$sys.bat"_s, u".hidden.mp3"_s, u"notes.txt"_s})
        createFile(root + u'/' + name);
    QVERIFY(QDir(root).mkdir(u"folder.mp3"_s));
    createFile(root + u"/folder.mp3/inner.mp3"_s);

    // The folder's own order, as the system lists it, is the order of the rows.
    QStringList tracks, batches;
    for (QDirIterator it(root, QDir::Files); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name.endsWith(u".mp3"_s, Qt::CaseInsensitive) && !name.startsWith(u'.'))
            tracks << u"[x] "_s + name;
        else if (name == u"play.bat")
            batches << u"[x] "_s + name;
    }

    QVERIFY(showVolume(root));
    // A row from before the scan, which must be gone afterwards: a scan replaces the list and does
    // not add to it. The second click below checks the same with scanned rows, which must not
    // appear twice.
    list()->addItem(u"left over"_s);
    click("BtnRead");
    // Tracks come first and play.bat after them, wherever the folder lists it; within the tracks
    // the folder's order is kept.
    QCOMPARE(rows(), tracks + batches);
    QCOMPARE(list()->selectedItems().size(), 0);

    click("BtnRead");
    QCOMPARE(rows(), tracks + batches);
}

void MainFormTest::moveButtonsFollowTheSelection()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    for (const QString &name : {u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s})
        createFile(card.rootPath() + u'/' + name);
    QVERIFY(showVolume(card.rootPath()));
    click("BtnRead");
    const QStringList scanned = rows();
    QCOMPARE(scanned.size(), 3);

    // Nothing moves without a selection.
    click("BtnUp");
    click("BtnDown");
    QCOMPARE(rows(), scanned);

    // The bottom row, unticked, walks to the top and stops there, keeping its mark.
    list()->item(2)->setCheckState(Qt::Unchecked);
    list()->setCurrentRow(2);
    click("BtnDown");
    QCOMPARE(list()->currentRow(), 2);
    click("BtnUp");
    QCOMPARE(list()->currentRow(), 1);
    click("BtnUp");
    // One press more than the way is long: the row goes from 2 to 1 to 0, and the third press must
    // leave it at 0.
    click("BtnUp");
    QCOMPARE(list()->currentRow(), 0);
    // With rows 0, 1, 2 as scanned, the list is now 2, 0, 1, and row 2 is the unticked one.
    QStringList expected = {QString(scanned[2]).replace(u"[x]"_s, u"[ ]"_s), scanned[0], scanned[1]};
    QCOMPARE(rows(), expected);

    click("BtnDown");
    QCOMPARE(list()->currentRow(), 1);
    // The press down swaps the first two rows, 2, 0, 1 becoming 0, 2, 1. The extra brackets keep
    // the macro from taking the commas in the braces for its own.
    QCOMPARE(rows(), (QStringList{expected[1], expected[0], expected[2]}));
}

void MainFormTest::moveButtonsKeepTheMovedRowInView()
{
    CheckListRows rows(list());
    // Thirty rows in a list 193 pixels high would leave about 6 pixels for each, too few for an
    // 11-pixel font, so the list has to scroll.
    for (int row = 0; row < 30; ++row)
        rows.append("TRACK" + std::to_string(row) + ".MP3", {});
    list()->setCurrentRow(10);
    // Asks for the whole row: contains() fails as soon as a part of its rectangle lies outside the
    // viewport.
    const auto inView = [this] {
        return list()->viewport()->rect().contains(list()->visualItemRect(list()->currentItem()));
    };

    // From row 10, 19 presses reach the last row, 29, and the 29 presses after that reach row 0.
    // The view is checked after each press, so a row that is out of sight only on the way is
    // caught too.
    for (int press = 0; press < 19; ++press) {
        click("BtnDown");
        QVERIFY2(inView(), qPrintable(list()->currentItem()->text()));
    }
    QCOMPARE(list()->currentRow(), 29);
    for (int press = 0; press < 29; ++press) {
        click("BtnUp");
        QVERIFY2(inView(), qPrintable(list()->currentItem()->text()));
    }
    QCOMPARE(list()->currentItem()->text(), u"TRACK10.MP3"_s);
    QCOMPARE(list()->currentRow(), 0);
}

void MainFormTest::writeUnderTheDefaultNameThenTheLastPath()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    createFile(card.rootPath() + u"/ONE.MP3"_s);
    createFile(card.rootPath() + u"/TWO.MP3"_s);
    QVERIFY(showVolume(card.rootPath()));
    click("BtnRead");
    list()->item(0)->setCheckState(Qt::Unchecked);
    // Which of the two files is listed second depends on the folder, so the name is taken from the
    // list. It is the one still ticked and so the only one the playlist may hold.
    const QString written = list()->item(1)->text();

    const SaveDialogSeen first = writeThroughDialog(acceptSaveDialog);
    QCOMPARE(first.folder, card.rootPath());
    QCOMPARE(first.name, u"PLAYLIST.DAT"_s);
    const QString playlist = card.rootPath() + u"/PLAYLIST.DAT"_s;
    QCOMPARE(contentOf(playlist), playlistOf({written}));

    // The next time the dialog starts from the file chosen last.
    const SaveDialogSeen second = writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(second.folder, card.rootPath());
    QCOMPARE(second.name, u"PLAYLIST.DAT"_s);
}

void MainFormTest::aTypedNameGetsTheDefaultSuffix()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    QVERIFY(showVolume(card.rootPath()));

    writeThroughDialog([](QFileDialog *dialog) {
        // "fileNameEdit" is the object name of the line edit in Qt's own file dialog; a native
        // dialog of the desktop would have no such child.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"LISTE"_s);
        acceptSaveDialog(dialog);
    });
    // No scan was made, so the list is empty. A playlist without tracks is still written, and
    // under the name with .DAT added to it.
    QCOMPARE(contentOf(card.rootPath() + u"/LISTE.DAT"_s), playlistOf({}));
}

void MainFormTest::cancelWritesNothing()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    QVERIFY(showVolume(card.rootPath()));

    writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Hidden entries are included, so a temporary file with a leading dot would be found as well.
    QCOMPARE(QDir(card.rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void MainFormTest::replacingAFileIsAskedFirst()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    const QString playlist = card.rootPath() + u"/PLAYLIST.DAT"_s;
    // The old content must go entirely: if any of these 3000 bytes stayed behind the new playlist,
    // the comparison at the end would fail.
    createFile(playlist, QByteArray(3000, 'x'));
    QVERIFY(showVolume(card.rootPath()));

    const SaveDialogSeen seen = writeThroughDialog(acceptSaveDialog, {.replaceQuestion = true});
    // This is the wording of Qt's own question in English, so the test relies on no translation of
    // it being loaded.
    QVERIFY2(seen.replaceQuestion.contains(u"PLAYLIST.DAT already exists"_s), qPrintable(seen.replaceQuestion));
    QCOMPARE(contentOf(playlist), playlistOf({}));
}

// The scan and the dialog are given different volumes on purpose: the dialog has to follow the
// selector, not the volume the rows came from.
void MainFormTest::dialogOpensOnTheVolumeShownNow()
{
    TmpfsMount scanned, shownNow;
    QVERIFY2(scanned.isMounted() && shownNow.isMounted(), qPrintable(scanned.error()));
    QVERIFY(showVolume(scanned.rootPath()));
    click("BtnRead");
    QVERIFY(showVolume(shownNow.rootPath()));

    const SaveDialogSeen seen = writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(seen.folder, shownNow.rootPath());
}

// The folder chosen last counts only while it exists and lies on the volume shown; otherwise the
// dialog falls back to that volume's root. The test goes through the same card, another card, and
// the first card without its folder.
void MainFormTest::dialogKeepsTheLastFolderOnTheSameCardAlone()
{
    TmpfsMount first, second;
    QVERIFY2(first.isMounted() && second.isMounted(), qPrintable(first.error()));
    QVERIFY(QDir(first.rootPath()).mkdir(u"LISTS"_s));
    const QString chosen = first.rootPath() + u"/LISTS/PLAYLIST.DAT"_s;
    QVERIFY(showVolume(first.rootPath()));
    writeThroughDialog([&](QFileDialog *dialog) {
        // A full path takes the dialog into LISTS as well as filling in the name, so the chosen
        // folder is no longer the card's root.
        dialog->selectFile(chosen);
        acceptSaveDialog(dialog);
    });
    QCOMPARE(contentOf(chosen), playlistOf({}));

    // The same card: the folder chosen last.
    const SaveDialogSeen sameCard = writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(sameCard.folder, first.rootPath() + u"/LISTS"_s);
    QCOMPARE(sameCard.name, u"PLAYLIST.DAT"_s);

    // Another card picked since: its root, and the playlist lands there, not on the first card.
    createFile(second.rootPath() + u"/SONG.MP3"_s);
    QVERIFY(showVolume(second.rootPath()));
    click("BtnRead");
    const SaveDialogSeen otherCard = writeThroughDialog(acceptSaveDialog);
    QCOMPARE(otherCard.folder, second.rootPath());
    QCOMPARE(otherCard.name, u"PLAYLIST.DAT"_s);
    QCOMPARE(contentOf(second.rootPath() + u"/PLAYLIST.DAT"_s), playlistOf({u"SONG.MP3"_s}));
    // The second playlist holds SONG.MP3, so an empty one here proves that the first card was not
    // written to again.
    QCOMPARE(contentOf(chosen), playlistOf({}));

    // Back on the first card, whose folder has gone meanwhile: its root.
    QVERIFY(QFile::remove(chosen) && QDir(first.rootPath()).rmdir(u"LISTS"_s));
    QVERIFY(showVolume(first.rootPath()));
    const SaveDialogSeen folderGone = writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(folderGone.folder, first.rootPath());
    QCOMPARE(folderGone.name, u"PLAYLIST.DAT"_s);
}

void MainFormTest::dialogLeavesACardUnmountedSince()
{
    TmpfsMount first, second;
    QVERIFY2(first.isMounted() && second.isMounted(), qPrintable(first.error()));
    QVERIFY(showVolume(first.rootPath()));
    writeThroughDialog([](QFileDialog *dialog) {
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"LISTE"_s);
        acceptSaveDialog(dialog);
    });
    QCOMPARE(contentOf(first.rootPath() + u"/LISTE.DAT"_s), playlistOf({}));

    // The first card's mount folder stays behind, empty, on another volume.
    first.unmount();
    QVERIFY(showVolume(second.rootPath()));
    const SaveDialogSeen seen = writeThroughDialog(acceptSaveDialog);
    QCOMPARE(seen.folder, second.rootPath());
    // The name typed for the first card is carried over to the second; only the folder is dropped.
    QCOMPARE(seen.name, u"LISTE.DAT"_s);
    QCOMPARE(contentOf(second.rootPath() + u"/LISTE.DAT"_s), playlistOf({}));
    // After the unmount this path leads into the folder left behind, where a write to the
    // remembered path would have ended up.
    QVERIFY(!QFileInfo::exists(first.rootPath() + u"/LISTE.DAT"_s));
}

void MainFormTest::dialogWithoutAVolumeOpensInTheCurrentFolder()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    QVERIFY(showVolume(card.rootPath()));
    writeThroughDialog(acceptSaveDialog);

    // Index -1 shows no volume. The last path still points to a mounted card, yet the dialog must
    // not open there.
    selector()->setCurrentIndex(-1);
    const SaveDialogSeen seen = writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(seen.folder, QDir::currentPath());
    QCOMPARE(seen.name, u"PLAYLIST.DAT"_s);
}

void MainFormTest::aFailedWriteShowsTheErrorBox_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a read-only playlist") << false;
    // Opening a pipe would keep the window waiting for a program at its other end.
    QTest::newRow("a pipe") << true;
}

// In both rows the file exists already, so the question about replacing it comes first and the
// error box only after it has been answered.
void MainFormTest::aFailedWriteShowsTheErrorBox()
{
    QFETCH(bool, pipe);
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    createFile(card.rootPath() + u"/A.MP3"_s);
    const QString playlist = card.rootPath() + u"/PLAYLIST.DAT"_s;
    if (pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(playlist).constData(), 0644), 0);
    } else {
        createFile(playlist, "read-only");
        QVERIFY(QFile::setPermissions(playlist, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    QVERIFY(showVolume(card.rootPath()));
    click("BtnRead");
    const QStringList before = rows();

    const SaveDialogSeen seen = writeThroughDialog(acceptSaveDialog, {.replaceQuestion = true, .errorBox = true});

    QCOMPARE(seen.errorBox, u"Datei "_s + playlist + u" kann nicht erstellt werden."_s);
    // What was there must survive the failure: the pipe is still there and has not been replaced
    // by a regular file, and the read-only file keeps its bytes.
    if (pipe)
        QVERIFY(QFileInfo(playlist).isFile() == false && QFileInfo::exists(playlist));
    else
        QCOMPARE(contentOf(playlist), QByteArray("read-only"));
    QCOMPARE(rows(), before);
    QVERIFY(m_window.form()->isVisible());
}

void MainFormTest::aCardUnmountedWhileTheDialogIsOpenGetsNoPlaylist()
{
    // Mounted on a folder that stays when the card is unmounted, as a static mount is.
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    createFile(card.rootPath() + u"/A.MP3"_s);
    QVERIFY(showVolume(card.rootPath()));
    click("BtnRead");

    bool unmounted = false;
    // The unmount takes place inside the answer, when the dialog already shows the card's folder,
    // and before accepting. The window therefore gets a path that was on the card when the dialog
    // opened and is not any more.
    const SaveDialogSeen seen = writeThroughDialog(
        [&](QFileDialog *dialog) {
            card.unmount();
            // Once the card is gone, its folder belongs to the volume above, so the two paths
            // differ. The result is kept and checked later because QVERIFY in here would only
            // leave the lambda, with the dialog still open.
            unmounted = QStorageInfo(card.rootPath()).rootPath() != card.rootPath();
            acceptSaveDialog(dialog);
        },
        {.errorBox = true});

    QVERIFY(unmounted);
    QCOMPARE(seen.errorBox, u"Datei "_s + card.rootPath() + u"/PLAYLIST.DAT kann nicht erstellt werden."_s);
    // A.MP3 lived on the card and went with it, so an entry found here could only have been
    // written into the bare folder.
    QCOMPARE(QDir(card.rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void MainFormTest::aScanWithNoVolumeShownFindsNothing()
{
    selector()->setCurrentIndex(-1);
    // With nothing to scan the old rows must still go, or they would pass for the titles of a
    // card.
    list()->addItem(u"left over"_s);
    click("BtnRead");
    QCOMPARE(list()->count(), 0);
}

void MainFormTest::screenReadersGetNamesAndNoHintShows()
{
    const auto accessible = [this](const char *name) {
        return QAccessible::queryAccessibleInterface(m_window.form()->findChild<QWidget *>(QString::fromLatin1(name)));
    };

    // The caption labels the selector; on Linux Qt names a combo box by what it shows and tells the
    // caption through the labelled-by relation, so the caption is its name while it shows nothing.
    QAccessibleInterface *caption = accessible("Label1");
    QAccessibleInterface *drives = accessible("DriveComboBox");
    // Each relation is a pair of an interface and the kind of relation, so the caption is the
    // first half of the only pair.
    const auto labels = drives->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, caption);
    selector()->setCurrentIndex(-1);
    QCOMPARE(drives->text(QAccessible::Name), u"Pfad zur CF-Card"_s);
    QCOMPARE(drives->text(QAccessible::Description), QString());
    // Screen readers speak the caption alone for a combo box: the volume shown is its description.
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    QVERIFY(showVolume(card.rootPath()));
    QCOMPARE(drives->text(QAccessible::Description), selector()->currentText());
    QVERIFY(selector()->currentText().startsWith(card.rootPath()));

    QCOMPARE(accessible("BtnUp")->text(QAccessible::Name), u"Nach oben"_s);
    QCOMPARE(accessible("BtnDown")->text(QAccessible::Name), u"Nach unten"_s);
    // The spoken names must not replace the letters seen on the buttons.
    QCOMPARE(control<QPushButton>("BtnUp")->text(), u"U"_s);
    QCOMPARE(control<QPushButton>("BtnDown")->text(), u"D"_s);

    CheckListRows rows(list());
    rows.append("MYFAVO~1.MP3", "My favourite song.mp3");
    // The long name is the same as the short one here; it must be given as the description all the
    // same.
    rows.append("B.MP3", "B.MP3");
    QAccessibleInterface *tracks = accessible("CheckListBox");
    QCOMPARE(tracks->text(QAccessible::Name), u"Titel auf der Karte"_s);
    QCOMPARE(tracks->childCount(), 2);
    QCOMPARE(tracks->child(0)->text(QAccessible::Name), u"MYFAVO~1.MP3"_s);
    QCOMPARE(tracks->child(0)->text(QAccessible::Description), u"My favourite song.mp3"_s);
    QCOMPARE(tracks->child(1)->text(QAccessible::Description), u"B.MP3"_s);

    for (const QWidget *widget : m_window.form()->findChildren<QWidget *>())
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
}

void MainFormTest::screenReadersTickRowsAndFollowThem()
{
    CheckListRows rows(list());
    for (const char *name : {"A.MP3", "B.MP3", "C.MP3"})
        rows.append(name, std::string("long ") + name);
    rows.setSelectedRow(0);
    QAccessibleInterface *tracks = QAccessible::queryAccessibleInterface(list());
    QCOMPARE(tracks->role(), QAccessible::List);
    // This interface is kept and used again after the row has moved, to show that it belongs to
    // the row and not to its number.
    QAccessibleInterface *b = tracks->child(1);
    QCOMPARE(b->role(), QAccessible::ListItem);
    QCOMPARE(b->text(QAccessible::Name), u"B.MP3"_s);
    QCOMPARE(b->text(QAccessible::Description), u"long B.MP3"_s);
    QVERIFY(b->state().checkable && b->state().selectable && b->state().focusable);
    // Rows appended this way start unticked, unlike those from a scan, so the first toggle below
    // ticks and the second unticks.
    QVERIFY(!b->state().checked && !b->state().selected && !b->state().focused);
    QVERIFY(tracks->child(0)->state().selected && tracks->child(0)->state().focused);

    // "Toggle" ticks and unticks the row it belongs to, as Space does the selected one, and leaves
    // the selection where it was.
    QAccessibleActionInterface *actions = b->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(rows.isChecked(1));
    QVERIFY(b->state().checked);
    QCOMPARE(rows.selectedRow(), 0);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!rows.isChecked(1));

    // Selection through the list, as screen readers change it.
    QAccessibleTableInterface *table = tracks->tableInterface();
    QVERIFY(table);
    QVERIFY(table->selectRow(2));
    QCOMPARE(rows.selectedRow(), 2);
    QCOMPARE(table->selectedRows(), QList<int>{2});
    QCOMPARE(table->selectedCells(), QList<QAccessibleInterface *>{tracks->child(2)});

    // A row keeps its interface wherever it moves, and events by row number find the row there.
    list()->moveRow(1, 0);
    QCOMPARE(tracks->child(0), b);
    QCOMPARE(tracks->indexOfChild(b), 0);
    QCOMPARE(b->text(QAccessible::Name), u"B.MP3"_s);
    QCOMPARE(tracks->child(1)->text(QAccessible::Name), u"A.MP3"_s);
    QAccessibleEvent focus(list(), QAccessible::Focus);
    // The event carries only a child number, counted from 0, and looks the row up when asked. The
    // move swapped the first two rows, so number 2 is still C.MP3.
    focus.setChild(2);
    QCOMPARE(focus.accessibleInterface()->text(QAccessible::Name), u"C.MP3"_s);

    // A new scan's rows are new rows; the old ones are gone to screen readers too.
    const QAccessible::Id oldRow = QAccessible::uniqueId(b);
    rows.clear();
    rows.append("D.MP3", "long D.MP3");
    QCOMPARE(tracks->childCount(), 1);
    QAccessibleInterface *d = tracks->child(0);
    QCOMPARE(d->text(QAccessible::Name), u"D.MP3"_s);
    QCOMPARE(tracks->indexOfChild(d), 0);
    QVERIFY(QAccessible::accessibleInterface(oldRow) != d);
    d->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(rows.isChecked(0));
}

int main(int argc, char *argv[])
{
    // Takes the place of QTEST_MAIN: the cards are mounted in a mount table that belongs to this
    // run, apart from the one the rest of the system uses.
    return runWithOwnMountTable<MainFormTest>(argc, argv);
}

#include "mainform_test.moc"

// The label has two lines: the ticked titles with their total length, and the free space of the
// volume shown. The test takes it through a title of unknown length, known lengths only, no ticks,
// and no card.
void MainFormTest::theRoomLineFollowsTheTicksTheLengthsAndTheCard()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    const QString root = card.rootPath();
    // Two songs of ten seconds from an encoder, and a file that only bears an MP3's name.
    commandOutput({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "anullsrc=r=22050:cl=mono", "-t", "10", "-c:a",
                   "libmp3lame", "-b:a", "32k", QFile::encodeName(root + u"/a.mp3"_s).toStdString()});
    QVERIFY(QFile::copy(root + u"/a.mp3"_s, root + u"/b.mp3"_s));
    createFile(root + u"/kein.mp3"_s, QByteArray(3000, 'x'));

    auto *line = control<QLabel>("RoomLabel");
    // It fills the gap between two buttons: BtnWrite ends at 137, the label reaches from 144 to
    // 176, and BtnExit starts at 184.
    QCOMPARE(line->geometry(), QRect(256, 144, 177, 32));
    QVERIFY(line->isVisible());
    QVERIFY(showVolume(root));
    click("BtnRead");
    // The word struct is needed because a function has the same name and would hide the type.
    struct statvfs volume = {};
    QCOMPARE(::statvfs(QFile::encodeName(root).constData(), &volume), 0);
    // Free space is the number of blocks open to ordinary users times the block size: 256 blocks
    // of 4096 bytes would be 1048576 bytes. Widening the first factor makes the product 64 bits
    // wide. Nothing is written to the card after this, so the same text serves the comparisons
    // that follow.
    const QString free = u"Frei: "_s
        + QString::fromStdString(
                             core::amountText(std::uint64_t{volume.f_bavail} * volume.f_frsize, core::Rounding::Down));
    // The song that cannot be read stays unknown, not of no length.
    QTRY_COMPARE(line->text(), u"3 Titel · mindestens 0:20\n"_s + free);

    const QList<QListWidgetItem *> unreadable = list()->findItems(u"kein.mp3"_s, Qt::MatchExactly);
    QCOMPARE(unreadable.size(), 1);
    unreadable.first()->setCheckState(Qt::Unchecked);
    // With the unreadable title unticked both remaining lengths are known, so the same 0:20 now
    // stands without "mindestens".
    QTRY_COMPARE(line->text(), u"2 Titel · 0:20\n"_s + free);
    // The row of kein.mp3 depends on the folder's order, so all three are unticked; for the one
    // already unticked this changes nothing.
    list()->item(0)->setCheckState(Qt::Unchecked);
    list()->item(1)->setCheckState(Qt::Unchecked);
    list()->item(2)->setCheckState(Qt::Unchecked);
    QTRY_COMPARE(line->text(), u"Kein Titel angekreuzt\n"_s + free);

    // A card pulled: the selector lets it go, and the line says there is no card.
    card.unmount();
    // Only the second line changes: the ticks do not depend on the card being there.
    QTRY_COMPARE(line->text(), u"Kein Titel angekreuzt\nKeine CF-Card"_s);
}
