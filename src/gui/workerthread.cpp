/*
 * Runs work on its own thread and queues the steps it posts to the owner's thread; start ends the
 * previous run first, and each run has a stop flag of its own.
 */
#include "gui/workerthread.h"

#include <QMetaObject>

WorkerThread::WorkerThread(QObject *owner) : QObject(owner), m_owner(owner) {}

WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::start(Work work)
{
    stop();
    auto stopFlag = std::make_shared<std::atomic_bool>(false);
    m_stop = stopFlag;
    QPointer<QObject> owner = m_owner;
    const Post post = [owner, stopFlag](std::function<void()> step) {
        // The owner is there while the work runs: it waits for the work
        // before it goes.
        QMetaObject::invokeMethod(
            owner.data(),
            [stopFlag, step = std::move(step)] {
                // Tested when the step runs, not when it is posted, so steps still queued at a
                // cancel are dropped; a later run cannot reset this flag.
                if (!stopFlag->load())
                    step();
            },
            Qt::QueuedConnection);
    };
    m_thread.reset(QThread::create([work = std::move(work), stopFlag, post] { work(*stopFlag, post); }));
    m_thread->start();
}

void WorkerThread::cancel()
{
    if (m_stop)
        m_stop->store(true);
}

void WorkerThread::stop()
{
    cancel();
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
}

bool WorkerThread::isRunning() const
{
    return m_thread && m_thread->isRunning();
}
