// A real drop from another program: a second process starts a drag of a song, the pointer is moved
// by xdotool on a virtual X display, and the X drag and drop protocol delivers the song to the
// window's list, which copies it onto the card (a tmpfs volume) and lists it where it was dropped.

#include "cardfiles.h"
#include "scratchfolder.h"
#include "tmpfsmount.h"

#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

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
        if (m_pointer.state() != QProcess::NotRunning && !m_pointer.waitForFinished(10000))
            return false;
        return m_pointer.exitStatus() == QProcess::NormalExit && m_pointer.exitCode() == 0;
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
    void init();
    void cleanup();
    void aSongDraggedFromAnotherProgramLandsWhereItIsDropped();
    void aPlaylistDraggedFromAnotherProgramBringsItsSongsInItsOrder();

private:
    QString inLibrary(const QString &path) const { return QFile::decodeName(m_library->path().c_str()) + u'/' + path; }
    QStringList rows() const;

    // A card with two songs, shown in the window and scanned; the rows as the scan put them.
    std::unique_ptr<TmpfsMount> m_card;
    std::unique_ptr<ScratchFolder> m_library;
    std::unique_ptr<TMainForm> m_form;
    TrackListWidget *m_list = nullptr;
    QString m_first;
    QString m_second;
};

void RealDragTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == u"xcb"_s,
             "the drag needs an X display: run under xvfb-run, with QT_QPA_PLATFORM=xcb");
}

void RealDragTest::init()
{
    m_card = std::make_unique<TmpfsMount>();
    QVERIFY2(m_card->isMounted(), qPrintable(m_card->error()));
    createFile(m_card->rootPath() + u"/A.MP3"_s, "A");
    createFile(m_card->rootPath() + u"/B.MP3"_s, "B");
    m_library = std::make_unique<ScratchFolder>();

    m_form = std::make_unique<TMainForm>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    auto *selector = m_form->findChild<QComboBox *>(u"DriveComboBox"_s);
    QTRY_VERIFY(selector->findData(m_card->rootPath()) >= 0);
    selector->setCurrentIndex(selector->findData(m_card->rootPath()));
    QTest::mouseClick(m_form->findChild<QPushButton *>(u"BtnRead"_s), Qt::LeftButton);
    m_list = m_form->findChild<TrackListWidget *>(u"CheckListBox"_s);
    QTRY_COMPARE(m_list->count(), 2);
    m_first = m_list->item(0)->text();
    m_second = m_list->item(1)->text();
}

void RealDragTest::cleanup()
{
    m_form.reset();
    m_library.reset();
    m_card.reset();
}

QStringList RealDragTest::rows() const
{
    QStringList rows;
    for (int row = 0; row < m_list->count(); ++row)
        rows << (m_list->item(row)->checkState() == Qt::Checked ? u"[x] "_s : u"[ ] "_s) + m_list->item(row)->text();
    return rows;
}

void RealDragTest::aSongDraggedFromAnotherProgramLandsWhereItIsDropped()
{
    const QString song = inLibrary(u"Neuer Titel.mp3"_s);
    createFile(song, "neu");

    DragFromAnotherProgram drag({song});
    QVERIFY2(drag.isReady(), "the drag source did not come up");
    // Into the upper half of the second row.
    QVERIFY(drag.dropOnto(m_list, 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->count(), 3, 30000);
    QVERIFY(drag.pointerDone());

    QCOMPARE(rows(), (QStringList{u"[x] "_s + m_first, u"[x] Neuer Titel.mp3"_s, u"[x] "_s + m_second}));
    QCOMPARE(contentOf(m_card->rootPath() + u"/Neuer Titel.mp3"_s), QByteArray("neu"));
    // The other program was told a copy, so it keeps its file.
    QCOMPARE(drag.answer(), QByteArray("dropped copy"));
    QVERIFY(QFile::exists(song));
}

void RealDragTest::aPlaylistDraggedFromAnotherProgramBringsItsSongsInItsOrder()
{
    QVERIFY(QDir().mkpath(inLibrary(u"Musik"_s)));
    for (const QString &song : {u"Eins"_s, u"Zwei"_s, u"Drei"_s})
        createFile(inLibrary(u"Musik/"_s + song + u".mp3"_s), song.toUtf8());
    // As VLC saves it: not in the order of the names.
    const QString playlist = inLibrary(u"Fahrt.m3u"_s);
    createFile(playlist,
               "#EXTM3U\n#EXTINF:12,Zwei\nMusik/Zwei.mp3\n#EXTINF:13,Eins\nMusik/Eins.mp3\n"
               "#EXTINF:14,Drei\nMusik/Drei.mp3\n");

    DragFromAnotherProgram drag({playlist});
    QVERIFY2(drag.isReady(), "the drag source did not come up");
    QVERIFY(drag.dropOnto(m_list, 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->count(), 5, 30000);
    QVERIFY(drag.pointerDone());

    QCOMPARE(rows(),
             (QStringList{u"[x] "_s + m_first, u"[x] Zwei.mp3"_s, u"[x] Eins.mp3"_s, u"[x] Drei.mp3"_s,
                          u"[x] "_s + m_second}));
    for (const QString &song : {u"Eins"_s, u"Zwei"_s, u"Drei"_s})
        QCOMPARE(contentOf(m_card->rootPath() + u'/' + song + u".mp3"_s), song.toUtf8());
    QCOMPARE(drag.answer(), QByteArray("dropped copy"));
    QVERIFY(QFile::exists(playlist));
}

int main(int argc, char *argv[])
{
    return runWithOwnMountTable<RealDragTest>(argc, argv);
}

#include "realdrag_test.moc"
