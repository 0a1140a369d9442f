#pragma once

#include "worklook.h"
#include "workprogress.h"

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThread;
class QWidget;
class WorkProgressDialog;

// The window's slow card work, one piece at a time: work that waits on the card (or on the
// system's disk service) never holds the window's thread, so the window keeps painting and
// answering screen readers meanwhile. Input to the window is held while the work runs: no second
// action starts while the card is busy. A dialog of the look given shows how far the work has
// come and lets the user ask it to stop. It comes up only once the work takes longer than a
// moment, so that quick work does not flash one, unless the look asks for it at once.
//
// Nothing waits for the work, so no handler is ever entered again while another waits: what comes
// after the work is handed over with it, and runs on the window's thread once the work has ended,
// told whether the user asked it to stop meanwhile. That is the one shape a stop takes; the work
// itself is handed its progress, through which it asks whether to go on. What the work or what
// comes after it raises reaches the window's error box.
class SlowCardWork : public QObject
{
    Q_OBJECT

public:
    // What comes after a piece of work, on the window's thread.
    using Then = std::function<void(bool stopped)>;
    // How the window runs what comes after, so that a failure it raises reaches its error box.
    using FailureCatcher = std::function<void(const std::function<void()> &)>;
    // Handed to work that waits on the window's thread without holding it, such as a call over
    // D-Bus whose answer a watcher takes: the work calls it once, when it has ended, with what
    // comes after. Called for work that the window no longer waits for, it does nothing.
    using Ending = std::function<void(Then)>;

    SlowCardWork(QWidget *window, FailureCatcher catchFailures);
    // Work still running is asked to stop and waited for: a playlist is never left half written,
    // and a song being copied is finished or removed.
    ~SlowCardWork() override;
    SlowCardWork(const SlowCardWork &) = delete;
    SlowCardWork &operator=(const SlowCardWork &) = delete;

    bool isRunning() const { return m_running; }
    QWidget *window() const { return m_window; }

    // Runs `work` on a thread of its own; what it returns is handed to `then`, what it raises goes
    // to the error box instead. Work that returns nothing needs no `then`.
    template<typename Work, typename After>
    void run(const WorkLook &look, Work work, After then);
    template<typename Work>
    void run(const WorkLook &look, Work work)
    {
        run(look, std::move(work), [](bool) {});
    }

    // Starts work that waits on the window's thread: `begin` is called at once with the progress
    // and the ending to call once the work has ended.
    void start(const WorkLook &look, const std::function<void(WorkProgress &, Ending)> &begin);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Work on a thread of its own that hands back what comes after it.
    void runOnThread(const WorkLook &look, std::function<Then(WorkProgress &)> work);
    // Starts holding input and showing the dialog; returns the new work's number.
    unsigned beginWork(const WorkLook &look);
    // The work numbered `work` has ended; what an earlier one hands back is dropped.
    void endWork(unsigned work, const Then &then);

    QWidget *m_window;
    FailureCatcher m_catchFailures;
    bool m_running = false;
    unsigned m_work = 0;
    std::unique_ptr<WorkProgress> m_progress;
    std::unique_ptr<WorkProgressDialog> m_dialog;
    std::unique_ptr<QThread> m_thread;
    // What the thread's work handed back; taken once the thread has finished.
    Then m_threadThen;
};

template<typename Work, typename After>
void SlowCardWork::run(const WorkLook &look, Work work, After then)
{
    using Result = std::invoke_result_t<Work &, WorkProgress &>;
    runOnThread(look, [work = std::move(work), then = std::move(then)](WorkProgress &progress) mutable -> Then {
        if constexpr (std::is_void_v<Result>) {
            work(progress);
            return then;
        } else {
            // Shared: what comes after is a copyable function, and a result need not be.
            auto result = std::make_shared<Result>(work(progress));
            return [result, then](bool stopped) { then(std::move(*result), stopped); };
        }
    });
}
