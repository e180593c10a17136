#include "core/jobs/job.h"

#include "core/database/databaseerror.h"
#include "core/jobs/jobregistry.h"

#include <QDebug>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

// What the work and the job share: the cancel flag, and the job while it is
// there, let go of under the lock so that nothing is posted to a job going.
struct Job::Link {
    std::atomic_bool cancelled{false};
    QMutex mutex;
    Job *job = nullptr;

    void deliver(std::function<void(Job *)> step, bool evenIfCancelled = false)
    {
        QMutexLocker lock(&mutex);
        // Once cancelled, nothing but the end comes back, however long queued.
        const auto runStep = [this, evenIfCancelled, target = job, step = std::move(step)] {
            if (evenIfCancelled || !cancelled)
                step(target);
        };
        if (job)
            QMetaObject::invokeMethod(job, runStep, Qt::QueuedConnection);
    }
};

void Job::Control::report(const QString &text, int value, int maximum) const
{
    m_link->deliver([=](Job *job) { job->setProgress(text, value, maximum); });
}

void Job::Control::post(std::function<void()> step) const
{
    m_link->deliver([step = std::move(step)](Job *) { step(); });
}

Job::Job(const QString &text, FileUse use, QObject *owner)
    : QObject(owner), m_link(std::make_shared<Link>()), m_text(text), m_use(use)
{
    m_link->job = this;
    JobRegistry::instance().add(this);
}

Job::~Job()
{
    {
        QMutexLocker lock(&m_link->mutex);
        m_link->job = nullptr;
    }
    m_link->cancelled = true;
    JobRegistry::instance().remove(this);
}

void Job::setProgress(const QString &text, int value, int maximum)
{
    m_text = text;
    m_value = value;
    m_maximum = maximum;
    emit progressed();
}

void Job::cancel()
{
    m_link->cancelled = true;
    if (const std::function<void()> step = m_onCancel)
        step();
}

void Job::start(std::function<std::function<void()>(const Control &)> work)
{
    QThreadPool::globalInstance()->start([link = m_link, work = std::move(work), unfinished = m_unfinished] {
        std::function<void()> done;
        QString failure;
        try {
            done = work(Control(link, &link->cancelled));
        } catch (const StoppedOnRequest &) {
        } catch (...) {
            failure = failureText(std::current_exception(), unfinished);
        }
        link->deliver([done, failure](Job *job) { job->finish(done, failure); }, true);
    });
}

void Job::finish(const std::function<void()> &done, const QString &failure)
{
    // Over before its end is told: whoever hears of it may start the next.
    JobRegistry::instance().remove(this);
    const QPointer<Job> self(this);
    QString failing = failure;
    if (done) {
        // The owner's step runs inside Qt's event dispatch: what it throws
        // ends the job as a failure, told like any other.
        try {
            done();
        } catch (...) {
            failing = failureText(std::current_exception(), m_unfinished);
        }
    }
    if (!self)
        return;
    if (!failing.isEmpty())
        emit failed(failing);
    else if (!done)
        emit cancelled();
    if (self)
        deleteLater();
}

QString Job::failureText(std::exception_ptr failure, const QString &unfinished)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError &error) {
        if (!error.detail().isEmpty())
            qWarning().noquote() << "Failed:" << error.detail();
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("内存不足，%1没有完成。").arg(unfinished);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "Failed with an exception of an unknown kind";
    }
    return QStringLiteral("程序内部出错，%1没有完成（详情已写入日志）。").arg(unfinished);
}
