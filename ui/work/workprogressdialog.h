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
