#pragma once

#include "card/songcopy.h"

#include <QProgressDialog>

#include <atomic>
#include <mutex>

// The dialog over the window while dropped songs are gathered and copied onto the card: which song,
// how many of how many, and the bytes. It is told how far the work has come from the thread that
// does it, and shows the latest state on the window's thread. "Abbrechen", Escape and the close box
// all ask the work to stop; the dialog stays until the work has ended, saying that it stops.
class SongCopyProgress : public QProgressDialog
{
    Q_OBJECT

public:
    explicit SongCopyProgress(QWidget *window);

    // Called from the working thread; each answers whether to go on.
    bool gathered(const card::Collecting &collecting);
    bool copied(const card::CopyProgress &progress);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void stop();
    // Shows the latest state; runs on the window's thread.
    void showLatest();
    // Has showLatest() run on the window's thread, unless it is due already.
    void scheduleShowing();

    std::atomic_bool m_stopping = false;
    std::atomic_bool m_showingDue = false;
    std::mutex m_latestGuard;
    bool m_copying = false;
    card::Collecting m_collecting;
    card::CopyProgress m_latest;
};
