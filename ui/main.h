#pragma once

#include "checklistrows.h"
#include "playlistlocation.h"

#include <QWidget>

#include <string>

class DriveSelector;
class QFileDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The program's one window: it picks the card, lists the card's tracks, orders them and writes
// the playlist. It owns all the program's state; each button runs one handler to its end.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

private:
    void BtnExitClick();
    void BtnReadClick();
    void BtnUpClick();
    void BtnDownClick();
    void BtnWriteClick();

    // Connects a button to its handler; a failure the handler raises ends up in the error box
    // and never reaches Qt's event loop.
    void connectHandler(QPushButton *button, void (TMainForm::*handler)());
    void layOut();
    QFileDialog *saveCardDialog();

    DriveSelector *DriveComboBox;
    QLabel *Label1;
    QListWidget *CheckListBox;
    QPushButton *BtnRead;
    QPushButton *BtnExit;
    QPushButton *BtnWrite;
    QPushButton *BtnUp;
    QPushButton *BtnDown;
    QFrame *Bevel1;
    QFileDialog *SaveCardDialog = nullptr;
    // The card root of the latest scan.
    std::string CardPath;

    CheckListRows m_rows;
    // What the save dialog offers: the default name at first, then the file last chosen.
    PlaylistLocation m_lastPlaylist;
};
