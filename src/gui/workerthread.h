#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// One piece of work at a time on a thread of its own, for a dialog that
// starts work, may start it again with other settings (the newest wins) and
// must never be called back once it is gone. The work gets a flag that says
// when to stop; what it posts back runs on the owner's thread unless that
// run of the work was stopped meanwhile. Stopping waits for the thread, so
// nothing of the work outlives its owner. The work must catch its own
// failures: it posts them back like any other result.
class WorkerThread : public QObject {
    Q_OBJECT
public:
    using Post = std::function<void(std::function<void()> step)>;
    using Work = std::function<void(const std::atomic_bool &stop, const Post &post)>;

    explicit WorkerThread(QObject *owner);
    ~WorkerThread() override;

    // Stops the work running, if any, and starts `work`.
    void start(Work work);
    // Asks the work to stop and waits until it has.
    void stop();
    // Asks the work to stop without waiting; what it posts is dropped.
    void cancel();
    bool isRunning() const;

private:
    QPointer<QObject> m_owner;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic_bool> m_stop;
};
