#pragma once

#include "worklook.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class WorkProgress;

// The dialog over the window while slow card work runs: what is being done, how far it has come,
// and "Abbrechen", which Escape and the close box press too. It only asks the work to stop, and
// says so; it stays until the work has ended. Work that cannot stop partway gets no button, and
// Escape and the close box do nothing.
//
// Not a QProgressDialog: its "Abbrechen" resets and hides it at once, while the card may still take
// seconds to finish the song it is writing, and a user who sees no dialog takes the card for free;
// without a cancel button, Escape and the close box still close it, and work that cannot stop must
// keep its dialog. What it would spare is a label, a bar, a button and the one timer of the
// delayed show (in SlowCardWork).
class WorkProgressDialog : public QDialog
{
    Q_OBJECT

public:
    WorkProgressDialog(QWidget *window, WorkProgress &progress, const WorkLook &look);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showLatest();
    void stop();

    WorkProgress &m_progress;
    QString m_stoppingText;
    QLabel *m_text;
    QProgressBar *m_bar;
    QPushButton *m_stop = nullptr;
};
