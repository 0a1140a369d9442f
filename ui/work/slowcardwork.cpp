#include "slowcardwork.h"

#include "workprogress.h"
#include "workprogressdialog.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>

namespace {

// Work that ends within this shows no dialog.
constexpr std::chrono::milliseconds moment(400);

} // namespace

void runSlowCardWork(QWidget *window, const WorkLook &look, const std::function<void(WorkProgress &)> &work)
{
    WorkProgress progress;
    WorkProgressDialog dialog(window, progress, look);
    std::exception_ptr raised;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &progress, &raised] {
        try {
            work(progress);
        } catch (...) {
            raised = std::current_exception();
        }
    }));

    // Told by the worker's finished signal itself: the thread still counts as running while it
    // sends it.
    bool ended = false;
    QEventLoop waiting;
    QObject::connect(worker.get(), &QThread::finished, &waiting, [&ended, &waiting] {
        ended = true;
        waiting.quit();
    });
    worker->start();
    if (!look.showsAtOnce) {
        // Until the dialog is up, input waits in the queue; the dialog then holds it off the window.
        QTimer::singleShot(moment, &waiting, &QEventLoop::quit);
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!ended) {
        dialog.show();
        waiting.exec();
    }
    worker->wait();
    if (raised)
        std::rethrow_exception(raised);
}
