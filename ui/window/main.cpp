// The program's one window, TMainForm, and its handlers; main() lives in vt-playlist.cpp.

#include "main.h"

#include "ui/drop/namelist.h"
#include "ui/drop/songdrop.h"
#include "ui/messages/errorbox.h"
#include "ui/messages/informationbox.h"
#include "ui/removal/uncheckedremoval.h"
#include "ui/room/roomline.h"
#include "ui/savedialog/germanfilecolumns.h"
#include "ui/savedialog/quietfilemodel.h"
#include "ui/tracklist/albumsort.h"
#include "ui/tracklist/cardfolderwatcher.h"
#include "ui/tracklist/namesort.h"
#include "ui/tracklist/songlengthreader.h"
#include "ui/tracklist/tracklistaccessible.h"
#include "ui/tracklist/tracklistwidget.h"
#include "ui/volumes/cardejector.h"
#include "ui/volumes/driveselector.h"
#include "ui/work/workprogress.h"

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/playerplaylist/cardscan.h"
#include "card/playerplaylist/missingtracks.h"
#include "card/playerplaylist/playlistreader.h"
#include "card/playerplaylist/playlistwriter.h"
#include "core/asciicase.h"
#include "core/failure.h"
#include "core/playlistformat.h"
#include "core/trackchecks.h"
#include "core/trackmoves.h"
#include "core/trackorder.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

template<typename Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , DriveComboBox(named(new DriveSelector(this), u"DriveComboBox"_s))
    , Label1(named(new QLabel(u"Pfad zur CF-Card"_s, this), u"Label1"_s))
    , CheckListBox(named(new TrackListWidget(this), u"CheckListBox"_s))
    , BtnRead(named(new QPushButton(u"CF-Card durchsuchen"_s, this), u"BtnRead"_s))
    , BtnExit(named(new QPushButton(u"Programm beenden"_s, this), u"BtnExit"_s))
    , BtnWrite(named(new QPushButton(u"Playliste auf Karte schreiben"_s, this), u"BtnWrite"_s))
    , BtnUp(named(new QPushButton(u"U"_s, this), u"BtnUp"_s))
    , BtnDown(named(new QPushButton(u"D"_s, this), u"BtnDown"_s))
    , Bevel1(named(new QFrame(this), u"Bevel1"_s))
    , m_rows(CheckListBox)
    , m_lastPlaylist(u"PLAYLIST.DAT"_s)
    , m_cardWork(this, [this](const std::function<void()> &then) {
        showingFailures([this, &then] {
            // Whatever the work did on the card, or failed to do, the room line looks at it anew.
            const auto lookAgain = qScopeGuard([this] { RoomLabel->lookAtRoom(); });
            then();
        });
    })
{
    // Before a screen reader first asks for the list.
    TrackListAccessible::install();
    m_songLengths = new SongLengthReader(CheckListBox, m_rows, [this] { return CardPath; });
    RoomLabel = named(new RoomLine(
                          CheckListBox, [this] { return lineCard(); }, this),
                      u"RoomLabel"_s);
    setObjectName(u"MainForm"_s);
    setWindowTitle(u"KORVANT VT-610/640/680 PlayList Generator V1.05"_s);
    layOut();

    CheckListBox->setUniformItemSizes(true);

    // What screen readers say; nothing of it shows, and the window has no hints.
    Label1->setBuddy(DriveComboBox);
    CheckListBox->setAccessibleName(u"Titel auf der Karte"_s);
    BtnUp->setAccessibleName(u"Nach oben"_s);
    BtnDown->setAccessibleName(u"Nach unten"_s);

    connectHandler(BtnRead, &TMainForm::BtnReadClick);
    connectHandler(BtnExit, &TMainForm::BtnExitClick);
    connectHandler(BtnWrite, &TMainForm::BtnWriteClick);
    connectHandler(BtnUp, &TMainForm::BtnUpClick);
    connectHandler(BtnDown, &TMainForm::BtnDownClick);
    connect(CheckListBox, &QWidget::customContextMenuRequested, this, &TMainForm::CheckListBoxContextPopup);
    connect(DriveComboBox, &QComboBox::currentIndexChanged, RoomLabel, &RoomLine::lookAtRoom);
    // Queued: the program that the files come from waits until the drop event has returned, and
    // the copy takes long.
    connect(
        CheckListBox, &TrackListWidget::filesDropped, this,
        [this](const QByteArrayList &paths, int gap) { runHandler([&] { CheckListBoxFilesDropped(paths, gap); }); },
        Qt::QueuedConnection);
}

TMainForm::~TMainForm() = default;

void TMainForm::layOut()
{
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setFixedSize(462, 225);

    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(248, 8, 193, 209);
    Label1->setGeometry(256, 16, 177, 17);
    DriveComboBox->setGeometry(256, 32, 177, 19);
    CheckListBox->setGeometry(16, 16, 177, 193);
    BtnRead->setGeometry(256, 72, 177, 25);
    BtnExit->setGeometry(256, 184, 177, 25);
    BtnWrite->setGeometry(256, 112, 177, 25);
    BtnUp->setGeometry(208, 72, 25, 25);
    BtnDown->setGeometry(208, 112, 25, 25);
    RoomLabel->setGeometry(256, 144, 177, 32);
    Bevel1->lower();

    const QList<QWidget *> tabOrder = {DriveComboBox, CheckListBox, BtnRead, BtnExit, BtnWrite, BtnUp, BtnDown};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TMainForm::connectHandler(QPushButton *button, void (TMainForm::*handler)())
{
    connect(button, &QPushButton::clicked, this, [this, handler] { runHandler(handler); });
}

void TMainForm::runHandler(const std::function<void()> &handler)
{
    // One action at a time. While card work runs, input to the window is held, and so it is while
    // a dialog of an action is up; a screen reader's press of a button reaches its handler all the
    // same, and is dropped here.
    if (isBusy())
        return;
    showingFailures(handler);
}

void TMainForm::showingFailures(const std::function<void()> &handler)
{
    std::exception_ptr failure;
    try {
        handler();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        showErrorBox(this, failureText(failure));
}

void TMainForm::runHandler(void (TMainForm::*handler)())
{
    runHandler([this, handler] { (this->*handler)(); });
}

QFileDialog *TMainForm::saveDialog()
{
    // Made on first use: building a file dialog costs as much as the rest of the window.
    if (SaveCardDialog)
        return SaveCardDialog;
    SaveCardDialog = named(new QFileDialog(this, u"Name der Playliste auf der Karte"_s), u"SaveCardDialog"_s);
    SaveCardDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveCardDialog->setFileMode(QFileDialog::AnyFile);
    SaveCardDialog->setDefaultSuffix(u"DAT"_s);
    // Qt's own dialog, so the default suffix and the question before replacing a file behave
    // the same on every desktop; Qt's translations make it speak the desktop's language.
    SaveCardDialog->setOption(QFileDialog::DontUseNativeDialog);
    showColumnsInGerman(*SaveCardDialog);
    keepFileModelQuiet(*SaveCardDialog);
    SaveCardDialog->setSizeGripEnabled(true);
    connect(SaveCardDialog, &QFileDialog::directoryEntered, this,
            [this](const QString &folder) { m_dialogFolders.shown(folder); });
    return SaveCardDialog;
}

QMenu *TMainForm::contextMenu()
{
    // Made on first use, like the save dialog: start-up time and memory are the window's alone.
    if (CheckListMenu)
        return CheckListMenu;
    CheckListMenu = named(new QMenu(this), u"CheckListMenu"_s);
    MenuSortByName = addMenuEntry(u"MenuSortByName"_s, u"Nach &Namen sortieren"_s, &TMainForm::MenuSortByNameClick);
    MenuSortByAlbum = addMenuEntry(u"MenuSortByAlbum"_s, u"Nach &Album sortieren"_s, &TMainForm::MenuSortByAlbumClick);
    MenuTakePlaylistOrder = addMenuEntry(u"MenuTakePlaylistOrder"_s, u"&Reihenfolge der Playliste übernehmen"_s,
                                         &TMainForm::MenuTakePlaylistOrderClick);
    MenuCheckAll = addMenuEntry(u"MenuCheckAll"_s, u"Alle an&kreuzen"_s, &TMainForm::MenuCheckAllClick);
    MenuUncheckAll = addMenuEntry(u"MenuUncheckAll"_s, u"Alle a&bwählen"_s, &TMainForm::MenuUncheckAllClick);
    MenuEjectCard = addMenuEntry(u"MenuEjectCard"_s, u"Karte aus&werfen"_s, &TMainForm::MenuEjectCardClick);
    MenuRemoveUnchecked = addMenuEntry(u"MenuRemoveUnchecked"_s, u"Nicht angekreuzte Titel von der Karte &löschen"_s,
                                       &TMainForm::MenuRemoveUncheckedClick);
    return CheckListMenu;
}

QAction *TMainForm::addMenuEntry(const QString &name, const QString &text, void (TMainForm::*handler)())
{
    QAction *entry = named(CheckListMenu->addAction(text), name);
    connect(entry, &QAction::triggered, this, [this, handler] { runHandler(handler); });
    return entry;
}

LineCard TMainForm::lineCard() const
{
    if (!CardPath.empty())
        return {CardPath, m_cardVolume};
    return {QFile::encodeName(DriveComboBox->cardRoot()).toStdString(), std::nullopt};
}

void TMainForm::BtnExitClick()
{
    close();
}

void TMainForm::BtnReadClick()
{
    m_cardWatch.reset();
    CardPath = QFile::encodeName(DriveComboBox->cardRoot()).toStdString();
    // Read off the window's thread, since a card with many files is slow to list; the rows go
    // only once it has been read, so a card that fails leaves them as they were.
    const WorkLook look{.objectName = u"CardScanProgress"_s,
                        .title = u"CF-Card durchsuchen"_s,
                        .firstText = u"Die Karte wird durchsucht …"_s,
                        .barName = u"Fortschritt der Suche"_s};
    struct Scanned
    {
        std::optional<card::VolumeId> volume;
        card::CodePage codePage;
        std::vector<card::FolderEntry> tracks;
    };
    // The card the list shows is the volume its rows were read from; until a scan has read one,
    // songs go onto none.
    m_cardVolume.reset();
    m_cardWork.run(
        look,
        [path = CardPath](WorkProgress &) {
            const card::CardRoot root(path);
            Scanned scanned;
            scanned.volume = root.volume();
            const std::unique_ptr<card::CardFolder> folder = card::openCardFolder(root);
            scanned.codePage = folder->codePage();
            scanned.tracks = card::cardTracks(*folder);
            return scanned;
        },
        [this](const Scanned &scanned, bool) {
            m_cardVolume = scanned.volume;
            m_rows.setCodePage(scanned.codePage);
            card::listTracks(scanned.tracks, m_rows);
            watchCard();
        });
}

void TMainForm::watchCard()
{
    m_goneWhileBusy.clear();
    m_cardWatch = std::make_unique<CardFolderWatcher>(CardPath, m_cardVolume);
    // The watcher as the context: what an earlier card's watcher still had to tell is dropped
    // with it.
    connect(m_cardWatch.get(), &CardFolderWatcher::filesGone, m_cardWatch.get(),
            [this](const QByteArrayList &names) { CardFilesGone(names); });
}

bool TMainForm::isBusy() const
{
    return m_cardWork.isRunning() || QApplication::activeModalWidget();
}

void TMainForm::CardFilesGone(const QByteArrayList &names)
{
    if (isBusy()) {
        const bool asking = !m_goneWhileBusy.empty();
        for (const QByteArray &name : names)
            m_goneWhileBusy.push_back(name.toStdString());
        // The action under way may bring a file back (a drop): asked again once it has ended.
        if (!asking)
            recheckGoneWhileBusy();
        return;
    }
    std::vector<int> rows;
    for (int row = 0; row < m_rows.count(); ++row) {
        const std::string file = m_rows.systemName(row);
        if (std::any_of(names.begin(), names.end(),
                        [&file](const QByteArray &name) { return core::equalIgnoringCase(file, name.toStdString()); }))
            rows.push_back(row);
    }
    removeRowsWithoutFile(rows);
}

void TMainForm::recheckGoneWhileBusy()
{
    if (m_goneWhileBusy.empty())
        return;
    if (isBusy()) {
        constexpr int whileBusy = 250;
        QTimer::singleShot(whileBusy, m_cardWatch.get(), [this] { recheckGoneWhileBusy(); });
        return;
    }
    m_cardWatch->recheck(std::exchange(m_goneWhileBusy, {}));
}

void TMainForm::removeRowsWithoutFile(const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_rows.removeRow(*row);
    m_rowsLeftWithTheirFiles += static_cast<int>(rows.size());
    RoomLabel->rowsLeftWithTheirFiles(static_cast<int>(rows.size()));
    emit rowsLeftWithTheirFilesChanged(m_rowsLeftWithTheirFiles);
}

void TMainForm::BtnUpClick()
{
    core::moveSelectedUp(m_rows);
    CheckListBox->showSelectedRow();
}

void TMainForm::BtnDownClick()
{
    core::moveSelectedDown(m_rows);
    CheckListBox->showSelectedRow();
}

void TMainForm::BtnWriteClick()
{
    // The volume shown now, not the one last scanned: the user may have picked another card since.
    // Where the dialog opens, and the volume that folder is on, are looked up as card work: the
    // card may be slow to answer.
    const WorkLook look{.objectName = u"PlaylistFolderProgress"_s,
                        .title = u"Playliste auf Karte schreiben"_s,
                        .firstText = u"Der Ordner für die Playliste wird gesucht …"_s,
                        .barName = u"Fortschritt der Suche"_s};
    m_cardWork.run(
        look,
        [location = m_lastPlaylist, root = DriveComboBox->cardRoot()](WorkProgress &) {
            const QString folder = location.folderFor(root);
            return std::pair(folder, card::volumeOf(QFile::encodeName(folder).toStdString()));
        },
        [this](const std::pair<QString, std::optional<card::VolumeId>> &opening, bool) {
            QFileDialog *dialog = saveDialog();
            dialog->setDirectory(opening.first);
            dialog->selectFile(m_lastPlaylist.fileName());
            m_dialogFolders.clear();
            m_dialogFolders.shown(opening.first, opening.second);
            if (dialog->exec() == QDialog::Accepted)
                savePlaylist(dialog->selectedFiles().value(0));
        });
}

void TMainForm::savePlaylist(const QString &fileName)
{
    std::vector<int> tickedRows;
    std::vector<std::string> ticked;
    for (int row = 0; row < m_rows.count(); ++row) {
        if (m_rows.isChecked(row)) {
            tickedRows.push_back(row);
            ticked.push_back(m_rows.name(row));
        }
    }
    // The file chosen is remembered before the save, whether it succeeds or not; the volume its
    // folder is on is looked up as card work, as is the save.
    const WorkLook look{.objectName = u"PlaylistSaveProgress"_s,
                        .title = u"Playliste auf Karte schreiben"_s,
                        .firstText = u"Die Playliste wird auf die Karte geschrieben …"_s,
                        .barName = u"Fortschritt des Schreibens"_s};
    m_cardWork.run(
        look,
        [location = m_lastPlaylist, folders = m_dialogFolders, fileName](WorkProgress &) mutable {
            location.remember(fileName);
            return std::pair(location, folders.volumeWhenShown(QFileInfo(fileName).absolutePath()));
        },
        [this, look, fileName, ticked,
         tickedRows](const std::pair<PlaylistLocation, std::optional<card::VolumeId>> &chosen, bool) {
            m_lastPlaylist = chosen.first;
            // A playlist is never left half written: the save runs to its end.
            m_cardWork.run(
                look,
                [path = QFile::encodeName(fileName).toStdString(),
                 folder = QFile::encodeName(QFileInfo(fileName).absolutePath()).toStdString(), cardRoot = CardPath,
                 ticked, folderVolume = chosen.second](WorkProgress &) {
                    // A record that names no file is a track the player cannot find.
                    std::vector<std::size_t> missing = card::tracksMissingFrom(folder, cardRoot, ticked);
                    std::vector<std::string> written;
                    for (std::size_t track = 0, next = 0; track < ticked.size(); ++track) {
                        if (next < missing.size() && missing[next] == track)
                            ++next;
                        else
                            written.push_back(ticked[track]);
                    }
                    card::writePlaylistFile(path, core::playlistFile(written), card::fileSinkFor, folderVolume);
                    return missing;
                },
                [this, tickedRows](const std::vector<std::size_t> &missing, bool) {
                    tellTracksMissing(missing, tickedRows);
                });
        });
}

void TMainForm::tellTracksMissing(const std::vector<std::size_t> &missing, const std::vector<int> &tickedRows)
{
    if (missing.empty())
        return;
    std::vector<std::string> names;
    std::vector<int> rows;
    for (const std::size_t track : missing) {
        rows.push_back(tickedRows[track]);
        names.push_back(m_rows.systemName(tickedRows[track]));
    }
    removeRowsWithoutFile(rows);
    showInformationBox(this, u"TracksMissing"_s,
                       u"Diese Titel sind nicht mehr auf der Karte, die Playliste nennt sie nicht:\n\n"_s
                           + nameList(names, names.size()));
}

void TMainForm::CheckListBoxContextPopup(const QPoint &position)
{
    QMenu *menu = contextMenu();
    const bool hasRows = CheckListBox->count() > 0;
    for (QAction *entry : menu->actions())
        entry->setEnabled(hasRows);
    // Before the first scan there is no card whose playlist or songs could be read.
    MenuSortByAlbum->setEnabled(hasRows && !CardPath.empty());
    MenuTakePlaylistOrder->setEnabled(hasRows && !CardPath.empty());
    MenuEjectCard->setEnabled(!DriveComboBox->cardRoot().isEmpty());
    // Only songs of the card searched, and only when some are unticked.
    bool anyUnticked = false;
    for (int row = 0; row < m_rows.count() && !anyUnticked; ++row)
        anyUnticked = !m_rows.isChecked(row);
    MenuRemoveUnchecked->setEnabled(!CardPath.empty() && anyUnticked);
    menu->exec(CheckListBox->viewport()->mapToGlobal(position));
}

void TMainForm::MenuSortByNameClick()
{
    sortRowsByName(m_rows);
}

void TMainForm::MenuSortByAlbumClick()
{
    sortRowsByAlbum(m_rows, CardPath, m_cardWork);
}

void TMainForm::MenuTakePlaylistOrderClick()
{
    const WorkLook look{.objectName = u"PlaylistOrderProgress"_s,
                        .title = u"Reihenfolge der Playliste übernehmen"_s,
                        .firstText = u"Die Playliste wird von der Karte gelesen …"_s,
                        .barName = u"Fortschritt des Lesens"_s};
    m_cardWork.run(
        look,
        [path = CardPath, volume = m_cardVolume](WorkProgress &) {
            // The playlist of the card the list shows, not of another mounted in its place since.
            const card::CardRoot root(path);
            if (root.placeFor(volume) == card::CardPlace::CardGone)
                throw core::Failure("Unter " + path
                                    + " ist die durchsuchte Karte nicht mehr eingehängt: Die Reihenfolge der "
                                      "Playliste kann nicht übernommen werden");
            return card::readPlaylist(root, "PLAYLIST.DAT");
        },
        [this, path = CardPath](const std::optional<std::vector<std::string>> &recordNames, bool) {
            if (recordNames)
                core::takePlaylistOrder(m_rows, *recordNames);
            else
                showInformationBox(this, u"NoPlaylist"_s,
                                   u"Auf der Karte ist noch keine Playliste: Datei %1 gibt es nicht. Die "
                                   u"Reihenfolge bleibt, wie sie ist."_s.arg(
                                       QFile::decodeName(QByteArray::fromStdString(path + "PLAYLIST.DAT"))));
        });
}

void TMainForm::MenuCheckAllClick()
{
    core::checkAllRows(m_rows, true);
}

void TMainForm::MenuUncheckAllClick()
{
    core::checkAllRows(m_rows, false);
}

void TMainForm::CheckListBoxFilesDropped(const QByteArrayList &paths, int gap)
{
    if (!CardPath.empty()) {
        dropSongs(m_rows, CardPath, m_cardVolume, paths, gap, m_cardWork);
        return;
    }
    // Before any scan, the card shown; from then on the list is that card's.
    const QString shown = DriveComboBox->cardRoot();
    if (shown.isEmpty())
        throw core::Failure("Keine CF-Card gewählt: Die Titel können nicht kopiert werden");
    const WorkLook look{.objectName = u"CardCheckProgress"_s,
                        .title = u"Titel auf die Karte kopieren"_s,
                        .firstText = u"Die Karte wird geprüft …"_s,
                        .barName = u"Fortschritt des Kopierens"_s};
    struct Card
    {
        std::string root;
        std::optional<card::VolumeId> volume;
        card::CodePage codePage;
    };
    m_cardWork.run(
        look,
        [path = QFile::encodeName(shown).toStdString()](WorkProgress &) {
            const card::CardRoot root(path);
            // A volume that is no card does not become the list's.
            checkSongsMayGoOnto(root, root.volume());
            return Card{root.path(), root.volume(), card::openCardFolder(root)->codePage()};
        },
        [this, paths, gap](const Card &taken, bool) {
            CardPath = taken.root;
            m_cardVolume = taken.volume;
            m_rows.setCodePage(taken.codePage);
            watchCard();
            dropSongs(m_rows, CardPath, m_cardVolume, paths, gap, m_cardWork);
        });
}

void TMainForm::MenuRemoveUncheckedClick()
{
    removeUncheckedSongs(m_rows, CardPath, m_cardVolume, m_cardWork);
}

void TMainForm::MenuEjectCardClick()
{
    // The selector lets the card go by itself once the system has unmounted it.
    const QString cardRoot = DriveComboBox->cardRoot();
    // A song whose length is being read holds the card busy.
    m_songLengths->stop();
    const WorkLook look{.objectName = u"CardEjectProgress"_s,
                        .title = u"Karte auswerfen"_s,
                        .firstText = u"Die Karte wird ausgeworfen …"_s,
                        .barName = u"Fortschritt des Auswerfens"_s,
                        .stoppingText = u"Das Warten auf das Auswerfen wird abgebrochen …"_s};
    m_cardWork.start(look, [this, cardRoot](WorkProgress &progress, const SlowCardWork::Ending &ending) {
        ejectCard(cardRoot, progress, [this, ending](const std::optional<core::Failure> &failure) {
            ending([this, failure](bool stopped) {
                if (failure)
                    throw core::Failure(*failure);
                if (stopped)
                    return;
                // Said, as file managers say it: otherwise the card just vanishes from the
                // selector, and the list still shows its tracks.
                showInformationBox(this, u"CardEjected"_s, u"Die Karte ist ausgeworfen und kann gezogen werden."_s);
            });
        });
    });
}
