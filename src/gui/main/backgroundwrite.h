#pragma once

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/directory/writerconnection.h"
#include "core/jobs/job.h"
#include "gui/messagebox.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// Writes to the directory that may touch many rows (a delete of many spots,
// the undo of an import, the recycle bin's), run as a job on a connection of
// its own, so that the window never waits for them. Before one starts, the
// window's lists stop and its commands wait (`started`); once it has ended
// (done, failed or cancelled: then nothing was written) they read again and
// go on (`ended`). One at a time; a failure is shown over the window.
class BackgroundWrite : public QObject {
    Q_OBJECT
public:
    BackgroundWrite(DirectorySession *session, QWidget *window, QObject *parent = nullptr)
        : QObject(parent), m_session(session), m_window(window)
    {
    }

    bool isRunning() const { return m_writing; }

    // Runs `write` (Result(DirectoryStore &), statements on the store's
    // connection) as a job listed as `text`; `done` gets its result on the
    // window's thread. False, doing nothing, while another runs or when the
    // file under the directory's name is no longer the one shown
    // (DirectorySession::checkFile).
    template <typename Result>
    bool run(const QString &text, std::function<Result(DirectoryStore &)> write,
             std::function<void(const Result &)> done)
    {
        Connection *connection = m_session->connection();
        if (m_job || !connection || !m_session->checkFile())
            return false;
        const ConnectionSettings settings = connection->settings();
        if (!std::exchange(m_writing, true))
            emit started();
        m_job = new Job(text, Job::FileUse::Writes, this);
        connect(m_job, &Job::failed, this, [this](const QString &message) { MessageBox::critical(m_window, message); });
        connect(m_job, &Job::cancelled, this, &BackgroundWrite::cancelled);
        connect(m_job, &QObject::destroyed, this, [this] {
            // Unless `done` started the next write.
            if (!m_job && std::exchange(m_writing, false))
                emit ended();
        });
        m_job->run(
            [settings, write](const Job::Control &control) {
                const std::unique_ptr<Connection> own = openWriterConnection(settings, control.cancelFlag());
                DirectoryStore store(own.get());
                return write(store);
            },
            [this, done](const Result &result) {
                m_job.clear(); // `done` may start the next write
                if (done)
                    done(result);
            });
        return true;
    }

signals:
    void started();
    void ended();
    // Nothing was written.
    void cancelled();

private:
    DirectorySession *m_session;
    QPointer<QWidget> m_window;
    QPointer<Job> m_job;
    // From `started` to `ended`.
    bool m_writing = false;
};
