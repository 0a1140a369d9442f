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

class RealDragTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aSongDraggedFromAnotherProgramLandsWhereItIsDropped();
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
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *selector = form.findChild<QComboBox *>(u"DriveComboBox"_s);
    QTRY_VERIFY(selector->findData(card.rootPath()) >= 0);
    selector->setCurrentIndex(selector->findData(card.rootPath()));
    QTest::mouseClick(form.findChild<QPushButton *>(u"BtnRead"_s), Qt::LeftButton);
    auto *list = form.findChild<TrackListWidget *>(u"CheckListBox"_s);
    QTRY_COMPARE(list->count(), 2);
    const QString first = list->item(0)->text();
    const QString second = list->item(1)->text();

    QProcess source;
    source.start(QStringLiteral(DRAG_SOURCE), {u"20"_s, u"20"_s, song});
    QVERIFY2(source.waitForReadyRead(20000), "the drag source did not come up");
    QCOMPARE(source.readLine().trimmed(), QByteArray("ready"));

    // Into the upper half of the second row.
    const QRect row = list->visualItemRect(list->item(1));
    const QPoint target = list->viewport()->mapToGlobal(row.topLeft() + QPoint(20, 2));
    const QString x = QString::number(target.x());
    const QString y = QString::number(target.y());
    QProcess pointer;
    pointer.start(u"xdotool"_s,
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
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pointer.state(), QProcess::NotRunning, 10000);
    QCOMPARE(pointer.exitCode(), 0);

    QCOMPARE(list->item(0)->text(), first);
    QCOMPARE(list->item(1)->text(), u"Neuer Titel.mp3"_s);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(list->item(2)->text(), second);
    QCOMPARE(contentOf(card.rootPath() + u"/Neuer Titel.mp3"_s), QByteArray("neu"));
    // The other program was told a copy, so it keeps its file.
    QTRY_VERIFY_WITH_TIMEOUT(source.canReadLine(), 10000);
    QCOMPARE(source.readLine().trimmed(), QByteArray("dropped copy"));
    QVERIFY(QFile::exists(song));
    source.kill();
    source.waitForFinished();
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<RealDragTest>(argc, argv);
}

#include "realdrag_test.moc"
