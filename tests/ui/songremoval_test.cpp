// Songs leaving the card in the real window, on a card on a tmpfs volume: the unticked ones taken
// off from the list's menu (what goes, what stays on the card and in the list, and what the user
// is told), and files that other programs remove, whose rows leave the list and the playlist.

#include "cardfiles.h"
#include "modaldialogs.h"
#include "tmpfsmount.h"
#include "windowundertest.h"

#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString removeUnticked = u"Nicht angekreuzte Titel von der Karte löschen"_s;

// An answer that notes the box's text and presses the button given.
DialogAnswer pressing(QString &text, QMessageBox::StandardButton button)
{
    return [&text, button](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        if (!box || !box->button(button)) {
            opened->close();
            return;
        }
        text = box->text();
        box->button(button)->click();
    };
}

} // namespace

class SongRemovalTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void takesOffTheUntickedSongsAndNothingElse();
    void answeringNoKeepsEverything();
    void aNameThatStandsForAFolderNowIsLeftAlone();
    void aCardThatFailsMidwayKeepsTheRowsOfTheSongsNotRemoved();
    void aCardUnmountedSinceTheScanLosesNothing();
    void theEntryWaitsForAnUntickedRowOfAScannedCard();
    void aFileAnotherProgramRemovesTakesItsRowAlong();
    void theSaveWritesNoRecordForAFileGoneMeanwhile();

private:
    QString onCard(const QString &name) const { return m_card->rootPath() + u'/' + name; }
    // Mounts a card with the files, each holding its own name, scans it and unticks the rows named.
    void scanCard(const QStringList &files, const QStringList &unticked);
    void untick(const QString &name);
    QStringList rows() const { return m_window->rows(); }

    DialogAnswers m_answers;
    std::unique_ptr<TmpfsMount> m_card;
    WindowUnderTest m_window{m_answers};
    QString m_boundOver; // a file of the card with another file mounted over it
};

void SongRemovalTest::init()
{
    m_window.open();
    m_window->selector()->setCurrentIndex(-1);
    m_card = std::make_unique<TmpfsMount>();
    QVERIFY2(m_card->isMounted(), qPrintable(m_card->error()));
}

void SongRemovalTest::cleanup()
{
    m_window.close();
    if (!m_boundOver.isEmpty())
        ::umount2(QFile::encodeName(m_boundOver).constData(), MNT_DETACH);
    m_boundOver.clear();
    m_card.reset();
}

void SongRemovalTest::scanCard(const QStringList &files, const QStringList &unticked)
{
    for (const QString &name : files)
        createFile(onCard(name), name.toUtf8());
    QVERIFY(m_window->scanVolume(m_card->rootPath()));
    // A tmpfs volume lists its files in an order of its own; the songs go in the rows' order.
    m_window->chooseInMenu(u"Nach Namen sortieren"_s);
    for (const QString &name : unticked)
        untick(name);
}

void SongRemovalTest::untick(const QString &name)
{
    const QList<QListWidgetItem *> found = m_window->list()->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    found.first()->setCheckState(Qt::Unchecked);
}

void SongRemovalTest::takesOffTheUntickedSongsAndNothingElse()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s, u"D.BAT"_s, u"notes.txt"_s, u"PLAYLIST.DAT"_s},
             {u"B.MP3"_s, u"D.BAT"_s});
    m_window->list()->setCurrentItem(m_window->list()->findItems(u"D.BAT"_s, Qt::MatchExactly).first());
    QString question;
    QString told;
    m_answers.whenModalDialogsOpen({pressing(question, QMessageBox::Yes), pressing(told, QMessageBox::Ok)});
    m_window->chooseInMenu(removeUnticked);

    QTRY_VERIFY(!told.isEmpty());
    // tmpfs gives a small file a page of its own.
    QCOMPARE(question,
             u"Diese 2 Titel werden von der Karte gelöscht und geben 8,2 kB frei:\n\nB.MP3\nD.BAT\n\nLöschen?"_s);
    QCOMPARE(told,
             u"2 Titel sind von der Karte gelöscht. Die Playliste auf der Karte nennt sie noch, bis sie neu "
             u"geschrieben wird."_s);
    QCOMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] C.MP3"_s}));
    QCOMPARE(m_window->list()->currentRow(), -1);
    QCOMPARE(QDir(m_card->rootPath()).entryList(QDir::Files, QDir::Name),
             (QStringList{u"A.MP3"_s, u"C.MP3"_s, u"PLAYLIST.DAT"_s, u"notes.txt"_s}));
    for (const QString &kept : {u"A.MP3"_s, u"C.MP3"_s, u"PLAYLIST.DAT"_s, u"notes.txt"_s})
        QCOMPARE(contentOf(onCard(kept)), kept.toUtf8());
}

void SongRemovalTest::answeringNoKeepsEverything()
{
    QStringList files;
    for (int i = 1; i <= 12; ++i)
        files << u"SONG%1.MP3"_s.arg(i, 2, 10, QChar(u'0'));
    scanCard(files, files);
    const QStringList before = rows();
    QString question;
    m_answers.whenModalDialogOpens(pressing(question, QMessageBox::No));
    m_window->chooseInMenu(removeUnticked);

    QTRY_VERIFY(!question.isEmpty());
    // Ten names, then how many more.
    QVERIFY2(question.contains(u"SONG10.MP3\n… und 2 weitere"_s), qPrintable(question));
    QVERIFY(!question.contains(u"SONG11"_s));
    QCOMPARE(rows(), before);
    QCOMPARE(QDir(m_card->rootPath()).entryList(QDir::Files, QDir::Name), files);
}

void SongRemovalTest::aNameThatStandsForAFolderNowIsLeftAlone()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s}, {u"A.MP3"_s, u"B.MP3"_s});
    // Swapped in one step: a name that stood for nothing for a moment would take its row along.
    QVERIFY(QDir(m_card->rootPath()).mkdir(u"FOLDER"_s));
    createFile(onCard(u"FOLDER/INSIDE.MP3"_s));
    QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(onCard(u"FOLDER"_s)).constData(), AT_FDCWD,
                         QFile::encodeName(onCard(u"B.MP3"_s)).constData(), RENAME_EXCHANGE),
             0);
    QString question;
    QString told;
    m_answers.whenModalDialogsOpen({pressing(question, QMessageBox::Yes), pressing(told, QMessageBox::Ok)});
    m_window->chooseInMenu(removeUnticked);

    QTRY_VERIFY(!told.isEmpty());
    QVERIFY2(question.contains(u"Diese 1 Titel"_s) && !question.contains(u"B.MP3"_s), qPrintable(question));
    QVERIFY2(told.endsWith(u"und wurden nicht gelöscht:\n\nB.MP3"_s), qPrintable(told));
    QCOMPARE(rows(), (QStringList{u"[ ] B.MP3"_s, u"[x] C.MP3"_s}));
    QVERIFY(QFile::exists(onCard(u"B.MP3/INSIDE.MP3"_s)));
    QVERIFY(!QFile::exists(onCard(u"A.MP3"_s)));
}

// A file that cannot be removed, as on a card that fails: another file mounted over it.
void SongRemovalTest::aCardThatFailsMidwayKeepsTheRowsOfTheSongsNotRemoved()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s, u"D.MP3"_s}, {u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s});
    m_boundOver = onCard(u"B.MP3"_s);
    QVERIFY(::mount(QFile::encodeName(onCard(u"D.MP3"_s)).constData(), QFile::encodeName(m_boundOver).constData(),
                    nullptr, MS_BIND, nullptr)
            == 0);
    QString question;
    QString failure;
    m_answers.whenModalDialogsOpen({pressing(question, QMessageBox::Yes), pressing(failure, QMessageBox::Ok)});
    m_window->chooseInMenu(removeUnticked);

    QTRY_VERIFY(!failure.isEmpty());
    QCOMPARE(failure,
             u"Datei B.MP3 kann nicht von der Karte gelöscht werden. 1 von 3 Titeln sind gelöscht. Die "
             u"Playliste auf der Karte nennt sie noch, bis sie neu geschrieben wird."_s);
    QCOMPARE(rows(), (QStringList{u"[ ] B.MP3"_s, u"[ ] C.MP3"_s, u"[x] D.MP3"_s}));
    QVERIFY(!QFile::exists(onCard(u"A.MP3"_s)));
    QVERIFY(QFile::exists(onCard(u"C.MP3"_s)));
}

void SongRemovalTest::aCardUnmountedSinceTheScanLosesNothing()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s}, {u"A.MP3"_s});
    const QString root = m_card->rootPath();
    m_card->unmount();
    // The folder the card was mounted on, on the computer's own disk now, holding a file of that
    // name.
    createFile(root + u"/A.MP3"_s);
    QString failure;
    m_answers.whenModalDialogOpens(pressing(failure, QMessageBox::Ok));
    m_window->chooseInMenu(removeUnticked);

    QTRY_VERIFY(!failure.isEmpty());
    QVERIFY2(failure.contains(u"ist die durchsuchte Karte nicht mehr eingehängt: Die Titel können nicht gelöscht "
                              u"werden"_s),
             qPrintable(failure));
    QCOMPARE(rows(), (QStringList{u"[ ] A.MP3"_s, u"[x] B.MP3"_s}));
    QVERIFY(QFile::exists(root + u"/A.MP3"_s));
    QFile::remove(root + u"/A.MP3"_s);
}

void SongRemovalTest::theEntryWaitsForAnUntickedRowOfAScannedCard()
{
    const QString greyed = u'(' + removeUnticked + u')';
    QVERIFY(m_window->showVolume(m_card->rootPath()));
    QCOMPARE(m_window->chooseInMenu(QString()).last(), greyed);
    scanCard({u"A.MP3"_s}, {});
    QCOMPARE(m_window->chooseInMenu(QString()).last(), greyed);
    untick(u"A.MP3"_s);
    QCOMPARE(m_window->chooseInMenu(QString()).last(), removeUnticked);
}

void SongRemovalTest::aFileAnotherProgramRemovesTakesItsRowAlong()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s, u"D.MP3"_s}, {u"C.MP3"_s});
    QSignalSpy left(m_window.form(), &TMainForm::rowsLeftWithTheirFilesChanged);
    // Removed, renamed, and one file added: only the rows of the files gone leave.
    QCOMPARE(
        QProcess::execute(
            u"sh"_s, {u"-c"_s, u"cd \"$0\" && rm B.MP3 && mv C.MP3 X.MP3 && echo new > NEW.MP3"_s, m_card->rootPath()}),
        0);
    QTRY_COMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] D.MP3"_s}));
    QCOMPARE(m_window.form()->rowsLeftWithTheirFiles(), 2);
    QVERIFY(!left.isEmpty());
    // The line beside the buttons says so.
    const auto *line = m_window.form()->findChild<QLabel *>(u"RoomLabel"_s);
    QVERIFY(line);
    QTRY_VERIFY2(line->text().section(u'\n', 0, 0).endsWith(u" (2 entfernt)"_s), qPrintable(line->text()));
    // The file written over, as programs that save by replacing do: its row stays.
    QCOMPARE(QProcess::execute(u"sh"_s, {u"-c"_s, u"cd \"$0\" && cp A.MP3 T && mv T D.MP3"_s, m_card->rootPath()}), 0);
    QTest::qWait(200);
    QCOMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] D.MP3"_s}));
}

void SongRemovalTest::theSaveWritesNoRecordForAFileGoneMeanwhile()
{
    scanCard({u"A.MP3"_s, u"B.MP3"_s, u"C.MP3"_s}, {});
    // Gone while the save dialog is open: the window is busy and cannot follow the card then.
    const SaveDialogSeen seen = m_window->writeThroughDialog(
        [this](QFileDialog *dialog) {
            QFile::remove(onCard(u"B.MP3"_s));
            acceptSaveDialog(dialog);
        },
        {.errorBox = true});

    QTRY_VERIFY(!seen.errorBox.isEmpty());
    QCOMPARE(seen.errorBox, u"Diese Titel sind nicht mehr auf der Karte, die Playliste nennt sie nicht:\n\nB.MP3"_s);
    QCOMPARE(contentOf(onCard(u"PLAYLIST.DAT"_s)), playlistOf({u"A.MP3"_s, u"C.MP3"_s}));
    QCOMPARE(rows(), (QStringList{u"[x] A.MP3"_s, u"[x] C.MP3"_s}));
    QTest::qWait(200);
    QCOMPARE(m_window.form()->rowsLeftWithTheirFiles(), 1);
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<SongRemovalTest>(argc, argv);
}

#include "songremoval_test.moc"
