#include "slowcardwork.h"

#include "workprogressdialog.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <exception>

namespace {

// Work that ends within this shows no dialog.
constexpr std::chrono::milliseconds moment(400);

// What a user does to a window: held from it while the card is busy, as a modal dialog holds it.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

SlowCardWork::SlowCardWork(QWidget *window, FailureCatcher catchFailures)
    : QObject(window)
    , m_window(window)
    , m_catchFailures(std::move(catchFailures))
{
    setObjectName(QStringLiteral("SlowCardWork"));
}

SlowCardWork::~SlowCardWork()
{
    if (!m_running)
        return;
    m_progress->askToStop();
    if (m_thread)
        m_thread->wait();
    QApplication::instance()->removeEventFilter(this);
}

void SlowCardWork::start(const WorkLook &look, const std::function<void(WorkProgress &, Ending)> &begin)
{
    const unsigned work = beginWork(look);
    // Taken on the window's next turn, never from within the work's own call: the work may end
    // while it is still being started, or from within the dialog's "Abbrechen".
    begin(*m_progress, [self = QPointer(this), work](Then then) {
        if (self)
            QTimer::singleShot(0, self, [self, work, then = std::move(then)] { self->endWork(work, then); });
    });
}

void SlowCardWork::runOnThread(const WorkLook &look, std::function<Then(WorkProgress &)> work)
{
    const unsigned number = beginWork(look);
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        try {
            m_threadThen = work(*m_progress);
        } catch (...) {
            m_threadThen = [raised = std::current_exception()](bool) { std::rethrow_exception(raised); };
        }
    }));
    // Told by the thread's finished signal itself: the thread still counts as running while it
    // sends it, and it has written what comes after by then.
    connect(m_thread.get(), &QThread::finished, this, [this, number] {
        m_thread->wait();
        endWork(number, std::exchange(m_threadThen, {}));
    });
    m_thread->start();
}

unsigned SlowCardWork::beginWork(const WorkLook &look)
{
    // One piece at a time: the window starts none while one runs.
    Q_ASSERT(!m_running);
    m_running = true;
    m_progress = std::make_unique<WorkProgress>();
    m_dialog = std::make_unique<WorkProgressDialog>(m_window, *m_progress, look);
    QApplication::instance()->installEventFilter(this);
    if (look.showsAtOnce)
        m_dialog->show();
    else
        QTimer::singleShot(moment, m_dialog.get(), &QWidget::show);
    return ++m_work;
}

void SlowCardWork::endWork(unsigned work, const Then &then)
{
    if (!m_running || work != m_work)
        return;
    const bool stopped = m_progress->stopAsked();
    m_dialog.reset();
    QApplication::instance()->removeEventFilter(this);
    m_running = false;
    // What comes after may start the next piece of work.
    m_catchFailures([&] { then(stopped); });
}

bool SlowCardWork::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInput(event->type()) || !watched->isWidgetType())
        return false;
    return static_cast<QWidget *>(watched)->window() == m_window;
}
