// The program's one window, TMainForm. The file is named for the window's unit, "main", not for
// main(), which lives in vt-playlist.cpp.

#pragma once

#include "ui/savedialog/dialogfoldervolumes.h"
#include "ui/savedialog/playlistlocation.h"
#include "ui/tracklist/checklistrows.h"
#include "ui/work/slowcardwork.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CardFolderWatcher;
class DriveSelector;
class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class RoomLine;
class SongLengthReader;
class TrackListWidget;
struct LineCard;

// The program's one window: it picks the card, lists the card's tracks, orders them and writes
// the playlist. It owns all the program's state; each button runs one handler to its end.
class TMainForm : public QWidget
{
    Q_OBJECT
    // How many rows left the list since the program started because their files left the card.
    Q_PROPERTY(int rowsLeftWithTheirFiles READ rowsLeftWithTheirFiles NOTIFY rowsLeftWithTheirFilesChanged)

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    int rowsLeftWithTheirFiles() const { return m_rowsLeftWithTheirFiles; }

signals:
    void rowsLeftWithTheirFilesChanged(int count);

private:
    void BtnExitClick();
    void BtnReadClick();
    void BtnUpClick();
    void BtnDownClick();
    void BtnWriteClick();
    void CheckListBoxContextPopup(const QPoint &position);
    void MenuSortByNameClick();
    void MenuSortByAlbumClick();
    void MenuTakePlaylistOrderClick();
    void MenuCheckAllClick();
    void MenuUncheckAllClick();
    void MenuEjectCardClick();
    void MenuRemoveUncheckedClick();
    void CheckListBoxFilesDropped(const QByteArrayList &paths, int gap);
    void CardFilesGone(const QByteArrayList &names);

    // Follows the folder of the card the list shows, for files that other programs remove.
    void watchCard();
    // Takes out the rows, given top down, whose files are no longer on the card.
    void removeRowsWithoutFile(const std::vector<int> &rows);
    // Whether an action is under way, which the rows must not change under.
    bool isBusy() const;
    // Hands the files reported gone while the window was busy back to the watcher once it is not.
    void recheckGoneWhileBusy();
    // The rest of BtnWriteClick, once the dialog has given the file's name.
    void savePlaylist(const QString &fileName);
    // After the save: the rows of the tracks it found gone leave, and the user is told.
    void tellTracksMissing(const std::vector<std::size_t> &missing, const std::vector<int> &tickedRows);

    // Connects a button to its handler.
    void connectHandler(QPushButton *button, void (TMainForm::*handler)());
    // Runs a handler, unless another action is under way; see showingFailures.
    void runHandler(const std::function<void()> &handler);
    // Runs a handler or what comes after card work; a failure it raises ends up in the error box
    // and never reaches Qt's event loop.
    void showingFailures(const std::function<void()> &handler);
    void runHandler(void (TMainForm::*handler)());
    void layOut();
    QFileDialog *saveDialog();
    QMenu *contextMenu();
    QAction *addMenuEntry(const QString &name, const QString &text, void (TMainForm::*handler)());
    // The card that the room line speaks of: the list's, or before any scan the one shown.
    LineCard lineCard() const;

    DriveSelector *DriveComboBox;
    QLabel *Label1;
    TrackListWidget *CheckListBox;
    QPushButton *BtnRead;
    QPushButton *BtnExit;
    QPushButton *BtnWrite;
    QPushButton *BtnUp;
    QPushButton *BtnDown;
    QFrame *Bevel1;
    // The ticked tracks' playing time and the card's room.
    RoomLine *RoomLabel = nullptr;
    QFileDialog *SaveCardDialog = nullptr;
    // The card root of the latest scan.
    std::string CardPath;
    // The volume that CardPath was on then: the card the list shows, which songs go onto.
    std::optional<card::VolumeId> m_cardVolume;
    // The list's context menu and its entries, made on first use.
    QMenu *CheckListMenu = nullptr;
    QAction *MenuSortByName = nullptr;
    QAction *MenuSortByAlbum = nullptr;
    QAction *MenuTakePlaylistOrder = nullptr;
    QAction *MenuCheckAll = nullptr;
    QAction *MenuUncheckAll = nullptr;
    QAction *MenuEjectCard = nullptr;
    QAction *MenuRemoveUnchecked = nullptr;

    std::unique_ptr<CardFolderWatcher> m_cardWatch;
    // Files reported gone while a handler ran, which the rows could not follow then.
    std::vector<std::string> m_goneWhileBusy;
    int m_rowsLeftWithTheirFiles = 0;
    CheckListRows m_rows;
    SongLengthReader *m_songLengths = nullptr;
    // What the save dialog offers: the default name at first, then the file last chosen.
    PlaylistLocation m_lastPlaylist;
    // The volumes of the folders the save dialog showed while it was last open.
    DialogFolderVolumes m_dialogFolders;
    // The card work of the handlers; last, so that it has ended before the rest of the window goes.
    SlowCardWork m_cardWork;
};
