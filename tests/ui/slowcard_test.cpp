// The window while the card is slow: the card is a real folder served through a file system of the
// test's own, which holds the requests the test chooses until it lets them go. While the album
// sort, the drop's copy and the save wait on the card, the window's own timers go on running, a
// press of another button does nothing, and "Abbrechen" stops what can stop. A card that answers
// seconds late never keeps the window's thread waiting: at start, at a mount change, on each
// action that reads or writes the card, around the save dialog and during a save after it.

#include "eventloopticks.h"
#include "filecontent.h"
#include "gatedfolder.h"
#include "modaldialogs.h"
#include "mountinplace.h"
#include "playlistbytes.h"
#include "taggedsongs.h"
#include "tmpfsmount.h"
#include "windowundertest.h"

#include "ui/window/main.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/mount.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Operation = GatedFolder::Operation;

namespace {

// The window's event loop turns this often while the card holds the work, before the test goes on.
constexpr int ticksWhileHeld = 5;

QString pathText(const std::filesystem::path &path)
{
    return QFile::decodeName(path.c_str());
}

// The long names of the rows, top down.
QStringList longNames(const TrackListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->data(Qt::AccessibleDescriptionRole).toString();
    return names;
}

// The dialog of slow card work, once it is up over the window; not the save dialog before it.
QWidget *workDialog()
{
    QWidget *shown = QApplication::activeModalWidget();
    return shown && shown->objectName().endsWith(u"Progress"_s) ? shown : nullptr;
}

// What the dialog over the window showed while the card held the work.
struct WhileHeld
{
    QString dialog;
    QString title;
    bool hasButton = false;
    bool held = false;
    int ticks = 0;
};

// Waits, from timers of the window's thread alone, until the card holds a request and the
// window's event loop has turned several times since; then notes what the dialog shows and hands
// it to `then`. Should the window's thread itself wait on the card, no timer fires: a watchdog
// lets the card go after a while, and the test finds no turns.
class HeldCard
{
public:
    HeldCard(GatedFolder &card, DialogAnswers &answers, std::function<void(QWidget *)> then)
        : m_card(card)
        , m_then(std::move(then))
    {
        answers.whenShown(&workDialog, [this](QWidget *dialog) { watch(dialog); });
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, 20s, [this] { return m_finished; }))
                m_card.release();
        });
    }
    ~HeldCard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_watchdog.join();
    }
    HeldCard(const HeldCard &) = delete;
    HeldCard &operator=(const HeldCard &) = delete;

    const WhileHeld &seen() const { return m_seen; }

private:
    void watch(QWidget *dialog)
    {
        m_seen.dialog = dialog->objectName();
        m_seen.title = dialog->windowTitle();
        m_seen.hasButton = dialog->findChild<QPushButton *>() != nullptr;
        auto *poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [this, dialog, poll, heldAt = -1]() mutable {
            if (heldAt < 0 && m_card.waiting() > 0)
                heldAt = m_ticks.count();
            if (heldAt < 0 || m_ticks.count() < heldAt + ticksWhileHeld)
                return;
            poll->stop();
            m_seen.held = m_card.waiting() > 0;
            m_seen.ticks = m_ticks.count() - heldAt;
            m_then(dialog);
        });
        poll->start(5);
    }

    GatedFolder &m_card;
    std::function<void(QWidget *)> m_then;
    EventLoopTicks m_ticks;
    WhileHeld m_seen;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watchdog;
};

// How long a card answers late.
constexpr auto late = 2s;

// The card answers late from the moment it is armed: each request of the kinds given waits until
// `late` has passed, then every request passes at once again.
class LateCard
{
public:
    explicit LateCard(GatedFolder &card) : m_card(card) {}
    ~LateCard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_releaser.joinable())
            m_releaser.join();
    }
    LateCard(const LateCard &) = delete;
    LateCard &operator=(const LateCard &) = delete;

    // Once per card.
    void arm(std::initializer_list<Operation> operations = {Operation::Stat, Operation::Statfs, Operation::OpenFolder,
                                                            Operation::Open, Operation::Read})
    {
        for (const Operation operation : operations)
            m_card.hold(operation);
        m_releaser = std::thread([this] {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, late, [this] { return m_ending; });
            m_card.release();
        });
    }

private:
    GatedFolder &m_card;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ending = false;
    std::thread m_releaser;
};

// The longest time the window's thread went without turning its event loop, from the ticks of a
// timer of that thread: a thread that waits on the card shows as one long gap.
class LongestStall
{
public:
    LongestStall()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start(5);
    }

    std::chrono::milliseconds longest() const
    {
        return std::chrono::milliseconds(std::max(m_longest, m_clock.elapsed()));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Where the card answers late.
enum class LateAt { Start, MountChange, Scan, DropBeforeAnyScan, TakePlaylistOrder, SaveDialog, SaveAfterTheDialog };

// Presses the button as a screen reader does, through its accessible action.
void pressForScreenReader(QPushButton *button)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void clickAbbrechen(QWidget *dialog)
{
    if (auto *button = dialog->findChild<QPushButton *>())
        button->click();
}

} // namespace

Q_DECLARE_METATYPE(LateAt)

class SlowCardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theScanWaitsOnTheCardBesideTheWindow();
    void theAlbumSortWaitsOnTheCardBesideTheWindow();
    void theCopyWaitsOnTheCardBesideTheWindow();
    void theSaveWaitsOnTheCardBesideTheWindow();
    void aCardTakenAwayDuringTheCopyKeepsItsSongsAndSaysSo_data();
    void aCardTakenAwayDuringTheCopyKeepsItsSongsAndSaysSo();
    void aSaveOntoAnotherCardInTheSearchedOnesPlaceWritesNothing_data();
    void aSaveOntoAnotherCardInTheSearchedOnesPlaceWritesNothing();
    void aLateCardNeverHoldsTheWindow_data();
    void aLateCardNeverHoldsTheWindow();

private:
    // The card: a tmpfs volume served through a gated folder, which the selector shows.
    void mountSlowCard(const std::vector<TaggedSong> &songs);
    TrackListWidget *list() const { return m_window->list(); }
    // The card unmounted lazily, as "unmount anyway" does, and then, as `fault` says, a link to
    // "/" in place of its mount folder or another card mounted there, which `inPlace` keeps.
    void takeCardAway(const QString &fault, std::unique_ptr<LinkInPlace> &link, std::unique_ptr<MountInPlace> &inPlace);
    // Notes the text of the next message box in `text` and closes it.
    void recordMessage(QString &text);

    DialogAnswers m_answers;
    std::unique_ptr<TmpfsMount> m_backing;
    std::unique_ptr<GatedFolder> m_card;
    WindowUnderTest m_window{m_answers};
};

void SlowCardTest::init()
{
    m_window.open();
}

void SlowCardTest::cleanup()
{
    m_window.close();
    m_card.reset();
    m_backing.reset();
}

void SlowCardTest::mountSlowCard(const std::vector<TaggedSong> &songs)
{
    m_backing = std::make_unique<TmpfsMount>();
    QVERIFY2(m_backing->isMounted(), qPrintable(m_backing->error()));
    writeTaggedSongs(QFile::encodeName(m_backing->rootPath()).toStdString(), songs);
    m_card = std::make_unique<GatedFolder>(QFile::encodeName(m_backing->rootPath()).toStdString());
    QVERIFY(m_window->showVolume(pathText(m_card->mountPoint())));
}

void SlowCardTest::theScanWaitsOnTheCardBesideTheWindow()
{
    mountSlowCard({{"a.mp3", "none", {}}, {"b.mp3", "none", {}}});
    m_card->hold(Operation::ReadFolder);
    const HeldCard held(*m_card, m_answers, [this](QWidget *) { m_card->release(); });
    m_window->click("BtnRead");

    QCOMPARE(held.seen().dialog, u"CardScanProgress"_s);
    QCOMPARE(held.seen().title, u"CF-Card durchsuchen"_s);
    QVERIFY(held.seen().held);
    QVERIFY(!held.seen().hasButton);
    QCOMPARE(m_window->rows().size(), 2);
}

void SlowCardTest::theAlbumSortWaitsOnTheCardBesideTheWindow()
{
    mountSlowCard({{"b.mp3", "2.4", {{"album", "B"}}}, {"a.mp3", "2.4", {{"album", "A"}}}, {"c.mp3", "none", {}}});
    m_window->click("BtnRead");
    const QStringList scanned = longNames(list());
    QCOMPARE(scanned.size(), 3);
    list()->setCurrentRow(1);

    // The first song's tags wait on the card; "U" pressed meanwhile would move the selected row.
    m_card->hold(Operation::Read);
    const HeldCard held(*m_card, m_answers, [this](QWidget *dialog) {
        pressForScreenReader(m_window->control<QPushButton>("BtnUp"));
        // The press takes effect after a short animation, on the window's event loop.
        QTimer::singleShot(300, dialog, [this, dialog] {
            clickAbbrechen(dialog);
            m_card->release();
        });
    });
    m_window->chooseInMenu(u"Nach Album sortieren"_s);

    QCOMPARE(held.seen().dialog, u"TagReadingProgress"_s);
    QCOMPARE(held.seen().title, u"Nach Album sortieren"_s);
    QVERIFY(held.seen().held);
    QVERIFY(held.seen().hasButton);
    // Cancelled, the rows stay as they were, and so does the selection "U" would have moved.
    QCOMPARE(longNames(list()), scanned);
    QCOMPARE(list()->currentRow(), 1);

    // Let go, the card gives the tags and the sort ends as ever.
    m_window->chooseInMenu(u"Nach Album sortieren"_s);
    QCOMPARE(longNames(list()), (QStringList{u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s}));
}

void SlowCardTest::theCopyWaitsOnTheCardBesideTheWindow()
{
    mountSlowCard({});
    m_window->click("BtnRead");
    const ScratchFolder library;
    writeTaggedSongs(
        library.path(),
        {{"1.mp3", "2.4", {{"album", "A"}, {"track", "1"}}}, {"2.mp3", "2.4", {{"album", "A"}, {"track", "2"}}}});

    // The first song's name waits on the card, its bytes written under the temporary name.
    m_card->hold(Operation::Rename);
    const HeldCard held(*m_card, m_answers, [this](QWidget *dialog) {
        clickAbbrechen(dialog);
        m_card->release();
    });
    QVERIFY(m_window->dropUrls({QUrl::fromLocalFile(pathText(library.path() / "1.mp3")),
                                QUrl::fromLocalFile(pathText(library.path() / "2.mp3"))},
                               0));
    QVERIFY(held.seen().held);

    QCOMPARE(held.seen().dialog, u"SongCopyProgress"_s);
    QVERIFY(held.seen().hasButton);
    // The song whose name the card held is whole: it stays, and the copy stops before the next.
    QTRY_COMPARE(longNames(list()), QStringList{u"1.mp3"_s});
    QCOMPARE(QDir(pathText(m_card->mountPoint())).entryList(QDir::Files | QDir::Hidden), QStringList{u"1.mp3"_s});
}

void SlowCardTest::theSaveWaitsOnTheCardBesideTheWindow()
{
    mountSlowCard({{"a.mp3", "none", {}}, {"b.mp3", "none", {}}});
    m_window->click("BtnRead");
    // Off FAT a file's name is its short name too.
    std::vector<std::string> names;
    for (const QString &name : longNames(list()))
        names.push_back(name.toStdString());
    QCOMPARE(names.size(), std::size_t(2));

    // The playlist's bytes wait on the card before they are flushed.
    m_card->hold(Operation::Fsync);
    const HeldCard held(*m_card, m_answers, [this](QWidget *dialog) {
        // It cannot be stopped: Escape does nothing, and the save goes on once the card lets it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        m_card->release();
    });
    m_window->writeThroughDialog(acceptSaveDialog);

    QCOMPARE(held.seen().dialog, u"PlaylistSaveProgress"_s);
    QCOMPARE(held.seen().title, u"Playliste auf Karte schreiben"_s);
    QVERIFY(held.seen().held);
    QVERIFY(!held.seen().hasButton);
    QCOMPARE(fileContent(m_card->mountPoint() / "PLAYLIST.DAT"), playlistBytes(names));
}

void SlowCardTest::takeCardAway(const QString &fault, std::unique_ptr<LinkInPlace> &link,
                                std::unique_ptr<MountInPlace> &inPlace)
{
    const std::filesystem::path &folder = m_card->mountPoint();
    QCOMPARE(::umount2(folder.c_str(), MNT_DETACH), 0);
    if (fault == u"linked")
        link = std::make_unique<LinkInPlace>(folder, "/");
    if (fault == u"remounted")
        inPlace = std::make_unique<MountInPlace>("tmpfs", folder, "tmpfs", 0, "size=1m");
}

void SlowCardTest::recordMessage(QString &text)
{
    m_answers.whenShown([]() -> QWidget * { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
                        [&text](QWidget *box) {
                            text = static_cast<QMessageBox *>(box)->text();
                            box->close();
                        });
}

void SlowCardTest::aCardTakenAwayDuringTheCopyKeepsItsSongsAndSaysSo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("unmounted lazily, its mount folder left behind") << u"unmounted"_s;
    QTest::newRow("unmounted lazily, a link to / in place of its mount folder") << u"linked"_s;
    QTest::newRow("unmounted lazily, another card mounted in its place") << u"remounted"_s;
}

// The card goes while the copy waits on it, after the copy opened and checked it: what the copy
// writes goes onto the card, through the folder it opened, and nowhere else.
void SlowCardTest::aCardTakenAwayDuringTheCopyKeepsItsSongsAndSaysSo()
{
    QFETCH(QString, fault);
    mountSlowCard({});
    m_window->click("BtnRead");
    const ScratchFolder library;
    writeTaggedSongs(library.path(), {{"1.mp3", "none", {}}, {"2.mp3", "none", {}}});
    const QString cardRoot = pathText(m_card->mountPoint()) + u'/';

    std::unique_ptr<LinkInPlace> link;
    std::unique_ptr<MountInPlace> inPlace;
    m_card->hold(Operation::Rename);
    const HeldCard held(*m_card, m_answers, [&](QWidget *) {
        takeCardAway(fault, link, inPlace);
        m_card->release();
    });
    QString message;
    recordMessage(message);
    QVERIFY(m_window->dropUrls({QUrl::fromLocalFile(pathText(library.path() / "1.mp3")),
                                QUrl::fromLocalFile(pathText(library.path() / "2.mp3"))},
                               0));
    QVERIFY(held.seen().held);

    QTRY_COMPARE(message,
                 u"Die Karte "_s + cardRoot
                     + u" wurde während des Kopierens entfernt. Diese Titel sind auf der Karte:\n\n1.mp3."_s);
    QCOMPARE(m_window->rows(), QStringList{});
    QCOMPARE(QDir(m_backing->rootPath()).entryList(QDir::Files | QDir::Hidden), QStringList{u"1.mp3"_s});
    QVERIFY(!QFileInfo::exists(u"/1.mp3"_s));
    QVERIFY(!QFileInfo::exists(u"/2.mp3"_s));
    QCOMPARE(QDir(cardRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             fault == u"linked" ? QDir(u"/"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size()
                                : 0);
}

void SlowCardTest::aSaveOntoAnotherCardInTheSearchedOnesPlaceWritesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a link to / in place of its mount folder") << u"linked"_s;
    QTest::newRow("another card mounted in its place") << u"remounted"_s;
}

// The card goes between the dialog that showed its folder and the save.
void SlowCardTest::aSaveOntoAnotherCardInTheSearchedOnesPlaceWritesNothing()
{
    QFETCH(QString, fault);
    mountSlowCard({{"a.mp3", "none", {}}});
    m_window->click("BtnRead");
    const QString cardRoot = pathText(m_card->mountPoint()) + u'/';

    std::unique_ptr<LinkInPlace> link;
    std::unique_ptr<MountInPlace> inPlace;
    const SaveDialogSeen seen = m_window->writeThroughDialog(
        [&](QFileDialog *dialog) {
            takeCardAway(fault, link, inPlace);
            acceptSaveDialog(dialog);
        },
        {.errorBox = true});

    QCOMPARE(seen.folder + u'/', cardRoot);
    QCOMPARE(seen.errorBox, u"Datei "_s + cardRoot + u"PLAYLIST.DAT kann nicht erstellt werden."_s);
    QVERIFY(!QFileInfo::exists(cardRoot + u"PLAYLIST.DAT"_s));
    QVERIFY(!QFileInfo::exists(u"/PLAYLIST.DAT"_s));
    QVERIFY(!QFileInfo::exists(m_backing->rootPath() + u"/PLAYLIST.DAT"_s));
}

void SlowCardTest::aLateCardNeverHoldsTheWindow_data()
{
    QTest::addColumn<LateAt>("lateAt");
    QTest::newRow("at start") << LateAt::Start;
    QTest::newRow("at a mount change") << LateAt::MountChange;
    QTest::newRow("CF-Card durchsuchen") << LateAt::Scan;
    QTest::newRow("a drop before any search") << LateAt::DropBeforeAnyScan;
    QTest::newRow("Reihenfolge der Playliste übernehmen") << LateAt::TakePlaylistOrder;
    QTest::newRow("the save dialog") << LateAt::SaveDialog;
    QTest::newRow("a save after the dialog was used") << LateAt::SaveAfterTheDialog;
}

void SlowCardTest::aLateCardNeverHoldsTheWindow()
{
    QFETCH(LateAt, lateAt);
    m_backing = std::make_unique<TmpfsMount>();
    QVERIFY2(m_backing->isMounted(), qPrintable(m_backing->error()));
    const std::filesystem::path backing = QFile::encodeName(m_backing->rootPath()).toStdString();
    writeTaggedSongs(backing, {{"a.mp3", "none", {}}, {"b.mp3", "none", {}}});
    const ScratchFolder library;
    writeTaggedSongs(library.path(), {{"1.mp3", "2.4", {{"album", "A"}}}});

    std::optional<LongestStall> stall;
    std::optional<LateCard> lateCard;
    QStringList scanned;
    if (lateAt == LateAt::Start || lateAt == LateAt::MountChange) {
        if (lateAt == LateAt::Start)
            m_window.close();
        stall.emplace();
        // Armed before the window's thread turns again, so that it is late when the window first
        // learns of it.
        m_card = std::make_unique<GatedFolder>(backing);
        lateCard.emplace(*m_card).arm();
        if (lateAt == LateAt::Start)
            m_window.open();
        QVERIFY(m_window->showVolume(pathText(m_card->mountPoint())));
    } else {
        m_card = std::make_unique<GatedFolder>(backing);
        lateCard.emplace(*m_card);
        QVERIFY(m_window->showVolume(pathText(m_card->mountPoint())));
        if (lateAt != LateAt::DropBeforeAnyScan)
            m_window->click("BtnRead");
        scanned = m_window->rows();
        // A playlist in the other order, to be taken.
        std::vector<std::string> reversed;
        for (const QString &row : scanned)
            reversed.insert(reversed.begin(), row.mid(4).toStdString());
        std::ofstream(backing / "PLAYLIST.DAT", std::ios::binary) << playlistBytes(reversed);
        if (lateAt == LateAt::SaveAfterTheDialog)
            m_window->writeThroughDialog(acceptSaveDialog, {.replaceQuestion = true});
        stall.emplace();
        switch (lateAt) {
        case LateAt::Scan:
            lateCard->arm();
            m_window->click("BtnRead");
            break;
        case LateAt::DropBeforeAnyScan:
            lateCard->arm();
            QVERIFY(m_window->dropUrls({QUrl::fromLocalFile(pathText(library.path() / "1.mp3"))}, 0));
            break;
        case LateAt::TakePlaylistOrder:
            lateCard->arm();
            m_window->chooseInMenu(u"Reihenfolge der Playliste übernehmen"_s);
            break;
        case LateAt::SaveDialog:
            lateCard->arm();
            m_window->writeThroughDialog(acceptSaveDialog, {.replaceQuestion = true});
            break;
        case LateAt::SaveAfterTheDialog:
            // Late once the dialog is gone: the save's bytes wait on the card before they are
            // flushed, and so would whatever the window's thread opened or read meanwhile.
            m_window->writeThroughDialog(
                [&lateCard](QFileDialog *dialog) {
                    acceptSaveDialog(dialog);
                    lateCard->arm({Operation::Fsync, Operation::Open, Operation::Read});
                },
                {.replaceQuestion = true});
            break;
        default:
            break;
        }
    }
    const std::chrono::milliseconds longest = stall->longest();

    // The action took place, late as the card was.
    QStringList expected = scanned;
    if (lateAt == LateAt::DropBeforeAnyScan)
        expected = {u"[x] 1.mp3"_s};
    if (lateAt == LateAt::TakePlaylistOrder)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(m_window->rows(), expected);
    if (lateAt == LateAt::Scan)
        QCOMPARE(expected.size(), 2);
    if (lateAt == LateAt::SaveDialog || lateAt == LateAt::SaveAfterTheDialog) {
        std::vector<std::string> names;
        for (const QString &row : scanned)
            names.push_back(row.mid(4).toStdString());
        QCOMPARE(fileContent(m_card->mountPoint() / "PLAYLIST.DAT"), playlistBytes(names));
    }
    QVERIFY2(longest < late / 2,
             qPrintable(u"the window's thread stood still for %1 ms"_s.arg(qint64(longest.count()))));
}

int main(int argc, char *argv[])
{
    // The volumes come and go in the test's own mount table, which no other program sees.
    return runWithOwnMountTable<SlowCardTest>(argc, argv);
}

#include "slowcard_test.moc"
