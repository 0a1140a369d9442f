/*
 * Pairs a worker thread with a local event loop and carries an exception from one to the other.
 */
#include "offthread.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void runOffTheWindowThread(const std::function<void()> &work)
{
    std::exception_ptr raised;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &raised] {
        try {
            work();
        } catch (...) {
            raised = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The signal comes from the worker and is queued for this thread, so work that ends before
    // exec() still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    if (raised)
        std::rethrow_exception(raised);
}
