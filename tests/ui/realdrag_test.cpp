// A real drop from another program: a second process starts a drag of a song, the pointer is moved
// by xdotool on a virtual X display, and the X drag and drop protocol delivers the song to the
// window's list, which copies it onto the card (a tmpfs volume) and lists it where it was dropped.

#include "cardfiles.h"
#include "scratchfolder.h"
#include "tmpfsmount.h"

#include "ui/main.h"
#include "ui/tracklistwidget.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The files dragged by the drag source, another process, with the pointer moved by xdotool as a
// user's hand would: pressed on the source, moved, and let go over the target.
class DragFromAnotherProgram
{
public:
    explicit DragFromAnotherProgram(const QStringList &files)
    {
        m_source.start(QStringLiteral(DRAG_SOURCE), QStringList{u"20"_s, u"20"_s} + files);
        m_ready = m_source.waitForReadyRead(20000) && m_source.readLine().trimmed() == "ready";
    }
    ~DragFromAnotherProgram()
    {
        m_source.kill();
        m_source.waitForFinished();
    }
    DragFromAnotherProgram(const DragFromAnotherProgram &) = delete;
    DragFromAnotherProgram &operator=(const DragFromAnotherProgram &) = delete;

    bool isReady() const { return m_ready; }

    // Drops into the upper half of the row, and so into the gap above it.
    bool dropOnto(const QListWidget *list, int row)
    {
        const QRect rect = list->visualItemRect(list->item(row));
        const QPoint target = list->viewport()->mapToGlobal(rect.topLeft() + QPoint(20, 2));
        const QString x = QString::number(target.x());
        const QString y = QString::number(target.y());
        m_pointer.start(u"xdotool"_s,
                        {u"mousemove"_s,
                         u"70"_s,
                         u"70"_s,
                         u"mousedown"_s,
                         u"1"_s,
                         u"sleep"_s,
                         u"0.3"_s,
                         u"mousemove"_s,
                         u"90"_s,
                         u"90"_s,
                         u"sleep"_s,
                         u"0.3"_s,
                         u"mousemove"_s,
                         x,
                         y,
                         u"sleep"_s,
                         u"0.5"_s,
                         u"mousemove"_s,
                         x,
                         y,
                         u"sleep"_s,
                         u"0.5"_s,
                         u"mouseup"_s,
                         u"1"_s});
        return m_pointer.waitForStarted();
    }

    // Whether xdotool did all it was asked.
    bool pointerDone()
    {
        return m_pointer.waitForFinished(10000) && m_pointer.exitStatus() == QProcess::NormalExit
            && m_pointer.exitCode() == 0;
    }

    // What the drag source was told by the drop: "dropped copy" for a copy.
    QByteArray answer()
    {
        if (!m_source.canReadLine() && !m_source.waitForReadyRead(10000))
            return {};
        return m_source.readLine().trimmed();
    }

private:
    QProcess m_source;
    QProcess m_pointer;
    bool m_ready = false;
};

} // namespace

class RealDragTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aSongDraggedFromAnotherProgramLandsWhereItIsDropped();
    void aPlaylistDraggedFromAnotherProgramBringsItsSongsInItsOrder();

private:
    // Shows the window, picks the card in it and scans it.
    static void showAndScan(TMainForm &form, const TmpfsMount &card);
};

void RealDragTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb"_s,
             "the drag needs an X display: run under xvfb-run, with QT_QPA_PLATFORM=xcb");
}

void RealDragTest::aSongDraggedFromAnotherProgramLandsWhereItIsDropped()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    createFile(card.rootPath() + u"/A.MP3"_s, "A");
    createFile(card.rootPath() + u"/B.MP3"_s, "B");
    ScratchFolder library;
    const QString song = QFile::decodeName(library.path().c_str()) + u"/Neuer Titel.mp3"_s;
    createFile(song, "neu");

    TMainForm form;
    showAndScan(form, card);
    auto *list = form.findChild<TrackListWidget *>(u"CheckListBox"_s);
    QTRY_COMPARE(list->count(), 2);
    const QString first = list->item(0)->text();
    const QString second = list->item(1)->text();

    DragFromAnotherProgram drag({song});
    QVERIFY2(drag.isReady(), "the drag source did not come up");
    // Into the upper half of the second row.
    QVERIFY(drag.dropOnto(list, 1));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, 30000);
    QVERIFY(drag.pointerDone());

    QCOMPARE(list->item(0)->text(), first);
    QCOMPARE(list->item(1)->text(), u"Neuer Titel.mp3"_s);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(list->item(2)->text(), second);
    QCOMPARE(contentOf(card.rootPath() + u"/Neuer Titel.mp3"_s), QByteArray("neu"));
    // The other program was told a copy, so it keeps its file.
    QCOMPARE(drag.answer(), QByteArray("dropped copy"));
    QVERIFY(QFile::exists(song));
}

void RealDragTest::aPlaylistDraggedFromAnotherProgramBringsItsSongsInItsOrder()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    createFile(card.rootPath() + u"/A.MP3"_s, "A");
    createFile(card.rootPath() + u"/B.MP3"_s, "B");
    ScratchFolder library;
    const QString folder = QFile::decodeName(library.path().c_str());
    QVERIFY(QDir().mkpath(folder + u"/Musik"_s));
    for (const QString &song : {u"Eins"_s, u"Zwei"_s, u"Drei"_s})
        createFile(folder + u"/Musik/"_s + song + u".mp3"_s, song.toUtf8());
    // As VLC saves it: not in the order of the names.
    const QString playlist = folder + u"/Fahrt.m3u"_s;
    createFile(playlist,
               "#EXTM3U\n#EXTINF:12,Zwei\nMusik/Zwei.mp3\n#EXTINF:13,Eins\nMusik/Eins.mp3\n"
               "#EXTINF:14,Drei\nMusik/Drei.mp3\n");

    TMainForm form;
    showAndScan(form, card);
    auto *list = form.findChild<TrackListWidget *>(u"CheckListBox"_s);
    QTRY_COMPARE(list->count(), 2);
    const QString first = list->item(0)->text();
    const QString second = list->item(1)->text();

    DragFromAnotherProgram drag({playlist});
    QVERIFY2(drag.isReady(), "the drag source did not come up");
    QVERIFY(drag.dropOnto(list, 1));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 5, 30000);
    QVERIFY(drag.pointerDone());

    const QStringList expected = {first, u"Zwei.mp3"_s, u"Eins.mp3"_s, u"Drei.mp3"_s, second};
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->item(row)->text(), expected[row]);
        if (row >= 1 && row <= 3) {
            QCOMPARE(list->item(row)->checkState(), Qt::Checked);
            QCOMPARE(contentOf(card.rootPath() + u'/' + expected[row]), expected[row].chopped(4).toUtf8());
        }
    }
    QCOMPARE(drag.answer(), QByteArray("dropped copy"));
    QVERIFY(QFile::exists(playlist));
}

void RealDragTest::showAndScan(TMainForm &form, const TmpfsMount &card)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *selector = form.findChild<QComboBox *>(u"DriveComboBox"_s);
    QTRY_VERIFY(selector->findData(card.rootPath()) >= 0);
    selector->setCurrentIndex(selector->findData(card.rootPath()));
    QTest::mouseClick(form.findChild<QPushButton *>(u"BtnRead"_s), Qt::LeftButton);
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<RealDragTest>(argc, argv);
}

#include "realdrag_test.moc"
